#pragma once
// The values a bank file receives never go in as entered: account numbers, bank codes and BICs
// are cleaned per nation, texts per format (EDIFACT release characters, the character set of the
// fixed-width records and its DOS code page), and the file-control number is derived per format.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

namespace EB {

// The value a cleaning routine answers for something that cannot be used.
inline const QString Ungueltig = QStringLiteral("-");

// The data-carrier formats of the older bank files and the kinds of their payments.
enum class TFormat { V3, V2, DTAUS, DTA };
enum class TArt { Lastschrift = 1, Inland = 3, Ausland = 5 };

// Commercial rounding to the cent: every bank file writes and sums amounts rounded once.
Currency AufCent(Currency betrag);

// Only the digits 0 to 9, at least one.
bool NurZiffern(const QString& s);
// Whether the house bank's running number lfd is to be replaced by neu: numbers compare as
// numbers, so that 1000 follows 999; an empty one always is.
bool LfdNummerKleiner(const QString& lfd, const QString& neu);

QString KontonummerBereinigen(const QString& konto, const QString& nationISO);
QString BankleitzahlBereinigen(const QString& blz, const QString& nationISO);
QString SwiftBereinigen(const QString& bic);
bool IstWaehrungsCode(const QString& text);
QString EdifactMaskieren(const QString& text);
QString OPNummerZiffern(const QString& text);

// The record's characters as the format allows them, in the DOS code page 850.
QByteArray ZeichensatzFiltern(const QString& text, TFormat format, TArt art);
// Appends the filtered record to the file, without separator; V3 writes its segments itself.
void SchreibeSatz(QIODevice& datei, const QString& text, TFormat format, TArt art);

// The collection key of the customer's payment kind (1 Abbuchung, 2 Posteinzug, 5 Einzug).
QString LastschriftSchluessel(int kundenZahlart, bool einziehung);

// The file-control number of a file from the house bank's running number; warnung receives the
// message the user is to see, when the number had to be changed.
QString BestandskontrollnummerAusLfdNummer(const QString& lfdNummer, TFormat format, const QString& senderID,
                                           QString& warnung);

} // namespace EB
