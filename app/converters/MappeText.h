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
} // namespace MappeText
