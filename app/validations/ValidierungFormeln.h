#pragma once
// What every formula of a validation rule, its actions and its task templates may name: the
// object "System" of the validation service and, once the rule's table is known, the record
// being written (named like its table) and its previous state (the table's name with "_Old").

#include "base/dialogs/FormelEditor.h"
#include "base/values/FormulaTypes.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QWidget;
class TDictionary;
class TFormula;
class TTable;

namespace ValidierungFormeln {

// The open dictionary of that name; none for an empty or unknown one.
TDictionary* OffenesDictionary(const QString& name);
// The table of that name in d; none without dictionary or for an empty or unknown name.
TTable* TabelleIn(TDictionary* d, const QString& name);

// F4 on a database edit: the chooser of the open dictionaries; on a table edit: the chooser of
// the tables of dictionary() (nothing without one). A choice replaces the text, then gewaehlt runs.
void DatenbankAuswahl(QLineEdit* edit, std::function<void()> gewaehlt);
void TabellenAuswahl(QLineEdit* edit, std::function<TDictionary*()> dictionary, std::function<void()> gewaehlt);

// "System", and the table's record and its "_Old" state when a table is given.
void RegelObjekte(TFormula& formel, TTable* tabelle, bool mitAlt = true);

using TObjekte = std::function<void(TFormula&)>;
// Whether text parses to a formula of type typ over the objects; a syntax error is false,
// every other failure passes through. The editor's stored form ("= ...") counts as its expression.
bool HatTyp(const TObjekte& objekte, const QString& text, TFormulaType typ);
// The type text parses to; none for a syntax error.
std::optional<TFormulaType> Typ(const TObjekte& objekte, const QString& text);

// The ellipsis of a formula edit: the formula editor placed over the edit with the objects
// and the edit's text; OK writes the editor's formula back and runs geaendert. A disabled edit
// opens nothing; a read-only one is changed through the editor only.
QAction* FormelEllipse(QLineEdit* edit, QWidget* form, TObjekte objekte, std::function<void()> geaendert,
                       TSelOptions optionen = DefaultSelOptions);
// The formula editor over bei with text, offering what optionen selects; false when it was
// cancelled, else text is the new one.
bool FormelBearbeiten(QWidget* bei, const TObjekte& objekte, QString& text, TSelOptions optionen = DefaultSelOptions);

} // namespace ValidierungFormeln
