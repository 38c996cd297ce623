#pragma once
// Pieces the filter and formula dialogs share: their pop-up menu entries with window-wide
// short-cuts, and the texts of an enumeration condition.

#include <QtCore/QStringList>
#include <QtGui/QKeySequence>

class QAction;
class QMenu;
class QWidget;
class TCPropInfoChain;
class TField;

// An entry of the form's pop-up menu whose short-cut works anywhere in the form.
QAction* AddFormMenuAction(QWidget* form, QMenu* menu, const QString& caption, const QKeySequence& key,
                           const char* name = nullptr);
// The command buttons and pop-up menu of the filter lists: change, new, copy, delete, close.
struct TFilterListCommands {
    class QPushButton* aendern;
    QPushButton* neu;
    QPushButton* kopieren;
    QPushButton* loeschen;
    QPushButton* schliessen;
    class QVBoxLayout* side; // the buttons in a column, close at the bottom
    QMenu* menu;
    QAction* miAendern;
    QAction* miNeu;
    QAction* miKopieren;
    QAction* miLoeschen;
    QAction* miSchliessen;
};
// `copy` names the copy button and entry ("Vorbild" or "Kopieren").
TFilterListCommands MakeFilterListCommands(QWidget* form, const char* copy);
// Typed letters become capitals (a field with the upper-case attribute); false switches it off.
void SetFilterUpperCase(class QLineEdit* edit, bool upper);
// The texts of an enumeration: the field's texts, else the names of the path's enumeration type
// without their two-letter prefix.
QStringList FilterEnumTexts(TField* field, const TCPropInfoChain* chain);
