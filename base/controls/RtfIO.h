#pragma once
// RTF reading into a QTextDocument and writing from one: plain and character formatting,
// fonts, colours, paragraph alignment, tables, page breaks, \'hh and \uN characters. RTF is
// 8-bit text (one RTF byte per character), Windows-1252 unless the document names another
// ANSI code page. Pictures are shown and written back as they were read; unknown
// destinations are skipped and their text never leaks.

#include <QtCore/QByteArray>

class QTextDocument;

// Replaces the content of `doc` by the RTF; a text that is no RTF ("{\rtf" missing) is taken
// as plain text. Unbalanced groups end the read at the end of the input without error.
void ReadRtf(const QByteArray& rtf, QTextDocument& doc);
// Appends the RTF at the end of `doc`.
void AppendRtf(const QByteArray& rtf, QTextDocument& doc);
QByteArray WriteRtf(const QTextDocument& doc);
// The text of the document, paragraphs and table rows ending in CR LF; with `structure`, table
// cells are joined by " | ", pictures show as a "Grafik" box and page breaks as a dotted line.
QString DocumentToPlain(const QTextDocument& doc, bool structure);
