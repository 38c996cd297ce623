/*
 * Shows a window of a table's records as tree rows and moves that window through the table.
 * TMkScroll reads the records and each column's descriptor writes its value into the cell of the
 * row being filled, so the tree holds about as many items as fit on screen. Keys, wheel and the
 * list's own scroll bar all end in TMkScroll calls, after which surplus items go, the focus row is
 * set again and the bar is adjusted. Resizing recomputes the row count and the width of a trailing
 * dummy column. FixupColumns must have run before records can show, since it creates the window.
 */
#include "base/controls/MkCListView.h"

#include "base/controls/LvHints.h"

#include "base/forms/FBase.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <optional>

// ---------------------------------------------------------------- descriptors

TMkCDCListView::TMkCDCListView(TMkCListView* listView) : TMkCDColumn(listView), fListView(listView) { }

// DataRow counts from 1 and items from 0. Missing items are appended until the row exists, so the
// tree grows as the window fills; without a window the first row is written.
void TMkCDCListView::WriteCell(const QString& text, const QIcon& icon)
{
    const int row = fListView->Scroll() ? fListView->Scroll()->DataRow() : 1;
    while (fListView->ItemCount() < row)
        fListView->addTopLevelItem(new QTreeWidgetItem());
    TListItem* item = fListView->Item(row - 1);
    const int col = fColumn;
    item->setText(col, text);
    // Rows are reused while scrolling: a cell without icon loses the one it had.
    if (!icon.isNull())
        item->setIcon(col, icon);
    else if (item->data(col, Qt::DecorationRole).isValid())
        item->setData(col, Qt::DecorationRole, QVariant());
    // The alignment is kept per item, so it is copied from the header with each write; a changed
    // header alignment reaches the cells when they are next filled.
    if (col < fListView->columnCount())
        item->setTextAlignment(col, fListView->headerItem()->textAlignment(col));
}

// The base class fetches first, then the value's text is offered to the list's event, which may
// replace it before it reaches the cell. A missing value gives an empty cell.
void TMkCDCListView::GetData()
{
    TMkCDColumn::GetData();
    TValue* v = Value();
    QString text = v ? v->GetAsString() : QString();
    TRecord* rec = dataSource() ? dataSource()->GetDataRec() : nullptr;
    // A column the user added has no designed column: the list's own text event knows only those.
    if (fListView->onGetText.Assigned() && fOrigColumn >= 0)
        fListView->onGetText(fListView, rec, fOrigColumn, text);
    WriteCell(text, fListView->onGetCellIcon && rec ? fListView->onGetCellIcon(rec, fOrigColumn) : QIcon());
}

void TMkCDCListView::Clear() { WriteCell(QString()); }

namespace {
// A plain name of a stored field binds the field; anything else is a property path or formula.
void BindName(TMkCompoData* d, const QString& name)
{
    TTable* t = d->dataSource() && d->dataSource()->RecClass() ? d->dataSource()->RecClass()->GetTable() : nullptr;
    if (t) {
        for (int i = 0; i < t->GetFieldCount(); ++i) {
            if (t->GetField(i)->fName == name) {
                d->SetFieldName(name);
                return;
            }
        }
    }
    // Also reached when the data source has no record class yet, because then there is no table to
    // look the name up in.
    d->SetPropName(name);
}
} // namespace

// ---------------------------------------------------------------- markers of a list view

TMarkersListView::TMarkersListView(TMkCListView* listView)
    : TMarkers(listView->GetDataSource() ? listView->GetDataSource()->RecClass() : nullptr), fListView(listView)
{
    if (TMkDataSource* ds = listView->GetDataSource())
        fDictionary = ds->Dictionary();
}

// Without a position block the choice falls back to the record.
int8_t TMarkersListView::DecideKeyNo(TRecord* rec)
{
    // The list's order decides, not the record handed in.
    TMkPB* pb = fListView->ListPB();
    return pb ? TMarkers::DecideKeyNo(pb->Data()) : TMarkers::DecideKeyNo(rec);
}

void TMarkersListView::DoMarkNotify(TRecord* rec, TMarkOp op)
{
    TMarkers::DoMarkNotify(rec, op);
    fListView->DoMarkerChanged(rec, op == moAdd);
}

// A handler on the list is enough to ask for notifications, even if the base class wants none.
bool TMarkersListView::NeedsNotification() { return TMarkers::NeedsNotification() || bool(fListView->onMarkerChanged); }

void TMarkersListView::Clear()
{
    TMarkers::Clear();
    TMkDataSource* ds = fListView ? fListView->GetDataSource() : nullptr;
    // The record class is read again from the present data source, so the emptied set can take
    // records of another class than before.
    fRecordClass = ds ? ds->RecClass() : nullptr;
    fHasList = false;
}

std::unique_ptr<TMarkersEnumerator> TMarkersListView::GetEnumerator()
{
    return std::make_unique<TMarkersListViewEnumerator>(this);
}

// With no marks, a single selected row stands in for the marked set. FIndex goes from -1 to -2 on
// the first call, which returns true; the second call finds -2 and ends the loop.
bool TMarkersListViewEnumerator::MoveNext()
{
    auto* m = static_cast<TMarkersListView*>(FMarkers);
    if (m->GetCount() == 0) {
        if (FIndex == -1 && m->ListView()->selectedItems().size() == 1 && m->ListView()->GetSelectedRec()) {
            FIndex = -2;
            return true;
        }
        return false;
    }
    return TMarkersEnumerator::MoveNext();
}

TRecord* TMarkersListViewEnumerator::GetCurrent()
{
    if (FIndex == -2) {
        TRecord* r = EnumRecord();
        TRecord* sel = static_cast<TMarkersListView*>(FMarkers)->ListView()->GetSelectedRec();
        if (!sel)
            return nullptr;
        // The selected record is copied into the enumerator's own record, so the caller does not
        // work on the record of the visible window.
        r->CopyDataFrom(sel);
        return r;
    }
    return TMarkersEnumerator::GetCurrent();
}

// ---------------------------------------------------------------- painting

namespace {

// Marked rows and the colours of onGetTextColor.
class TMkCListViewDelegate : public QStyledItemDelegate {
public:
    explicit TMkCListViewDelegate(TMkCListView* lv) : QStyledItemDelegate(lv), m_lv(lv) { }

protected:
    // Font flags are joined with the ones already set, so a bold list font stays bold. The colour
    // goes into both text roles; otherwise a selected cell would lose it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QColor color;
        bool bold = false;
        bool italic = false;
        const bool focused = m_lv->currentIndex().row() == index.row();
        if (m_lv->CellStyle(index.row(), index.column(), focused, color, bold, italic)) {
            option->font.setBold(option->font.bold() || bold);
            option->font.setItalic(option->font.italic() || italic);
            if (color.isValid()) {
                option->palette.setColor(QPalette::Text, color);
                option->palette.setColor(QPalette::HighlightedText, color);
            }
        }
    }

    // A plain cell (one line of text, no icon or check box, neither focused nor edited) is drawn
    // as the style draws it, without the style measuring the text anew for each of its rects:
    // that layout was most of a page's painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The work is done on a copy. The fallback below gets the untouched option, because the
        // base class runs initStyleOption itself.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        constexpr auto besondere = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
        if ((opt.features & besondere) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))
            || opt.text.contains(QLatin1Char('\n')) || opt.text.contains(QChar::LineSeparator)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
        if (!opt.text.isEmpty()) {
            // Picks the same colour group a style would: disabled, inactive when the window is not
            // active, else normal. Selected text therefore also dims with the window.
            QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
                cg = QPalette::Inactive;
            painter->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            // This is the text margin the common Qt styles use, so plain cells line up with those
            // drawn by the base class.
            const int rand = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
            const QRect r = opt.rect.adjusted(rand, 0, -rand, 0);
            const QString text = QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, r.width());
            painter->drawText(r, int(QStyle::visualAlignment(opt.direction, opt.displayAlignment)) | Qt::TextSingleLine, text);
        }
        painter->restore();
    }

private:
    TMkCListView* m_lv;
};

} // namespace

// Returns false when the cell has no style of its own, and the caller then ignores the output
// values. A mark takes precedence over onGetTextColor: a marked row is fuchsia, or italic while it
// is the current row, where the highlight already determines the look.
bool TMkCListView::CellStyle(int row, int col, bool focused, QColor& color, bool& bold, bool& italic)
{
    if (!fScroll || row < 0 || row >= fScroll->GetRecordCount())
        return false;
    TRecord* rec = fScroll->GetRecord(row);
    if (fMarkers && fMarkers->GetCount() > 0 && fMarkers->Has(rec)) {
        if (focused)
            italic = true;
        else
            color = ColorToQColor(clFuchsia);
        return true;
    }
    if (!onGetTextColor)
        return false;
    const QColor font = palette().color(QPalette::Text);
    // TColor keeps red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412. The
    // handler starts from the palette's text colour, so leaving c alone means the normal colour.
    TColor c = TColor(font.red() | (font.green() << 8) | (font.blue() << 16));
    bool b = false;
    onGetTextColor(this, rec, col, row, c, b);
    bold = b;
    const QColor background = isOdd(row) ? ListRowColorLight() : ListRowColorDark();
    QColor resolved = ColorToQColor(c);
    // A colour that would vanish on the row's background is replaced.
    if (resolved.rgb() == background.rgb())
        resolved = resolved.rgb() == QColor(Qt::black).rgb() ? ColorToQColor(clBlue) : ColorToQColor(clBlack);
    color = resolved;
    return true;
}

// ---------------------------------------------------------------- construction

TMkCListView::TMkCListView(QWidget* parent) : TCustomCListView(parent)
{
    setItemDelegate(new TMkCListViewDelegate(this));
    // The tree's own vertical bar would measure just the loaded rows. fScrollbar takes its place
    // and shows the position within the table.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColumnCount(0);
    fScrollbar = new QScrollBar(Qt::Vertical, this);
    fScrollbar->setObjectName(QStringLiteral("sbRecords"));
    fScrollbar->setRange(0, 10000);
    fScrollbar->setFocusPolicy(Qt::NoFocus);
    connect(fScrollbar, &QAbstractSlider::actionTriggered, this, &TMkCListView::ScrollBarAction);
    // Dragging moves no records, as ScrollBarAction ignores tracking. The jump happens here on
    // release, and DoScroll then returns the position really reached.
    connect(fScrollbar, &QAbstractSlider::sliderReleased, this, [this] {
        int pos = fScrollbar->sliderPosition();
        DoScroll(SB_THUMBPOSITION, pos);
        fScrollbar->setValue(pos);
    });
    connect(header(), &QHeaderView::sectionResized, this, &TMkCListView::HeaderSectionResized);
    // The header's own menu: a right click there must not open the list's pop-up menu.
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &TMkCListView::HeaderRightClick);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur) {
        if (cur)
            DoSelectedRecChanged(cur);
    });
    FScrollMinMaxNeedsRefresh = true;
}

// The order matters: the markers and descriptors point back to this list, and the window was
// handed the position block of fPBRec, so that record goes last.
TMkCListView::~TMkCListView()
{
    fMarkers.reset();
    fDataList.clear();
    fScroll.reset();
    fPBRec.reset();
}

// Switching marking off discards the existing marks; LMarkers creates a new, empty set when next
// asked.
void TMkCListView::SetMarkingActive(bool value)
{
    fMarkingActive = value;
    if (!value)
        fMarkers.reset();
}

// The simple bar has the positions 0 to 6, which DoScroll translates into page and end moves.
void TMkCListView::SetSimpleScrollbar(bool value)
{
    FSimpleScrollbar = value;
    fScrollbar->setRange(0, value ? 6 : 10000);
}

void TMkCListView::AddColumn(const QString& caption, int width, TAlignment alignment, const QString& propName,
                             TMkDataSource* ds, const QString& formatStr)
{
    TMkCListViewColumnDef def;
    def.Caption = caption;
    def.width = width;
    def.Alignment = alignment;
    def.SPropName(propName);
    def.SFormatStr(formatStr);
    // ActualColumnCount leaves out the dummy column, so the new column lands in front of it.
    InsertColumn(ActualColumnCount(), def, ds);
}

// The dummy column and the window come first. FixupOrigColumns then takes the present order as the
// designed one, so calling it after columns were rearranged would renumber them.
void TMkCListView::Loaded()
{
    FixupColumns();
    FixupOrigColumns();
}

// The window's data source wins. Before there is one, the column named by fCurrDSNr supplies it,
// translated to its displayed place; null means neither is available.
TMkDataSource* TMkCListView::GetDataSource()
{
    if (fScroll && fScroll->DataSource())
        return fScroll->DataSource();
    if (fCurrDSNr >= 0 && fCurrDSNr < DataCount()) {
        const int col = ActualColumnOf(fCurrDSNr);
        if (col >= 0 && col < DataCount())
            return Data(col)->compoData()->dataSource();
    }
    return nullptr;
}

void TMkCListView::FixupColumns()
{
    // The flag keeps a second call from adding another dummy column; ClearColumns resets it
    // together with the columns.
    if (!fHasDummyCol) {
        const int n = columnCount();
        setColumnCount(n + 1);
        headerItem()->setText(n, QString());
        fHasDummyCol = true;
    }
    TMkDataSource* ds = nullptr;
    if (fCurrDSNr >= 0 && fCurrDSNr < DataCount()) {
        // Links that are still missing are made before the data source is asked for, while
        // existing ones stay as they are.
        for (auto& item : fDataList)
            if (!item->compoData()->DataLink())
                item->compoData()->GetDataLink();
        ds = GetDataSource();
    }
    AttachWindow(ds);
}

void TMkCListView::AttachWindow(TMkDataSource* ds)
{
    // The window and its callbacks are created once. Later calls just exchange the data source,
    // and one that brings the same source changes nothing.
    if (!fScroll) {
        fScroll = std::make_unique<TMkScroll>();
        fScroll->onScrolled = [this](bool keyChanged) { Scrolled(keyChanged); };
        fScroll->onShowRow = [this](TRecord* rec, int) {
            if (TMkDataSource* d = fScroll->DataSource())
                d->RefreshWithRec(rec);
        };
        fScroll->onRepaint = [this] { viewport()->update(); };
        fScroll->onAggregate = [this](TRecord* rec, TRecord* next, bool& displayIf) {
            if (onAggregate)
                onAggregate(rec, next, displayIf);
        };
    } else if (fScroll->DataSource() == ds) {
        return;
    }
    // ListPB reads the source from the window, so that is set first. The old record is dropped
    // because it may belong to another class; ListPB then creates one for the new source.
    fScroll->SetDataSource(ds);
    fPBRec.reset();
    fPBSource = ds;
    fScroll->SetPB(ListPB());
}

// Null without a data source or record class. The block belongs to fPBRec, so callers must not
// keep it past a change of data source.
TMkPB* TMkCListView::ListPB()
{
    TMkDataSource* ds = fScroll ? fScroll->DataSource() : nullptr;
    if (!ds || !ds->RecClass())
        return nullptr;
    if (!fPBRec) {
        // Rows are read through a position block of their own, so that scrolling leaves the
        // data source's current record alone.
        fPBRec.reset(ds->RecClass()->Create());
        if (ds->Dictionary())
            fPBRec->SetDictionary(ds->Dictionary());
    }
    TMkPB* pb = fPBRec->GetPB();
    // Set on each call, so a filter changed at the data source takes effect the next time the list
    // uses the block.
    pb->SetFilter(ds->filter() ? ds->filter()->Filter() : nullptr);
    return pb;
}

void TMkCListView::FixupOrigColumns()
{
    for (int i = 0; i < DataCount(); ++i)
        Data(i)->compoData()->fOrigColumn = i;
}

// Each descriptor must already carry its displayed index; the links are then dropped and made
// again.
void TMkCListView::ReconnectDataLinks()
{
    for (int i = 0; i < DataCount(); ++i) {
        Assert(Descriptor(i)->fColumn == i);
        Data(i)->compoData()->ClearDataLink();
        Data(i)->compoData()->GetDataLink();
    }
}

void TMkCListView::HeaderRightClick(const QPoint& headerPt)
{
    const int column = header()->logicalIndexAt(headerPt);
    // A column handler takes precedence: with one set, a right click beside the columns does
    // nothing.
    if (onColumnRightClick) {
        if (column >= 0)
            onColumnRightClick(this, column, header()->mapToGlobal(headerPt));
    } else if (contextMenuPolicy() == Qt::CustomContextMenu) {
        // without a column menu the header belongs to the list's own pop-up menu
        emit customContextMenuRequested(viewport()->mapFromGlobal(header()->mapToGlobal(headerPt)));
    }
}

int TMkCListView::ActualColumnCount() const { return columnCount() - (fHasDummyCol ? 1 : 0); }

// The event maps a displayed column to its designed one, so the reverse is found by trying each.
// If it maps 0 to 2 and 1 to 0, the designed column 0 is found at 1. A column that is not
// displayed gives -1; without a handler both numberings agree.
int TMkCListView::ActualColumnOf(int originalColumn)
{
    if (!onGetTextColumn)
        return originalColumn;
    for (int i = 0; i < ActualColumnCount(); ++i) {
        int c = i;
        onGetTextColumn(c);
        if (c == originalColumn)
            return i;
    }
    return -1;
}

int TMkCListView::InsertColumn(int index, const TMkCListViewColumnDef& col, TMkDataSource* ds)
{
    model()->insertColumns(index, 1);
    if (columnCount() == 0)
        setColumnCount(1);
    headerItem()->setText(index, col.Caption);
    headerItem()->setTextAlignment(index, ToQtAlignment(col.Alignment));
    header()->resizeSection(index, col.width);
    auto descriptor = std::make_unique<TMkCDCListView>(this);
    TMkCDCListView* d = descriptor.get();
    fDataList.insert(fDataList.begin() + index, std::make_unique<TMkHintCompoDataItem>(std::move(descriptor)));
    // Inserting shifts the entries behind it. Each descriptor writes to the column in fColumn, so
    // all are renumbered before anything is bound.
    for (int i = 0; i < DataCount(); ++i)
        Descriptor(i)->fColumn = i;
    d->fOrigColumn = col.OrigColumn;
    try {
        // The data source must be set before the name, because BindName looks through its table to
        // tell a stored field from a property path.
        d->SetDataSource(ds);
        if (!col.LPropName().isEmpty())
            BindName(d, col.LPropName());
        d->SetFormatStr(col.LFormatStr());
    } catch (const EPropInfoError&) {
        // A name or format that cannot be bound leaves the column without a data link, and the
        // caller gets the exception. The column itself stays in the list.
        d->ClearDataLink();
        throw;
    } catch (const EAssertionFailed&) {
        d->ClearDataLink();
        throw;
    }
    return index;
}

// Changes caption, alignment and binding in place; the width in the definition is not applied. An
// index without a descriptor gets just the header changes.
int TMkCListView::ChangeColumn(int index, const TMkCListViewColumnDef& col)
{
    headerItem()->setText(index, col.Caption);
    headerItem()->setTextAlignment(index, ToQtAlignment(col.Alignment));
    if (index < DataCount()) {
        TMkCDCListView* d = Descriptor(index);
        try {
            BindName(d, col.LPropName());
        } catch (const EPropInfoError&) {
            d->ClearDataLink();
            throw;
        }
        d->SetFormatStr(col.LFormatStr());
        d->fOrigColumn = col.OrigColumn;
    }
    return index;
}

void TMkCListView::DeleteColumn(int index)
{
    // The dummy column lies outside this range and so cannot be deleted here.
    Assert(index >= 0 && index < ActualColumnCount());
    const int n = columnCount();
    if (!model()->removeColumns(index, 1)) {
        // the tree widget's model cannot remove a column: the later ones move one place left
        QTreeWidgetItem* head = headerItem();
        // The shift includes the dummy column. With three columns plus dummy (n = 4) and index 1,
        // column 1 takes over 2, column 2 takes over the dummy, and the last place is then cut
        // off.
        for (int c = index; c + 1 < n; ++c) {
            head->setText(c, head->text(c + 1));
            head->setTextAlignment(c, head->textAlignment(c + 1));
            header()->resizeSection(c, header()->sectionSize(c + 1));
            for (int r = 0; r < ItemCount(); ++r) {
                Item(r)->setText(c, Item(r)->text(c + 1));
                Item(r)->setTextAlignment(c, Item(r)->textAlignment(c + 1));
            }
        }
        setColumnCount(n - 1);
    }
    if (index < DataCount())
        fDataList.erase(fDataList.begin() + index);
    // The descriptors behind the gap must follow their columns, or they would write one cell too
    // far to the right.
    for (int i = 0; i < DataCount(); ++i)
        Descriptor(i)->fColumn = i;
}

std::vector<TListColumn> TMkCListView::ListColumns() const
{
    std::vector<TListColumn> cols;
    for (int i = 0; i < ActualColumnCount(); ++i) {
        TListColumn c;
        c.Caption = headerItem()->text(i);
        const Qt::Alignment a = Qt::Alignment(headerItem()->textAlignment(i));
        // Anything neither right-aligned nor centred counts as left, including a header without an
        // alignment.
        c.Alignment = a & Qt::AlignRight ? taRightJustify : a & Qt::AlignHCenter ? taCenter : taLeftJustify;
        c.Width = header()->sectionSize(i);
        c.Index = i;
        cols.push_back(c);
    }
    return cols;
}

void TMkCListView::GetColumns(TMkCListViewColumns& cols)
{
    std::vector<TMkCompoData*> datas;
    for (auto& d : fDataList)
        datas.push_back(d->compoData());
    cols.CopyFrom(ActualColumnCount(), ListColumns(), datas);
}

// The descriptors go along with the items and columns. With the dummy flag reset, new columns can
// be added and FixupColumns appends a fresh dummy behind them.
void TMkCListView::ClearColumns()
{
    fDataList.clear();
    clear();
    setColumnCount(0);
    fHasDummyCol = false;
}

void TMkCListView::ClearAll()
{
    ClearColumns();
    FWheelRemainder = 0;
}

// ---------------------------------------------------------------- rows

template <class F>
void TMkCListView::InUpdate(F f)
{
    // Painting stays off while rows are rewritten, which avoids drawing half-filled windows. The
    // guard switches it on again even if reading throws.
    setUpdatesEnabled(false);
    struct Back {
        TMkCListView* lv;
        ~Back() { lv->setUpdatesEnabled(true); }
    } back {this};
    f();
}

// Counts from 1. This is not a pure query: if no row is current, the first one becomes so. An
// empty list also answers 1, so callers that need a real row check ItemCount first.
int TMkCListView::GetRow()
{
    TListItem* cur = currentItem();
    if (!cur) {
        if (ItemCount() == 0)
            return 1;
        setCurrentItem(Item(0));
        cur = Item(0);
    }
    return ItemIndex(cur) + 1;
}

// Rows count from 1; zero or less trips the assertion, while a row past the end is ignored.
void TMkCListView::SetRow(int row)
{
    Assert(row > 0, QStringLiteral("MkCtrls.TMkCListView.SetRow"));
    if (row <= ItemCount()) {
        setCurrentItem(Item(row - 1));
        Item(row - 1)->setSelected(true);
    }
}

int TMkCListView::RowAt(const QPoint& globalPt)
{
    TListItem* item = itemAt(viewport()->mapFromGlobal(globalPt));
    // Zero means that no row lies under the point.
    return item ? ItemIndex(item) + 1 : 0;
}

// Item and record share the same index. Null comes back when there are no rows or when the current
// item has no record behind it.
TRecord* TMkCListView::GetSelectedRec()
{
    if (!fScroll || ItemCount() == 0)
        return nullptr;
    const int i = GetRow() - 1;
    return i < fScroll->GetRecordCount() ? fScroll->GetRecord(i) : nullptr;
}

// Removes items the window no longer fills. If the focus was on one of them it moves to the last
// remaining row: with 20 items, focus on 18 and 12 records, row 12 becomes current.
void TMkCListView::ClearLines()
{
    const int n = fScroll ? fScroll->GetRecordCount() : 0;
    const int focus = currentItem() ? ItemIndex(currentItem()) + 1 : 0;
    while (ItemCount() > n)
        delete takeTopLevelItem(ItemCount() - 1);
    if (focus > n && n > 0)
        SetRow(n);
}

void TMkCListView::BrowseFirst(int8_t keyNo)
{
    if (!fScroll)
        return;
    InUpdate([&] {
        // The window writes its rows first, then leftovers go, and then the focus can be set on a
        // row that is sure to have a record.
        fScroll->BrowseFirst(keyNo);
        ClearLines();
        if (fScroll->GetRecordCount() > 0)
            SetRow(fScroll->FocusPos());
    });
    AdjustScrollbarMinMax();
}

void TMkCListView::BrowseLast(int8_t keyNo)
{
    if (!fScroll)
        return;
    InUpdate([&] {
        fScroll->BrowseLast(keyNo);
        ClearLines();
        if (fScroll->GetRecordCount() > 0)
            SetRow(fScroll->FocusPos());
    });
    AdjustScrollbarMinMax();
}

void TMkCListView::ScrollTop()
{
    // Stays in the key order the list already uses.
    if (TMkPB* pb = ListPB())
        BrowseFirst(pb->keyNo());
}

void TMkCListView::ScrollBottom()
{
    if (TMkPB* pb = ListPB())
        BrowseLast(pb->keyNo());
}

void TMkCListView::MoveWindow(bool (TMkScroll::*move)())
{
    if (!fScroll)
        return;
    // The user may have moved the current row without the window knowing, so it is told before it
    // moves.
    if (ItemCount() > 0)
        fScroll->SetFocusPos(GetRow());
    InUpdate([&] { ((*fScroll).*move)(); });
    // The focus position may be below 1 after a move, which SetRow would refuse.
    if (fScroll->GetRecordCount() > 0)
        SetRow(std::max(1, fScroll->FocusPos()));
}

void TMkCListView::ScrollLineUp() { MoveWindow(&TMkScroll::LineUp); }
void TMkCListView::ScrollPageUp() { MoveWindow(&TMkScroll::PageUp); }
void TMkCListView::ScrollLineDown() { MoveWindow(&TMkScroll::LineDown); }
void TMkCListView::ScrollPageDown() { MoveWindow(&TMkScroll::PageDown); }

void TMkCListView::AlignList(int8_t keyNo, const TKeyBuffer& key)
{
    if (!fScroll)
        return;
    InUpdate([&] {
        fScroll->AlignList(keyNo, key);
        if (fScroll->GetRecordCount() > 0)
            SetRow(fScroll->FocusPos());
        // Here the surplus items go after the focus is set; when no record was found, this is the
        // step that empties the list.
        ClearLines();
    });
    AdjustScrollbarMinMax();
}

void TMkCListView::FindList(int8_t keyNo, const TKeyBuffer& key)
{
    if (!fScroll)
        return;
    InUpdate([&] {
        fScroll->FindList(keyNo, key);
        if (fScroll->GetRecordCount() > 0)
            SetRow(fScroll->FocusPos());
        ClearLines();
    });
    AdjustScrollbarMinMax();
}

void TMkCListView::UpdateList()
{
    if (!fScroll)
        return;
    InUpdate([&] {
        fScroll->UpdateList(false);
        ClearLines();
    });
    AdjustScrollbarMinMax();
}

// Returns what the window reports, or -1 without a window. Focus and surplus rows are left to the
// caller.
int TMkCListView::FillByKey(int8_t keyNo, const TKeyBuffer& key, TKeyDisplayPos pos)
{
    if (!fScroll)
        return -1;
    int result = -1;
    InUpdate([&] { result = fScroll->FillByKey(keyNo, key, pos, false); });
    AdjustScrollbarMinMax();
    return result;
}

void TMkCListView::UpdateLine()
{
    if (!fScroll || !currentItem())
        return;
    fScroll->UpdateLine(ItemIndex(currentItem()));
}

void TMkCListView::Scrolled(bool keyChanged)
{
    // The selection event fires after each scroll. The bar's range is worked out again just when
    // the key changed or no valid range has been found yet.
    DoSelectedRecChanged(nullptr);
    if (keyChanged || FScrollMinMaxNeedsRefresh)
        AdjustScrollbarMinMax();
}

int TMkCListView::ScrollBarPosFor(int rowIndex)
{
    // The simple bar knows three resting places: 0 on the table's first record, 6 on its last and
    // 3 anywhere between.
    if (FSimpleScrollbar)
        return fScroll->BOF() && rowIndex == 0 ? 0 : fScroll->EOF_() && rowIndex == fScroll->GetRecordCount() - 1 ? 6 : 3;
    return fScroll->GetPercentage(rowIndex);
}

void TMkCListView::DoSelectedRecChanged(TListItem* item)
{
    Q_UNUSED(item);
    // The engine's percentage counts the keys before the row: asked once the user pauses,
    // not at every step of a fast paging.
    if (fScroll && !fScrollPosPending) {
        // The flag folds a burst of changes into one zero-delay timer, which runs once control is
        // back in the event loop. The event below still fires at once for each change.
        fScrollPosPending = true;
        QTimer::singleShot(0, this, [this] { UpdateScrollBarPos(); });
    }
    onSelectedRecChanged(this);
}

void TMkCListView::UpdateScrollBarPos()
{
    // The current row is read now and not when the timer was set, since it may have moved or
    // vanished meanwhile. Signals are blocked so that setting the value has no side effects.
    fScrollPosPending = false;
    TListItem* item = currentItem();
    if (!item || !fScroll)
        return;
    const int i = ItemIndex(item);
    if (i >= 0 && i < fScroll->GetRecordCount()) {
        QSignalBlocker block(fScrollbar);
        fScrollbar->setValue(ScrollBarPosFor(i));
    }
}

TMarkersListView* TMkCListView::LMarkers()
{
    // Created on first use, so a list that never marks carries no marker set.
    if (!fMarkers)
        fMarkers = std::make_unique<TMarkersListView>(this);
    return fMarkers.get();
}

void TMkCListView::DoMarkerChanged(TRecord* rec, bool select)
{
    if (onMarkerChanged)
        onMarkerChanged(this, rec, select);
}

// ---------------------------------------------------------------- scroll bar and sizing

int TMkCListView::GetScWidth() const { return fScrollbar->sizeHint().width(); }

int TMkCListView::GetAllColWidth() const { return GetAllColWidthInt(-1); }

// Sums the real columns, leaving out the one at index skip; -1 matches none, so all are counted.
int TMkCListView::GetAllColWidthInt(int skip) const
{
    int sum = 0;
    for (int i = 0; i < ActualColumnCount(); ++i)
        if (i != skip)
            sum += std::max(0, header()->sectionSize(i));
    return sum;
}

int TMkCListView::GetDummyColWidth() const { return fHasDummyCol ? header()->sectionSize(columnCount() - 1) : 0; }

void TMkCListView::SetDummyColWidth(int w)
{
    if (!fHasDummyCol)
        return;
    // The earlier value is restored instead of false, because resize and show handlers call this
    // with the flag already set. Without the flag, resizing the dummy would start
    // HeaderSectionResized.
    const bool block = fAdjusting;
    fAdjusting = true;
    header()->resizeSection(columnCount() - 1, fScroll && fScroll->DataSource() ? w : 0);
    fAdjusting = block;
}

// Fits the dummy column and the row count to the given size, where a height of -1 means the
// current one. Returns true if the row count was changed right here, and false if nothing changed
// or the reading was postponed. overFlowed tells the caller that a horizontal scroll bar takes up
// space.
bool TMkCListView::AdjustToSize(bool& overFlowed, int colIndex, int newColWidth, int newWidth, int newHeight, bool sizeFinished)
{
    overFlowed = false;
    if (!isVisible() || !fHasDummyCol || colIndex == columnCount() - 1)
        return false;
    if (newHeight == -1) {
        newWidth = width();
        newHeight = height();
    }
    const int border = frameWidth();
    const int colsWidth = newColWidth >= 0 ? GetAllColWidthInt(colIndex) + newColWidth : GetAllColWidth();
    // The free space must hold the vertical bar. With width 300, border 1 and bar 17, columns of
    // 250 leave 48 for the dummy. Columns of 290 leave 8, so the list overflows, the dummy gets 17
    // and the rows lose 17 pixels to the horizontal bar.
    int free = newWidth - colsWidth - 2 * border;
    const int sbw = GetScWidth();
    overFlowed = sbw > free;
    int vAllowance = 0;
    if (overFlowed) {
        free = sbw;
        vAllowance += sbw;
    }
    if (newColWidth < 0 && GetDummyColWidth() != free) {
        // During a drag the dummy may shrink but not grow; it grows once sizing is finished.
        if (sizeFinished || free < GetDummyColWidth())
            SetDummyColWidth(free);
    }
    if (!fScroll || !fScroll->DataSource() || fCurrDSNr < 0 || fCurrDSNr >= std::max(1, DataCount()))
        return false;
    vAllowance += 2 * border + GetHeaderHeight();
    // Only whole rows count: with height 300, border 1, header 20 and row height 18, 278 / 18
    // gives 15 rows.
    const int rows = (newHeight - vAllowance) / std::max(1, GetRowHeight());
    if (rows < 1 || rows == fScroll->MaxRows())
        return false;
    if (ItemCount() < rows && !fScroll->EOF_() && fScroll->GetRecordCount() > 0) {
        // The window must grow and there are records to fill it: read them a moment later,
        // so that a drag in progress does not read at every step.
        if (sizeFinished && newColWidth == -1 && FDelayCount >= 0) {
            // The new size is recorded at once, which makes a repeated call with the same height
            // stop at the comparison above. The counter identifies this request among later ones.
            fScroll->SetFocusPos(std::min(fScroll->FocusPos(), rows));
            fScroll->SetMaxRows(rows);
            ++FDelayCount;
            if (isVisible())
                PostPrivateMessage(this, PM_DELAYEDROWADJUST, FDelayCount, overFlowed);
            else
                AdjustToMaxRows(overFlowed);
        }
        return false;
    }
    // Reached when the window shrinks or no further records lie behind it, so nothing needs
    // reading. The focus is pulled inside the new height before the surplus items are deleted.
    const int focus = std::min(currentItem() ? ItemIndex(currentItem()) + 1 : 1, rows);
    fScroll->SetFocusPos(focus);
    fScroll->SetMaxRows(rows);
    while (ItemCount() > rows)
        delete takeTopLevelItem(ItemCount() - 1);
    if (ItemCount() > 0)
        SetRow(std::min(focus, ItemCount()));
    return true;
}

void TMkCListView::AdjustToMaxRows(bool overflowed)
{
    if (fScroll) {
        const int items = ItemCount();
        // Reads just the missing rows: 10 items and room for 15 scroll by 5. The focus row is
        // noted first and set again afterwards.
        if (items > 0 && items < fScroll->MaxRows() && !fScroll->EOF_()) {
            const int focus = GetRow();
            InUpdate([&] { fScroll->ScrollBy(fScroll->MaxRows() - items, false); });
            SetRow(std::min(focus, ItemCount()));
        } else {
            while (ItemCount() > fScroll->MaxRows())
                delete takeTopLevelItem(ItemCount() - 1);
        }
    }
    AdjustScrollbarPos(overflowed);
}

void TMkCListView::AdjustScrollbarPos(bool overflowed, int w, int h)
{
    if (w == -1 && h == -1) {
        w = width();
        h = height();
    }
    const int border = frameWidth();
    const int sbw = GetScWidth();
    const int top = border + GetHeaderHeight();
    // The bar lies over the dummy column, below the header. With size 300 by 200, border 1, header
    // 20 and bar 17 it starts at x 282, y 21 and is 178 high, or 161 above a horizontal bar.
    fScrollbar->setGeometry(w - sbw - border, top, sbw, h - top - border - (overflowed ? sbw : 0));
    fScrollbar->raise();
}

// Sets range and position of the bar from the engine's percentages. An end that the window touches
// is known from its own rows; the other may need a look at the table, which is costly and
// therefore skipped while the present range still serves.
void TMkCListView::AdjustScrollbarMinMax()
{
    if (!fScroll)
        return;
    QSignalBlocker block(fScrollbar);
    if (FSimpleScrollbar) {
        fScrollbar->setRange(0, 6);
        fScrollbar->setValue(fScroll->BOF() ? 0 : fScroll->EOF_() ? 6 : 3);
        return;
    }
    const int n = fScroll->GetRecordCount();
    if (n == 0) {
        fScrollbar->setRange(0, 1);
        fScrollbar->setValue(0);
        return;
    }
    std::optional<int> minimum, maximum;
    if (fScroll->BOF())
        minimum = fScroll->GetPercentage(0);
    if (fScroll->EOF_())
        maximum = fScroll->GetPercentage(n - 1);
    const int focus = currentItem() ? ItemIndex(currentItem()) : -1;
    int position = focus >= 0 && focus < n ? fScroll->GetPercentage(focus) : fScrollbar->value();
    const bool emptyRange = fScrollbar->minimum() == 0 && fScrollbar->maximum() == 1;
    if (FScrollMinMaxNeedsRefresh || ((!minimum || !maximum) && emptyRange)) {
        // The ends of the table decide the range once; later moves only move the position.
        TMkPB* pb = ListPB();
        if (pb) {
            const int8_t keyNo = pb->keyNo();
            // First and Last move the block that the window reads with, so its key buffer and key
            // number are saved and put back.
            TKeyBuffer saved = pb->keyBuffer();
            if (!minimum) {
                pb->First();
                // No first record under the filter: the bar shows an empty range, and the next
                // call tries again because the refresh flag stays set.
                if (pb->status() != 0) {
                    fScrollbar->setRange(0, 1);
                    fScrollbar->setValue(0);
                    pb->keyBuffer() = saved;
                    return;
                }
                pb->ExtractToKeyBuffer();
                minimum = pb->FindPercentage();
            }
            if (!maximum) {
                pb->Last();
                if (pb->status() != 0) {
                    maximum = 1;
                    position = *minimum;
                } else {
                    pb->ExtractToKeyBuffer();
                    maximum = pb->FindPercentage();
                }
            }
            pb->SetKeyNo(keyNo);
            pb->keyBuffer() = saved;
        }
    }
    if (minimum && maximum) {
        int lo = *minimum, hi = *maximum;
        // QScrollBar needs the smaller end first, and a range of one single value would leave
        // nothing to drag: 40 to 40 becomes 40 to 41.
        if (lo > hi)
            std::swap(lo, hi);
        if (lo == hi)
            ++hi;
        fScrollbar->setRange(lo, hi);
        fScrollbar->setValue(position);
        FScrollMinMaxNeedsRefresh = false;
    }
}

// At this signal the slider position has moved but the value has not. Writing back the position
// DoScroll found makes the bar show the record reached instead of its own step.
void TMkCListView::ScrollBarAction(int action)
{
    const int code = SliderActionToScrollCode(action);
    if (code == SB_THUMBTRACK || code == SB_ENDSCROLL)
        return;
    int pos = fScrollbar->sliderPosition();
    DoScroll(code, pos);
    fScrollbar->setSliderPosition(pos);
}

// scrollPos goes in as the requested position and comes out as that of the current row. The flag
// keeps moves triggered during a scroll from starting another one.
void TMkCListView::DoScroll(int scrollCode, int& scrollPos)
{
    if (fBlockScroll || scrollCode == SB_THUMBTRACK || scrollCode == SB_ENDSCROLL || !fScroll)
        return;
    fBlockScroll = true;
    struct Back {
        bool& b;
        ~Back() { b = false; }
    } back {fBlockScroll};
    if (ItemCount() > 0)
        fScroll->SetFocusPos(GetRow());
    // On the simple bar, releasing at 0 or 6 jumps to an end, 1 or 2 pages up, 4 or 5 pages down,
    // and 3 moves nothing.
    if (FSimpleScrollbar && scrollCode == SB_THUMBPOSITION) {
        if (scrollPos == 0)
            scrollCode = SB_TOP;
        else if (scrollPos == 1 || scrollPos == 2)
            scrollCode = SB_PAGEUP;
        else if (scrollPos == 4 || scrollPos == 5)
            scrollCode = SB_PAGEDOWN;
        else if (scrollPos == 6)
            scrollCode = SB_BOTTOM;
        else
            scrollCode = -1;
    }
    switch (scrollCode) {
    case SB_LINEUP: ScrollLineUp(); break;
    case SB_LINEDOWN: ScrollLineDown(); break;
    case SB_PAGEUP: ScrollPageUp(); break;
    case SB_PAGEDOWN: ScrollPageDown(); break;
    case SB_TOP: ScrollTop(); break;
    case SB_BOTTOM: ScrollBottom(); break;
    case SB_THUMBPOSITION:
        if (fScroll->GetRecordCount() > 0) {
            TMkPB* pb = ListPB();
            // The block is placed by percentage, and the key of the record found there is what the
            // window aligns to. If positioning fails, the rows stay as they are.
            pb->ByPercentage(scrollPos);
            if (pb->status() == 0)
                AlignList(pb->keyNo(), pb->Data()->ExtractToKeyBuffer(pb->keyNo()));
        }
        break;
    default: break;
    }
    const int focus = currentItem() ? ItemIndex(currentItem()) : -1;
    if (focus >= 0 && focus < fScroll->GetRecordCount())
        scrollPos = ScrollBarPosFor(focus);
    if (focusPolicy() != Qt::NoFocus && isVisible())
        setFocus();
    FWheelRemainder = 0;
}

void TMkCListView::HeaderSectionResized(int logical, int oldSize, int newSize)
{
    // Resizing sections from inside the adjustment would call this again, hence the flag. Changes
    // of the dummy are ignored because they result from the adjustment itself.
    if (fAdjusting || !fHasDummyCol || logical == columnCount() - 1 || oldSize == newSize)
        return;
    fAdjusting = true;
    struct Back {
        bool& b;
        ~Back() { b = false; }
    } back {fAdjusting};
    bool over = false;
    AdjustToSize(over, -1, -1, width(), height(), true);
    AdjustScrollbarPos(over);
}

void TMkCListView::resizeEvent(QResizeEvent* e)
{
    TCustomCListView::resizeEvent(e);
    if (fAdjusting)
        return;
    fAdjusting = true;
    bool over = false;
    const bool ok = AdjustToSize(over, -1, -1, width(), height(), true);
    fAdjusting = false;
    // While a postponed row adjustment is pending, the bar is left alone; AdjustToMaxRows places
    // it when the message arrives.
    if (ok || !fScroll || FDelayCount == 0)
        AdjustScrollbarPos(over);
}

void TMkCListView::showEvent(QShowEvent* e)
{
    TCustomCListView::showEvent(e);
    bool over = false;
    fAdjusting = true;
    // AdjustToSize does nothing while the list is hidden, so sizes set before showing are caught
    // up here.
    AdjustToSize(over, -1, -1, width(), height(), true);
    fAdjusting = false;
    AdjustScrollbarPos(over);
    FWheelRemainder = 0;
}

bool TMkCListView::viewportEvent(QEvent* e)
{
    // A cell with a hint of its column or of the list shows it; other cells keep the tip of the
    // list view below.
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        THintInfo info;
        info.HintControl = this;
        info.CursorPos = he->pos();
        QString text;
        bool canShow = true;
        TLvHints().OnShowHint(text, canShow, info);
        if (canShow && !text.isEmpty()) {
            QToolTip::showText(he->globalPos(), text, viewport(), info.CursorRect);
            return true;
        }
    }
    return TCustomCListView::viewportEvent(e);
}

bool TMkCListView::event(QEvent* e)
{
    if (int(e->type()) == PM_DELAYEDROWADJUST) {
        auto* m = static_cast<TPrivateMessage*>(e);
        // Later requests supersede earlier ones.
        if (m->WParam == FDelayCount) {
            FDelayCount = -1;
            AdjustToMaxRows(m->LParam != 0);
            FDelayCount = 0;
        }
        return true;
    }
    return TCustomCListView::event(e);
}

// ---------------------------------------------------------------- keyboard and mouse

void TMkCListView::keyPressEvent(QKeyEvent* e)
{
    if (!fScroll) {
        TCustomCListView::keyPressEvent(e);
        return;
    }
    // Paging depends on the focus row, so the window gets the current one before it sees the key.
    if (ItemCount() > 0)
        fScroll->SetFocusPos(GetRow());
    int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (fMarkingActive) {
        const bool shiftArrow = mods == Qt::ShiftModifier && (key == Qt::Key_Up || key == Qt::Key_Down);
        const bool ctrlEnter = mods == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter);
        if (shiftArrow || ctrlEnter) {
            // The current row is marked before the move. Ctrl+Enter then continues as Down, so
            // repeated presses mark row after row.
            LMarkers()->Mark(GetSelectedRec());
            viewport()->update();
            if (ctrlEnter)
                key = Qt::Key_Down;
        }
    }
    fScroll->KeyDown(key, mods);
    // A key of 0 after KeyDown means the window has dealt with it; what remains is to show its
    // focus row and update the bar.
    if (key == 0) {
        if (fScroll->GetRecordCount() > 0)
            SetRow(std::max(1, fScroll->FocusPos()));
        AdjustScrollbarMinMax();
        e->accept();
        return;
    }
    // A key changed on the way, such as Ctrl+Enter turned into Down, is passed on as a new event
    // without modifiers.
    if (key != e->key()) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        TCustomCListView::keyPressEvent(&down);
        return;
    }
    // Shift+arrows mark; the list itself moves one row as without Shift.
    if (mods == Qt::ShiftModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        QKeyEvent plain(QEvent::KeyPress, key, Qt::NoModifier);
        TCustomCListView::keyPressEvent(&plain);
        return;
    }
    TCustomCListView::keyPressEvent(e);
}

void TMkCListView::mousePressEvent(QMouseEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (e->button() == Qt::LeftButton && fMarkingActive && mods != Qt::NoModifier) {
        // The platform would change the selection; here Ctrl and Shift mark instead.
        if (TListItem* item = itemAt(e->position().toPoint()))
            setCurrentItem(item);
        if (mods & Qt::ControlModifier) {
            LMarkers()->Mark(GetSelectedRec());
        } else if (TRecord* rec = GetSelectedRec()) {
            TMkDataSource* ds = GetDataSource();
            // Shift marks a range up to this record, under the same filter the list shows, so
            // hidden records are not meant to be included.
            LMarkers()->MarkRange(ds && ds->filter() ? ds->filter()->Filter() : nullptr, rec);
        }
        viewport()->update();
        e->accept();
        return;
    }
    TCustomCListView::mousePressEvent(e);
}

void TMkCListView::wheelEvent(QWheelEvent* e)
{
    // Qt reports 120 per notch of an ordinary wheel; finer devices send less, and the rest is
    // carried over. Three events of 50 make 150, which scrolls one row and keeps 30.
    FWheelRemainder += e->angleDelta().y();
    const int rows = FWheelRemainder / 120;
    FWheelRemainder %= 120;
    if (rows != 0 && fScroll && fScroll->GetRecordCount() > 0) {
        const int focus = GetRow();
        // A positive delta means turning away from the user, towards earlier records, hence the
        // minus. The focus stays on the same screen row while the records move beneath it.
        InUpdate([&] { fScroll->ScrollBy(-rows, false); });
        SetRow(std::min(focus, std::max(1, ItemCount())));
        DoSelectedRecChanged();
    }
    e->accept();
}
