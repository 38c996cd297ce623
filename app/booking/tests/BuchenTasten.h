#pragma once
// Keys as the window system delivers them to a shown form (shortcuts first, then the focused
// widget), bringing a form to the front so they reach it, and the vouchers of the journal search
// with scripted message dialogs for the side windows of booking entry.

#include "JournalSucheFixture.h"

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "tests/ListenWahl.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

inline void BuchenTaste(QWidget* form, int k, const QString& text = QString(), Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWindow* handle = form->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, k, mod, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, k, mod, text);
    QApplication::processEvents();
}

// Digits, '.', ',', '-', blanks and Latin letters.
inline void BuchenTippen(QWidget* form, const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            BuchenTaste(form, Qt::Key_0 + c.digitValue(), QString(c));
        else if (c == u'.')
            BuchenTaste(form, Qt::Key_Period, QString(c));
        else if (c == u',')
            BuchenTaste(form, Qt::Key_Comma, QString(c));
        else if (c == u'-')
            BuchenTaste(form, Qt::Key_Minus, QString(c));
        else if (c == u' ')
            BuchenTaste(form, Qt::Key_Space, QString(c));
        else
            BuchenTaste(form, Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
    }
}

// Brings a shown window to the front so that keys reach it.
inline void BuchenAktivieren(QWidget* form)
{
    form->activateWindow();
    QApplication::setActiveWindow(form);
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program's main window as the booking windows need it: an MDI frame.
class BuchenHauptform : public TFormBase {
public:
    explicit BuchenHauptform(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmMain"));
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1000, 700);
    }
};

template <class Form>
void BuchenZeigen(Form* form)
{
    form->Show();
    form->activateWindow();
    QApplication::setActiveWindow(form);
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
}

class BuchenFormFixture : public JournalSucheFixture {
protected:
    void SetUp() override
    {
        JournalSucheFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        SetUiServices(previous);
        JournalSucheFixture::TearDown();
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
};
