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

} // namespace BuchungsImport
