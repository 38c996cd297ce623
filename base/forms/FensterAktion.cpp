/*
 * Creates the action and registers it with its carrier and, if given, the menu. An empty key
 * sequence leaves both the shortcut and its context unset.
 */
#include "base/forms/FensterAktion.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

QAction* FensterAktion(QObject* owner, QWidget* carrier, QMenu* menu, const char* name, const QString& text,
                       const QKeySequence& taste, Qt::ShortcutContext kontext)
{
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!taste.isEmpty()) {
        a->setShortcut(taste);
        a->setShortcutContext(kontext);
    }
    carrier->addAction(a);
    if (menu)
        menu->addAction(a);
    return a;
}
