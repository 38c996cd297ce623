/*
 * Drives the RTF editor frame through its toolbar, boxes, menu and keyboard and checks the
 * document and the RTF that result. Several tests make a round trip: they edit in one frame, take
 * GetRTF, load it with SetRTF into a second frame and look at the text, formats or table there.
 * NewFrame supplies the frames, and small helpers select ranges and read formats by position.
 * Positions count from 0, and a paragraph end takes up one position too.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/RVEditorFrame.h"
#include "tests/TestSupport.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextTable>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

// Rejects the words of its list.
class FrameWordChecker : public ISpellchecker {
public:
    explicit FrameWordChecker(QStringList wrong) : m_wrong(std::move(wrong)) { }
    bool IsReady() override { return true; }
    bool CheckWord(const QString& w) override { return !m_wrong.contains(w); }
    // Ignoring and adding both drop the word from the list, so CheckWord accepts it from then on;
    // a word not in the list changes nothing.
    void IgnoreWord(const QString& w) override { m_wrong.removeAll(w); }
    void AddWord(const QString& w) override { m_wrong.removeAll(w); }
    void GetSuggestions(const QString&, QStringList& s) override { s << QStringLiteral("Rechnung"); }

private:
    QStringList m_wrong;
};

class RVEditorFrameTest : public ctltest::ControlsFixture {
protected:
    // Each call gives a further frame on the same host, so a test can hold the edited and the
    // reloaded one side by side. Init runs before AfterInit, and the tests never delete a frame
    // themselves.
    TfrRVEditor* NewFrame()
    {
        auto* f = new TfrRVEditor(host.get());
        f->setGeometry(0, 0, 400, 300);
        f->Init(false);
        f->AfterInit();
        return f;
    }
    // Clicks the tool button of a command, as the user does.
    static void ClickCommand(TfrRVEditor* f, const QString& bar, const QString& action)
    {
        // A failed ASSERT leaves this helper only; the calling test runs on after it.
        QAction* a = f->Action(action);
        ASSERT_NE(a, nullptr) << action.toStdString();
        auto* b = qobject_cast<QToolButton*>(f->ToolBar(bar)->widgetForAction(a));
        ASSERT_NE(b, nullptr) << action.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void SelectRange(QTextEdit* ed, int from, int to)
    {
        // textCursor returns a copy, so the selection counts only once it is set back. The end is
        // exclusive: 5 to 12 selects characters 5 to 11 and leaves the caret at 12.
        QTextCursor c = ed->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ed->setTextCursor(c);
    }
    static QTextCharFormat FormatAt(QTextEdit* ed, int pos)
    {
        QTextCursor c(ed->document());
        // Without a selection, charFormat describes the character before the cursor, hence the
        // step of one: for pos 5 the cursor stands at 6 and reads character 5.
        c.setPosition(pos + 1);
        return c.charFormat();
    }
};

} // namespace

TEST_F(RVEditorFrameTest, TypedAndFormattedTextIsSavedAndReadsBackTheSame)
{
    TfrRVEditor* f = NewFrame();
    EXPECT_TRUE(f->Leer());
    f->BeforeShow();
    QTextEdit* ed = f->SRichViewEdit1();
    Focus(ed);
    Type(ed, QStringLiteral("Sehr geehrte Damen"));
    Key(ed, Qt::Key_Return);
    Type(ed, QStringLiteral("und Herren"));
    EXPECT_FALSE(f->Leer());
    EXPECT_EQ(f->StatusPanelText(1), QStringLiteral("Zeile: 2"));
    EXPECT_EQ(f->StatusPanelText(2), QStringLiteral("Spalte: 11"));

    // In the typed text "geehrte" is 5 to 11, "Damen" 13 to 17, the paragraph end 18 and "und" 19
    // to 21.
    SelectRange(ed, 5, 12);
    ClickCommand(f, QStringLiteral("Formatting"), QStringLiteral("acFontBold"));
    SelectRange(ed, 13, 18);
    ClickCommand(f, QStringLiteral("Formatting"), QStringLiteral("acFontItalic"));
    ClickCommand(f, QStringLiteral("Formatting"), QStringLiteral("acAlignCenter"));
    // Answers in place of a colour dialog: it fills in the colour and returns true for a choice
    // made. It has to be set before the click on acFontColor.
    f->ExecuteColorDialog = [](QColor& c) {
        c = QColor(0, 0, 160);
        return true;
    };
    SelectRange(ed, 19, 22);
    ClickCommand(f, QStringLiteral("Formatting"), QStringLiteral("acFontColor"));
    // "und" is still selected, so the size goes to the same letters as the colour.
    f->SizeBox()->setEditText(QStringLiteral("14"));
    f->SizeBoxChosen();

    const QByteArray rtf = f->GetRTF();
    TfrRVEditor* g = NewFrame();
    g->SetRTF(rtf);
    QTextEdit* ged = g->SRichViewEdit1();
    EXPECT_EQ(ged->toPlainText(), QStringLiteral("Sehr geehrte Damen\nund Herren"));
    EXPECT_TRUE(FormatAt(ged, 5).fontWeight() >= QFont::Bold);
    // The blank before "geehrte" has to stay normal, which shows that bold starts exactly at 5.
    EXPECT_FALSE(FormatAt(ged, 4).fontWeight() >= QFont::Bold);
    EXPECT_TRUE(FormatAt(ged, 13).fontItalic());
    EXPECT_EQ(ged->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(FormatAt(ged, 20).foreground().color(), QColor(0, 0, 160));
    EXPECT_EQ(qRound(FormatAt(ged, 20).fontPointSize()), 14);
    EXPECT_EQ(g->GetRTF(), rtf) << "what was saved reads back the same";
}

TEST_F(RVEditorFrameTest, InsertingRtfTextAndPageBreaks)
{
    TfrRVEditor* f = NewFrame();
    f->SetRTF(PlainToRTF(QStringLiteral("AZ")));
    QTextEdit* ed = f->SRichViewEdit1();
    const QByteArray before = f->GetRTF();
    QTextCursor c = ed->textCursor();
    c.setPosition(1);
    ed->setTextCursor(c);
    f->RTFEinfuegen(QByteArray());
    EXPECT_EQ(f->GetRTF(), before) << "an empty text changes nothing";
    EXPECT_EQ(ed->textCursor().position(), 1) << "reading the RTF leaves the caret where it was";

    f->RTFEinfuegen(PlainToRTF(QStringLiteral("bc")));
    EXPECT_EQ(ed->toPlainText(), QStringLiteral("AbcZ")) << "no paragraph end and no lost letter";
    ed->undo();
    EXPECT_EQ(ed->toPlainText(), QStringLiteral("AZ")) << "one undoable step";

    // The caret is put back between A and Z after the undo; the next two calls then give "A-", a
    // page break and "Z".
    c = ed->textCursor();
    c.setPosition(1);
    ed->setTextCursor(c);
    f->TextEinfuegen(QStringLiteral("-"));
    f->SeitenwechselEinfuegen();
    const QByteArray rtf = f->GetRTF();
    EXPECT_TRUE(rtf.contains("\\page") || rtf.contains("\\pagebb")) << rtf.constData();
    TfrRVEditor* g = NewFrame();
    g->SetRTF(rtf);
    EXPECT_TRUE(g->SRichViewEdit1()->toPlainText().startsWith(QStringLiteral("A-\n")));
    // The break comes back as a property of the paragraph after it, so "Z" is a block of its own.
    // The policy is a set of flags and is therefore tested with &.
    EXPECT_EQ(g->SRichViewEdit1()->document()->lastBlock().text(), QStringLiteral("Z"));
    EXPECT_TRUE(g->SRichViewEdit1()->document()->lastBlock().blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
}

TEST_F(RVEditorFrameTest, BoxesMarginsAndZoom)
{
    TfrRVEditor* f = NewFrame();
    // These margins are 2000 and 1440 twips, so a value taken over from the RTF would show as
    // something other than 0.2.
    f->SetRTF("{\\rtf1\\ansi\\margl2000\\margr2000\\margt1440\\margb1440 Text\\par}");
    EXPECT_EQ(f->PageMargins(), (QList<double>{0.2, 0.2, 0.2, 0.2})) << "whatever the RTF says";
    EXPECT_EQ(f->Units(), QStringLiteral("cm"));

    // The two page modes are addressed from the end of the list, so the number of percentages
    // before them does not matter.
    f->ZoomBox()->setCurrentIndex(f->ZoomBox()->count() - 1);
    EXPECT_EQ(f->ZoomMode(), TfrRVEditor::zmFullPage);
    f->ZoomBox()->setCurrentIndex(f->ZoomBox()->count() - 2);
    EXPECT_EQ(f->ZoomMode(), TfrRVEditor::zmPageWidth);
    f->ZoomBox()->setCurrentIndex(f->ZoomBox()->findText(QStringLiteral("150")));
    EXPECT_EQ(f->ZoomMode(), TfrRVEditor::zmPercent);
    EXPECT_EQ(f->ZoomPercent(), 150);
    // 137 has no entry of its own, so the box shows none (-1) although the zoom is set.
    f->SetZoom(TfrRVEditor::zmPercent, 137);
    EXPECT_EQ(f->ZoomBox()->currentIndex(), -1);
    f->SetZoom(TfrRVEditor::zmFullPage, 0);
    EXPECT_EQ(f->ZoomBox()->currentIndex(), f->ZoomBox()->count() - 1);

    f->UnitsBox()->setCurrentText(QStringLiteral("mm"));
    EXPECT_EQ(f->Units(), QStringLiteral("mm"));

    // A font name not in the list and a size that is no number beep and change nothing.
    QTextEdit* ed = f->SRichViewEdit1();
    Focus(ed);
    SelectRange(ed, 0, 4);
    const QByteArray rtf = f->GetRTF();
    SelectRange(ed, 0, 4);
    // The count is compared with its value beforehand, as earlier beeps may be in it; one for the
    // font and one for the size make two.
    const int beeps = CCtrlsBeepCount();
    f->FontBox()->setEditText(QStringLiteral("Keine Schrift XYZ"));
    f->FontBoxChosen();
    f->SizeBox()->setEditText(QStringLiteral("zwölf"));
    f->SizeBoxChosen();
    EXPECT_EQ(CCtrlsBeepCount(), beeps + 2);
    EXPECT_EQ(f->GetRTF(), rtf);
}

TEST_F(RVEditorFrameTest, LiveSpellingMarksWithoutReachingTheStoredText)
{
    // The checker is installed globally just while the frame is built and removed before the first
    // check, so a failing check leaves nothing behind for other tests. The frame must have picked
    // it up by then.
    auto checker = std::make_shared<FrameWordChecker>(QStringList{QStringLiteral("Rechnug")});
    TSpellchecker::SetIt(checker);
    TfrRVEditor* f = NewFrame();
    TSpellchecker::SetIt(nullptr);
    EXPECT_TRUE(f->LiveSpellchecking());
    f->SetRTF(PlainToRTF(QStringLiteral("Die Rechnug ist da")));
    QTextCursor c(f->SRichViewEdit1()->document());
    // "Rechnug" runs from 4 to 10, and position 6 reads character 5.
    c.setPosition(6);
    EXPECT_EQ(c.charFormat().background().color(), TCustomRichEditor::MarkColor());
    // The mark is a background colour in the document itself, so saving has to leave it out.
    EXPECT_FALSE(f->GetRTF().contains("\\highlight"));

    // Live spelling off: loading checks nothing until asked.
    TfrRVEditor* g = NewFrame();
    // The global checker is gone by now, so this frame gets its own; with a checker present, the
    // missing mark comes from the switch alone.
    g->Editor()->SetSpellchecker(checker);
    g->SetLiveSpellchecking(false);
    g->SetRTF(PlainToRTF(QStringLiteral("Die Rechnug")));
    QTextCursor d(g->SRichViewEdit1()->document());
    d.setPosition(6);
    EXPECT_NE(d.charFormat().background().color(), TCustomRichEditor::MarkColor());
    g->Rechtschreibpruefung();
    d.setPosition(6);
    EXPECT_EQ(d.charFormat().background().color(), TCustomRichEditor::MarkColor());
}

TEST_F(RVEditorFrameTest, MainMenuOffersTheCommands)
{
    TfrRVEditor* f = NewFrame();
    QStringList menus;
    for (QAction* a : f->MainMenu()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Schrift"),
                                  QStringLiteral("&Absatz"), QStringLiteral("F&ormat"), QStringLiteral("&Einfügen"),
                                  QStringLiteral("&Tabelle")}));
    // Table commands act on the table at the caret.
    f->SetRTF(PlainToRTF(QString()));
    f->Action(QStringLiteral("acInsertTable"))->trigger();
    QTextEdit* ed = f->SRichViewEdit1();
    QTextCursor c = ed->textCursor();
    ASSERT_NE(c.currentTable(), nullptr);
    f->Action(QStringLiteral("acTableInsertRowBelow"))->trigger();
    f->Action(QStringLiteral("acTableInsertColRight"))->trigger();
    // The cursor is fetched again because c is a copy from before the two commands.
    EXPECT_EQ(ed->textCursor().currentTable()->rows(), 3);
    EXPECT_EQ(ed->textCursor().currentTable()->columns(), 3);
    TfrRVEditor* g = NewFrame();
    g->SetRTF(f->GetRTF());
    QTextCursor gc(g->SRichViewEdit1()->document());
    // A new cursor starts in the paragraph before the table, where currentTable is null; the next
    // block is the first cell.
    gc.movePosition(QTextCursor::NextBlock);
    ASSERT_NE(gc.currentTable(), nullptr) << f->GetRTF().constData();
    EXPECT_EQ(gc.currentTable()->rows(), 3);
    EXPECT_EQ(gc.currentTable()->columns(), 3);
}
