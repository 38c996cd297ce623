#pragma once
// The rules of the fixed-position data file of the ACOSY system that do not need a client: field
// extraction, account padding, the Austrian region of a postal code, the raw document kind and
// the document-number prefix. The converter itself lives in AcosyKonverter.cpp.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace Acosy {

// The characters from the 1-based position pos, len of them, without surrounding blanks; from the
// DOS code page unless ansi.
QString Feld(const QByteArray& zeile, int pos, int len, bool ansi);
// The number without leading zeros.
QString OhneNullen(const QString& s);
// A number shorter than stellen (at most 7) is filled with zeros in front; then the prefix goes
// before a non-empty number.
QString KontoFormat(const QString& nr, int stellen, const QString& praefix);
// The region of an Austrian postal code (first digit; 3 gives 2, 6 gives 3 for 67..69, 9 gives 6
// for 99); 0 when it starts with no digit.
int GebietAT(const QString& plz);
// The raw document kind from the four characters at 20..23 of a booking record.
QString RohBelegart(const QByteArray& zeile, bool ansi);
// The prefix rule of document and invoice numbers: the target padded to laenge (at most 13), the
// prefix in front with "%n" the digits and "%b" the raw kind itself.
QString NummerPraefix(const QString& ziel, int laenge, const QString& praefix, const QString& roh);
// Whether list (comma-separated) holds wert as a whole entry.
bool InListe(const QString& liste, const QString& wert);

} // namespace Acosy
