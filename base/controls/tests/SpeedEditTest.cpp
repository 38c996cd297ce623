/*
 * Sends key, focus and button events to an unbound selection edit and an overwrite combo box and
 * checks their visible reaction. Each test creates its controls on the fixture's host widget; for
 * the selection edit a counting handler shows whether a selection was requested. Overwrite mode is
 * shared by the over controls of the whole process, so tests that change it set it back at the
 * end. No data source is involved.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/tests/ControlsTestSupport.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using ctltest::ControlsFixture;

namespace {

class SpeedEditTest : public ControlsFixture {
protected:
    // A selection edit that counts its onSelect calls.
    TSpeedEdit* NewEdit()
    {
        auto* e = new TSpeedEdit(host.get());
        e->setGeometry(10, 10, 120, 22);
        // The counter belongs to the fixture, not to the edit: all edits made in one test add to
        // it, so loops must reset it for each case.
        e->onSelect = TNotifyEvent(this, this, [this](QObject* sender) {
            ++selects;
            lastSender = sender;
        });
        return e;
    }
    int selects = 0;
    QObject* lastSender = nullptr;
};

// Plain F4 counts, as does Down alone or with Alt; other modifiers make the key ineffective.
// Without soSpeedEnabled neither key selects. In each case the text must survive, so the key is
// not passed on as input either.
TEST_F(SpeedEditTest, SelectKeysRaiseOnSelectAndAreDropped)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool speedEnabled;
        int selects;
    };
    const Case cases[] = {
        {Qt::Key_F4, Qt::NoModifier, true, 1},
        {Qt::Key_F4, Qt::ShiftModifier, true, 0},
        {Qt::Key_F4, Qt::AltModifier, true, 0},
        {Qt::Key_F4, Qt::ControlModifier, true, 0},
        {Qt::Key_Down, Qt::NoModifier, true, 1},
        {Qt::Key_Down, Qt::AltModifier, true, 1},
        {Qt::Key_Down, Qt::ControlModifier, true, 0},
        {Qt::Key_Down, Qt::ShiftModifier, true, 0},
        {Qt::Key_F4, Qt::NoModifier, false, 0},
        {Qt::Key_Down, Qt::NoModifier, false, 0},
    };
    for (const Case& c : cases) {
        TSpeedEdit* e = NewEdit();
        e->setText(QStringLiteral("abc"));
        // Passing soEditEnabled alone removes soSpeedEnabled, because the call replaces the whole
        // set of options.
        if (!c.speedEnabled)
            e->SetSpeedOptions(SpeedOpt(soEditEnabled));
        Focus(e);
        e->SetSelStart(1);
        selects = 0;
        lastSender = nullptr;
        Key(e, c.key, c.mods);
        EXPECT_EQ(selects, c.selects) << c.key << " " << int(c.mods);
        if (c.selects)
            EXPECT_EQ(lastSender, e);
        EXPECT_EQ(e->text(), QStringLiteral("abc"));
        delete e;
    }
}

// The \b is a backspace: "Kunde 12" loses its 2 and then gains a 3. A blank typed into an empty
// edit is refused with one beep.
TEST_F(SpeedEditTest, TypingStaysThatOfTheOverEdit)
{
    TSpeedEdit* e = NewEdit();
    Focus(e);
    Type(e, QStringLiteral("Kunde 12\b3"));
    EXPECT_EQ(e->text(), QStringLiteral("Kunde 13"));
    EXPECT_EQ(selects, 0);
    // The beep counter runs on across tests, so only its increase is compared.
    const int beeps = CCtrlsBeepCount();
    e->setText(QString());
    Type(e, QStringLiteral(" "));
    EXPECT_EQ(e->text(), QString());
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 1);
}

// The button is usable only if soSpeedEnabled is set and the edit itself is enabled; soEditEnabled
// plays no part in it. The test switches each condition off alone and then back on.
TEST_F(SpeedEditTest, ButtonFollowsOptionsAndEnabledState)
{
    TSpeedEdit* e = NewEdit();
    QToolButton* b = e->Button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(e->speedOptions(), SpeedOpt(soEditEnabled) | SpeedOpt(soSpeedEnabled));
    EXPECT_TRUE(b->isEnabled());
    e->SetSpeedOptions(SpeedOpt(soEditEnabled));
    EXPECT_FALSE(b->isEnabled());
    // A disabled Qt button ignores click(), so the handler must not have been called.
    b->click();
    EXPECT_EQ(selects, 0);
    e->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    EXPECT_TRUE(b->isEnabled());
    e->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    e->setEnabled(true);
    EXPECT_TRUE(b->isEnabled());
    b->click();
    EXPECT_EQ(selects, 1);

    // The button sits at the right end and the frame width counts it.
    e->show();
    EXPECT_EQ(b->width(), 16);
    EXPECT_EQ(b->geometry().right(), e->contentsRect().right());
    // A plain TOverEdit serves as the measure, so the check holds whatever the style's own frame
    // width is: the selection edit adds just the 16 pixels of its button.
    EXPECT_EQ(e->GetFrameWidth(), TOverEdit(nullptr).GetFrameWidth() + 16);
    e->SetGlyphWidth(20);
    EXPECT_EQ(b->width(), 20);
    EXPECT_EQ(e->GetSbWidth(), 20);
}

// Without soEditEnabled the edit hands a received focus to the next control, but its button still
// raises onSelect.
TEST_F(SpeedEditTest, NonEditableEditPassesTheFocusOnButStillSelects)
{
    auto* before = new QLineEdit(host.get());
    TSpeedEdit* e = NewEdit();
    auto* after = new QLineEdit(host.get());
    after->setFocusPolicy(Qt::ClickFocus); // no tab stop: still the next control
    QWidget::setTabOrder(before, e);
    QWidget::setTabOrder(e, after);
    e->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    Focus(before);
    after->show();
    e->show();
    e->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // focusWidget() of the host names the child that has or would get the focus, so the check does
    // not depend on the window being active.
    EXPECT_EQ(host->focusWidget(), after);
    e->Button()->click();
    EXPECT_EQ(selects, 1);
}

// Dropping soEditEnabled exchanges the background colour with colorEnDis; setting it again
// exchanges them back.
TEST_F(SpeedEditTest, EditOptionSwapsTheColours)
{
    TSpeedEdit* e = NewEdit();
    // Both defaults are read before any option changes, as later the two values have traded
    // places.
    const QColor window = e->palette().color(QPalette::Active, QPalette::Base);
    const QColor face = e->colorEnDis();
    e->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), face);
    EXPECT_EQ(e->colorEnDis(), window);
    // An exchange is its own reverse, so running it again for unchanged options would bring back
    // the editable look.
    e->SetSpeedOptions(SpeedOpt(soSpeedEnabled)); // unchanged: no swap
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), face);
    e->SetSpeedOptions(SpeedOpt(soSpeedEnabled) | SpeedOpt(soEditEnabled));
    EXPECT_EQ(e->palette().color(QPalette::Active, QPalette::Base), window);
    EXPECT_EQ(e->colorEnDis(), face);

    // While a form is read, only the stored default colours turn into the non-editable look.
    TSpeedEdit* loaded = NewEdit();
    // Must be set before the options, since it decides how they act. With default colours the edit
    // still changes its look; with yellow stored as the second colour nothing is exchanged and
    // both colours stay as they were.
    loaded->Loading = true;
    loaded->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    EXPECT_EQ(loaded->palette().color(QPalette::Active, QPalette::Base), face);
    TSpeedEdit* coloured = NewEdit();
    coloured->SetColorEnDis(Qt::yellow);
    coloured->Loading = true;
    coloured->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    EXPECT_EQ(coloured->palette().color(QPalette::Active, QPalette::Base), window);
    EXPECT_EQ(coloured->colorEnDis(), QColor(Qt::yellow));
}

// Kind and glyph depend on each other. The built-in kinds draw an icon but report a null glyph;
// setting a picture switches to seCustom, and setting a null picture returns to seArrow. seCustom
// chosen without a picture leaves the button blank.
TEST_F(SpeedEditTest, KindAndGlyph)
{
    TSpeedEdit* e = NewEdit();
    EXPECT_EQ(e->Kind(), seArrow);
    EXPECT_TRUE(e->GetGlyph().isNull());
    EXPECT_FALSE(e->Button()->icon().isNull());
    e->SetKind(seEllipsis);
    EXPECT_EQ(e->Kind(), seEllipsis);
    EXPECT_TRUE(e->GetGlyph().isNull());

    QPixmap own(12, 12);
    own.fill(Qt::red);
    e->SetGlyph(own);
    EXPECT_EQ(e->Kind(), seCustom);
    EXPECT_TRUE(e->IsCustom());
    // Compared as images because QPixmap has no comparison of its contents.
    EXPECT_EQ(e->GetGlyph().toImage(), own.toImage());

    e->SetGlyph(QPixmap());
    EXPECT_EQ(e->Kind(), seArrow);
    EXPECT_TRUE(e->GetGlyph().isNull());
    e->SetKind(seCustom);
    EXPECT_TRUE(e->Button()->icon().isNull());
    EXPECT_TRUE(e->GetGlyph().isNull());
}

// ---------------------------------------------------------------- overwrite combo box

class OverComboBoxTest : public ControlsFixture { };

// Insert on the combo box also changes the mode reported by an edit that never had the focus.
// Shift+Insert leaves the mode alone.
TEST_F(OverComboBoxTest, InsertSwitchesTheModeOfAllOverControls)
{
    auto* c = new TOverComboBox(host.get());
    auto* edit = new TOverEdit(host.get());
    // The mode may carry over from earlier tests, so the checks compare with this value and not
    // with a fixed one. The last Insert restores it.
    const bool before = edit->GetOverwrite();
    Focus(c);
    Key(c, Qt::Key_Insert);
    EXPECT_EQ(edit->GetOverwrite(), !before);
    EXPECT_EQ(c->GetOverwrite(), !before);
    Key(c, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->GetOverwrite(), !before);
    Key(c, Qt::Key_Insert);
    EXPECT_EQ(edit->GetOverwrite(), before);
}

// With the caret at 1 in "abcd", overwriting replaces b and c and gives "aXYd", while inserting
// gives "aXYbcd". At 3, X replaces d and Y finds nothing to replace, so the text grows to "abcXY".
// Backspace at the start changes nothing.
TEST_F(OverComboBoxTest, TypingInBothModes)
{
    struct Case {
        bool overwrite;
        int caret;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {true, 1, "XY", "aXYd"},
        {true, 3, "XY", "abcXY"},
        {false, 1, "XY", "aXYbcd"},
        {true, 0, "\b", "abcd"},
    };
    for (const Case& cs : cases) {
        auto* c = new TOverComboBox(host.get());
        c->SetOverwrite(cs.overwrite);
        c->setEditText(QStringLiteral("abcd"));
        Focus(c);
        c->lineEdit()->setCursorPosition(cs.caret);
        Type(c, QString::fromLatin1(cs.keys));
        EXPECT_EQ(c->currentText(), QString::fromLatin1(cs.text)) << cs.keys << " " << cs.overwrite;
        delete c;
    }
    // The mode outlives the deleted combo boxes, so it is put back for the tests that follow.
    SetCCtrlsOverwrite(false);
}

// The caret is as wide as the character it would overwrite, and 1 pixel wide in insert mode or at
// the end of the text, where nothing lies under it.
TEST_F(OverComboBoxTest, CaretWidthFollowsTheMode)
{
    auto* c = new TOverComboBox(host.get());
    c->setEditText(QStringLiteral("WiW"));
    c->SetOverwrite(false);
    Focus(c);
    c->lineEdit()->setCursorPosition(0);
    // Called by hand after the caret was moved from code; after the Insert key below, no such call
    // is needed.
    c->UpdateCaret();
    EXPECT_EQ(c->CaretWidth(), 1);
    Key(c, Qt::Key_Insert);
    EXPECT_EQ(c->CaretWidth(), c->GetTextWidth(QStringLiteral("W")));
    c->lineEdit()->setCursorPosition(3);
    c->UpdateCaret();
    EXPECT_EQ(c->CaretWidth(), 1);
    SetCCtrlsOverwrite(false);
}

TEST_F(OverComboBoxTest, LabelAndTextAtEnter)
{
    auto* c = new TOverComboBox(host.get());
    c->setGeometry(100, 40, 120, 22);
    auto* l = new TLabelEx(host.get());
    l->setText(QStringLiteral("Land"));
    c->SetLabelEx(l);
    // QRect::right() is the last pixel inside, so adding 1 gives the label's outer edge. With a
    // gap of 6 before the combo box at 100, that edge lies at 94.
    EXPECT_EQ(l->geometry().right() + 1 + 6, 100);
    c->SetBounds(150, 80, 120, 22);
    EXPECT_EQ(l->geometry().right() + 1 + 6, 150);
    // Qt holds back the move event of a hidden widget, so the host is shown before testing that a
    // plain move() takes the label along. SetBounds above worked without that.
    host->show();
    c->move(200, 120);
    EXPECT_EQ(l->geometry().right() + 1 + 6, 200);
    // The combo box must drop its reference when the label dies, or the next move would use a
    // deleted label.
    delete l;
    EXPECT_EQ(c->labelEx(), nullptr);

    // Set before the focus arrives, because entering takes the current text as the one to compare
    // with.
    c->setEditText(QStringLiteral("AT"));
    Focus(c);
    EXPECT_FALSE(c->GetTextChanged());
    Type(c, QStringLiteral("X"));
    EXPECT_TRUE(c->GetTextChanged());
    // Asking also resets: the second call reports no change until something more is typed.
    EXPECT_FALSE(c->GetTextChanged());
    EXPECT_EQ(c->ItemHeight(), 15);
}

} // namespace
