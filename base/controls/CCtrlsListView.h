#pragma once
// The report-style list view of all browse forms: alternating row colours, measured row and
// header heights, per-column hint texts and a scroll notification. A list item is a
// QTreeWidgetItem whose text 0 is the caption and texts 1.. the sub-items.

#include <QtWidgets/QTreeWidget>

#include <functional>

// A scroll report: the scroll-bar action and the position.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;
struct TWMScroll {
    int ScrollCode = SB_ENDSCROLL;
    int Pos = 0;
};
using TWMVScrollEvent = std::function<void(TWMScroll& msg)>;

// The scroll code of a slider action (SB_ENDSCROLL for none).
int SliderActionToScrollCode(int action);

using TListItem = QTreeWidgetItem;
using TOnGetIsOdd = std::function<void(QObject* sender, int itemIndex, bool& isOdd)>;
using TLVColInfoTipEvent = std::function<void(QObject* sender, TListItem* item, int col, QString& infoTip)>;

// Background of the rows that isOdd calls odd, and of the others.
QColor ListRowColorLight();
QColor ListRowColorDark();

class TCustomCListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCustomCListView(QWidget* parent = nullptr);

    int GetRowHeight();
    int GetHeaderHeight();
    void RefreshHeaderAndRowHeight();
    // The column whose span (laid from x = 2 by the widths) contains x, or -1.
    int GetColumnAtPos(int x, int& colLeft) const;
    void DoColInfoTip(TListItem* item, int col, QString& infoTip);
    bool isOdd(int index) const;
    void SetOnGetIsOdd(TOnGetIsOdd event) { FOnGetIsOdd = std::move(event); }
    // Where an editor over a cell of the focused row goes, in the parent's coordinates.
    QRect FocusedColumnRect(int aColumn);
    int ItemCount() const { return topLevelItemCount(); }
    TListItem* Item(int i) const { return topLevelItem(i); }
    int ItemIndex(TListItem* item) const { return item ? indexOfTopLevelItem(item) : -1; }

    TLVColInfoTipEvent OnColInfoTip;
    TWMVScrollEvent onWMVScroll;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool viewportEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The platform's scroll action, then the notification.
    virtual void ReportVScroll(TWMScroll& msg);
    bool ShowColumnHint(const QPoint& pos, const QPoint& globalPos);

    int fRowHeight = -1;
    int fHeaderHeight = -1;
    TOnGetIsOdd FOnGetIsOdd;
};

class TCListView : public TCustomCListView {
    Q_OBJECT
public:
    using TCustomCListView::TCustomCListView;
};
