#pragma once
// An action of one part of a window (a row, a panel): its key acts while the focus is inside that
// part, and the part's context menu lists it.

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QWidget>

inline QAction* TeilAktion(QWidget* teil, const char* name, const QString& text, const QKeySequence& taste)
{
    auto* a = new QAction(text, teil);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(taste);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    teil->addAction(a);
    return a;
}
