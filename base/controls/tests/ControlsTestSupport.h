#pragma once
// Shared set-up of the control tests: German format settings, a scripted clock and dialogs,
// a shown top-level host so that edits really hold the focus, and key typing helpers.

#include "base/forms/UiServices.h"

#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ctltest {

// A picture of one colour as PNG file bytes.
inline QByteArray PngBytes(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prevLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_prev = SetUiServices(&ui);
        ui.SetNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
    }
    void TearDown() override
    {
        host.reset();
        SetUiServices(m_prev);
        QLocale::setDefault(m_prevLocale);
    }
    // Shows the host and gives `w` the keyboard focus.
    void Focus(QWidget* w)
    {
        if (!host->isVisible()) {
            host->show();
            host->activateWindow();
            QApplication::setActiveWindow(host.get());
            for (int i = 0; i < 50 && !host->isActiveWindow(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        w->show(); // widgets added to a shown window stay hidden until shown
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(w->window()->focusWidget(), w);
    }
    static void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &ev);
    }
    // Types characters; "\b" is Backspace.
    static void Type(QWidget* w, const QString& chars)
    {
        for (QChar c : chars) {
            if (c == u'\b')
                Key(w, Qt::Key_Backspace);
            else
                Key(w, c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
        }
    }

    TScriptedUiServices ui;
    std::unique_ptr<QWidget> host;

private:
    TUiServices* m_prev = nullptr;
    QLocale m_prevLocale;
};

} // namespace ctltest
