/*
 * Draws a month grid of 42 cells by hand and turns keys and mouse actions into one selected date.
 * Showing the form runs Prepare, which fills in an empty date and lays out the month. Keys, arrows
 * and cell clicks all end in SetDate, which moves fCurrentDateSelected by a number of days,
 * updates the cell index and requests a repaint. GetDateKinds asks the OnDateKinds handler about a
 * date, both for painting and before a date is accepted. The result is a modal result of mrOk or
 * mrCancel, with the date left in fCurrentDateSelected.
 */
#include "base/forms/CalPop.h"

#include "base/forms/UiServices.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/values/SysFormat.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

namespace {
// Bits that the OnDateKinds handler sets or clears; without kValid a date is grey and cannot be
// confirmed.
constexpr uint32_t kValid = 1u << 0, kFree = 1u << 1, kHoliday = 1u << 2, kBank = 1u << 3;
// Monday comes first, which must match the column numbering that BuildMonth derives.
const char* const kDayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
} // namespace

TfrmCalPop::TfrmCalPop(QWidget* owner) : TFormBase(owner), fOwnerCtrl(owner)
{
    setObjectName(QStringLiteral("frmCalPop"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    // Moves now arrive without a pressed button too, so mouseMoveEvent has to check fMouseDown.
    setMouseTracking(true);
    SetupFont(false);
}

TfrmCalPopIPAD::TfrmCalPopIPAD(QWidget* owner) : TfrmCalPop(owner)
{
    setObjectName(QStringLiteral("frmCalPopIPAD"));
    // The base constructor has already applied the small font; this second call replaces size,
    // cell metrics and position, and keeps the family chosen there.
    SetupFont(true);
}

TfrmCalPop* TfrmCalPop::CreatePopup(QWidget* owner, bool large)
{
    if (large)
        return TFormBase::CreateForm<TfrmCalPopIPAD>(owner);
    return TFormBase::CreateForm<TfrmCalPop>(owner);
}

void TfrmCalPop::SetupFont(bool large)
{
    QFont f = font();
    if (large) {
        f.setPointSize(15);
    } else if (QFontDatabase::families().contains(QStringLiteral("Segoe UI"))) {
        f.setFamily(QStringLiteral("Segoe UI"));
        f.setPointSize(9);
    } else {
        f.setPointSize(8);
    }
    setFont(f);
    const QFontMetrics fm(f);
    // Cell units follow the font, so CellRect, CellAt and paintEvent scale together.
    fFontWidth = qRound((large ? 2.5 : 1.6) * fm.averageCharWidth());
    fFontHeight = qRound((large ? 4.0 / 3.0 : 1.3) * fm.height());
    // The width is 24 units: 3 for the week number and 3 for each of seven days. The height is 8
    // rows: title, day names and six weeks.
    setFixedSize(24 * fFontWidth + 8, 8 * fFontHeight + 4);
    // Needs the final size, because Place compares width() and height() with the screen edges.
    Place(!large);
}

// Puts the pop-up below its owner, left edges aligned. If it would pass the right screen edge it
// aligns to the owner's right edge, and if it would pass the bottom it goes above the owner.
// Without an owner the position stays as it is.
void TfrmCalPop::Place(bool clampToZero)
{
    if (!fOwnerCtrl)
        return;
    const QRect o(fOwnerCtrl->mapToGlobal(QPoint(0, 0)), fOwnerCtrl->size());
    QScreen* scr = fOwnerCtrl->screen() ? fOwnerCtrl->screen() : QGuiApplication::primaryScreen();
    const QRect s = scr ? scr->geometry() : QRect(0, 0, 1024, 768);
    int left = o.left();
    if (left + width() > s.right()) {
        left = o.right() - width();
        if (clampToZero && left < 0)
            left = 0;
    }
    int top = o.bottom();
    if (top + height() > s.bottom()) {
        top = o.top() - height();
        if (clampToZero && top < 0)
            top = 0;
    }
    move(left, top);
}

uint32_t TfrmCalPop::GetDateKinds(TDateTime date) const
{
    // A date counts as valid until the handler says otherwise, so with no handler every date can
    // be chosen.
    uint32_t kinds = kValid;
    if (OnDateKinds) {
        QString explanation;
        OnDateKinds(fOwnerCtrl, date, kinds, explanation);
    }
    return kinds;
}

bool TfrmCalPop::IsvalidDate(TDateTime date) const { return GetDateKinds(date) & kValid; }

// Derives year, month, day, cell texts and selected index from fCurrentDateSelected. Cells outside
// the month hold two blanks, which the other methods trim to recognise an empty cell.
void TfrmCalPop::BuildMonth()
{
    int y, m, d;
    fCurrentDateSelected.DecodeDate(y, m, d);
    fCurrentYear = y;
    fCurrentMonth = m;
    fCurrentDay = d;
    const QDate first(y, m, 1);
    const int dowSunday1 = first.dayOfWeek() % 7 + 1; // Sunday = 1
    // Converts to Monday = 1 up to Sunday = 7. A month starting on Wednesday gives dowSunday1 = 4
    // and fMonthBegin = (4 + 5) % 7 + 1 = 3, so day 1 sits in cell 3 and day 15 in cell 17. The
    // latest possible cell is 7 + 31 - 1 = 37.
    fMonthBegin = (dowSunday1 + 5) % 7 + 1;
    const int days = DaysPerMonth(y, m);
    for (int i = 1; i <= 42; ++i) {
        const int day = i - fMonthBegin + 1;
        fDateArray[(i - 1) / 7][(i - 1) % 7] =
            day >= 1 && day <= days ? QStringLiteral("%1").arg(day, 2) : QStringLiteral("  ");
    }
    fCurrentDateIndex = fMonthBegin + d - 1;
}

void TfrmCalPop::Prepare()
{
    // Must precede BuildMonth, which would otherwise lay out the month of the null date.
    if (double(fCurrentDateSelected) == NullDateTime)
        fCurrentDateSelected = TDateTime::FromDate(UiServices().Now().date());
    BuildMonth();
    fPreviousDateIndex = 0;
    fPreviousDateKinds = kValid;
    fMouseDown = false;
}

void TfrmCalPop::SetDate(int delta)
{
    // The old index and kinds are taken before the date changes.
    fPreviousDateIndex = fCurrentDateIndex;
    fPreviousDateKinds = GetDateKinds(fCurrentDateSelected);
    const int py = fCurrentYear, pm = fCurrentMonth;
    fCurrentDateSelected = TDateTime(double(fCurrentDateSelected) + delta);
    int y, m, d;
    fCurrentDateSelected.DecodeDate(y, m, d);
    // Within the same month the cell texts stay correct, so only the day and index move.
    if (y != py || m != pm)
        BuildMonth();
    else {
        fCurrentDay = d;
        fCurrentDateIndex = fMonthBegin + d - 1;
    }
    update();
}

void TfrmCalPop::PrevMonth()
{
    int y = fCurrentYear, m = fCurrentMonth - 1;
    if (m < 1) {
        m = 12;
        --y;
    }
    // Going back by the length of the previous month keeps the day: 15 March minus 28 is 15
    // February. A day that month lacks needs the larger step: 31 March minus 31 is 28 February.
    SetDate(-std::max<int>(DaysPerMonth(y, m), fCurrentDay));
}

void TfrmCalPop::NextMonth()
{
    int y = fCurrentYear, m = fCurrentMonth + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    const int cur = DaysPerMonth(fCurrentYear, fCurrentMonth);
    const int next = DaysPerMonth(y, m);
    // The same day next month, or that month's last day.
    SetDate(next >= fCurrentDay ? cur : cur - fCurrentDay + next);
}

void TfrmCalPop::NextYear()
{
    // A step is 366 days when it crosses a 29 February: one in this year if we are still in
    // January or February, one in next year if we are in March or later. From 29 February 2024 it
    // lands on 1 March 2025.
    int delta = 365;
    if (IsLeapYear(fCurrentYear) && fCurrentMonth <= 2)
        ++delta;
    if (IsLeapYear(fCurrentYear + 1) && fCurrentMonth >= 3)
        ++delta;
    SetDate(delta);
}

void TfrmCalPop::PrevYear()
{
    // Mirror of NextYear: this year's 29 February is crossed from March on, last year's from
    // January or February.
    int delta = 365;
    if (IsLeapYear(fCurrentYear) && fCurrentMonth >= 3)
        ++delta;
    if (IsLeapYear(fCurrentYear - 1) && fCurrentMonth <= 2)
        ++delta;
    SetDate(-delta);
}

void TfrmCalPop::FormCancel()
{
    fMouseDown = false;
    SetModalResult(mrCancel);
}

// Rows run from Monday to Sunday, so any day of the row gives the same week; the loop keeps the
// last one found.
int TfrmCalPop::WeekOfRow(int row) const
{
    int lastDay = 0;
    for (int c = 0; c < 7; ++c)
        if (fDateArray[row - 1][c].trimmed().size())
            lastDay = fDateArray[row - 1][c].trimmed().toInt();
    if (!lastDay)
        return 0;
    uint16_t wy = 0;
    return CalendarWeek(TDateTime::EncodeDate(fCurrentYear, fCurrentMonth, lastDay), wy);
}

QRect TfrmCalPop::CellRect(int index) const
{
    const int r = (index - 1) / 7 + 1;
    const int c = index - 7 * (r - 1);
    const int gridLeft = 3 * fFontWidth + 4;
    const int left = gridLeft + 3 * fFontWidth * (c - 1) + 1;
    // Row 1 starts two text rows down, below the title and the day names.
    const int top = fFontHeight * r + fFontHeight + 2;
    return QRect(QPoint(left, top), QPoint(left + 3 * fFontWidth - 2, top + fFontHeight));
}

int TfrmCalPop::CellAt(QPoint p) const
{
    const int gl = 3 * fFontWidth + 4, gt = 2 * fFontHeight + 2;
    const int gr = gl + 21 * fFontWidth, gb = gt + 6 * fFontHeight;
    // The borders themselves count as outside, which keeps the row computed below within 1 to 6.
    if (p.x() <= gl || p.x() >= gr || p.y() <= gt || p.y() >= gb)
        return 0;
    // With a row height of 16, y = 40 gives 38 / 16 - 1 = 1, the first week.
    const int row = (p.y() - 2) / fFontHeight - 1;
    for (int c = 1; c <= 7; ++c) {
        const int left = gl + 3 * fFontWidth * (c - 1);
        // Neighbouring columns share a border pixel; the left one wins because it is tested first.
        if (p.x() >= left && p.x() <= left + 3 * fFontWidth)
            return (row - 1) * 7 + c;
    }
    return 0;
}

void TfrmCalPop::SelectCell(int index)
{
    // The range test must come first: CellAt returns 0 for no cell, and DayText(0) would index
    // column -1.
    if (index < 1 || index > 42 || DayText(index).trimmed().isEmpty())
        return;
    // One cell is one day, so the index difference is the delta: from cell 17 to cell 20 is +3.
    SetDate(index - fCurrentDateIndex);
}

void TfrmCalPop::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on an invalid date is swallowed and the pop-up stays open.
        if (IsvalidDate(fCurrentDateSelected))
            SetModalResult(mrOk);
        break;
    case Qt::Key_Escape: FormCancel(); break;
    case Qt::Key_PageUp: PrevMonth(); break;
    case Qt::Key_PageDown: NextMonth(); break;
    case Qt::Key_End: PrevYear(); break;
    case Qt::Key_Home: NextYear(); break;
    case Qt::Key_Left: PrevDay(); break;
    case Qt::Key_Right: NextDay(); break;
    case Qt::Key_Up: PrevWeek(); break;
    case Qt::Key_Down: NextWeek(); break;
    // Returns before accept(), leaving the decision on unhandled keys to the base class.
    default: TFormBase::keyPressEvent(e); return;
    }
    e->accept();
}

void TfrmCalPop::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!rect().contains(p)) {
        FormCancel();
        return;
    }
    // The arrow squares are repeated in paintEvent and must stay equal to the drawn ones. Pressing
    // one leaves fMouseDown false, so the release does not close the pop-up.
    if (QRect(4, 2, 16, 16).contains(p)) {
        PrevMonth();
        return;
    }
    if (QRect(24 * fFontWidth + 4 - 16, 2, 16, 16).contains(p)) {
        NextMonth();
        return;
    }
    const int cell = CellAt(p);
    if (cell && !DayText(cell).trimmed().isEmpty()) {
        fMouseDown = true;
        SelectCell(cell);
    }
}

void TfrmCalPop::mouseMoveEvent(QMouseEvent* e)
{
    // Dragging over blanks or outside the grid leaves the last selected day in place.
    if (fMouseDown)
        SelectCell(CellAt(e->position().toPoint()));
}

void TfrmCalPop::mouseReleaseEvent(QMouseEvent* e)
{
    if (!fMouseDown)
        return;
    fMouseDown = false;
    const int cell = CellAt(e->position().toPoint());
    // Releasing off a day or on an invalid date keeps the pop-up open for another try.
    if (cell && !DayText(cell).trimmed().isEmpty() && IsvalidDate(fCurrentDateSelected))
        SetModalResult(mrOk);
}

void TfrmCalPop::showEvent(QShowEvent* e)
{
    TFormBase::showEvent(e);
    Prepare();
}

void TfrmCalPop::hideEvent(QHideEvent* e)
{
    fMouseDown = false;
    TFormBase::hideEvent(e);
}

void TfrmCalPop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int fw = fFontWidth, fh = fFontHeight;
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle, hence the
    // shrinking.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Title and arrows.
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(QPoint(20, 2), QPoint(width() - 20, fh)), Qt::AlignCenter,
               FormatDateTime(QStringLiteral("d. mmmm yyyy"), fCurrentDateSelected));
    for (bool right : {false, true}) {
        const QRect b = right ? QRect(24 * fw + 4 - 16, 2, 16, 16) : QRect(4, 2, 16, 16);
        p.setPen(pal.color(QPalette::Light));
        p.drawRect(b.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::black);
        p.setPen(Qt::black);
        const QPoint c = b.center();
        QPolygon tri;
        if (right)
            tri << QPoint(c.x() - 2, c.y() - 4) << QPoint(c.x() + 2, c.y()) << QPoint(c.x() - 2, c.y() + 4);
        else
            tri << QPoint(c.x() + 2, c.y() - 4) << QPoint(c.x() - 2, c.y()) << QPoint(c.x() + 2, c.y() + 4);
        p.drawPolygon(tri);
        // Without this reset the next drawRect would be filled black.
        p.setBrush(Qt::NoBrush);
    }
    // Header.
    p.setFont(font());
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(QRect(4, fh + 2, 3 * fw, fh), Qt::AlignCenter, QStringLiteral("KW"));
    for (int c = 0; c < 7; ++c)
        p.drawText(QRect(3 * fw + 4 + 3 * fw * c, fh + 2, 3 * fw, fh), Qt::AlignCenter, QString::fromLatin1(kDayNames[c]));
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(4, 2 * fh + 1, width() - 4, 2 * fh + 1);
    // Weeks and days.
    for (int r = 1; r <= 6; ++r) {
        const int wk = WeekOfRow(r);
        // The selected week's number is bold: cell 17 gives 16 / 7 + 1 = row 3.
        const bool selRow = (fCurrentDateIndex - 1) / 7 + 1 == r;
        QFont wf = font();
        wf.setBold(selRow);
        p.setFont(wf);
        p.setPen(pal.color(QPalette::Dark));
        if (wk)
            p.drawText(QRect(4, fh * r + fh + 2, 3 * fw - 2, fh), Qt::AlignCenter, QString::number(wk));
    }
    for (int i = 1; i <= 42; ++i) {
        const QString t = DayText(i);
        if (t.trimmed().isEmpty())
            continue;
        const TDateTime date = TDateTime::EncodeDate(fCurrentYear, fCurrentMonth, t.trimmed().toInt());
        // The handler runs for every day of the month on each repaint, so it should be quick.
        const uint32_t k = GetDateKinds(date);
        QFont df = font();
        df.setItalic((k & kValid) && (k & kFree));
        df.setBold(i == fCurrentDateIndex);
        p.setFont(df);
        QColor col = pal.color(QPalette::WindowText);
        // The order sets the priority: invalid hides the other kinds, and holiday wins over bank.
        if (!(k & kValid))
            col = Qt::gray;
        else if (k & kHoliday)
            col = Qt::red;
        else if (k & kBank)
            col = QColor(0, 128, 0);
        const QRect cr = CellRect(i);
        if (i == fCurrentDateIndex) {
            p.fillRect(cr, pal.color(QPalette::Base));
            // Shadow at the top and left with light at the bottom and right makes the selected
            // cell look sunken.
            p.setPen(pal.color(QPalette::Shadow));
            p.drawLine(cr.topLeft(), cr.topRight());
            p.drawLine(cr.topLeft(), cr.bottomLeft());
            p.setPen(pal.color(QPalette::Light));
            p.drawLine(cr.bottomLeft(), cr.bottomRight());
            p.drawLine(cr.topRight(), cr.bottomRight());
        }
        p.setPen(col);
        p.drawText(cr, Qt::AlignCenter, t.trimmed());
    }
}
