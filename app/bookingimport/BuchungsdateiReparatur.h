#pragma once
// Files of older exports that the booking-file import turns into booking lines before it reads
// them. The original stays where it is; the converted copy (extension ".IMP") is what is imported.

#include <QtCore/QString>

namespace BuchungsImport {

// "S8.TXT", a fixed-width voucher export: each voucher line becomes a J line, a voucher's head
// line shares its tax over the lines that follow (the last one takes what is left). True when
// datei now names the converted copy; false (datei unchanged) for any other file or when the
// copy cannot be written.
bool KonvertiereS8Datei(QString& datei);

// Files named "Qxr_Buchungen..." in the older layout (a J line of at least 41 TAB fields, quotes
// allowed, whose field 36 is no date): field 36 moves to field 41 and the net amount of field 10
// becomes gross with the tax of field 12. A file in the current layout stays as it is. True
// when datei now names the converted copy; fehler receives why a conversion failed.
bool KonvertiereQxrBuchungen(QString& datei, QString& fehler);

// A ".csv" file whose split lines carry their accounts in reversed order: a line of the same
// running number as the line before, with both accounts different and one of them the other
// side of the line before, gets its accounts exchanged and its amounts negated.
bool TauscheSollHabenSplitCSV(QString& datei, QString& fehler);

} // namespace BuchungsImport
