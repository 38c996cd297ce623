#include "base/controls/CCtrlsLists.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace {

QFont StyledFont(QFont f, uint8_t bits)
{
    TFontStyles s;
    s.Bits = bits;
    f.setBold(s.Contains(fsBold));
    f.setItalic(s.Contains(fsItalic));
    f.setUnderline(s.Contains(fsUnderline));
    f.setStrikeOut(s.Contains(fsStrikeOut));
    return f;
}

// Cells of the grid drawn by the grid itself while its default drawing is off.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TCStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) { }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_grid->DefaultDrawing()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        m_grid->DrawCell(*p, index.column(), index.row(), option.rect, option.state & QStyle::State_HasFocus);
        p->restore();
    }

private:
    TCStringGrid* m_grid;
};

// The tree's cells go through the tree's paint step.
class TTreeDelegate : public QStyledItemDelegate {
public:
    explicit TTreeDelegate(TCVirtualStringTree* tree) : QStyledItemDelegate(tree), m_tree(tree) { }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_tree->DoPaintNode(p, option, index);
    }
    void BasePaint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyledItemDelegate::paint(p, option, index);
    }

private:
    TCVirtualStringTree* m_tree;
};

} // namespace

// ---------------------------------------------------------------- TCustomImageList

int TCustomImageList::Add(const QPixmap& image)
{
    m_images.push_back(image.scaled(m_width, m_height));
    return Count() - 1;
}

void TCustomImageList::Draw(QPainter& p, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        p.drawPixmap(x, y, m_images[size_t(index)]);
}

// ---------------------------------------------------------------- TCustomCListBox

TCustomCListBox::TCustomCListBox(QWidget* parent) : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(true);
    // Keyboard moves into the heading lines end on the first line after them.
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < fHeaderLines && count() > fHeaderLines)
            setCurrentRow(fHeaderLines);
    });
}

void TCustomCListBox::SetItemIndex(int value)
{
    if (value >= 0 && value < fHeaderLines)
        value = fHeaderLines;
    setCurrentRow(value < count() ? value : -1);
}

bool TCustomCListBox::HeaderClick(QMouseEvent* e)
{
    if (fHeaderLines <= 0 || e->button() != Qt::LeftButton)
        return false;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid() || idx.row() >= fHeaderLines)
        return false;
    SetItemIndex(fHeaderLines);
    e->accept();
    return true;
}

void TCustomCListBox::mousePressEvent(QMouseEvent* e)
{
    if (!HeaderClick(e))
        QListWidget::mousePressEvent(e);
}

void TCustomCListBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (!HeaderClick(e))
        QListWidget::mouseReleaseEvent(e);
}

void TCustomCListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!HeaderClick(e))
        QListWidget::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------- TCellSpecification

TCellSpecification::~TCellSpecification() { delete FEditControl.data(); }

void TCellSpecification::Assign(const TCellSpecification* source)
{
    if (source)
        FAlignment = source->FAlignment;
}

TCStringGrid* TCellSpecification::LStringGrid() const { return qobject_cast<TCStringGrid*>(FOwner); }

TCustomEditEx* TCellSpecification::LEditControl()
{
    TCStringGrid* grid = LStringGrid();
    Assert(FEditType != nullptr && grid != nullptr,
           QStringLiteral("TCellSpecification.LEditControl: Zelle ohne Editor"));
    if (!FEditControl) {
        TCustomEditEx* e = FEditType(grid);
        FEditControl = e;
        QFont f = e->font();
        f.setBold(true);
        f.setPointSize(8);
        e->setFont(f);
        e->setEnabled(false);
        e->hide();
        if (auto* over = qobject_cast<TCustomOverEdit*>(e))
            over->TrapSpecialKeys = QStringLiteral("\t\r");
        if (auto* num = qobject_cast<TCustomNumericEdit*>(e))
            num->SetPunctuated(true);
        if (auto* date = qobject_cast<TCustomDateEditEx*>(e))
            date->SetDateOptions(DateOpt(doEmptyDate));
        e->setProperty("qk_cell_col", FCol);
        e->setProperty("qk_cell_row", FRow);
        e->installEventFilter(grid);
    }
    return FEditControl;
}

void TCellSpecification::EditExitEvent()
{
    TCStringGrid* grid = LStringGrid();
    if (fInExit || !FEditControl || !grid)
        return;
    fInExit = true;
    grid->SetCells(FCol, FRow, FEditControl->text());
    if (FEditControl->hasFocus())
        grid->setFocus(Qt::OtherFocusReason);
    FEditControl->setEnabled(false);
    FEditControl->hide();
    fInExit = false;
    if (grid->OnCellEdited)
        grid->OnCellEdited(grid, FCol, FRow);
}

void TCellSpecification::EditKeyDownEvent(int& key, Qt::KeyboardModifiers shift)
{
    TCStringGrid* grid = LStringGrid();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return;
    }
    const int k = key;
    key = 0;
    EditExitEvent();
    if (k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
        grid->setFocus(Qt::OtherFocusReason);
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(grid, &ev);
        return;
    }
    const int step = grid->FCellsPerRow;
    if (k == Qt::Key_Down || k == Qt::Key_Up) {
        int row = grid->Row();
        if (k == Qt::Key_Down && row + step < grid->RowCount())
            row += step;
        else if (k == Qt::Key_Up && row - step >= grid->FixedRows())
            row -= step;
        grid->MoveTo(grid->Col(), row);
        return;
    }
    const bool back = k == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
    auto editable = [grid](int c, int r) {
        const auto it = grid->FCols.find({c, r});
        return it != grid->FCols.end() && it->second->FEditType;
    };
    int c = grid->Col(), r = grid->Row();
    if (!back) {
        for (++c; r < grid->RowCount(); ++r, c = grid->FixedCols())
            for (; c < grid->ColCount(); ++c)
                if (editable(c, r))
                    return grid->MoveTo(c, r);
    } else {
        for (--c; r >= grid->FixedRows(); --r, c = grid->ColCount() - 1)
            for (; c >= grid->FixedCols(); --c)
                if (editable(c, r))
                    return grid->MoveTo(c, r);
    }
    // No further editable cell: the focus leaves the grid, after the key has been handled.
    QPointer<TCStringGrid> g(grid);
    QTimer::singleShot(0, grid, [g, back] {
        if (g && g->window())
            if (QWidget* next = CCtrlsFindNextControl(g, g->window(), !back, true))
                next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    });
}

// ---------------------------------------------------------------- TCStringGrid

TCStringGrid::TCStringGrid(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(5);
    setRowCount(5);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setTabKeyNavigation(false);
    setItemDelegate(new TGridDelegate(this));
    QObject::connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (!fInMove && row >= 0 && col >= 0)
            SelectCell(col, row);
    });
}

TCStringGrid::~TCStringGrid() { FCols.clear(); }

void TCStringGrid::SetFixedCols(int n)
{
    fFixedCols = n;
    viewport()->update();
}

void TCStringGrid::SetFixedRows(int n)
{
    fFixedRows = n;
    viewport()->update();
}

void TCStringGrid::SetDefaultDrawing(bool v)
{
    fDefaultDrawing = v;
    viewport()->update();
}

QString TCStringGrid::Cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TCStringGrid::SetCells(int col, int row, const QString& text)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, col, it);
    }
    it->setText(text);
}

void TCStringGrid::MoveTo(int col, int row)
{
    fInMove = true;
    setCurrentCell(row, col);
    fInMove = false;
    SelectCell(col, row);
}

QColor TCStringGrid::FixedColor() const { return ColorToQColor(clBtnFace); }

TCellSpecification* TCStringGrid::GetCellSpecifications(int col, int row)
{
    auto& slot = FCols[{col, row}];
    if (!slot)
        slot = std::make_unique<TCellSpecification>(this, col, row);
    return slot.get();
}

void TCStringGrid::SetCellSpecifications(int col, int row, const TCellSpecification* info)
{
    GetCellSpecifications(col, row)->Assign(info);
}

bool TCStringGrid::SelectCell(int col, int row)
{
    const auto it = FCols.find({col, row});
    if (it == FCols.end() || !it->second->FEditType)
        return true;
    TCustomEditEx* e = it->second->LEditControl();
    e->setText(Cells(col, row));
    const QRect cell = visualRect(model()->index(row, col));
    const int h = e->sizeHint().height();
    const QPoint topLeft = viewport()->mapTo(this, QPoint(cell.left(), cell.top() + (cell.height() - h) / 2));
    e->setGeometry(topLeft.x(), topLeft.y(), cell.width(), h);
    e->show();
    e->setEnabled(true);
    e->raise();
    e->setFocus(Qt::OtherFocusReason);
    return true;
}

void TCStringGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, bool focused)
{
    const TCellSpecification* spec = GetCellSpecifications(col, row);
    const bool fixed = col < fFixedCols || row < fFixedRows;
    QColor brush;
    if (fixed)
        brush = FixedColor();
    else
        brush = spec->FBrushColor == clNone ? palette().color(QPalette::Base) : ColorToQColor(spec->FBrushColor);
    p.setFont(StyledFont(font(), spec->FFontStyles));
    p.setPen(spec->FFontColor == clNone ? palette().color(QPalette::Text) : ColorToQColor(spec->FFontColor));
    p.fillRect(rect, brush);
    const QString text = Cells(col, row);
    QRect tr = rect.adjusted(4, 0, -4, 0);
    Qt::Alignment h = spec->FAlignment & Qt::AlignHorizontal_Mask;
    if (!(h & (Qt::AlignRight | Qt::AlignHCenter)))
        h = Qt::AlignLeft;
    if (h & Qt::AlignHCenter)
        tr = rect;
    p.drawText(tr, int(h | Qt::AlignVCenter | Qt::TextSingleLine), text);
    if ((row - fFixedRows + 1) % FCellsPerRow == 0) {
        p.setPen(brush == FixedColor() ? QColor(Qt::black) : ColorToQColor(clBtnFace));
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (focused) {
        p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TCStringGrid::wheelEvent(QWheelEvent* e)
{
    const int steps = std::max(1, std::abs(e->angleDelta().y()) / 120);
    for (int i = 0; i < steps; ++i)
        verticalScrollBar()->triggerAction(e->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                                    : QAbstractSlider::SliderSingleStepSub);
    e->accept();
}

bool TCStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* e = qobject_cast<TCustomEditEx*>(watched);
    if (e && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut)) {
        const auto it = FCols.find({e->property("qk_cell_col").toInt(), e->property("qk_cell_row").toInt()});
        if (it != FCols.end() && it->second->EditControlIfCreated() == e) {
            TCellSpecification* spec = it->second.get();
            if (event->type() == QEvent::FocusOut) {
                if (e->isVisible())
                    spec->EditExitEvent();
                return false;
            }
            auto* ke = static_cast<QKeyEvent*>(event);
            int key = ke->key();
            spec->EditKeyDownEvent(key, ke->modifiers());
            return key == 0;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- TCScrollBox

TCScrollBox::TCScrollBox(QWidget* parent) : QScrollArea(parent)
{
    QObject::connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                     [this](int a) { fLastVAction = SliderActionToScrollCode(a); });
    QObject::connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
                     [this](int a) { fLastHAction = SliderActionToScrollCode(a); });
}

void TCScrollBox::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    if (dx && onWMHScroll) {
        TWMScroll m{fLastHAction, horizontalScrollBar()->value()};
        onWMHScroll(m);
    }
    if (dy && onWMVScroll) {
        TWMScroll m{fLastVAction, verticalScrollBar()->value()};
        onWMVScroll(m);
    }
    fLastHAction = fLastVAction = SB_ENDSCROLL;
}

// ---------------------------------------------------------------- TCVirtualStringTree

TCVirtualStringTree::TCVirtualStringTree(QWidget* parent) : QTreeView(parent)
{
    setItemDelegate(new TTreeDelegate(this));
}

TCVirtualStringTree::~TCVirtualStringTree() = default;

TCustomImageList* TCVirtualStringTree::GetAttributeImages()
{
    if (!FAttributeImages)
        FAttributeImages = std::make_unique<TCustomImageList>();
    return FAttributeImages.get();
}

TCustomImageList* TCVirtualStringTree::DoGetAttributeImageIndices(const QModelIndex& node, int column,
                                                                  std::unique_ptr<TIntList>& indices)
{
    indices.reset();
    return OnGetAttributeImageIndices ? OnGetAttributeImageIndices(this, node, column, indices) : nullptr;
}

void TCVirtualStringTree::DoPaintNode(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    auto* delegate = static_cast<TTreeDelegate*>(itemDelegate());
    if (OnDrawNode) {
        TVTPaintInfo info{p, index, index.column(), option.rect, option.rect};
        OnDrawNode(this, info);
    }
    std::unique_ptr<TIntList> indices;
    TCustomImageList* images = DoGetAttributeImageIndices(index, index.column(), indices);
    if (!indices || !images) {
        delegate->BasePaint(p, option, index);
        return;
    }
    const QRect r = option.rect.adjusted(1, 0, 0, 0);
    const int top = r.top() + (r.height() - images->Height()) / 2;
    for (int i = 0; i < indices->Count(); ++i)
        images->Draw(*p, r.left() + i * (images->Width() + 1), top, indices->Get(i));
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + indices->Count() * (images->Width() + 1));
    delegate->BasePaint(p, shifted, index);
}

void TCVirtualStringTree::ResetNode(const QModelIndex& node)
{
    QAbstractItemModel* m = model();
    const QModelIndex n = node.siblingAtColumn(0);
    if (m && n.isValid() && m->rowCount(n) > 0)
        m->removeRows(0, m->rowCount(n), n);
    viewport()->update();
}

int TCVirtualStringTree::ComputeNodeHeight(QPainter* canvas, const QModelIndex& node, int column, const QString& s)
{
    Q_UNUSED(node);
    const QFontMetrics fm = canvas ? canvas->fontMetrics() : fontMetrics();
    const int width = std::max(1, columnWidth(column) - 4);
    const QRect r = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, s);
    return std::max(r.height(), fm.height()) + 4;
}

void TCVirtualStringTree::startDrag(Qt::DropActions supportedActions)
{
    fDragActions = supportedActions;
    DoDragging(viewport()->mapFromGlobal(QCursor::pos()));
}

void TCVirtualStringTree::DoDragging(const QPoint& p)
{
    Q_UNUSED(p);
    QTreeView::startDrag(fDragActions);
}

TCVirtualStringTree::TDropMode TCVirtualStringTree::DetermineDropMode(const QPoint& p, const QModelIndex& hitNode,
                                                                      const QRect& nodeRect)
{
    if (!hitNode.isValid() || nodeRect.height() <= 0)
        return dmNowhere;
    const int y = p.y() - nodeRect.top();
    if (y < nodeRect.height() / 4)
        return dmAbove;
    if (y >= nodeRect.height() - nodeRect.height() / 4)
        return dmBelow;
    return dmOnNode;
}

void TCVirtualStringTree::dragMoveEvent(QDragMoveEvent* e)
{
    QTreeView::dragMoveEvent(e);
    const QPoint p = e->position().toPoint();
    const QModelIndex hit = indexAt(p);
    fLastDropMode = DetermineDropMode(p, hit, hit.isValid() ? visualRect(hit) : QRect());
}
