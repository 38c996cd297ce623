#pragma once
// What the fixed-asset window tests share: the main form with a client area for child windows,
// and keys sent to a control of an active window.

#include "base/forms/FBase.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

// The window whose client area carries the child windows, as the main window's does.
class AfaMdiHost : public TFormBase {
public:
    AfaMdiHost()
    {
        setObjectName(QStringLiteral("fmAfaHost"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1100, 760);
    }
};

inline void afaAktiv(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->window()->activateWindow();
    QApplication::processEvents();
}

inline void afaTaste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    afaAktiv(w);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w, Qt::Key(key), mods);
    QApplication::processEvents();
}
