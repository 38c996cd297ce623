#pragma once
// A real inspector form over the test's system and program-global databases, with scripted
// dialogs, and fields filled and choosers opened with keys sent through the application.

#include "datamodel/forms/FDBInspectB.h"

#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "tests/DataModelDatabases.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace qktest {

class DBInspectFixture : public ::testing::Test {
protected:
    // Each suite opens the databases once and adds the rows its tests browse.
    static void OpenDatabases() { dbs = std::make_unique<GlobalDatabases>(true); }
    static void TearDownTestSuite() { dbs.reset(); }
    void SetUp() override { previous = SetUiServices(&ui); }
    void TearDown() override
    {
        delete browse.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PersistentFormStates = previousStates;
        ::DBInspect = false;
        SetDBInspectSchluessel(QString());
        SetDBInspectIstAdministrator({});
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        SetUiServices(previous);
    }
    void open()
    {
        browse = TFormBase::CreateForm<TfmDBInspectB>();
        browse->Show();
        QApplication::setActiveWindow(browse);
    }
    // Types the text into the field and leaves it with Tab, as the user does.
    void enter(QWidget* field, const QString& text)
    {
        // a chooser that closed took the activation with it
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Opens the chooser of the field with F4.
    void choose(QWidget* field)
    {
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_F4);
    }

    static inline std::unique_ptr<GlobalDatabases> dbs;
    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    TFormStates states;
    TFormStates* previousStates = PersistentFormStates;
    QPointer<TfmDBInspectB> browse;
};

} // namespace qktest
