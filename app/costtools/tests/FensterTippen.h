#pragma once
// Typing into the cost-tool windows as a user does: the window made active, a field filled as
// typed and left with Tab.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

inline void aktivieren(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    for (int i = 0; i < 50 && !w->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline void feldTippen(QWidget* form, QWidget* w, const QString& text)
{
    w->setFocus();
    QApplication::processEvents();
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->selectAll();
    buchenDTippen(form, text);
    buchenDTaste(form, Qt::Key_Tab);
}
