/*
 * Tests the rich text editor: loading and saving RTF, formatting, the ruler, searching, menus and
 * spell checking. NewEditor() creates the control and calls Loaded(), after which the tests work
 * on its inner editor, ReEdit(), through text cursors. The ruler tests convert between points and
 * pixels with PointsToRuler(). The spelling tests plug in a ListChecker and read the marks back
 * from character backgrounds with Marked(), because the marks live in the document's formatting
 * and have to be taken out before the text is saved.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/tests/ControlsTestSupport.h"

#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

using ctltest::ControlsFixture;

namespace {

// Rejects the words of its list; "Alle ignorieren" and "Hinzufügen" accept a word from then on.
class ListChecker : public ISpellchecker {
public:
    explicit ListChecker(QStringList wrong) : m_wrong(std::move(wrong)) { }
    bool IsReady() override { return true; }
    bool CheckWord(const QString& w) override { return !m_wrong.contains(w); }
    // Removing the word from the list is enough, as CheckWord() rejects just what the list holds.
    void IgnoreWord(const QString& w) override { m_wrong.removeAll(w); }
    void AddWord(const QString& w) override
    {
        m_wrong.removeAll(w);
        added << w;
    }
    // The same two suggestions for every word, which fixes the first menu entries the tests look
    // for.
    void GetSuggestions(const QString&, QStringList& s) override { s << QStringLiteral("Fehler") << QStringLiteral("Fehl"); }
    // Public so that a test can see which words were passed to AddWord(), as opposed to being
    // ignored.
    QStringList added;

private:
    QStringList m_wrong;
};

class RichEditorTest : public ControlsFixture {
protected:
    TCRichEditor* NewEditor()
    {
        auto* e = new TCRichEditor(host.get());
        e->setGeometry(0, 0, 390, 290);
        e->Loaded();
        return e;
    }
    // The positions of the characters with the spelling mark.
    static QList<int> Marked(TCustomRichEditor* e)
    {
        QList<int> out;
        QTextCursor c(e->ReEdit()->document());
        // characterCount() includes the final paragraph separator, which is not part of the text.
        const int len = e->ReEdit()->document()->characterCount() - 1;
        for (int i = 0; i < len; ++i) {
            // charFormat() describes the character before the cursor, so character i is read at
            // position i + 1.
            c.setPosition(i + 1);
            // The brush style is compared as well, because a background that was never set still
            // returns some colour.
            if (c.charFormat().background().color() == TCustomRichEditor::MarkColor() &&
                c.charFormat().background().style() != Qt::NoBrush)
                out << i;
        }
        return out;
    }
    // Builds the list of `count` positions starting at `from`, in the form Marked() returns:
    // Range(4, 5) is 4, 5, 6, 7, 8.
    static QList<int> Range(int from, int count)
    {
        QList<int> r;
        for (int i = 0; i < count; ++i)
            r << from + i;
        return r;
    }
};

TEST_F(RichEditorTest, EmptyTextRoundTrip)
{
    TCRichEditor* e = NewEditor();
    // Even an empty document gives a complete RTF text, and reading that back must not add a
    // paragraph.
    const QByteArray rtf = e->GetText();
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    EXPECT_TRUE(RTFToPlain(rtf).trimmed().isEmpty());
    e->SetText(rtf);
    EXPECT_TRUE(e->ReEdit()->toPlainText().isEmpty());

    e->SetText(PlainToRTF(QStringLiteral("Hallo Welt")));
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("Hallo Welt"));
    EXPECT_EQ(RTFToPlain(e->GetText()).trimmed(), QStringLiteral("Hallo Welt"));
    e->Clear();
    EXPECT_TRUE(e->ReEdit()->toPlainText().isEmpty());
}

// A text with a picture opened in the editor shows the picture, and saving it after an edit
// keeps the picture as it was read.
TEST_F(RichEditorTest, PictureIsShownAndKeptOnSave)
{
    TCRichEditor* e = NewEditor();
    const QByteArray png = ctltest::PngBytes(QSize(4, 3), QColor(0, 0, 255));
    // Kept as a separate string, so the saved text can be searched for exactly these bytes.
    const QByteArray group = "{\\pict\\picw4\\pich3\\pngblip " + png.toHex() + "}";
    e->SetText("{\\rtf1\\ansi Logo" + group + "\\par}");
    QTextCursor c(e->ReEdit()->document());
    // "Logo" takes positions 0 to 3, so the picture is the single character at 4. Selecting it
    // makes charFormat() return its image format.
    c.setPosition(4);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    ASSERT_TRUE(c.charFormat().isImageFormat());
    // The image format holds just a name; the picture itself is a resource of the document under
    // that name.
    const QVariant shown = e->ReEdit()->document()->resource(QTextDocument::ImageResource,
                                                             QUrl(c.charFormat().toImageFormat().name()));
    EXPECT_EQ(shown.value<QImage>().pixelColor(0, 0), QColor(0, 0, 255));
    // Inserting text in front changes the document, so GetText() cannot get by with returning the
    // text it was given.
    c.setPosition(0);
    c.insertText(QStringLiteral("Unser "));
    const QByteArray saved = e->GetText();
    EXPECT_TRUE(saved.contains(group)) << saved.constData();
    EXPECT_EQ(RTFToPlain(saved, true).left(10), QStringLiteral("Unser Logo"));
}

TEST_F(RichEditorTest, ToolBarFormatsTheSelectionAndResizingKeepsIt)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("fett rot normal")));
    QTextCursor c = e->ReEdit()->textCursor();
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect in the editor only when it is set
    // back. The bold button works on that selection.
    e->ReEdit()->setTextCursor(c);
    e->Button(QStringLiteral("sbBold"))->click();
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    c.setPosition(5);
    c.setPosition(8, QTextCursor::KeepAnchor);
    // This formats the document directly through the copied cursor; the editor's own selection is
    // not involved.
    c.mergeCharFormat(red);
    // Smaller, then larger: neither step may reset the formats just applied.
    e->resize(200, 150);
    e->resize(500, 300);
    QTextCursor probe(e->ReEdit()->document());
    // Positions 2, 7 and 12 look at characters 1, 6 and 11, one in each of the words "fett", "rot"
    // and "normal".
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(7);
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(255, 0, 0));
    probe.setPosition(12);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
    // Selecting bold text brings the button down.
    c.setPosition(1);
    e->ReEdit()->setTextCursor(c);
    EXPECT_TRUE(e->Button(QStringLiteral("sbBold"))->isChecked());
    c.setPosition(10);
    e->ReEdit()->setTextCursor(c);
    EXPECT_FALSE(e->Button(QStringLiteral("sbBold"))->isChecked());
    EXPECT_TRUE(e->GetText().contains("\\b"));
}

TEST_F(RichEditorTest, FontSizeBoxAcceptsOneTo999)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("Text")));
    e->ReEdit()->selectAll();
    struct Case {
        const char* typed;
        int expected; // point size of the text afterwards
    };
    // The cases build on each other. "0" and "1000" are out of range and leave the 14 from the
    // first case, whereas "abc" sets 10. 999 and 1 are the limits that are still accepted.
    const Case cases[] = {{"14", 14}, {"0", 14}, {"1000", 14}, {"abc", 10}, {"999", 999}, {"1", 1}};
    for (const Case& c : cases) {
        e->FontSizeBox()->setEditText(QString::fromLatin1(c.typed));
        // Called directly, because setting the edit text alone does not stand for a finished
        // input.
        e->FontSizeChanged();
        QTextCursor probe(e->ReEdit()->document());
        probe.setPosition(2);
        EXPECT_EQ(int(probe.charFormat().fontPointSize()), c.expected) << c.typed;
    }
}

TEST_F(RichEditorTest, TabStopsStaySortedAndLeaveAtTheOrigin)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("a\tb")));
    e->RulerDoubleClick(TCustomRichEditor::PointsToRuler(36));
    EXPECT_EQ(e->TabStops(), QList<int>({36}));
    // Added second but smaller, so it has to be sorted in front of 36. The images follow the same
    // order, which is why image 1 stands at 36.
    e->RulerDoubleClick(TCustomRichEditor::PointsToRuler(18));
    EXPECT_EQ(e->TabStops(), QList<int>({18, 36}));
    ASSERT_EQ(e->TabStopImages().size(), 2u);
    EXPECT_EQ(e->TabStopImages()[1]->x(), TCustomRichEditor::PointsToRuler(36));
    // The index refers to the sorted list: stop 1 is the one at 36, and dropping it at 72 moves
    // it.
    e->DropTabStop(1, TCustomRichEditor::PointsToRuler(72));
    EXPECT_EQ(e->TabStops(), QList<int>({18, 72}));
    e->DropTabStop(0, 2); // left of the ruler's zero point
    EXPECT_EQ(e->TabStops(), QList<int>({72}));
    EXPECT_EQ(e->TabStopImages().size(), 1u);
}

TEST_F(RichEditorTest, DroppingIndentMarkersInPlaceChangesNothing)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("Absatz")));
    // `left` is relative to `first`, so the left marker stands at first + left: 30 points for {10,
    // 20, 5}. In {36, -18, 0} it stands at 18, left of the first line's indent.
    struct Case {
        int first, left, right;
    };
    for (const Case c : {Case{0, 0, 0}, Case{10, 20, 5}, Case{1, 2, 3}, Case{13, 7, 11}, Case{36, -18, 0}}) {
        // The first indent has to be set before the left one, because moving it keeps LeftIndent()
        // and so carries the left marker along.
        e->DropFirstIndent(TCustomRichEditor::PointsToRuler(c.first));
        e->DropLeftIndent(TCustomRichEditor::PointsToRuler(c.first + c.left));
        // The right indent is measured backwards from the end of the editing width.
        e->DropRightIndent(e->EditingWidth() - TCustomRichEditor::PointsToRuler(c.right));
        EXPECT_EQ(e->FirstIndent(), c.first);
        EXPECT_EQ(e->LeftIndent(), c.left);
        EXPECT_EQ(e->RightIndent(), c.right);
        e->SelectionChange();
        EXPECT_EQ(e->LeftIndMarker()->x(), TCustomRichEditor::PointsToRuler(c.first + c.left));
        // Dropping the markers where they already stand must give the same points again. Values
        // such as 13 are no whole number of pixels (13 * 4 / 3 = 17.3), so rounding to pixels and
        // back must not shift them.
        e->DropLeftIndent(e->LeftIndMarker()->x());
        e->DropFirstIndent(e->FirstIndMarker()->x());
        e->DropRightIndent(e->RightIndMarker()->x());
        EXPECT_EQ(e->FirstIndent(), c.first) << c.first;
        EXPECT_EQ(e->LeftIndent(), c.left) << c.left;
        EXPECT_EQ(e->RightIndent(), c.right) << c.right;
    }
}

TEST_F(RichEditorTest, DraggingRulerMarkers)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("Absatz")));
    host->show();
    QApplication::processEvents();
    // The width comes from the layout, so the form has to be shown and its events processed first.
    ASSERT_GT(e->EditingWidth(), 100);
    auto drag = [](QWidget* marker, int dx) {
        // Grabs the marker a little inside its corner; dx is the way the mouse travels
        // horizontally.
        const QPoint at(4, 4);
        for (auto [type, pos] : {std::pair{QEvent::MouseButtonPress, at}, std::pair{QEvent::MouseMove, at + QPoint(dx, 0)},
                                 std::pair{QEvent::MouseButtonRelease, at + QPoint(dx, 0)}}) {
            QMouseEvent ev(type, QPointF(pos), marker->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                           type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(marker, &ev);
        }
    };
    drag(e->LeftIndMarker(), 12);
    EXPECT_EQ(e->LeftIndent(), 9); // 12 pixels are 9 points
    EXPECT_EQ(e->FirstIndent(), 0);
    drag(e->FirstIndMarker(), 24);
    EXPECT_EQ(e->FirstIndent(), 18);
    EXPECT_EQ(e->LeftIndent(), 9);
    // The first indent of 18 and the left indent of 9 add up to 27, so the left marker moved along
    // with the first one.
    EXPECT_EQ(e->LeftIndMarker()->x(), TCustomRichEditor::PointsToRuler(27));
    // A marker is never dragged beyond the editing width.
    const int before = e->RightIndMarker()->x();
    // The right indent is 0, so the marker already stands at the end and the drag must leave it
    // there.
    drag(e->RightIndMarker(), 5000);
    EXPECT_EQ(e->RightIndMarker()->x(), before);
    EXPECT_EQ(e->RightIndent(), 0);

    e->RulerDoubleClick(TCustomRichEditor::PointsToRuler(72));
    ASSERT_EQ(e->TabStopImages().size(), 1u);
    // 72 points are 96 pixels, so 200 pixels to the left is well past the ruler's start.
    drag(e->TabStopImages()[0], -200); // off the ruler's start: removed
    EXPECT_TRUE(e->TabStops().isEmpty());
}

TEST_F(RichEditorTest, FindAndReplace)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("Abc xabc ABC")));
    e->StartFind();
    // Without the whole-word and case flags, "abc" is found at 0, inside "xabc" at 5 and as "ABC"
    // at 9.
    EXPECT_TRUE(e->FindNext(QStringLiteral("abc"), false, false));
    EXPECT_EQ(e->ReEdit()->textCursor().selectionStart(), 0);
    EXPECT_TRUE(e->FindNext(QStringLiteral("abc"), false, false));
    EXPECT_EQ(e->ReEdit()->textCursor().selectionStart(), 5);
    // The message has to be announced before the call, because it is raised and answered while
    // FindNext() is still running.
    ui.ExpectMessage(QStringLiteral("Die Suche wurde beendet."), mrOk);
    EXPECT_FALSE(e->FindNext(QStringLiteral("abc"), false, true)); // only "ABC" is left
    // A failed search leaves the position at the last hit, so the next one without the case flag
    // goes on from there and finds "ABC" at 9.
    EXPECT_EQ(e->SearchPosition(), 5);
    EXPECT_TRUE(e->FindNext(QStringLiteral("abc"), false, false));
    EXPECT_EQ(e->ReEdit()->textCursor().selectionStart(), 9);

    e->StartFind();
    EXPECT_TRUE(e->FindNext(QStringLiteral("abc"), true, false));
    // Replaces the hit selected by FindNext() and selects the next one. With whole words required,
    // the "abc" within "xabc" is passed over and "ABC" is selected.
    e->ReplaceText(QStringLiteral("abc"), QStringLiteral("X"), false, true, false);
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("X xabc ABC"));
    EXPECT_EQ(e->ReEdit()->textCursor().selectedText(), QStringLiteral("ABC"));
    ui.ExpectMessage(QStringLiteral("Die Suche wurde beendet."), mrOk);
    // This replaces the last whole word, so looking for the next one ends in the message.
    e->ReplaceText(QStringLiteral("abc"), QStringLiteral("Y"), false, true, false);
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("X xabc Y"));

    e->SetText(PlainToRTF(QStringLiteral("a-a-a")));
    e->StartFind();
    e->FindNext(QStringLiteral("a"), false, false);
    // With the replace-all flag one call changes every hit, including the one already selected.
    e->ReplaceText(QStringLiteral("a"), QStringLiteral("bb"), true, false, false);
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("bb-bb-bb"));
    EXPECT_TRUE(ui.Failures().isEmpty());
    // Both announced messages must have appeared by now.
    EXPECT_EQ(ui.Pending(), 0);
}

TEST_F(RichEditorTest, StatusBarAndContextMenu)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("eins\nzwei")));
    QTextCursor c = e->ReEdit()->textCursor();
    // "eins" and the line break take positions 0 to 4, so 7 is two characters into the second
    // line. Counted from 1 that is column 3.
    c.setPosition(7);
    e->ReEdit()->setTextCursor(c);
    EXPECT_EQ(e->StatusPanelText(0), QStringLiteral("Zeile:   2   Spalte:   3"));

    QStringList captions;
    for (QAction* a : e->ContextMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Rückgängig"), QStringLiteral("-"), QStringLiteral("&Ausschneiden"),
                                     QStringLiteral("&Kopieren"), QStringLiteral("&Einfügen"), QStringLiteral("-"),
                                     QStringLiteral("S&chriftart..."), QStringLiteral("-"), QStringLiteral("&Suchen..."),
                                     QStringLiteral("&Weitersuchen"), QStringLiteral("E&rsetzen"), QStringLiteral("-"),
                                     QStringLiteral("S&ymbolleiste"), QStringLiteral("&Lineal"),
                                     QStringLiteral("S&tatusleiste")}));
    e->SetRuler(false);
    // Check marks and enabled states are read from the menu after this call has adapted them to
    // the hidden ruler.
    e->UpdateContextMenu();
    const QList<QAction*> acts = e->ContextMenu()->actions();
    // Separators count as actions too, so 12 is the tool bar entry, 13 the ruler and 2 cutting.
    EXPECT_TRUE(acts[12]->isChecked());
    EXPECT_FALSE(acts[13]->isChecked());
    EXPECT_FALSE(acts[2]->isEnabled()); // nothing selected: no cut
    acts[13]->trigger();
    EXPECT_TRUE(e->Ruler());
    EXPECT_EQ(e->Button(QStringLiteral("sbBold"))->statusTip(), QStringLiteral("Formatiert den markierten Text Fett"));
    EXPECT_EQ(e->Button(QStringLiteral("sbBold"))->toolTip(), QStringLiteral("Fett"));
    QStatusTipEvent tip(e->Button(QStringLiteral("sbBold"))->statusTip());
    // A status tip event sent to the control ends up in its own status bar, in panel 1 beside the
    // caret position of panel 0.
    QApplication::sendEvent(e, &tip);
    EXPECT_EQ(e->StatusPanelText(1), QStringLiteral("Formatiert den markierten Text Fett"));

    // Entering the control enters its editor.
    Focus(e->FontSizeBox()); // the focus elsewhere first
    e->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(host->focusWidget(), e->ReEdit());
}

TEST_F(RichEditorTest, InsertRtfAtTheCaret)
{
    TCRichEditor* e = NewEditor();
    e->SetText(PlainToRTF(QStringLiteral("AB")));
    QTextCursor c = e->ReEdit()->textCursor();
    c.setPosition(1);
    e->ReEdit()->setTextCursor(c);
    // Goes in between A and B and brings its own formatting along, which the probe on the "e" of
    // "fett" confirms.
    e->InsertTextAtCursorPos(QByteArray("{\\rtf1\\ansi {\\b fett}}"));
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("AfettB"));
    QTextCursor probe(e->ReEdit()->document());
    probe.setPosition(3);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    // Empty input inserts nothing and keeps the text as it is.
    e->InsertTextAtCursorPos(QByteArray());
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("AfettB"));
}

// ---------------------------------------------------------------- spelling

TEST_F(RichEditorTest, LoadedTextIsCheckedAndMarksNeverLeave)
{
    // Shared between test and editor, so the test can still read `added` afterwards.
    auto checker = std::make_shared<ListChecker>(QStringList{QStringLiteral("Fehlr")});
    TCRichEditor* e = NewEditor();
    e->SetSpellchecker(checker);
    e->SetText(PlainToRTF(QStringLiteral("Ein Fehlr hier, Fehlr.")));
    // The wrong word stands at 4 to 8 and again at 16 to 20. The comma and the full stop next to
    // the words are not marked.
    EXPECT_EQ(Marked(e), Range(4, 5) + Range(16, 5));
    // Saving takes the marks out of the document itself, not just out of the result. That is why
    // Marked() is empty until PruefeText() checks the text again.
    const QByteArray rtf = e->GetText();
    EXPECT_TRUE(Marked(e).isEmpty());
    EXPECT_FALSE(rtf.contains("highlight"));
    EXPECT_FALSE(rtf.contains("\\cb"));
    e->PruefeText();
    EXPECT_EQ(Marked(e), Range(4, 5) + Range(16, 5));

    // "Hinzufügen zum Wörterbuch" clears every occurrence.
    QTextCursor c = e->ReEdit()->textCursor();
    // Any place within the word will do: 6 lies inside the one from 4 to 8.
    c.setPosition(6);
    e->ReEdit()->setTextCursor(c);
    QMenu* m = e->BuildSpellMenu();
    ASSERT_NE(m, nullptr);
    QStringList captions;
    for (QAction* a : m->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Fehler"), QStringLiteral("Fehl"), QStringLiteral("-"),
                                     QStringLiteral("Alle ignorieren"), QStringLiteral("-"),
                                     QStringLiteral("Hinzufügen zum Wörterbuch")}));
    // A suggestion carries the word's place packed into one number, start * 10000 + length, here
    // 40005 for 5 characters at 4.
    EXPECT_EQ(m->actions()[0]->data().toInt(), 4 * 10000 + 5);
    m->actions()[5]->trigger();
    EXPECT_EQ(checker->added, QStringList{QStringLiteral("Fehlr")});
    EXPECT_TRUE(Marked(e).isEmpty());
    // The caret still stands in the same word, but it is now accepted, so there is no menu to
    // build.
    EXPECT_EQ(e->BuildSpellMenu(), nullptr);
}

TEST_F(RichEditorTest, TypingMarksTheWordNotTheBlank)
{
    auto checker = std::make_shared<ListChecker>(QStringList{QStringLiteral("Fehlr")});
    TCRichEditor* e = NewEditor();
    e->SetSpellchecker(checker);
    Focus(e->ReEdit());
    // The trailing blank ends the word and sets off the check. The mark covers 4 to 8 and leaves
    // out the blank at 9, so it does not spread to text typed next.
    Type(e->ReEdit(), QStringLiteral("Das Fehlr "));
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("Das Fehlr "));
    EXPECT_EQ(Marked(e), Range(4, 5));

    // A suggestion replaces the word and removes the mark.
    QTextCursor c = e->ReEdit()->textCursor();
    c.setPosition(6);
    e->ReEdit()->setTextCursor(c);
    QMenu* m = e->BuildSpellMenu();
    ASSERT_NE(m, nullptr);
    // The first entry is "Fehler". It replaces exactly the marked word and keeps the blank behind
    // it.
    m->actions()[0]->trigger();
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("Das Fehler "));
    EXPECT_TRUE(Marked(e).isEmpty());

    // Leaving a word with the caret checks it too.
    c.movePosition(QTextCursor::End);
    e->ReEdit()->setTextCursor(c);
    Type(e->ReEdit(), QStringLiteral("Fehlr"));
    // The caret is still at the end of the word, which may be unfinished, so nothing is marked
    // yet.
    EXPECT_TRUE(Marked(e).isEmpty());
    c.setPosition(0);
    e->ReEdit()->setTextCursor(c);
    // "Das Fehler " is 11 characters long, so the word typed after it starts at 11.
    EXPECT_EQ(Marked(e), Range(11, 5));
}

TEST_F(RichEditorTest, WithoutLiveCheckingNothingIsMarked)
{
    auto checker = std::make_shared<ListChecker>(QStringList{QStringLiteral("Fehlr")});
    TCRichEditor* e = NewEditor();
    e->SetSpellchecker(checker);
    // Switched off before the text is set, because loading would otherwise mark the wrong word at
    // once.
    e->SetLiveSpellchecking(false);
    e->SetText(PlainToRTF(QStringLiteral("Fehlr")));
    EXPECT_TRUE(Marked(e).isEmpty());
    Focus(e->ReEdit());
    QTextCursor c = e->ReEdit()->textCursor();
    c.movePosition(QTextCursor::End);
    e->ReEdit()->setTextCursor(c);
    // The blanks around the word would set off the check if it were switched on.
    Type(e->ReEdit(), QStringLiteral(" Fehlr "));
    EXPECT_TRUE(Marked(e).isEmpty());
    // Without any checker, an explicit check and a request for the menu both have to cope: no
    // marks and a null menu.
    e->SetSpellchecker(nullptr);
    e->PruefeText();
    EXPECT_TRUE(Marked(e).isEmpty());
    EXPECT_EQ(e->BuildSpellMenu(), nullptr);
}

} // namespace
