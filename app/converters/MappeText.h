#pragma once
// A workbook (.xlsx) read as the text its first sheet saves as: one line per row, the cells
// separated by ";", a cell holding ";" or a double quote enclosed in double quotes (the quote
// doubled), line breaks inside a cell made blanks. Numbers come as the workbook stores them,
// whole numbers without decimals.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace MappeText {
// Raises EReadError naming the file when it is no workbook or its first sheet cannot be read.
QStringList ErstesBlattAlsText(const QString& datei);
// The first sheet of a workbook of the older binary format (.xls) as rows of cell texts, as a
// spreadsheet saves it for this program: numbers in the program's number format (whole ones
// without decimals), dates as "dd.mm.yyyy" (with the time when the cell has one), empty cells
// empty. Raises EReadError naming the file when it cannot be read.
QList<QStringList> XlsErstesBlatt(const QString& datei);
} // namespace MappeText
