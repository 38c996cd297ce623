/*
 * Tests the list box, string grid, scroll box and tree by sending them synthetic mouse, key and
 * wheel events and then reading back state or grabbed pixels. Controls are created as children of
 * the fixture's host. The grid tests share NewGrid(), whose OnCellEdited handler logs closed
 * editors in `edited`, so the order of entries there shows the path the focus took through the
 * cells. Painting tests compare single pixels or whole images of the viewport.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

using ctltest::ControlsFixture;

namespace {

// Sends the event straight to the viewport, since that is the widget which receives mouse input in
// an item view. `at` is therefore in viewport coordinates, as visualItemRect() returns them.
void Click(QWidget* viewport, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
{
    // The buttons argument is the state after the event, so a release reports no button held while
    // a press or double click reports the left one.
    QMouseEvent ev(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &ev);
}

// ---------------------------------------------------------------- list box

class ListBoxTest : public ControlsFixture { };

TEST_F(ListBoxTest, HeadingLinesCannotBeSelected)
{
    auto* lb = new TCListBox(host.get());
    lb->setGeometry(10, 10, 200, 200);
    lb->SetHeaderLines(2);
    lb->addItems({QStringLiteral("Konto"), QStringLiteral("-----"), QStringLiteral("2000"), QStringLiteral("3000"),
                  QStringLiteral("4000")});
    EXPECT_EQ(lb->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(lb->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    struct Case {
        int set;
        int expected;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{3, 3}, Case{4, 4}, Case{2, 2}}) {
        lb->SetItemIndex(c.set);
        EXPECT_EQ(lb->ItemIndex(), c.expected) << c.set;
    }
    Focus(lb);
    lb->SetItemIndex(4);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        Click(lb->viewport(), lb->visualItemRect(lb->item(0)).center(), t);
        EXPECT_EQ(lb->ItemIndex(), 2);
    }
    Click(lb->viewport(), lb->visualItemRect(lb->item(3)).center());
    EXPECT_EQ(lb->ItemIndex(), 3);
    Click(lb->viewport(), lb->visualItemRect(lb->item(1)).center(), QEvent::MouseButtonDblClick);
    EXPECT_EQ(lb->ItemIndex(), 2);
    Key(lb, Qt::Key_Up);
    EXPECT_EQ(lb->ItemIndex(), 2);
    Key(lb, Qt::Key_Down);
    EXPECT_EQ(lb->ItemIndex(), 3);
}

// ---------------------------------------------------------------- string grid

class StringGridTest : public ControlsFixture {
protected:
    // 4 x 4 with one fixed row and column; editors in (1,1), (3,1) and (2,2).
    TCStringGrid* NewGrid()
    {
        auto* g = new TCStringGrid(host.get());
        g->setGeometry(10, 10, 320, 160);
        g->SetColCount(4);
        g->SetRowCount(4);
        // Each cell's text is its own column/row, such as "3/1", so a value written to the wrong
        // cell is noticed.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                g->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        // Cells not listed here have no edit type, and the grid opens no editor when it moves to
        // them.
        for (auto [c, r] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{2, 2}})
            g->GetCellSpecifications(c, r)->SetEditType(&EditClassOf<TOverEdit>);
        // The handler captures the fixture, whose `edited` list collects the cells of a test in
        // order of closing.
        g->OnCellEdited = [this](QObject*, int c, int r) { edited << QStringLiteral("%1/%2").arg(c).arg(r); };
        return g;
    }
    // Returns null for a cell whose editor has not been created, so looking at a cell does not
    // create one as LEditControl() would.
    static TCustomEditEx* Editor(TCStringGrid* g, int c, int r)
    {
        return g->GetCellSpecifications(c, r)->EditControlIfCreated();
    }
    QStringList edited;
};

TEST_F(StringGridTest, EditorOpensOverItsCellAndWritesBack)
{
    TCStringGrid* g = NewGrid();
    // Created after the grid, it follows the grid in Qt's default tab order and so is where Tab
    // should lead out of it.
    auto* next = new QLineEdit(host.get());
    Focus(g);
    g->MoveTo(2, 1);
    EXPECT_EQ(Editor(g, 2, 1), nullptr);
    g->MoveTo(1, 1);
    TCustomEditEx* e = Editor(g, 1, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->isEnabled());
    EXPECT_TRUE(e->hasFocus());
    EXPECT_TRUE(e->font().bold());
    EXPECT_EQ(e->text(), QStringLiteral("1/1"));
    const QRect cell = g->visualRect(g->model()->index(1, 1));
    // The editor's x is relative to the grid but visualRect() is relative to the viewport, so the
    // corner has to be mapped before the two can be compared.
    EXPECT_EQ(e->x(), g->viewport()->mapTo(g, cell.topLeft()).x());
    EXPECT_EQ(e->width(), cell.width());

    e->selectAll();
    Type(e, QStringLiteral("neu"));
    // Tab writes the text back, reports the cell, hides the editor and moves on. Column 2 of row 1
    // has no edit type, so the next stop is (3,1).
    Key(e, Qt::Key_Tab);
    EXPECT_EQ(g->Cells(1, 1), QStringLiteral("neu"));
    EXPECT_EQ(edited, QStringList{QStringLiteral("1/1")});
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(g->Row(), 1);
    ASSERT_NE(Editor(g, 3, 1), nullptr);
    EXPECT_TRUE(Editor(g, 3, 1)->hasFocus());

    // Enter goes on to the next row's editable cell, Shift+Tab back.
    Key(Editor(g, 3, 1), Qt::Key_Return);
    EXPECT_EQ(std::pair(g->Col(), g->Row()), std::pair(2, 2));
    Key(Editor(g, 2, 2), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(std::pair(g->Col(), g->Row()), std::pair(3, 1));
    Key(Editor(g, 3, 1), Qt::Key_Tab);
    EXPECT_EQ(std::pair(g->Col(), g->Row()), std::pair(2, 2));

    // Tab in the last editable cell leaves the grid.
    Key(Editor(g, 2, 2), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(host->focusWidget(), next);
    // Five editors were closed: (1,1), (3,1) by Enter, (2,2) by Shift+Tab, (3,1) by Tab and (2,2)
    // by the last Tab. An editor closed with its text unchanged is reported too, as (3,1) still
    // holds "3/1".
    EXPECT_EQ(edited.size(), 5);
    EXPECT_EQ(g->Cells(3, 1), QStringLiteral("3/1"));
}

TEST_F(StringGridTest, UpAndDownMoveByRowsAndReopen)
{
    TCStringGrid* g = NewGrid();
    Focus(g);
    g->MoveTo(2, 2);
    // Up keeps the column, unlike Tab: it goes to (2,1) although that cell has no editor to open.
    Key(Editor(g, 2, 2), Qt::Key_Up);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(Editor(g, 2, 1), nullptr);
    g->MoveTo(1, 1);
    Key(Editor(g, 1, 1), Qt::Key_Up); // the first non-fixed row: stays and reopens
    EXPECT_EQ(g->Row(), 1);
    EXPECT_TRUE(Editor(g, 1, 1)->isVisible());
    Key(Editor(g, 1, 1), Qt::Key_Down);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_FALSE(Editor(g, 1, 1)->isVisible());
    // Up at the first non-fixed row counts as an edit as well, so (1,1) appears twice: once for
    // Up, once for Down.
    EXPECT_EQ(edited, (QStringList{QStringLiteral("2/2"), QStringLiteral("1/1"), QStringLiteral("1/1")}));
    // Other keys stay with the editor.
    g->MoveTo(1, 1);
    Key(Editor(g, 1, 1), Qt::Key_Left);
    EXPECT_TRUE(Editor(g, 1, 1)->isVisible());
}

TEST_F(StringGridTest, EditorKindsAndSpecificationRules)
{
    TCStringGrid* g = NewGrid();
    g->GetCellSpecifications(1, 2)->SetEditType(&EditClassOf<TNumericEdit>);
    g->GetCellSpecifications(1, 3)->SetEditType(&EditClassOf<TDateEditEx>);
    // LEditControl() creates the editor on demand, without the grid having moved to the cell. Such
    // an editor stays disabled, whereas one opened by MoveTo() is enabled.
    auto* num = qobject_cast<TNumericEdit*>(g->GetCellSpecifications(1, 2)->LEditControl());
    ASSERT_NE(num, nullptr);
    EXPECT_TRUE(num->GetPunctuated());
    EXPECT_FALSE(num->isEnabled());
    auto* date = qobject_cast<TDateEditEx*>(g->GetCellSpecifications(1, 3)->LEditControl());
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->GetEmptyDate());
    // Cell (2,3) was given no edit type, so there is no class to create an editor from.
    EXPECT_THROW(g->GetCellSpecifications(2, 3)->LEditControl(), EAssertionFailed);
    // This one has an edit type but no grid, so the missing grid alone must cause the exception.
    TCellSpecification loose(nullptr, 0, 0);
    loose.SetEditType(&EditClassOf<TOverEdit>);
    EXPECT_THROW(loose.LEditControl(), EAssertionFailed);

    TCellSpecification src(g, 0, 0);
    src.FAlignment = Qt::AlignRight;
    src.FBrushColor = clRed;
    // Only part of the source is expected to arrive: the alignment is taken over, while the brush
    // colour stays clNone despite the clRed in src.
    g->SetCellSpecifications(2, 3, &src);
    EXPECT_EQ(g->GetCellSpecifications(2, 3)->FAlignment, Qt::AlignRight);
    EXPECT_EQ(g->GetCellSpecifications(2, 3)->FBrushColor, clNone);
}

TEST_F(StringGridTest, OwnDrawingUsesTheCellFormats)
{
    TCStringGrid* g = NewGrid();
    g->setGeometry(0, 0, 380, 160);
    // Four columns of 80 take 320 of the 380 pixels, so the cells probed below lie within the
    // grabbed image.
    for (int c = 0; c < 4; ++c)
        g->setColumnWidth(c, 80);
    g->SetDefaultDrawing(false);
    g->GetCellSpecifications(2, 2)->FBrushColor = 0x00FF00; // green
    g->show();
    const QImage img = g->viewport()->grab().toImage();
    // The grid counts column first but QModelIndex takes row first, hence the swap.
    auto cellRect = [g](int c, int r) { return g->visualRect(g->model()->index(r, c)); };
    const QRect green = cellRect(2, 2);
    // Probing 2 pixels inside the corner keeps clear of the cell's text and of its border.
    EXPECT_EQ(img.pixelColor(green.left() + 2, green.top() + 2), QColor(0, 255, 0));
    // The bottom pixel row of each row carries the row line.
    EXPECT_EQ(img.pixelColor(green.left() + 2, green.bottom()), ColorToQColor(clBtnFace));
    const QRect fixed = cellRect(0, 2);
    EXPECT_EQ(img.pixelColor(fixed.left() + 2, fixed.top() + 2), ColorToQColor(clBtnFace));
    EXPECT_EQ(img.pixelColor(fixed.left() + 2, fixed.bottom()), QColor(Qt::black));
    const QRect plain = cellRect(3, 3);
    EXPECT_EQ(img.pixelColor(plain.left() + 2, plain.top() + 2), g->palette().color(QPalette::Base));

    // Right-aligned text ends 4 pixels before the cell's right edge.
    g->SetCells(3, 3, QStringLiteral("WWW"));
    g->GetCellSpecifications(3, 3)->FAlignment = Qt::AlignRight;
    const QImage img2 = g->viewport()->grab().toImage();
    // Stays -1 if no dark pixel is found, which then fails the lower bound below.
    int rightmost = -1;
    // Pixels darker than half lightness count as text. The loop stops above the bottom pixel row
    // because that one belongs to the row line.
    for (int x = plain.left(); x <= plain.right(); ++x)
        for (int y = plain.top(); y < plain.bottom(); ++y)
            if (img2.pixelColor(x, y).lightness() < 128)
                rightmost = std::max(rightmost, x);
    // Allows 3 pixels for the blank margin of the last glyph. For a right edge at 300 the text has
    // to end between 294 and 296.
    EXPECT_GT(rightmost, plain.right() - 4 - 3);
    EXPECT_LE(rightmost, plain.right() - 4);
}

TEST_F(StringGridTest, WheelScrollsWithoutMovingTheSelection)
{
    TCStringGrid* g = NewGrid();
    g->SetRowCount(60);
    host->show();
    QApplication::processEvents();
    // Without enough scroll range the wheel would stop at the maximum and the step counts below
    // would be wrong.
    ASSERT_GT(g->verticalScrollBar()->maximum(), 3);
    g->MoveTo(2, 1);
    const int before = g->verticalScrollBar()->value();
    // A wheel notch is 120 units of angle delta, and negative values scroll down, so -240 stands
    // for two notches and two single steps.
    QWheelEvent down(QPointF(20, 20), g->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &down);
    EXPECT_EQ(g->verticalScrollBar()->value(), before + 2 * g->verticalScrollBar()->singleStep());
    EXPECT_EQ(g->Row(), 1);
    QWheelEvent up(QPointF(20, 20), g->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &up);
    // One notch up takes back one of the two steps, leaving the bar one step past where it began.
    EXPECT_EQ(g->verticalScrollBar()->value(), before + g->verticalScrollBar()->singleStep());
}

// ---------------------------------------------------------------- scroll box and tree

class ScrollBoxTreeTest : public ControlsFixture { };

TEST_F(ScrollBoxTreeTest, ScrollBoxReportsEachScroll)
{
    auto* box = new TCScrollBox(host.get());
    box->setGeometry(0, 0, 100, 100);
    auto* inner = new QWidget;
    inner->resize(400, 400);
    box->setWidget(inner);
    box->show();
    QList<int> v, h;
    box->onWMVScroll = [&v](TWMScroll& m) { v << m.ScrollCode; };
    box->onWMHScroll = [&h](TWMScroll& m) { h << m.ScrollCode; };
    // Actions arrive with their own scroll codes, while a plain setValue() has no action behind it
    // and is reported as SB_ENDSCROLL.
    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    box->horizontalScrollBar()->setValue(30);
    EXPECT_EQ(v, (QList<int>{SB_LINEDOWN, SB_PAGEDOWN}));
    EXPECT_EQ(h, (QList<int>{SB_ENDSCROLL}));
}

TEST_F(ScrollBoxTreeTest, AttributeImagesStandBeforeTheText)
{
    // The model lives on the stack and goes before the tree, which belongs to host. A Qt item view
    // detaches from a model that is destroyed.
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Knoten")));
    auto* tree = new TCVirtualStringTree(host.get());
    tree->setModel(&model);
    tree->setGeometry(0, 0, 200, 100);
    tree->setRootIsDecorated(false);
    tree->show();
    // Reference picture without attribute images, taken before any handler is set.
    const QImage base = tree->viewport()->grab().toImage();

    int drawCalls = 0;
    tree->OnDrawNode = [&drawCalls](QTreeView*, TVTPaintInfo&) { ++drawCalls; };
    tree->OnGetAttributeImageIndices = [](TCVirtualStringTree* t, const QModelIndex&, int,
                                          std::unique_ptr<TIntList>& indices) {
        // The handler creates the index list in the caller's unique_ptr, which then owns it, and
        // returns the image list that the indices refer to.
        indices = std::make_unique<TIntList>();
        return t->GetAttributeImages();
    };
    EXPECT_EQ(tree->viewport()->grab().toImage(), base); // an empty list paints as the base tree
    EXPECT_GT(drawCalls, 0);

    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    tree->GetAttributeImages()->Add(red);
    tree->GetAttributeImages()->Add(blue);
    tree->OnGetAttributeImageIndices = [](TCVirtualStringTree* t, const QModelIndex&, int,
                                          std::unique_ptr<TIntList>& indices) {
        indices = std::make_unique<TIntList>();
        // The order of the indices decides the order on screen: 1 is blue and comes first, 0 is
        // red and follows.
        indices->Assign({1, 0});
        return t->GetAttributeImages();
    };
    const QImage img = tree->viewport()->grab().toImage();
    const QRect row = tree->visualRect(model.index(0, 0));
    // Images are 16 pixels wide, begin 1 pixel into the row and follow at a distance of 17. For a
    // row starting at 0 the centres probed are x = 9 for blue and x = 26 for red.
    const int y = row.top() + row.height() / 2;
    EXPECT_EQ(img.pixelColor(row.left() + 1 + 8, y), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(row.left() + 1 + 17 + 8, y), QColor(Qt::red));
    EXPECT_NE(img, base);
    // Removing the handler has to bring the text back to its old place, although the image list
    // still holds both pictures.
    tree->OnGetAttributeImageIndices = nullptr;
    EXPECT_EQ(tree->viewport()->grab().toImage(), base);
}

} // namespace
