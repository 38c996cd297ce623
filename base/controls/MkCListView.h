#pragma once
// The record list of every browse form: a report-style list whose rows are the records of a
// window over a table (TMkScroll) and whose columns are bound, each through a column
// descriptor, to a property path or field of the records. The list never holds more items
// than fit into its height; scrolling replaces the rows. An extra last column (the dummy
// column) takes the remaining width, and the control's own vertical scroll bar (0 to 10000)
// lies over it and shows the window's position in the table.

#include "base/controls/CCtrlsLists.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/MkColumns.h"
#include "base/controls/MkMarkers.h"
#include "base/controls/MkScroll.h"

#include <QtGui/QIcon>
#include <QtWidgets/QScrollBar>

class TMkCListView;

// The cell of the row being filled.
class TMkCDCListView : public TMkCDColumn {
public:
    explicit TMkCDCListView(TMkCListView* listView);
    void GetData() override;
    void Clear() override;
    // The list-view column (the index of the owning item).
    int fColumn = 0;

private:
    void WriteCell(const QString& text, const QIcon& icon = QIcon());
    TMkCListView* fListView;
};

class TMarkersListView : public TMarkers {
public:
    explicit TMarkersListView(TMkCListView* listView);
    int8_t DecideKeyNo(TRecord* rec) override;
    void DoMarkNotify(TRecord* rec, TMarkOp op) override;
    bool NeedsNotification() override;
    void Clear() override;
    std::unique_ptr<TMarkersEnumerator> GetEnumerator() override;
    TMkCListView* ListView() const { return fListView; }

private:
    TMkCListView* fListView;
};

// Without marks, the enumeration yields the list's one selected record.
class TMarkersListViewEnumerator : public TMarkersEnumerator {
public:
    using TMarkersEnumerator::TMarkersEnumerator;
    bool MoveNext() override;
    TRecord* GetCurrent() override;
};

// onGetText is the chainable TGetTextEvent (sender, instance, col, var text) of ChainMgr.
using TGetTextColorEvent = std::function<void(QObject* sender, TRecord* instance, int col, int row, TColor& color, bool& bold)>;
using TGetTextColumnEvent = std::function<void(int& col)>;
using TMarkerChangedEvent = std::function<void(QObject* sender, TRecord* changedRecord, bool select)>;
using TGetListViewHintTextEvent = std::function<void(QObject* sender, TRecord* instance, int col, QString& text)>;
// The icon drawn in front of a cell's text; a null icon draws none.
using TGetCellIconEvent = std::function<QIcon(TRecord* instance, int col)>;
// A right click on a column header (the column's index, the point on the screen).
using TColumnRightClickEvent = std::function<void(QObject* sender, int column, const QPoint& globalPt)>;

constexpr int PM_DELAYEDROWADJUST = 36332;  // 0x8DEC posted to itself

class TMkCListView : public TCustomCListView {
    Q_OBJECT
public:
    explicit TMkCListView(QWidget* parent = nullptr);
    ~TMkCListView() override;

    // Published settings.
    bool acceptDroppedFiles() const { return fDropAcceptFiles; }
    void SetAcceptDroppedFiles(bool v) { fDropAcceptFiles = v; }
    bool markingActive() const { return fMarkingActive; }
    void SetMarkingActive(bool value);
    int currDSNr() const { return fCurrDSNr; }
    void SetCurrDSNr(int v) { fCurrDSNr = v; }
    bool SimpleScrollbar() const { return FSimpleScrollbar; }
    void SetSimpleScrollbar(bool value);
    int DataCount() const { return int(fDataList.size()); }
    TMkHintCompoDataItem* Data(int i) const { return fDataList.at(size_t(i)).get(); }
    TMkCDCListView* Descriptor(int i) const { return static_cast<TMkCDCListView*>(Data(i)->compoData()); }

    TMkScroll::TAggregateEvent onAggregate;
    TGetTextEvent onGetText;
    TGetTextColorEvent onGetTextColor;
    TGetTextColumnEvent onGetTextColumn;
    TNotifyEvent onSelectedRecChanged;
    TMarkerChangedEvent onMarkerChanged;
    TGetListViewHintTextEvent onGetHintText;
    TGetCellIconEvent onGetCellIcon;
    TColumnRightClickEvent onColumnRightClick;
    // The list's own hint texts take part in the cell hints.
    bool ShowHint = false;

    // Design time: a column with its descriptor (the form resource of a list).
    void AddColumn(const QString& caption, int width, TAlignment alignment, const QString& propName,
                   TMkDataSource* ds, const QString& formatStr = QString());
    // After the columns are set: dummy column, descriptors connected, window created.
    void Loaded();
    TMkDataSource* GetDataSource();
    void FixupColumns();
    void FixupOrigColumns();
    void ReconnectDataLinks();

    int InsertColumn(int index, const TMkCListViewColumnDef& col, TMkDataSource* ds);
    int ChangeColumn(int index, const TMkCListViewColumnDef& col);
    void DeleteColumn(int index);
    void GetColumns(TMkCListViewColumns& cols);
    std::vector<TListColumn> ListColumns() const;
    void ClearColumns();
    void ClearAll();
    int ActualColumnCount() const;
    // The extra last column that takes the remaining width (after Loaded).
    bool HasDummyColumn() const { return fHasDummyCol; }
    // Reports a right click on the header at a point in the header's coordinates.
    void HeaderRightClick(const QPoint& headerPt);
    int ActualColumnOf(int originalColumn);

    int GetRow();
    void SetRow(int row);
    int RowAt(const QPoint& globalPt);
    TRecord* GetSelectedRec();

    void BrowseFirst(int8_t keyNo);
    void BrowseLast(int8_t keyNo);
    void ScrollTop();
    void ScrollBottom();
    void ScrollLineUp();
    void ScrollPageUp();
    void ScrollLineDown();
    void ScrollPageDown();
    void AlignList(int8_t keyNo, const TKeyBuffer& key);
    void FindList(int8_t keyNo, const TKeyBuffer& key);
    void UpdateList();
    int FillByKey(int8_t keyNo, const TKeyBuffer& key, TKeyDisplayPos pos);
    void UpdateLine();
    void ClearLines();
    void Scrolled(bool keyChanged);
    void MinMaxHint() { FScrollMinMaxNeedsRefresh = true; }
    void DoSelectedRecChanged(TListItem* item = nullptr);
    // The scroll bar follows the focused row's position in the table.
    void UpdateScrollBarPos();
    TMarkersListView* LMarkers();
    bool HasMarkers() const { return bool(fMarkers); }
    void DoMarkerChanged(TRecord* rec, bool select);

    int GetScWidth() const;
    int GetAllColWidth() const;
    int GetAllColWidthInt(int i) const;
    int GetDummyColWidth() const;
    void SetDummyColWidth(int w);
    bool AdjustToSize(bool& overFlowed, int colIndex, int newColWidth, int newWidth, int newHeight, bool sizeFinished);
    void AdjustToMaxRows(bool overflowed);
    void AdjustScrollbarPos(bool overflowed, int width = -1, int height = -1);
    void AdjustScrollbarMinMax();
    void DoScroll(int scrollCode, int& scrollPos);

    TMkScroll* Scroll() { return fScroll.get(); }
    QScrollBar* ScrollBar() const { return fScrollbar; }
    // The position block the rows are read through (its key number is the list's order).
    TMkPB* ListPB();
    // The text colour a cell is painted with (marks, onGetTextColor), for painting and tests.
    bool CellStyle(int row, int col, bool focused, QColor& color, bool& bold, bool& italic);
    // Binds the rows to the data source (none: unbinds, so that a changed record class is
    // taken up by the next binding).
    void AttachWindow(TMkDataSource* ds);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    template <class F>
    void InUpdate(F f);
    void HeaderSectionResized(int logical, int oldSize, int newSize);
    void ScrollBarAction(int action);
    void MoveWindow(bool (TMkScroll::*move)());
    int ScrollBarPosFor(int rowIndex);

    bool fDropAcceptFiles = false;
    bool fMarkingActive = true;
    std::unique_ptr<TMarkersListView> fMarkers;
    std::vector<std::unique_ptr<TMkHintCompoDataItem>> fDataList;
    int fCurrDSNr = 0;
    std::unique_ptr<TMkScroll> fScroll;
    bool fHasDummyCol = false;
    int FDelayCount = 0;
    QScrollBar* fScrollbar = nullptr;
    bool fBlockScroll = false;
    bool FScrollMinMaxNeedsRefresh = true;
    bool FSimpleScrollbar = false;
    int FWheelRemainder = 0;
    bool fAdjusting = false;
    bool fScrollPosPending = false;
    std::unique_ptr<TRecord> fPBRec;
    QPointer<TMkDataSource> fPBSource;
};
