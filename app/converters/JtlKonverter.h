#pragma once
// The invoice and payment files of the "JTL Schnittstelle" without a client: revenue, payment and
// clearing bookings and the customer lines, the accounts from "JTL.cfg".

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TIniFile;
class TVtlTextWriter;

namespace jtl {

// Grouping points removed, a decimal comma, rounded to the cent (halves away from zero); 0 for
// the empty text. Raises EConvertError for any other text that is no amount.
Currency JtlBetrag(const QString& text);
// A rate or voucher total as it stands (a decimal comma, no grouping); 0 for the empty text.
Currency JtlZahl(const QString& text);
// The rate as "JTL.cfg" names it: "20", "7,5".
QString JtlSatzText(Currency satz);
// The customer account: the primary column, unless it is empty, "0", without a digit, or a
// nine-digit "10000…" whose nine-character alternative "10001…" ends in the same four characters.
QString JtlKundenkonto(const QString& primaer, const QString& alternativ);
// The key of a line in the key file of the new interface.
QString JtlSchluessel(const QStringList& f, bool zahlung);
// The leading columns a key is made of (columns 0 to 10 of either file).
inline constexpr qsizetype JtlSchluesselSpalten = 11;

struct TJtlPass {
    bool zahlung = false;
    // Whether the country of that ISO code was an EU member at the date.
    std::function<bool(const QString& iso, TDateTime datum)> eu;
    // The line was converted by an earlier run (the new interface's key file); it is given the
    // line's first JtlSchluesselSpalten fields only.
    std::function<bool(const QStringList& f)> bereits;
};

// One file into the journal (and the customer file in the invoice pass); ini may be null.
// Raises EConvertError naming file and line.
void JtlDatei(const QString& datei, const TJtlPass& pass, const TIniFile* ini, TVtlTextWriter& journal, TVtlTextWriter* kunden);

} // namespace jtl
