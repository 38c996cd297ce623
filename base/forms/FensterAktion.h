#pragma once
// A window's command: an action with its object name, text and shortcut, acting while its
// carrier (the window, or one control of it) has the focus, and standing in a pop-up menu.

#include <QtCore/QString>
#include <QtGui/QKeySequence>

class QAction;
class QMenu;
class QObject;
class QWidget;

// The action belongs to owner; carrier takes its shortcut (with Qt::WindowShortcut for a window,
// Qt::WidgetWithChildrenShortcut for one control); menu, when given, lists it.
QAction* FensterAktion(QObject* owner, QWidget* carrier, QMenu* menu, const char* name, const QString& text,
                       const QKeySequence& taste, Qt::ShortcutContext kontext = Qt::WindowShortcut);
