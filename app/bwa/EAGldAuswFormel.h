#pragma once
// The formula editor of evaluation definitions: column formulas, column headings and the texts
// of an evaluation are edited in the structure expression editor over the client's formula
// collection, whose lines a formula names by matchcode, with the names the caller adds.

#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace EAGldAuswFormel {

// A name the formula may read (a number, 0 while editing) and what it stands for ("" for none).
using TNamen = QVector<QPair<QString, QString>>;

// The names of a column formula: the cell values and the columns before it.
TNamen SpaltenNamen(const QStringList& spaltenMatchcodes);

// Edits text in the editor; true with the edited text in its stored form on OK. Read-only it
// only shows the text and answers false.
bool Bearbeiten(QString& text, const TNamen& namen, bool nurLesen);

} // namespace EAGldAuswFormel
