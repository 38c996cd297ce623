#pragma once
// What the list dialogs share: formulas over a list's record class, the formula editor they open
// over an edit, and the one installation that hands the dialogs to the control library's lists.

#include "base/records/SSMkAcc.h"
#include "base/values/Formula.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QWidget;
class TFormBaseDetail;
class TSpeedEdit;

// A formula that knows the record class under its table name and the filters' expression context
// as "System" (when one is set). The record object yields no instance: enough to parse a text
// and learn its result type, not to evaluate it.
std::unique_ptr<TFormula> CreateListFormula(TRecordClass cls);

// The formula editor opened over an edit: edits text against formula; true when taken with OK.
// The editor's module installs it; without one the list dialogs offer no editor button.
using TListFormulaEditor = std::function<bool(QWidget* over, TFormula& formula, QString& text)>;
extern TListFormulaEditor ListFormulaEditor;

// An edit for a formula with the ellipsis button that opens the formula editor (disabled while
// no editor is installed).
TSpeedEdit* NewFormulaEdit(QWidget* parent, const char* name);

// The closing commands of a dialog: the buttons "&OK" (default) and "Abbrechen", and the pop-up
// menu "Speichern" (F12) and "Abbrechen" (Esc) that does the same through the detail protocol.
struct TDetailCommands {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QMenu* menu = nullptr;
    QAction* save = nullptr;
    QAction* abort = nullptr;
};
TDetailCommands AddDetailCommands(TFormBaseDetail* form);

// Gives the customised lists their column editor and column detail dialogs.
void InstallListDialogs();
