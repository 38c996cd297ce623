// What every window gets from the program's start: restricted components take the colours of
// the control style and its overlay pictures, the rich-text controls one spell checker, the
// calculator and the list dialogs the formula editor, and the edits of a touch terminal their
// keyboards.

#include "app/program/Programm.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/FormHooks.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/tests/KeyboardFixture.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/FCalculator.h"
#include "base/values/Formula.h"
#include "base/dialogs/Hunspellchecker.h"
#include "base/forms/Security.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Calls Programm::Installieren and checks, through the global hooks it fills, that controls and
// dialogs reach the installed services. The hooks are process-wide, so the tests pair the call
// with Programm::Entfernen and clear by hand the globals they looked at. Dialogs are answered by
// handlers queued with ui.ExpectModal before the click that opens them, since the click does not
// return while a modal dialog is open.
TEST(FormHooks, RightsModeTakesTheStyleColoursAndOverlayPictures)
{
    Programm::Installieren();
    ASSERT_TRUE(SecurityStyleColor) << "the start installs the style's colours";
    ASSERT_TRUE(SecurityOverlayPicture) << "the start installs the overlay pictures";
    EXPECT_EQ(RestrictionColor(crNone), ColorToQColor(clSecEnabled()));
    EXPECT_EQ(RestrictionColor(crDisabled), ColorToQColor(clSecDisabled()));
    EXPECT_EQ(RestrictionColor(crHidden), ColorToQColor(clSecHidden()));
    // The way back from colour to restriction: a colour that is none of the style's, such as 1, 2,
    // 3, falls back to crNone.
    EXPECT_EQ(RestrictionOfColor(ColorToQColor(clSecHidden())), crHidden);
    EXPECT_EQ(RestrictionOfColor(QColor(1, 2, 3)), crNone);
    // The picture's resource number is 17 plus the restriction's enum value, so the order of the
    // enum and that of the resources must stay in step. Sizes are compared, not pixels.
    for (TRightRestriction r : {crNone, crDisabled, crHidden}) {
        EXPECT_FALSE(SecurityOverlayPicture(r).isNull()) << int(r);
        EXPECT_EQ(SecurityOverlayPicture(r).size(), CCtrlsResourceBitmap(17 + int(r)).size());
    }
    Programm::Entfernen();
    SecurityStyleColor = nullptr;
    SecurityOverlayPicture = nullptr;
}

TEST(FormHooks, TheStartInstallsOneSpellCheckerForTheRichTextControls)
{
    Programm::Installieren();
    auto installed = std::dynamic_pointer_cast<THunspellchecker>(TSpellchecker::GetIt());
    ASSERT_NE(installed, nullptr);
    Programm::Entfernen();
    Programm::Installieren();
    // The pointer held in installed keeps the first checker alive, so equality cannot come from a
    // new object at a reused address.
    EXPECT_EQ(TSpellchecker::GetIt(), installed) << "one checker per process";
    QString aff, dic;
    // Word checks run only where a German dictionary is found; elsewhere the test ends with the
    // identity checks.
    if (THunspellchecker::FindDictionary(QCoreApplication::applicationDirPath(), {QStringLiteral("/usr/share/hunspell")}, aff, dic)) {
        EXPECT_TRUE(installed->IsReady());
        EXPECT_FALSE(installed->CheckWord(QStringLiteral("Buchhaltnug")));
    }
    Programm::Entfernen();
    // Finit drops the shared instance even though installed still holds a reference here.
    THunspellchecker::Finit();
    EXPECT_EQ(TSpellchecker::GetIt(), nullptr);
}

class FormelEditorHooks : public ctltest::ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        Programm::Installieren();
    }
    // Undoes SetUp in reverse: the hooks go first, then the queue of expected dialogs is checked
    // while the base fixture is still up.
    void TearDown() override
    {
        Programm::Entfernen();
        CalcFormulaEditor = nullptr;
        ListFormulaEditor = nullptr;
        EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
        ControlsFixture::TearDown();
    }
};

TEST_F(FormelEditorHooks, CalculatorAndListDialogsReachTheEditor)
{
    std::unique_ptr<TfmCalculator> calc(TFormBase::CreateForm<TfmCalculator>());
    calc->show();
    calc->edResult->setText(QStringLiteral("1+2"));
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        EXPECT_EQ(ed->meExpression->toPlainText(), QStringLiteral("= 1+2")) << "the calculator's line as an expression";
        // The text is replaced by key events, so the editor sees the input as a user would make
        // it. "= 2 * 21" returns without its equals sign and evaluates to 42.
        ed->meExpression->setFocus();
        ed->meExpression->selectAll();
        Key(ed->meExpression, Qt::Key_Delete);
        Type(ed->meExpression, QStringLiteral("= 2 * 21"));
        ed->btOk->click();
    });
    calc->btFormula->click();
    EXPECT_EQ(calc->edResult->text(), QStringLiteral("2 * 21")) << "back as the calculator's bare expression";
    calc->Evaluate();
    EXPECT_EQ(calc->edResult->text(), QStringLiteral("42"));

    ASSERT_TRUE(ListFormulaEditor);
    TFormula formula;
    QString text = QStringLiteral("= 1");
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) { static_cast<TfmExprEd*>(f)->btAbbrechen->click(); });
    EXPECT_FALSE(ListFormulaEditor(calc->edResult, formula, text));
    EXPECT_EQ(text, QStringLiteral("= 1")) << "a cancelled editor changes nothing";
}

// The keyboards' form, with the editor dialogs as the program's start installs them.
class TerminalKeyboards : public kbdtest::KeyboardsTest {
protected:
    void SetUp() override
    {
        KeyboardsTest::SetUp();
        Programm::Installieren();
    }
    void TearDown() override
    {
        Programm::Entfernen();
        KeyboardsTest::TearDown();
    }
};

TEST_F(TerminalKeyboards, TouchingAnEditOnATouchTerminalOpensItsKeyboard)
{
    // Not a touch terminal: a click only places the caret.
    QTest::mouseClick(form->edName, Qt::LeftButton);
    QApplication::processEvents();

    SetIsTouchApp(true);
    // Resets the process-wide touch flag when the test body is left, also after a failure that
    // ends it early, and before TearDown runs.
    struct TouchAppReset {
        ~TouchAppReset()
        {
            SetIsTouchApp(false);
            THunspellchecker::Finit();
        }
    } reset;
    // The key "G" is touched without shift and arrives as "g".
    ui.ExpectModal(QStringLiteral("fmKeyboardAlphanumD"), [&](TFormBase* f) {
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("G"), QStringLiteral("Enter")});
    });
    QTest::mouseClick(form->edName, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->edName->text(), QStringLiteral("g"));

    ui.ExpectModal(QStringLiteral("fmKeyboardNumericD"), [&](TFormBase* f) {
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("Enter")});
    });
    QTest::mouseClick(form->edAmount, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(form->edAmount->text(), QStringLiteral("42,00"));

    // A read-only edit opens nothing.
    form->edLast->setReadOnly(true);
    // No dialog is expected here, so a keyboard that opened would find no handler.
    QTest::mouseClick(form->edLast, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace
