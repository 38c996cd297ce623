/*
 * Drives the on-screen keyboards as a user would, against the edits of a small test form, and
 * checks the text, caret and focus they leave behind. A driver is registered with ui.ExpectModal
 * first; Open then shows the keyboard for an edit, and the driver runs while it is up, so checks
 * after Open see the state once it has closed. A keyboard reaches its edit through FCtrlForInput
 * and needs FForm to find the next control. Tests that set these fields by hand skip Open and call
 * PressKey or DoEnter directly.
 */
#include "base/controls/CCtrls.h"
#include "base/dialogs/tests/KeyboardFixture.h"
#include "base/dialogs/EditorDialogs.h"
#include "base/dialogs/FKeyboardAlphanumD.h"
#include "base/dialogs/FKeyboardNumericD.h"
#include "base/dialogs/FKeyboardSpecialD.h"
#include "base/utils/Rtl.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace {

using kbdtest::KeyboardTestForm;
using kbdtest::KeyboardsTest;


} // namespace

TEST_F(KeyboardsTest, AlphanumericTypesLettersShiftAndRestoresOnEsc)
{
    form->edName->setText(QStringLiteral("Wien"));
    ui.ExpectModal(QStringLiteral("fmKeyboardAlphanumD"), [&](TFormBase* f) {
        auto* k = static_cast<TfmKeyboardAlphanumD*>(f);
        EXPECT_EQ(k->ActiveControl(), k->KeyButton(QStringLiteral("Esc")));
        TouchNamed(k, QStringLiteral("btEntf"));
        EXPECT_EQ(form->edName->text(), QString());
        Touch(k, {QStringLiteral("A"), QStringLiteral(",")});
        // Shift latches: it stays down for the next four keys until btShift1 releases it, so Ä
        // arrives as a capital and the later Ü as ü.
        TouchNamed(k, QStringLiteral("btShift2"));
        EXPECT_TRUE(k->findChild<QPushButton*>(QStringLiteral("btShift1"))->isChecked()) << "both shift keys act as one";
        Touch(k, {QStringLiteral("Ä"), QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("_")});
        TouchNamed(k, QStringLiteral("btShift1"));
        Touch(k, {QStringLiteral("Ü"), QStringLiteral("-"), QStringLiteral(" ")});
        EXPECT_EQ(form->edName->text(), QStringLiteral("a,Ä;:_ü- "));
        TouchNamed(k, QStringLiteral("btBackspace"));
        EXPECT_EQ(form->edName->text(), QStringLiteral("a,Ä;:_ü-"));
        // Nine characters were typed and Backspace took the trailing space, so the caret stands
        // behind the eighth.
        EXPECT_EQ(form->edName->cursorPosition(), 8);
        Touch(k, {QStringLiteral("Esc")});
    });
    Open(form->edName);
    // Esc brings back the text from before the keyboard opened, although Entf had emptied the edit
    // in between, and the keyboard lets go of its edit.
    EXPECT_EQ(form->edName->text(), QStringLiteral("Wien"));
    EXPECT_TRUE(KeyboardAlphanumD()->FCtrlForInput.isNull());
}

TEST_F(KeyboardsTest, SymbolsKeyboardTypesAndEnterMovesToTheNextControl)
{
    form->edName->setText(QStringLiteral("Nr"));
    ui.ExpectModal(QStringLiteral("fmKeyboardAlphanumD"), [&](TFormBase* f) {
        auto* k = static_cast<TfmKeyboardAlphanumD*>(f);
        // The "123 ?!" key runs the symbols keyboard modally inside this Touch, so the call
        // returns only after btABC2 has closed it, and the next line already sees the letters
        // again.
        Touch(k, {QStringLiteral("N"), QStringLiteral("123 ?!")});
        EXPECT_TRUE(k->isVisible()) << "back after ABC";
        Touch(k, {QStringLiteral("O")});
        TouchNamed(k, QStringLiteral("btEnter"));
    });
    ui.ExpectModal(QStringLiteral("fmKeyboardSpecialD"), [&](TFormBase* f) {
        auto* s = static_cast<TfmKeyboardSpecialD*>(f);
        EXPECT_FALSE(KeyboardAlphanumD()->isVisible()) << "the letters hide while the symbols show";
        Touch(s, {QStringLiteral("€"), QStringLiteral("1"), QStringLiteral("@"), QStringLiteral("\"")});
        TouchNamed(s, QStringLiteral("btABC2"));
    });
    // "Nr" gains n from the letters, €1@" from the symbols and o after the return; Enter then
    // closes the keyboard and takes the focus from edName to edAmount.
    Open(form->edName);
    EXPECT_EQ(form->edName->text(), QStringLiteral("Nrn€1@\"o"));
    EXPECT_EQ(form->focusWidget(), form->edAmount);

    // Esc on the symbols keyboard restores what was there before any keyboard typed.
    ui.ExpectModal(QStringLiteral("fmKeyboardAlphanumD"), [&](TFormBase* f) {
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("X"), QStringLiteral("123 ?!")});
        // Esc on the symbols keyboard ends the letters keyboard too, so f is still hidden when
        // Touch returns, unlike the return by btABC2 above.
        EXPECT_FALSE(f->isVisible());
    });
    ui.ExpectModal(QStringLiteral("fmKeyboardSpecialD"), [&](TFormBase* f) {
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("%")});
        EXPECT_EQ(form->edName->text(), QStringLiteral("Nrn€1@\"ox%"));
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("Esc")});
    });
    Open(form->edName);
    EXPECT_EQ(form->edName->text(), QStringLiteral("Nrn€1@\"o"));
    EXPECT_FALSE(KeyboardAlphanumD()->isVisible());
}

TEST_F(KeyboardsTest, EnterOnTheLastControlWrapsToTheFirst)
{
    ui.ExpectModal(QStringLiteral("fmKeyboardAlphanumD"), [&](TFormBase* f) {
        Touch(static_cast<TfmKeyboardBaseD*>(f), {QStringLiteral("Q"), QStringLiteral("Enter")});
    });
    Open(form->edLast);
    EXPECT_EQ(form->edLast->text(), QStringLiteral("q"));
    EXPECT_EQ(form->focusWidget(), form->edName);
}

TEST_F(KeyboardsTest, NumericKeypadKeepsTheCaretAmongTheDigits)
{
    form->edAmount->SetPunctuated(true);
    form->edAmount->SetAsCurrency(999);
    ASSERT_EQ(form->edAmount->text(), QStringLiteral("999,00"));
    ui.ExpectModal(QStringLiteral("fmKeyboardNumericD"), [&](TFormBase* f) {
        auto* k = static_cast<TfmKeyboardNumericD*>(f);
        // The caret goes behind the last whole digit, so the new 9 makes 9999. Grouping inserts a
        // dot, and the caret ends at 5, behind four digits and that dot.
        form->edAmount->setCursorPosition(3);
        Touch(k, {QStringLiteral("9")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("9.999,00"));
        EXPECT_EQ(form->edAmount->cursorPosition(), 5) << "behind the typed digit";
        Touch(k, {QStringLiteral("-")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("-9.999,00"));
        Touch(k, {QStringLiteral("Entf")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("0,00"));
        // From the very start the minus key carries the caret along to behind "-0". The 5 then
        // replaces that zero instead of being added to it, which gives "-5,00" with the caret
        // still at 2.
        form->edAmount->setCursorPosition(0);
        Touch(k, {QStringLiteral("-")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("-0,00"));
        EXPECT_EQ(form->edAmount->cursorPosition(), 2);
        Touch(k, {QStringLiteral("5")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("-5,00"));
        EXPECT_EQ(form->edAmount->cursorPosition(), 2);
        // The comma adds no character but moves on to the decimals, where the 2 overwrites the
        // first zero: "-5,00" becomes "-5,20".
        Touch(k, {QStringLiteral(","), QStringLiteral("2")});
        EXPECT_EQ(form->edAmount->text(), QStringLiteral("-5,20"));
        Touch(k, {QStringLiteral("Esc")});
    });
    Open(form->edAmount);
    EXPECT_EQ(form->edAmount->text(), QStringLiteral("999,00")) << "Esc restores the text it had when shown";
}

TEST_F(KeyboardsTest, NumericKeypadOnADateEdit)
{
    ui.ExpectModal(QStringLiteral("fmKeyboardNumericD"), [&](TFormBase* f) {
        auto* k = static_cast<TfmKeyboardNumericD*>(f);
        Touch(k, {QStringLiteral("0"), QStringLiteral("3")});
        EXPECT_EQ(form->edDate->text().left(3), QStringLiteral("03."));
        form->edDate->setCursorPosition(1);
        // On a date the comma jumps to the next part. selectionStart() is -1 without a selection,
        // so the 3 also proves that the selection begins at the month and not merely that the
        // caret stands there.
        Touch(k, {QStringLiteral(",")});
        EXPECT_EQ(form->edDate->selectionStart(), 3) << "from the day to the month";
        // The six digits fill month and year in one run, passing over the dot between them: 05,
        // then 2025.
        Touch(k, {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("0"),
                  QStringLiteral("2"), QStringLiteral("5")});
        EXPECT_EQ(form->edDate->text(), QStringLiteral("03.05.2025"));
        form->edDate->setCursorPosition(0);
        Touch(k, {QStringLiteral(".")});
        EXPECT_EQ(form->edDate->selectionStart(), 0) << "at the start it stays";
        Touch(k, {QStringLiteral("Enter")});
    });
    Open(form->edDate);
    EXPECT_EQ(form->edDate->text(), QStringLiteral("03.05.2025"));
    EXPECT_EQ(form->focusWidget(), form->edLast);
}

TEST_F(KeyboardsTest, KeysWithoutAnOverwriteEditDoNothing)
{
    TfmKeyboardNumericD* k = KeyboardNumericD();
    k->FCtrlForInput = nullptr;
    // First there is no target at all, then a plain QLineEdit. PressKey must return without a
    // crash in the first case and leave "abc" alone in the second.
    k->PressKey(u'7');
    auto* plain = new QLineEdit(form);
    plain->setText(QStringLiteral("abc"));
    k->FCtrlForInput = plain;
    k->PressKey(u'7');
    k->PressKey(u'E');
    EXPECT_EQ(plain->text(), QStringLiteral("abc"));
    // The form owns plain, so the keypad lets go of it before the form is destroyed.
    k->FCtrlForInput = nullptr;
}

TEST_F(KeyboardsTest, PlacementStaysInsideTheWorkArea)
{
    const QRect work(0, 0, 1000, 800);
    const QSize kbd(400, 200);
    // The keyboard is 400 x 200. Under the first edit it starts at 100 + 24 - 2 = 122. At x 800 it
    // would end at 1200, 200 too far, so it moves to 600. Under the third edit it would end at 722
    // + 200 = 922, past 800, so it goes above to 700 - 200 = 500, with no overlap there.
    struct Case {
        QRect edit;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 200, 24), QPoint(100, 122)},  // under the edit, 2 pixels over it
        {QRect(800, 100, 150, 24), QPoint(600, 122)},  // moved left by the overhang
        {QRect(100, 700, 200, 24), QPoint(100, 500)},  // above when there is no room below
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardPlacement(c.edit, kbd, work).topLeft(), c.expected) << c.edit.y();
    // Neither above nor below fits: the bottom of the work area when there is more room below, else the top.
    EXPECT_EQ(KeyboardPlacement(QRect(10, 150, 50, 24), QSize(400, 700), work).topLeft(), QPoint(10, 100));
    // Above this edit are 600 pixels and below it 176, neither enough for 700, so the top wins. In
    // the call before, 626 below against 150 above gave 800 - 700 = 100.
    EXPECT_EQ(KeyboardPlacement(QRect(10, 600, 50, 24), QSize(400, 700), work).topLeft(), QPoint(10, 0));
    EXPECT_EQ(KeyboardPlacement(QRect(10, 100, 50, 24), QSize(400, 750), work).topLeft(), QPoint(10, 50));
}

TEST_F(KeyboardsTest, EnterWithoutAFormIsAProgrammingError)
{
    auto* loose = new TOverEdit(host.get());
    TfmKeyboardAlphanumD* k = KeyboardAlphanumD();
    k->FCtrlForInput = loose;
    k->FForm = nullptr;
    // The edit is set but there is no form in which to look for the next control, and DoEnter
    // raises instead of ignoring the key.
    EXPECT_THROW(k->DoEnter(), EAssertionFailed);
    // Without the focus walk Enter only lets the edit go.
    k->FCtrlForInput = loose;
    k->FFindNextCtrl = false;
    k->DoEnter();
    EXPECT_TRUE(k->FCtrlForInput.isNull());
    // The flag belongs to the keyboard that KeyboardAlphanumD() hands out, so it is put back for
    // the next use.
    k->FFindNextCtrl = true;
}
