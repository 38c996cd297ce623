#pragma once
// Keys as a user presses them in the master-data windows' tests.

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace stammtest {

// Types text into w, replacing what it shows, and leaves it with Tab.
inline void Tippe(QWidget* w, const QString& text)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Tab);
}

// F12 (OK of a detail form) with the focus on w.
inline void Ok(QWidget* w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
}

// For a look at a window while a test works it: with QK_ANSCHAUEN set to the name given here,
// the window stays on screen for 40 seconds (screenshots under a virtual X server).
inline void Anschauen(QWidget* w, const char* name)
{
    if (qEnvironmentVariable("QK_ANSCHAUEN") != QLatin1String(name))
        return;
    w->show();
    w->raise();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace stammtest
