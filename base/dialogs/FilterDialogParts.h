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
// The texts of an enumeration: the field's texts, else the names of the path's enumeration type
// without their two-letter prefix.
QStringList FilterEnumTexts(TField* field, const TCPropInfoChain* chain);
