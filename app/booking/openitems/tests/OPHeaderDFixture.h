#pragma once
// The open-item detail's tests: a client with open items, scripted dialogs and the keys a user
// types into the modal form.

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

class OPHeaderDFixture : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        previous = SetUiServices(&ui);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        SetUiServices(previous);
        OPFixture::TearDown();
    }

    // Types text into the focused control, replacing what it shows.
    static void tippe(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    static void ok() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12); }
    static void aktiv(TFormBase* f)
    {
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
};
