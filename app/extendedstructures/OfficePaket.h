#pragma once
// Office documents (.docx, .xlsx) are zip packages of XML parts: written aside and moved in place
// when complete, and read back one part at a time.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QXmlStreamReader;
class QXmlStreamWriter;

#include <optional>
#include <utility>
#include <vector>

namespace OfficePaket {

using TTeile = std::vector<std::pair<const char*, QByteArray>>;

// Writes the package with its parts in this order; a failure leaves no half file and keeps an
// older file of the name.
void Schreiben(const QString& ziel, const TTeile& teile);
// The part of the package; none when the file is no package, lacks the part or the part is larger
// than any document part could be.
std::optional<QByteArray> Teil(const QString& datei, const char* name);

// The text of a workbook's string item (<si> or <is>, the reader on its start): its runs joined,
// phonetic hints left out.
QString MappenText(QXmlStreamReader& r);
// Raises EReadError naming the workbook when the reader met an error (a part cut short is none).
void MappeLesbar(const QXmlStreamReader& r, const QString& datei);

// The namespace of a word-processing document's body.
const QString& WordNs();
// An empty element with the attribute w:val.
void WordWert(QXmlStreamWriter& x, const char* name, const QString& val);
// A run of text, its spaces kept.
void WordLauf(QXmlStreamWriter& x, const QString& text);
// A paragraph that only breaks the page.
void WordSeitenwechsel(QXmlStreamWriter& x);

} // namespace OfficePaket
