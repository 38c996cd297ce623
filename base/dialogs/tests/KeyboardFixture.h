#pragma once
// A form with the four kinds of edit the terminal keyboards serve, shown and active, and touches
// on a keyboard's keys: for the keyboards' own tests and for the program's start, which installs
// them.

#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/EditorDialogs.h"
#include "base/dialogs/FKeyboardAlphanumD.h"
#include "base/dialogs/FKeyboardNumericD.h"
#include "base/dialogs/FKeyboardSpecialD.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace kbdtest {

// A form with a text edit, a numeric edit, a date edit and a last text edit, in that tab order.
class KeyboardTestForm : public TFormBase {
public:
    explicit KeyboardTestForm(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmKeyboardTest"));
        resize(300, 200);
        edName = new TOverEdit(this);
        edName->setGeometry(10, 10, 200, 24);
        edAmount = new TNumericEdit(this);
        edAmount->setGeometry(10, 40, 200, 24);
        edDate = new TDateEdit(this);
        edDate->setGeometry(10, 70, 200, 24);
        edLast = new TOverEdit(this);
        edLast->setGeometry(10, 100, 200, 24);
    }
    TOverEdit* edName;
    TNumericEdit* edAmount;
    TDateEdit* edDate;
    TOverEdit* edLast;
};

class KeyboardsTest : public ctltest::ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        form = TFormBase::CreateForm<KeyboardTestForm>();
        form->Show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete form;
        EXPECT_EQ(ui.Pending(), 0);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
        ControlsFixture::TearDown();
    }
    // Touches the keys of a keyboard one after the other, by caption.
    static void Touch(TfmKeyboardBaseD* kbd, const QStringList& captions)
    {
        for (const QString& c : captions) {
            QPushButton* b = kbd->KeyButton(c);
            ASSERT_NE(b, nullptr) << c.toStdString();
            ASSERT_TRUE(b->isVisible()) << c.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    static void TouchNamed(TfmKeyboardBaseD* kbd, const QString& name)
    {
        auto* b = kbd->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void Open(QLineEdit* edit)
    {
        edit->setFocus();
        ShowTerminalKeyboardFor(edit);
    }
    KeyboardTestForm* form = nullptr;
};

} // namespace kbdtest
