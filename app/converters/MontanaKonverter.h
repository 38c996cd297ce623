#pragma once
// "Montana Schnittstelle": bookings of a delimited file with a header line, its columns found
// through "MontanaImport.cfg" like those of the generic CSV interface (CsvFelder.h), in up to
// three passes over the file (sections "<field>_2", "<field>_3"), each line a booking or the
// day's lines of one account pair, type, rate, currency and cost codes summed into one.

#include <QtCore/QString>

class TVtlTextWriter;

namespace montana {
// The settings file of an input: "MontanaImport.cfg" beside it, else the program folder's.
QString Einstellungen(const QString& ein);
// The bookings of the file ein (already delimited text) into w, the settings read from cfg (which
// may be missing). Raises EConvertError naming the file and line for a value that does not read.
void Journal(const QString& ein, const QString& cfg, TVtlTextWriter& w);
} // namespace montana
