/*
 * Drives a plain column list and a record browse window over a small account table and compares
 * what the list shows with what the table holds. The fixture inserts records, opens the window,
 * and sends it keys, wheel turns and direct calls; the tests then read back account numbers,
 * focus, marks and cell styles. Answers to dialogs have to be registered before the call that
 * raises the dialog. SetRow and GetRow count rows from 1, while Item, GetRecord and CellStyle
 * count from 0, so row 3 is item 2.
 */
#include "ExampleForms.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCListView.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// ---------------------------------------------------------------- plain list view

TEST(CListView, RowHeightOfEmptyListLeavesNoItemAndRowsAlternate)
{
    TCListView lv;
    lv.setColumnCount(2);
    lv.resize(300, 200);
    lv.show();
    EXPECT_GT(lv.GetRowHeight(), 0);
    EXPECT_EQ(lv.ItemCount(), 0) << "the temporary item does not remain";
    EXPECT_FALSE(lv.isOdd(0));
    EXPECT_TRUE(lv.isOdd(1));
    // The hook overrules the plain alternation and bands rows in pairs: index 1 gives 1 / 2 % 2 =
    // 0 and turns even, index 2 gives 2 / 2 % 2 = 1 and turns odd.
    lv.SetOnGetIsOdd([](QObject*, int index, bool& odd) { odd = index / 2 % 2 != 0; });
    EXPECT_FALSE(lv.isOdd(1));
    EXPECT_TRUE(lv.isOdd(2));
    EXPECT_TRUE(lv.FocusedColumnRect(0).isNull()) << "no focused item, no rectangle";
}

TEST(CListView, ColumnAtPosition)
{
    TCListView lv;
    lv.setColumnCount(3);
    // Widths of 50, 30 and 40 behind an offset of 2 pixels give the ranges 2 to 51, 52 to 81 and
    // 82 to 121. The cases probe both ends of each range and one pixel outside the first and the
    // last.
    lv.header()->resizeSection(0, 50);
    lv.header()->resizeSection(1, 30);
    lv.header()->resizeSection(2, 40);
    struct Case {
        int x, col, left;
    } cases[] = {{1, -1, 0}, {2, 0, 2}, {51, 0, 2}, {52, 1, 52}, {81, 1, 52}, {82, 2, 82}, {121, 2, 82}, {122, -1, 0}};
    for (const Case& c : cases) {
        int left = 0;
        EXPECT_EQ(lv.GetColumnAtPos(c.x, left), c.col) << c.x;
        if (c.col >= 0)
            EXPECT_EQ(left, c.left) << c.x;
    }
}

// ---------------------------------------------------------------- record browse

class BrowseTest : public ExampleFormsTest {
protected:
    // The width is fixed and the height decides how many rows fit. Events are processed before
    // returning so that the show and resize have been delivered when a test counts rows.
    void Open(int height = 300)
    {
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->resize(560, height);
        browse->Show();
        QCoreApplication::processEvents();
    }
    // The window goes before the base fixture is torn down. The guarded pointer is null if the
    // window is already gone, and deleting null does nothing.
    void TearDown() override
    {
        delete browse.data();
        ExampleFormsTest::TearDown();
    }
    void Fill3()
    {
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(3000, "Gruber", "Linz");
    }
    // Numbers run from 1 to n without gaps, so a window's first number also tells how far it has
    // scrolled. Places repeat after seven records. One transaction spans all the inserts.
    void FillMany(int n)
    {
        BeginTransaction();
        for (int i = 1; i <= n; ++i)
            InsertKonto(i, QStringLiteral("Konto %1").arg(i), QStringLiteral("Ort %1").arg(i % 7));
        EndTransaction();
    }
    TMkCListView* lv() { return browse->lvData; }
    // The event is delivered synchronously and straight to the given widget, so the effect can be
    // checked on the next line and the widget needs no keyboard focus. No key release follows.
    void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
    // Setting the text and then calling the search directly makes the result available at once,
    // without simulating the single keystrokes.
    void TypeFind(const QString& text)
    {
        browse->FindEdit()->setText(text);
        browse->EvalFind(browse->lvData, false);
    }
    QPointer<TExKontoBrowse> browse;
};

TEST_F(BrowseTest, SmallTableShowsItsRowsAndStopsAtTheEnd)
{
    Fill3();
    Open();
    EXPECT_GE(lv()->Scroll()->MaxRows(), 5) << "the window follows the list's height";
    EXPECT_EQ(lv()->ItemCount(), 3);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 2000, 3000}));
    EXPECT_EQ(lv()->Item(1)->text(1), "Huber");
    EXPECT_EQ(lv()->Item(2)->text(2), "Linz");
    EXPECT_EQ(lv()->columnCount(), 4) << "three columns and the dummy column";
    // The scroll bar spans the first to the last record.
    EXPECT_LT(lv()->ScrollBar()->minimum(), lv()->ScrollBar()->maximum());
    // Row 3 is the last record, so scrolling down has nothing to fetch: the focus, the window and
    // the selected number must all stay as they were.
    lv()->SetRow(3);
    lv()->ScrollLineDown();
    EXPECT_EQ(lv()->GetRow(), 3);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 2000, 3000}));
    EXPECT_EQ(browse->SelectedNummer(), 3000);
}

TEST_F(BrowseTest, FindByTypedKeyInNumberAndPlaceOrder)
{
    Fill3();
    InsertKonto(4000, "Moser", "Linz");
    Open();
    ASSERT_EQ(browse->IndexMenu()->actions().size(), 2) << "the unique indexes: number and place";
    EXPECT_EQ(browse->GetSelectedIndexNo(), 0);
    EXPECT_TRUE(qobject_cast<TCustomNumericEdit*>(browse->FindEdit())) << "a number key finds with a numeric edit";
    // No account has the number 2500. The search therefore lands on the next higher key, 3000, and
    // the window starts there with 3000 selected.
    TypeFind("2500");
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {3000, 4000}));
    EXPECT_EQ(browse->SelectedNummer(), 3000);
    // An unreadable number positions at the beginning of an ascending order.
    TypeFind("");
    browse->EvalFind(nullptr, true);
    EXPECT_EQ(browse->Numbers().front(), 1000);

    browse->SetIndex(2);
    EXPECT_EQ(browse->GetKeyNo(), 2);
    EXPECT_TRUE(qobject_cast<TOverEdit*>(browse->FindEdit())) << "a text key finds with an over edit";
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {2000, 3000, 4000, 1000})) << "Graz, Linz, Linz, Wien";
    TypeFind("Li");
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {3000, 4000, 1000}));
    TypeFind("X");
    // "X" sorts behind "Wien", the last place. Both outcomes are accepted: an empty window, or one
    // that still ends with the Wien record 1000.
    EXPECT_TRUE(browse->Numbers().empty() || browse->Numbers().back() == 1000);
}

TEST_F(BrowseTest, ColumnClickSwitchesToTheIndexOfItsField)
{
    Fill3();
    Open();
    browse->lvDataColumnClick(2);  // Ort: first segment of the place index
    EXPECT_EQ(browse->GetKeyNo(), 2);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {2000, 3000, 1000}));
    EXPECT_EQ(lv()->headerItem()->data(2, Qt::UserRole).toInt(), 1) << "the clicked column carries the filled mark";
    EXPECT_EQ(lv()->headerItem()->data(0, Qt::UserRole).toInt(), 0);
    browse->lvDataColumnClick(1);  // Name: in no unique index, nothing changes
    EXPECT_EQ(browse->GetKeyNo(), 2);
    browse->lvDataColumnClick(0);
    EXPECT_EQ(browse->GetKeyNo(), 0);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 2000, 3000}));
}

TEST_F(BrowseTest, MarksAreToggledRangedAndDeletedTogether)
{
    for (int i = 1; i <= 8; ++i)
        InsertKonto(i * 100, QStringLiteral("K%1").arg(i), "Wien");
    Open();
    std::vector<std::pair<int32_t, bool>> notes;
    lv()->onMarkerChanged = [&](QObject*, TRecord* r, bool select) {
        notes.emplace_back(int32_t(static_cast<TExKonto*>(r)->d.Nummer), select);
    };
    lv()->SetRow(2);
    browse->miMarkierenClick();
    browse->miMarkierenClick();
    EXPECT_EQ(notes, (std::vector<std::pair<int32_t, bool>> {{200, true}, {200, false}}));
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 0);
    // Shift-range from one mark to a later row, in key order.
    lv()->SetRow(6);
    browse->miMarkierenClick();
    lv()->SetRow(3);
    // The mark on 600 is the anchor and row 3, record 300, the other end. The range adds 300, 400
    // and 500 to the existing mark, which gives four, although the target lies before the anchor.
    lv()->LMarkers()->MarkRange(nullptr, lv()->GetSelectedRec());
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 4);  // 600, then 300..500
    QColor c;
    bool bold = false, italic = false;
    ASSERT_TRUE(lv()->CellStyle(4, 0, false, c, bold, italic));
    EXPECT_EQ(c, QColor(255, 0, 255)) << "marked rows are fuchsia";
    // CellStyle writes into its reference arguments. Italic is cleared first so that a true value
    // afterwards can stem only from the call for the focused row.
    italic = false;
    ASSERT_TRUE(lv()->CellStyle(2, 0, true, c, bold, italic));
    EXPECT_TRUE(italic) << "the focused marked row is italic";
    // A second range with more than one mark does nothing.
    lv()->LMarkers()->MarkRange(nullptr, lv()->Scroll()->GetRecord(0));
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 4);

    ui.ExpectMessage("Alle markierten Zeilen wirklich löschen?", mrYes);
    browse->DoDelete();
    EXPECT_EQ(CountKonten(), 4);
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {100, 200, 700, 800}));
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 0);
}

TEST_F(BrowseTest, DeletingAMarkGoneMeanwhileReportsItAndDeletesTheOthers)
{
    for (int i = 1; i <= 5; ++i)
        InsertKonto(i, QStringLiteral("K%1").arg(i), "Graz");
    Open();
    for (int row : {1, 3, 5}) {
        lv()->SetRow(row);
        browse->miMarkierenClick();
    }
    // The mark on 3 outlives its record, because the deletion comes from another client. The batch
    // must report that record and still go on to 5.
    DeleteAsOtherUser(3);
    ui.ExpectMessage("Alle markierten Zeilen wirklich löschen?", mrYes);
    ui.ExpectMessage("wurde bereits gelöscht.", mrOk);
    browse->DoDelete();
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {2, 4}));
}

TEST_F(BrowseTest, DeleteOneRowAskedDeclinedAndLastRow)
{
    Fill3();
    Open();
    lv()->SetRow(3);
    ui.ExpectMessage("ExKonto 3000 Linz wirklich löschen?", mrNo);
    // Declining ends the operation by an exception and not by a plain return, so code behind
    // DoDelete does not run after a "no". A caller without a handler has to expect this.
    EXPECT_THROW(browse->DoDelete(), EAbortWithTransaction) << "a silent end of the operation";
    EXPECT_EQ(CountKonten(), 3) << "declining deletes nothing";
    ui.ExpectMessage("ExKonto 3000 Linz wirklich löschen?", mrYes);
    browse->DoDelete();
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 2000}));
    EXPECT_EQ(lv()->GetRow(), 2) << "the focus goes to the new last row";
    // A row another user deleted meanwhile is reported, not removed twice.
    DeleteAsOtherUser(2000);
    ui.ExpectMessage("wirklich löschen?", mrYes);
    ui.ExpectMessage("wurde bereits gelöscht.", mrOk);
    Application().Guard(browse, [&] { browse->DoDelete(); });
    EXPECT_EQ(TransactionCount(), 0);
}

TEST_F(BrowseTest, ListStaysCurrentAfterInsertsByOthers)
{
    Fill3();
    Open();
    lv()->SetRow(2);
    // The window begins at 1000. After the refresh 1500 appears inside it, while 500 sorts before
    // its first key and stays out of view until the list is scrolled to the top. The focus keeps
    // its position, row 2, and so moves from record 2000 to 1500.
    InsertAsOtherUser(1500, "Neu", "Salzburg");
    InsertAsOtherUser(500, "Vorne", "Bregenz");
    browse->RefreshData();
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t> {1000, 1500, 2000, 3000}))
        << "the window is read again from its first key";
    EXPECT_EQ(browse->SelectedNummer(), 1500) << "the focused row stays";
    Key(lv(), Qt::Key_Home, Qt::ControlModifier);
    Key(lv(), Qt::Key_End, Qt::ControlModifier);
    lv()->ScrollTop();
    EXPECT_EQ(browse->Numbers().front(), 500);
}

TEST_F(BrowseTest, SelectionWindowReturnsOkOnlyWhenARowIsChosen)
{
    Fill3();
    browse = TFormBase::CreateForm<TExKontoBrowse>();
    // The callback runs while the modal call below is waiting, so it has to be registered first
    // and must close the window itself. Here the Return key does that and turns the result into
    // mrOk.
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        lv()->SetRow(2);
        Key(lv(), Qt::Key_Return);
    });
    EXPECT_EQ(browse->ShowModalAndSelect(QRect()), mrOk);
    std::unique_ptr<TRecord> rec = browse->CreateSelectedRec();
    ASSERT_TRUE(rec);
    EXPECT_EQ(int32_t(static_cast<TExKonto*>(rec.get())->d.Nummer), 2000);
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) { Key(lv(), Qt::Key_Escape); });
    EXPECT_NE(browse->ShowModalAndSelect(QRect()), mrOk);
}

TEST_F(BrowseTest, KeysMoveTheWindowAndMarkWithShift)
{
    FillMany(40);
    Open(260);
    // The number of rows depends on the font and style of the machine, so it is read from the
    // list. The two assertions make sure that the table is longer than the window and that
    // scrolling can happen.
    const int rows = lv()->Scroll()->MaxRows();
    ASSERT_GE(rows, 3);
    ASSERT_LT(rows, 40);
    lv()->SetRow(rows);
    Key(lv(), Qt::Key_Down);
    EXPECT_EQ(browse->Numbers().front(), 2) << "Down on the last row scrolls one row";
    EXPECT_EQ(browse->SelectedNummer(), rows + 1);
    Key(lv(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(browse->Numbers().back(), 40);
    Key(lv(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(browse->Numbers().front(), 1);
    Key(lv(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(lv()->LMarkers()->GetCount(), 1);
    EXPECT_EQ(browse->SelectedNummer(), 2) << "Shift+Down marks and moves on";
    // Typed letters are the commands.
    ui.ExpectMessage("wirklich löschen?", mrNo);
    Key(lv(), Qt::Key_L, Qt::NoModifier, "l");
    EXPECT_EQ(CountKonten(), 40);
}

TEST_F(BrowseTest, WheelScrollsWholeRowsAndKeepsTheRemainder)
{
    FillMany(30);
    Open(260);
    lv()->ScrollBottom();
    const int32_t last = browse->Numbers().front();
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(lv()->viewport(), &e);
    };
    // One row takes 120 units. 200 scrolls one row and leaves 80; the next 40 complete another 120
    // and scroll again. The turn back by 100 then starts from a remainder of 0 and is too small to
    // move the list.
    wheel(200);
    EXPECT_EQ(browse->Numbers().front(), last - 1);
    wheel(40);
    EXPECT_EQ(browse->Numbers().front(), last - 2) << "80 kept from the first turn";
    wheel(-100);
    EXPECT_EQ(browse->Numbers().front(), last - 2);
}

TEST_F(BrowseTest, TextColourAndColourRules)
{
    Fill3();
    Open();
    lv()->onGetTextColor = [](QObject*, TRecord* rec, int col, int, TColor& color, bool& bold) {
        if (static_cast<TExKonto*>(rec)->d.Nummer == 2000 && col == 1) {
            color = clBlue;
            bold = true;
        }
        if (static_cast<TExKonto*>(rec)->d.Nummer == 3000)
            color = 0xF8F6F5;  // the dark row background
    };
    QColor c;
    bool bold = false, italic = false;
    ASSERT_TRUE(lv()->CellStyle(1, 1, false, c, bold, italic));
    EXPECT_EQ(c, QColor(0, 0, 255));
    EXPECT_TRUE(bold);
    ASSERT_TRUE(lv()->CellStyle(2, 0, false, c, bold, italic));
    EXPECT_EQ(c, QColor(0, 0, 0)) << "a colour equal to the row background becomes black";

    // Three rules meet the records 1000, 2000 and 3000. The first record matches none, the second
    // only the rule above 1500. The third matches the rules above 1500 and above 2500, and the one
    // added later decides the colour and the whole-row flag. The unreadable condition between them
    // must not stop the evaluation.
    TMkCListViewColumnDef col;
    TMkColumnColorEntry& first = col.AddColorEntry();
    first.SCondition("ExKonto.KontoNr > 1500");
    first.SColor(0x0000FF);
    TMkColumnColorEntry& broken = col.AddColorEntry();
    broken.SCondition("ExKonto.KontoNr >>> 1");
    broken.SColor(0x00FF00);
    TMkColumnColorEntry& second = col.AddColorEntry();
    second.SCondition("ExKonto.KontoNr > 2500");
    second.SColor(0xFF0000);
    second.SEntireRow(true);
    // Colour and flags are reset before each evaluation, so a value left by the row before cannot
    // pass for a match.
    auto colorOf = [&](int row, TColor& color, bool& b, bool& entire) {
        color = clWindowText;
        b = entire = false;
        return col.GetColor(TInstance(lv()->Scroll()->GetRecord(row)), color, b, entire);
    };
    TColor color;
    bool entire = false;
    EXPECT_FALSE(colorOf(0, color, bold, entire));
    EXPECT_TRUE(colorOf(1, color, bold, entire));
    EXPECT_EQ(color, 0x0000FF) << "the syntax error is skipped, the earlier rule applies";
    EXPECT_TRUE(colorOf(2, color, bold, entire));
    EXPECT_EQ(color, 0xFF0000) << "the later rule wins";
    EXPECT_TRUE(entire);
    // The return value tells whether a rule matched, not whether the style changed: record 1000
    // still gets false although bold is now set.
    col.Bold = true;
    EXPECT_FALSE(colorOf(0, color, bold, entire));
    EXPECT_TRUE(bold) << "a bold column is bold without a matching rule";
    EXPECT_TRUE(col.LColorDefinition());
    EXPECT_TRUE(col.LEntireRowDefinition());
    EXPECT_FALSE(col.LHintDefinition());

    TMkCListViewColumnDef plain;
    plain.AddColorEntry().SCondition("ExKonto.KontoNr > 0");
    EXPECT_FALSE(plain.LColorDefinition());
    EXPECT_FALSE(plain.LHintDefinition());
    EXPECT_FALSE(plain.LEntireRowDefinition());
    TMkColumnColorEntry& hint = plain.AddColorEntry();
    hint.SCondition("ExKonto.KontoNr = 2000");
    hint.SHintText("\"Zweitausend\"");
    // Clearing the colour information leaves the hint rule in place. The hint text is an
    // expression, hence the inner quotes, and its result arrives without them.
    plain.ClearColorInfo();
    QString text;
    EXPECT_TRUE(plain.LHintDefinition());
    EXPECT_TRUE(plain.GetHintText(TInstance(lv()->Scroll()->GetRecord(1)), text, entire));
    EXPECT_EQ(text, "Zweitausend");
    EXPECT_FALSE(plain.GetHintText(TInstance(lv()->Scroll()->GetRecord(0)), text, entire));
}

TEST_F(BrowseTest, ProfileColourRulesAcrossColumns)
{
    Fill3();
    Open();
    TMkCListViewColumns cols;
    lv()->GetColumns(cols);
    auto rule = [&](int col, const char* cond, TColor color, bool row, const char* hint = "") {
        TMkColumnColorEntry& e = cols.GetItem(col)->AddColorEntry();
        e.SCondition(cond);
        e.SColor(color);
        e.SEntireRow(row);
        e.SHintText(hint);
    };
    // The rules overlap on purpose. Record 2000 meets the row rules of columns 0 and 1, and column
    // 2 takes the colour of the leftmost one, 0x000001. Record 3000 also meets the cell rule of
    // column 2, which goes before both. The last rule names a property that does not exist and
    // must not disturb the one before it.
    rule(0, "ExKonto.KontoNr >= 2000", 0x000001, true, "\"Zeile\"");
    rule(1, "ExKonto.KontoNr >= 1000", 0x000002, true);
    rule(2, "ExKonto.KontoNr = 3000", 0x000003, false, "\"Zelle\"");
    rule(2, "ExKonto.GibtEsNicht = 1", 0x000004, false);
    lv()->onGetTextColor = [&](QObject*, TRecord* rec, int col, int, TColor& color, bool& bold) {
        cols.GetColor(TInstance(rec), col, color, bold);
    };
    auto colour = [&](int row, int col) {
        TColor c = clWindowText;
        bool b = false;
        cols.GetColor(TInstance(lv()->Scroll()->GetRecord(row)), col, c, b);
        return c;
    };
    EXPECT_EQ(colour(0, 1), 0x000002) << "1000: only the second column's row rule holds";
    EXPECT_EQ(colour(1, 2), 0x000001) << "2000: the leftmost row rule applies";
    EXPECT_EQ(colour(2, 2), 0x000003) << "3000: the cell rule wins over the row rule; the unknown property is skipped";
    EXPECT_EQ(colour(2, 0), 0x000001);
    QString text;
    EXPECT_TRUE(cols.GetHintText(TInstance(lv()->Scroll()->GetRecord(2)), 2, text));
    EXPECT_EQ(text, "Zelle");
    EXPECT_TRUE(cols.GetHintText(TInstance(lv()->Scroll()->GetRecord(1)), 1, text));
    EXPECT_EQ(text, "Zeile");
    EXPECT_FALSE(cols.GetHintText(TInstance(lv()->Scroll()->GetRecord(0)), 0, text));
    QColor c;
    bool bold = false, italic = false;
    ASSERT_TRUE(lv()->CellStyle(1, 2, false, c, bold, italic));
    EXPECT_EQ(c, ColorToQColor(0x000001));
    // Record 2000 matches the row rules of both first columns. In column 1 its own rule is asked
    // first, so 0x000002 beats the row colour coming from column 0.
    ASSERT_TRUE(lv()->CellStyle(1, 1, false, c, bold, italic));
    EXPECT_EQ(c, ColorToQColor(0x000002)) << "in its own column a later row rule is a cell rule";
}

TEST_F(BrowseTest, ColumnsRoundTripThroughDefinitions)
{
    Fill3();
    Open();
    TMkCListViewColumns cols;
    lv()->GetColumns(cols);
    ASSERT_EQ(cols.Count(), 3);
    EXPECT_EQ(cols.GetItem(2)->Caption, "Ort");
    EXPECT_EQ(cols.GetItem(2)->LPropName(), "Ort");
    EXPECT_EQ(cols.GetItem(0)->Alignment, taRightJustify);
    EXPECT_EQ(cols.GetItem(1)->width, lv()->header()->sectionSize(1));
    // The insertion at the front moves the three original columns to positions 1, 2 and 3, and the
    // added one takes position 4. From here on item 1 is the number column, item 2 the deleted
    // name column and item 3 the place column.
    cols.GetItem(1)->Status = csGeloescht;
    cols.Insert(0)->Status = csEingefuegt;
    cols.Add()->Status = csEingefuegt;
    EXPECT_EQ(cols.GetInsertCount(), 2);
    EXPECT_EQ(cols.GetDeleteCount(), 1);
    // A stored profile column comes back unchanged.
    TMkCListViewColumnDef back;
    back.FromStored(cols.GetItem(3)->ToStored());
    EXPECT_EQ(back.ToStored(), cols.GetItem(3)->ToStored());

    // Rebuilding: the place column first, then the number.
    lv()->ClearColumns();
    lv()->InsertColumn(0, *cols.GetItem(3), browse->dsDataSource);
    lv()->InsertColumn(1, *cols.GetItem(1), browse->dsDataSource);
    // The columns are fixed up and the rows filled again before any cell is read; the cells then
    // follow the new order, with the place in column 0.
    lv()->FixupColumns();
    lv()->UpdateList();
    EXPECT_EQ(lv()->Item(0)->text(0), "Wien");
    EXPECT_EQ(lv()->Item(0)->text(1), "1000");
    TMkCListViewColumnDef bad;
    bad.Caption = "X";
    bad.SPropName("GibtEsNicht");
    EXPECT_ANY_THROW(lv()->InsertColumn(2, bad, browse->dsDataSource));
    EXPECT_THROW(lv()->DeleteColumn(7), EAssertionFailed);
}

TEST_F(BrowseTest, EnumeratingMarksOrTheSelectedRow)
{
    Fill3();
    Open();
    lv()->SetRow(2);
    // A null current record is left out of the result, so the collected list holds just the
    // records that could still be delivered. The enumerator is created anew for each call and sees
    // the marks as they are then.
    auto collect = [&] {
        std::vector<int32_t> v;
        auto e = lv()->LMarkers()->GetEnumerator();
        while (e->MoveNext())
            if (TRecord* r = e->GetCurrent())
                v.push_back(int32_t(static_cast<TExKonto*>(r)->d.Nummer));
        return v;
    };
    EXPECT_EQ(collect(), (std::vector<int32_t> {2000})) << "without marks: the selected row once";
    lv()->SetRow(3);
    browse->miMarkierenClick();
    lv()->SetRow(1);
    browse->miMarkierenClick();
    EXPECT_EQ(collect(), (std::vector<int32_t> {3000, 1000})) << "in marking order";
    DeleteAsOtherUser(3000);
    EXPECT_EQ(collect(), (std::vector<int32_t> {1000})) << "a mark deleted meanwhile is skipped";
    browse->miMarkierungLoeschenClick();
    EXPECT_EQ(lv()->LMarkers()->KeyNo(), -1) << "no mark: the key number is undecided again";
}

TEST_F(BrowseTest, MarksInANonUniqueOrderUseTheFirstKey)
{
    Fill3();
    Open();
    lv()->ListPB()->SetKeyNo(1);  // the name index allows duplicates
    // Several accounts may share a name, so a key of the name index could not identify the marked
    // record. The marks fall back to key 0, the account number.
    lv()->LMarkers()->Mark(lv()->Scroll()->GetRecord(0));
    EXPECT_EQ(lv()->LMarkers()->KeyNo(), 0);
}

// Opening a browse over 100,000 records and paging to its end reads only the rows it shows.
TEST_F(BrowseTest, HundredThousandRecordsArePagedWithoutReadingTheTable)
{
    constexpr int n = 100000;
    {
        // The block ends the life of the filling record and its access object before the browse
        // opens.
        TExKonto k;
        k.SetDictionary(dict);
        TMkPB* pb = k.GetPB();
        for (int i = 1; i <= n; ++i) {
            // Inserts are grouped into transactions of 5000: one begins at 1, 5001 and so on and
            // ends at 5000, 10000 and so on. Since n is a multiple of 5000, the last one is closed
            // too.
            if (i % 5000 == 1)
                BeginTransaction();
            k.Set(i, QStringLiteral("Konto %1").arg(i), QStringLiteral("Ort"));
            pb->Insert();
            if (i % 5000 == 0)
                EndTransaction();
        }
    }
    // The counter keeps running across tests, so differences are compared. With 10 rows the
    // opening may cost at most 100 reads, against 100,000 records in the table.
    uint32_t before = ssMKAccGetCount;
    Open(300);
    const int rows = lv()->Scroll()->MaxRows();
    ASSERT_GE(rows, 5);
    EXPECT_LE(ssMKAccGetCount - before, uint32_t(8 * rows + 20)) << "opening reads about one window";
    before = ssMKAccGetCount;
    Key(lv(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(browse->Numbers().back(), n);
    EXPECT_LE(ssMKAccGetCount - before, uint32_t(4 * rows + 20)) << "jumping to the end reads one window";
    // Paging a stretch: per page the rows entering the window, the boundary row, a probe and
    // the scroll-bar position.
    Key(lv(), Qt::Key_Home, Qt::ControlModifier);
    before = ssMKAccGetCount;
    constexpr int pages = 200;
    for (int p = 0; p < pages; ++p) {
        lv()->SetRow(lv()->ItemCount());
        Key(lv(), Qt::Key_PageDown);
    }
    const uint32_t reads = ssMKAccGetCount - before;
    // Each page moves the window by one row less than it shows, so the former last row becomes the
    // first. With 10 rows, 200 pages end at 1 + 200 * 9 = 1801, and the reads may not exceed 200 *
    // 2 * 13 = 5200.
    EXPECT_EQ(browse->Numbers().front(), 1 + pages * (rows - 1));
    EXPECT_LE(reads, uint32_t(pages * 2 * (rows + 3)));
}

// The list draws its plain cells itself: a page, with texts cut at narrow columns, the selected
// row and right-aligned numbers, looks as the style's own item painting draws it.
TEST_F(BrowseTest, PlainCellsPaintAsTheStyleDrawsThem)
{
    BeginTransaction();
    for (int i = 1; i <= 40; ++i)
        InsertKonto(100 * i, QStringLiteral("Müller & Söhne Gesellschaft %1").arg(i), i % 3 ? QStringLiteral("Wien") : QString());
    EndTransaction();
    Open(420);
    lv()->header()->resizeSection(1, 70);
    lv()->SetRow(3);
    // Both pictures are taken without keyboard focus, which keeps a focus frame from making them
    // differ.
    lv()->clearFocus();
    QCoreApplication::processEvents();
    ASSERT_GE(lv()->ItemCount(), 10);
    ASSERT_NE(lv()->currentItem(), nullptr);
    const QImage eigen = lv()->viewport()->grab().toImage();
    QAbstractItemDelegate* vorher = lv()->itemDelegate();
    // The style's painting with the list's cell colours.
    struct Stil : QStyledItemDelegate {
        TMkCListView* lv = nullptr;
        void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
        {
            QStyledItemDelegate::initStyleOption(o, i);
            QColor farbe;
            bool fett = false, kursiv = false;
            if (lv->CellStyle(i.row(), i.column(), lv->currentIndex().row() == i.row(), farbe, fett, kursiv)) {
                o->font.setBold(o->font.bold() || fett);
                o->font.setItalic(o->font.italic() || kursiv);
                if (farbe.isValid()) {
                    // The selected row is drawn with the highlight text colour, so the cell's
                    // colour has to go into both palette roles.
                    o->palette.setColor(QPalette::Text, farbe);
                    o->palette.setColor(QPalette::HighlightedText, farbe);
                }
            }
        }
    } stil;
    stil.lv = lv();
    lv()->setItemDelegate(&stil);
    const QImage standard = lv()->viewport()->grab().toImage();
    // The view does not own its delegate, and this one lives on the stack. The former delegate
    // must be back before the test ends and the window is used again.
    lv()->setItemDelegate(vorher);
    ASSERT_EQ(eigen.size(), standard.size());
    int abweichend = 0;
    for (int y = 0; y < eigen.height(); ++y)
        for (int x = 0; x < eigen.width(); ++x)
            abweichend += eigen.pixel(x, y) != standard.pixel(x, y);
    EXPECT_EQ(abweichend, 0) << "pixels painted otherwise than by the style";
    EXPECT_EQ(lv()->viewport()->grab().toImage(), eigen) << "the list's own painting again";
}

TEST_F(BrowseTest, ScreenshotOfARecordBrowse)
{
    BeginTransaction();
    const char* names[] = {"Meier", "Huber", "Gruber", "Wagner", "Pichler", "Steiner", "Moser", "Mayer", "Hofer", "Leitner"};
    const char* orte[] = {"Wien", "Graz", "Linz", "Salzburg", "Innsbruck", "Klagenfurt", "Villach", "Wels"};
    for (int i = 1; i <= 3000; ++i)
        InsertKonto(10000 + i, QStringLiteral("%1 & Co KG %2").arg(names[i % 10]).arg(i), orte[i % 8]);
    EndTransaction();
    Open(420);
    browse->resize(620, 420);
    QCoreApplication::processEvents();
    lv()->SetRow(4);
    browse->miMarkierenClick();
    lv()->SetRow(3);
    browse->lvDataColumnClick(0);
    // Paging moves the window away from the first record, which the last check on the scroll bar's
    // value relies on.
    lv()->ScrollPageDown();
    lv()->SetRow(6);
    browse->miMarkierenClick();
    lv()->SetRow(7);
    browse->miMarkierenClick();
    lv()->SetRow(3);
    QCoreApplication::processEvents();
    const QString dir = QDir::tempPath() + "/qk-forms-screens";
    QDir().mkpath(dir);
    const QImage shot = browse->grab().toImage();
    ASSERT_TRUE(shot.save(dir + "/record-browse.png"));
    EXPECT_EQ(lv()->ItemCount(), lv()->Scroll()->MaxRows()) << "the list is full";
    EXPECT_TRUE(lv()->ScrollBar()->isVisible());
    EXPECT_GT(lv()->ScrollBar()->value(), lv()->ScrollBar()->minimum());
}

} // namespace
