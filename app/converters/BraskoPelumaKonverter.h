#pragma once
// "BRASKO Schnittstelle" and "PELUMA Schnittstelle": booking exports whose accounts and cost codes
// are not in the file but in a settings file, in the section of a code each booking carries.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TIniFile;

namespace braskopeluma {
// The key of the debit account for a VAT rate: "SollKonto_" and the rate rounded to a whole
// number, halves to the even one, at least two digits (20 % "SollKonto_20", 2.5 % "SollKonto_02").
QString SatzSchluessel(Currency satz);
// The debit account of a section for the rate: its key by rate, else "SollKonto"; empty without
// a settings file.
QString SollKontoNachSatz(const TIniFile* ini, const QString& abschnitt, Currency satz);
// The voucher number without the voucher date it ends with (written yyyymmdd), when cut is asked.
QString OhneDatum(const QString& beleg, TDateTime datum, bool schneiden);
// An amount of the PELUMA file: a trailing "-" is its sign, "." or "," its decimal separator.
Currency PelumaBetrag(const QString& text);
} // namespace braskopeluma
