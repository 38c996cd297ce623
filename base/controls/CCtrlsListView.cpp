#include "base/controls/CCtrlsListView.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/CCtrlsColors.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

// The style's row colours, so a registered style recolours every list.
QColor ListRowColorLight() { return ColorToQColor(clVeltaraZeileHell()); }
QColor ListRowColorDark() { return ColorToQColor(clVeltaraZeileDunkel()); }

int SliderActionToScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
    }
}

TCustomCListView::TCustomCListView(QWidget* parent) : QTreeWidget(parent)
{
    // Report view, whole rows selected, never edited in place.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        TWMScroll msg;
        msg.ScrollCode = SliderActionToScrollCode(action);
        if (msg.ScrollCode == SB_ENDSCROLL)
            return;
        msg.Pos = verticalScrollBar()->sliderPosition();
        ReportVScroll(msg);
    });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        TWMScroll msg {SB_THUMBPOSITION, verticalScrollBar()->sliderPosition()};
        ReportVScroll(msg);
    });
}

void TCustomCListView::ReportVScroll(TWMScroll& msg)
{
    if (onWMVScroll)
        onWMVScroll(msg);
}

int TCustomCListView::GetRowHeight()
{
    if (fRowHeight < 0) {
        // An empty list measures a temporary item that does not remain.
        const bool temp = topLevelItemCount() == 0;
        if (temp)
            addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("Xg"))));
        fRowHeight = rowHeight(indexFromItem(topLevelItem(0)));
        if (fRowHeight <= 0)
            fRowHeight = sizeHintForRow(0);
        if (temp)
            delete takeTopLevelItem(0);
        if (fRowHeight <= 0)
            fRowHeight = fontMetrics().height() + 4;
    }
    return fRowHeight;
}

int TCustomCListView::GetHeaderHeight()
{
    if (fHeaderHeight < 0)
        fHeaderHeight = header()->isHidden() ? 0 : std::max(header()->height(), header()->sizeHint().height());
    return fHeaderHeight;
}

void TCustomCListView::RefreshHeaderAndRowHeight()
{
    fRowHeight = -1;
    fHeaderHeight = -1;
    GetRowHeight();
    GetHeaderHeight();
}

void TCustomCListView::showEvent(QShowEvent* e)
{
    QTreeWidget::showEvent(e);
    fHeaderHeight = -1;
}

int TCustomCListView::GetColumnAtPos(int x, int& colLeft) const
{
    int left = 2;
    for (int i = 0; i < columnCount(); ++i) {
        const int w = header()->sectionSize(i);
        if (x >= left && x < left + w) {
            colLeft = left;
            return i;
        }
        left += w;
    }
    return -1;
}

void TCustomCListView::DoColInfoTip(TListItem* item, int col, QString& infoTip)
{
    if (OnColInfoTip)
        OnColInfoTip(this, item, col, infoTip);
}

bool TCustomCListView::isOdd(int index) const
{
    bool odd = index % 2 != 0;
    if (FOnGetIsOdd)
        FOnGetIsOdd(const_cast<TCustomCListView*>(this), index, odd);
    return odd;
}

QRect TCustomCListView::FocusedColumnRect(int aColumn)
{
    TListItem* focused = currentItem();
    if (!focused)
        return QRect();
    int left = x() + 1;
    for (int i = 0; i < aColumn && i < columnCount(); ++i)
        left += header()->sectionSize(i);
    const QRect r = visualItemRect(focused);
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int top = y() + 2 * border + GetHeaderHeight() + r.top();
    return QRect(QPoint(left, top), QPoint(left + header()->sectionSize(aColumn), top + r.height()));
}

void TCustomCListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->fillRect(option.rect, isOdd(index.row()) ? ListRowColorLight() : ListRowColorDark());
    QTreeWidget::drawRow(painter, option, index);
}

bool TCustomCListView::ShowColumnHint(const QPoint& pos, const QPoint& globalPos)
{
    TListItem* item = itemAt(pos);
    if (!item) {
        QToolTip::hideText();
        return true;
    }
    QString text = item->text(0);
    int colLeft = 0;
    const int col = GetColumnAtPos(pos.x() + horizontalOffset(), colLeft);
    bool hasColumnText = false;
    if (col >= 0) {
        QString colText = text;
        DoColInfoTip(item, col, colText);
        hasColumnText = !colText.isEmpty();
        text = colText;
    } else {
        text.clear();
    }
    const QRect itemRect = visualItemRect(item);
    const QSize cursor(16, 16);
    const QPoint at = viewport()->mapToGlobal(QPoint(itemRect.left() + colLeft + cursor.width(), itemRect.top() + cursor.height()));
    Q_UNUSED(globalPos);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(at, text, viewport(), itemRect, hasColumnText ? -1 : 1000);
    return true;
}

bool TCustomCListView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && OnColInfoTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        return ShowColumnHint(he->pos(), he->globalPos());
    }
    return QTreeWidget::viewportEvent(e);
}

void TCustomCListView::wheelEvent(QWheelEvent* e)
{
    QTreeWidget::wheelEvent(e);
    TWMScroll msg {SB_ENDSCROLL, verticalScrollBar()->value()};
    ReportVScroll(msg);
}
