/*
 * Tests the splitter, progress bar, colour button and action tool bar through synthetic events,
 * geometry and grabbed pixels. The splitter tests go through press, move and release in that
 * order: the press creates the sizing line, moving shifts just that line, and the release resizes
 * the target and reports the bar's new position. The other tests set properties and check the
 * derived state, then the painted result. Colours given as numbers have red in the lowest byte, so
 * 0xFF0000 is blue.
 */
#include "base/controls/CCtrls.h"
#include "base/controls/tests/ControlsTestSupport.h"

#include <QtGui/QAction>
#include <QtWidgets/QToolButton>

using ctltest::ControlsFixture;

namespace {

// `at` is in the coordinates of w. The global position is computed from it because QMouseEvent
// carries both.
void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent ev(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                   type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Drags the bar from `from` by `by` pixels (bar coordinates) and releases it.
void Drag(QWidget* bar, QPoint from, QPoint by)
{
    Mouse(bar, QEvent::MouseButtonPress, from);
    Mouse(bar, QEvent::MouseMove, from + by);
    Mouse(bar, QEvent::MouseButtonRelease, from + by);
}

class SplitterTest : public ControlsFixture { };

TEST_F(SplitterTest, WithoutTargetPressesAreIgnored)
{
    auto* s = new TCSplitter(host.get());
    s->setGeometry(50, 0, 4, 100);
    host->show();
    // With no target set, a press must not start sizing or create a line.
    Mouse(s, QEvent::MouseButtonPress, QPoint(2, 5));
    EXPECT_FALSE(s->InSizing());
    EXPECT_EQ(s->SizingLine(), nullptr);
    EXPECT_EQ(s->width(), 4);
}

TEST_F(SplitterTest, DraggingResizesTheTargetWithinItsLimits)
{
    // One drag: the settings, the distance moved along the bar's axis, and the expected outcome.
    struct Case {
        TSplitOrientation orientation;
        TSplitOptions options;
        int minOff, maxOff;
        int move;
        QRect target;   // after the drag
        int sized;      // the bar's new position reported by onSized
    };
    const QRect start(10, 60, 100, 100);
    // The target spans x 10 to 110. Moving by 30 makes it 130 wide with the bar at 10 + 130 = 140;
    // moving by 90 would make it 190, but the maximum of 150 holds and the bar stops at 160.
    // Moving by -80 would leave 20, so the minimum of 40 applies. With spClipToParent the bar's
    // own 4 pixels must still fit into the 400 of the parent, which puts it at 396.
    const Case cases[] = {
        {spVertical, 0, 0, 0, 30, QRect(10, 60, 130, 100), 140},
        {spVertical, SplitOpt(spClipMax), 0, 150, 90, QRect(10, 60, 150, 100), 160},
        {spVertical, SplitOpt(spClipMin), 40, 0, -80, QRect(10, 60, 40, 100), 50},
        {spVertical, SplitOpt(spClipMax) | SplitOpt(spClipToParent), 0, 0, 500, QRect(10, 60, 400 - 10 - 4, 100), 396},
        {spHorizontal, SplitOpt(spTopOrLeft), 0, 0, -20, QRect(10, 40, 100, 120), 36},
        {spHorizontal, SplitOpt(spTopOrLeft) | SplitOpt(spClipMin) | SplitOpt(spClipToParent), 0, 0, -200,
         QRect(10, 4, 100, 156), 0},
    };
    // For spTopOrLeft the bar lies above the target and the bottom edge at 160 stays put. Moving
    // by -20 takes the bar from 56 to 36, so the target starts at 40 and is 120 high. Moving by
    // -200 stops at the parent's top: bar at 0, target from 4 with a height of 156.
    for (const Case& c : cases) {
        auto* target = new QWidget(host.get());
        target->setGeometry(start);
        auto* s = new TCSplitter(host.get());
        s->SetOrientation(c.orientation);
        if (c.orientation == spHorizontal)
            s->setGeometry(10, 0, 100, 4);
        else
            s->setGeometry(0, 60, 4, 100);
        s->SetOptions(c.options);
        s->SetMinOffset(c.minOff);
        s->SetMaxOffset(c.maxOff);
        s->SetTargetControl(target);
        // SetTargetControl() has already moved the bar to the target: to its right edge at 10 +
        // 100, or above it at 60 - 4.
        if (c.orientation == spVertical)
            EXPECT_EQ(s->x(), 110);
        else
            EXPECT_EQ(s->y(), 56);
        // No case expects -1, so a missing onSized call is noticed.
        int sized = -1;
        s->onSized = [&sized](QObject*, int p) { sized = p; };
        host->show();
        const QPoint by = c.orientation == spVertical ? QPoint(c.move, 0) : QPoint(0, c.move);
        // Pressing at (2,2) and moving to (2,2) + by makes the mouse travel exactly the distance
        // of the case, wherever the bar was grabbed.
        Mouse(s, QEvent::MouseButtonPress, QPoint(2, 2));
        ASSERT_NE(s->SizingLine(), nullptr);
        Mouse(s, QEvent::MouseMove, QPoint(2, 2) + by);
        EXPECT_TRUE(s->InSizing());
        Mouse(s, QEvent::MouseButtonRelease, QPoint(2, 2) + by);
        EXPECT_FALSE(s->InSizing());
        EXPECT_EQ(target->geometry(), c.target) << c.orientation << " " << c.options << " " << c.move;
        EXPECT_EQ(sized, c.sized) << c.orientation << " " << c.options << " " << c.move;
        // The line is checked only after pending events have run, while the target's geometry is
        // final directly after the release.
        QApplication::processEvents();
        EXPECT_EQ(s->SizingLine(), nullptr);
        // Both are children of host and would pile up over the cases. The bar goes first because
        // it was given a pointer to the target.
        delete s;
        delete target;
    }
}

TEST_F(SplitterTest, SizingLineFollowsTheMouse)
{
    auto* target = new QWidget(host.get());
    target->setGeometry(10, 10, 100, 100);
    auto* s = new TCSplitter(host.get());
    s->setGeometry(0, 10, 4, 100);
    s->SetTargetControl(target);
    host->show();
    Mouse(s, QEvent::MouseButtonPress, QPoint(1, 5));
    Mouse(s, QEvent::MouseMove, QPoint(21, 5));
    ASSERT_NE(s->SizingLine(), nullptr);
    // 110 is where the bar sits at the target's right edge, 20 the way of the mouse from 1 to 21,
    // and 2 half the bar's width.
    EXPECT_EQ(s->SizingLine()->geometry().center().x(), 110 + 20 + 2);
    EXPECT_EQ(target->width(), 100); // the target changes only on release
    Mouse(s, QEvent::MouseButtonRelease, QPoint(21, 5));
    EXPECT_EQ(target->width(), 120);
}

TEST_F(SplitterTest, OrientationAtDesignTimeTurnsTheBar)
{
    auto* s = new TCSplitter(host.get());
    s->setGeometry(0, 0, 4, 80);
    // In design mode a change of orientation swaps width and height and turns the alignment with
    // it, left to top and back again. The cursor follows the orientation.
    s->DesignMode = true;
    s->SetAlign(alLeft);
    s->SetOrientation(spHorizontal);
    EXPECT_EQ(s->size(), QSize(80, 4));
    EXPECT_EQ(s->Align(), alTop);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitVCursor);
    s->SetOrientation(spVertical);
    EXPECT_EQ(s->Align(), alLeft);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitHCursor);
}

// ---------------------------------------------------------------- progress bar

class ProgressBarTest : public ControlsFixture { };

TEST_F(ProgressBarTest, BarLengthAndRepaints)
{
    auto* b = new TCProgressBar(host.get());
    b->setGeometry(0, 0, 102, 12); // a track of 100 pixels
    b->SetBarColor(0xFF0000);
    b->SetRange(0, 1000);
    struct Case {
        int pos;
        int len;
    };
    // The length is position * 100 / 1000, rounded to the nearest pixel: 504 gives 50.4 and so 50,
    // 505 gives 50.5 and so 51. Positions outside the range are not clamped but give -1.
    for (const Case c : {Case{0, 0}, Case{500, 50}, Case{504, 50}, Case{505, 51}, Case{1000, 100}, Case{1001, -1},
                         Case{-1, -1}})
    {
        b->SetPosition(c.pos);
        EXPECT_EQ(b->BarLength(), c.len) << c.pos;
    }
    host->show();
    b->SetPosition(500);
    QApplication::processEvents();
    // Repaints are counted from here, after the paint for 500 has been processed. Position 501 is
    // 50.1 pixels and changes nothing visible; 520 is 52 pixels and has to be painted.
    const int paints = b->PaintCount();
    b->SetPosition(501); // still 50 pixels
    QApplication::processEvents();
    EXPECT_EQ(b->PaintCount(), paints);
    b->SetPosition(520);
    QApplication::processEvents();
    EXPECT_GT(b->PaintCount(), paints);

    // The bar: gradient from the background colour at the edges to the bar colour in the middle.
    const QImage img = b->grab().toImage();
    // The bar now covers 52 pixels from x = 1, so x = 11 lies inside it and x = 81 on the bare
    // track. y = 6 is the middle of the 12 pixel height.
    const QColor mid = img.pixelColor(1 + 10, 6);
    EXPECT_GT(mid.blue(), 220);
    EXPECT_LT(mid.red(), 80);
    const QColor edge = img.pixelColor(1 + 10, 1);
    EXPECT_GT(edge.red(), 150); // towards the background colour at the edge
    EXPECT_EQ(img.pixelColor(1 + 80, 6), ColorToQColor(clVeltaraProgressbarBackground()));
}

TEST_F(ProgressBarTest, EmptyRangeShowsOnlyTheTrack)
{
    auto* b = new TCProgressBar(host.get());
    b->setGeometry(0, 0, 102, 12);
    b->SetBarColor(0x0000FF);
    // A range without extent has no ratio to compute, so the length is -1 even for a position that
    // equals both ends.
    b->SetRange(5, 5);
    b->SetPosition(5);
    EXPECT_EQ(b->BarLength(), -1);
    const QImage img = b->grab().toImage();
    const QColor track = ColorToQColor(clVeltaraProgressbarBackground());
    // First, middle and last pixel of the 100 pixel track.
    for (int x : {1, 50, 100})
        EXPECT_EQ(img.pixelColor(x, 6), track) << x;
}

// ---------------------------------------------------------------- colour button and tool bar

class ColorButtonTest : public ControlsFixture { };

TEST_F(ColorButtonTest, HoverColourComesAndGoes)
{
    auto* b = new TColorButton(host.get());
    EXPECT_EQ(b->BackColor(), clBtnFace);
    b->SetBackColor(0x00FF00);
    b->SetHoverColor(0x0000FF);
    // While the pointer is inside, BackColor() itself returns the hover colour, so the button has
    // to remember the normal one.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->BackColor(), 0x0000FF);
    // Changing the hover colour while it is in use must not disturb the remembered colour that
    // comes back on leave.
    b->SetHoverColor(0xFF0000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    EXPECT_EQ(b->BackColor(), 0x00FF00);
    b->SetButtonStyle(true);
    EXPECT_TRUE(b->IsFocused());

    b->resize(80, 30);
    b->setText(QStringLiteral("OK"));
    const QImage img = b->grab().toImage();
    // A point near the left edge at half height, clear of the short caption.
    EXPECT_EQ(img.pixelColor(5, 15), QColor(0, 255, 0));
}

TEST_F(ColorButtonTest, LongFirstWordIsBrokenWhereItOverflows)
{
    const QFontMetrics fm(QApplication::font());
    const QString word = QStringLiteral("Verbindlichkeiten");
    // Measured from the font in use, so the break position does not depend on the font of the
    // platform.
    const int width = fm.horizontalAdvance(QStringLiteral("Verbind"));
    const QString wrapped = TColorButton::WrapCaption(word, fm, width);
    // One character longer: the break is made by inserting a blank, with no letter lost.
    ASSERT_EQ(wrapped.length(), word.length() + 1);
    const int blank = int(wrapped.indexOf(u' '));
    // The part before the blank fits, and one more letter would not, so the break is as late as
    // possible.
    EXPECT_LE(fm.horizontalAdvance(word.left(blank)), width);
    EXPECT_GT(fm.horizontalAdvance(word.left(blank + 1)), width);
    // Only the first word is looked at. "Ab" fits, so the caption stays as it is although the
    // second word is too wide.
    const QString early = QStringLiteral("Ab Verbindlichkeiten");
    EXPECT_EQ(TColorButton::WrapCaption(early, fm, width), early);
    EXPECT_EQ(TColorButton::WrapCaption(QStringLiteral("OK"), fm, width), QStringLiteral("OK"));
}

TEST_F(ColorButtonTest, ToolBarInsertsDroppedActionsAtTheDropPoint)
{
    auto* bar = new TCActionToolBar(host.get());
    bar->setGeometry(0, 0, 390, 30);
    auto* a = bar->addAction(QStringLiteral("A"));
    auto* b = bar->addAction(QStringLiteral("B"));
    host->show();
    QApplication::processEvents();
    // The actions live on the stack while the bar belongs to host. A QAction removes itself from
    // its widgets when destroyed, so the bar keeps no dead pointer.
    QAction x(QStringLiteral("X"));
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    QAction y(QIcon(pm), QStringLiteral("Y"));
    // Needs the shown and laid out bar, since before that the button for B has no final geometry.
    const QRect gb = bar->widgetForAction(b)->geometry();
    // A drop just inside B's left edge inserts in front of B, and the dropped actions keep their
    // own order.
    bar->DoDropActions({&x, &y}, gb.left() + 1, gb.center().y());
    EXPECT_EQ(bar->actions(), (QList<QAction*>{a, &x, &y, b}));
    // The style depends on the action: without an icon the text is shown, with one just the icon.
    EXPECT_EQ(static_cast<QToolButton*>(bar->widgetForAction(&x))->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(static_cast<QToolButton*>(bar->widgetForAction(&y))->toolButtonStyle(), Qt::ToolButtonIconOnly);

    bar->SetDesignMode(true);
    const QImage img = bar->grab().toImage();
    // x = 1 at half height lies in the marking that design mode paints, and it has to vanish when
    // the mode is switched off.
    EXPECT_EQ(img.pixelColor(1, 15), ColorToQColor(clVeltaraRot()));
    bar->SetDesignMode(false);
    EXPECT_NE(bar->grab().toImage().pixelColor(1, 15), ColorToQColor(clVeltaraRot()));
}

} // namespace
