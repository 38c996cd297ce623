/*
 * Keeps a tree of rows in step with an ordered collection that subclasses reach through
 * EntryCount, FillRow and MoveEntry. A row's number is its entry's index, and the closing row sits
 * at EntryCount(). Buttons, menu commands, shortcuts and double clicks end in DoChange, DoNew,
 * DoDelete or MoveTo, while SelectionChanged recomputes which commands are enabled. A drag runs
 * through eventFilter: DragEnter stores the source in FDraggedItem, DragMove sets fScrollDir for
 * the timer, and Drop calls MoveTo.
 */
#include "base/dialogs/FListDialogB.h"

#include <QtCore/QTimer>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace {
const QString kClosingRow = QStringLiteral("      (...)");
}

TfmListDialogB::TfmListDialogB(QWidget* owner) : TFormBaseBrowse(owner)
{
    lvList = new QTreeWidget(this);
    lvList->setRootIsDecorated(false);
    lvList->setUniformRowHeights(true);
    lvList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvList->setDragEnabled(true);
    lvList->setAcceptDrops(true);
    lvList->viewport()->setAcceptDrops(true);
    lvList->setDragDropMode(QAbstractItemView::DragDrop);
    lvList->setDefaultDropAction(Qt::MoveAction);
    // Drag events of an item view arrive at its viewport, so the filter sits there; events it
    // consumes never reach the tree's own drop code, which would move rows without touching the
    // collection.
    lvList->viewport()->installEventFilter(this);

    btnAendern = new QPushButton(QStringLiteral("&Ändern..."), this);
    btnAendern->setObjectName(QStringLiteral("btnAendern"));
    btnAendern->setDefault(true);
    btnNeu = new QPushButton(QStringLiteral("&Neu..."), this);
    btnNeu->setObjectName(QStringLiteral("btnNeu"));
    btnLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    btnLoeschen->setObjectName(QStringLiteral("btnLoeschen"));
    btnSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    sbUp = new QToolButton(this);
    sbUp->setObjectName(QStringLiteral("sbUp"));
    sbUp->setArrowType(Qt::UpArrow);
    sbUp->setEnabled(false);
    sbDown = new QToolButton(this);
    sbDown->setObjectName(QStringLiteral("sbDown"));
    sbDown->setArrowType(Qt::DownArrow);
    sbDown->setEnabled(false);

    tiScroll = new QTimer(this);
    tiScroll->setObjectName(QStringLiteral("tiScroll"));
    // ScrollTick advances one row per tick, so a drag held at the edge scrolls about five rows a
    // second.
    tiScroll->setInterval(200);
    ConnectGuarded(tiScroll, &QTimer::timeout, [this] { ScrollTick(); });

    auto* l = new QVBoxLayout(this);
    l->addWidget(lvList);
    fBottom = new QHBoxLayout;
    fBottom->addWidget(sbUp);
    fBottom->addWidget(sbDown);
    fBottom->addStretch();
    // A layout of its own, kept as a member, so that a subclass can add buttons between "Neu..."
    // and "Löschen".
    fButtons = new QHBoxLayout;
    fButtons->addWidget(btnAendern);
    fButtons->addWidget(btnNeu);
    fBottom->addLayout(fButtons);
    fBottom->addWidget(btnLoeschen);
    fBottom->addWidget(btnSchliessen);
    l->addLayout(fBottom);

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    miAendern = AddCommand(QStringLiteral("miAendern"), QStringLiteral("Ändern..."), QKeySequence(Qt::Key_Return),
                           [this] { ChangeOrNew(); });
    miNeu = AddCommand(QStringLiteral("miNeu"), QStringLiteral("Neu..."), QKeySequence(Qt::Key_Insert), [this] { DoNew(); });
    miLoeschen = AddCommand(QStringLiteral("miLoeschen"), QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete),
                            [this] { DoDelete(); });
    // Kept so that a subclass can pass it to AddCommand as before and place a command at the end
    // of the first group.
    fFirstSeparator = pmList->addSeparator();
    miUp = AddCommand(QStringLiteral("miUp"), QStringLiteral("Nach oben"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                      [this] { MoveSelected(-1); });
    miDown = AddCommand(QStringLiteral("miDown"), QStringLiteral("Nach unten"), QKeySequence(Qt::CTRL | Qt::Key_Down),
                        [this] { MoveSelected(1); });
    pmList->addSeparator();
    miSchliessen = AddCommand(QStringLiteral("miSchliessen"), QStringLiteral("Schließen"),
                              QKeySequence(Qt::Key_Escape), [this] { SetModalResult(mrOk); });
    lvList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lvList, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& p) { pmList->popup(lvList->viewport()->mapToGlobal(p)); });

    ConnectGuarded(btnAendern, &QPushButton::clicked, [this] {
        if (btnAendern->isEnabled())
            DoChange();
        lvList->setFocus();
    });
    ConnectGuarded(btnNeu, &QPushButton::clicked, [this] {
        DoNew();
        lvList->setFocus();
    });
    ConnectGuarded(btnLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    ConnectGuarded(btnSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(sbUp, &QToolButton::clicked, [this] { MoveSelected(-1); });
    ConnectGuarded(sbDown, &QToolButton::clicked, [this] { MoveSelected(1); });
    ConnectGuarded(lvList, &QTreeWidget::itemDoubleClicked, [this] { ChangeOrNew(); });
    ConnectGuarded(lvList, &QTreeWidget::currentItemChanged, [this] { SelectionChanged(); });
}

// Puts the action into the pop-up menu in front of before, or at the end when before is null. The
// action is added to the form as well, because the shortcut has to work while the menu is closed;
// the shortcut context limits it to focus within the form.
QAction* TfmListDialogB::AddCommand(const QString& name, const QString& caption, const QKeySequence& key,
                                    const std::function<void()>& handler, QAction* before)
{
    auto* a = new QAction(caption, pmList);
    pmList->insertAction(before, a);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    ConnectGuarded(a, &QAction::triggered, handler);
    return a;
}

void TfmListDialogB::FormShow()
{
    TFormBaseBrowse::FormShow();
    RefreshData();
    // EntryCount() is the number of the closing row, so the form opens on that row; with an empty
    // collection it is row 0.
    SelectRow(EntryCount());
    lvList->scrollToItem(lvList->currentItem());
    SetActiveControl(lvList);
}

void TfmListDialogB::RefreshData()
{
    // Read before clear(), which drops the current item. Afterwards the same row number is
    // selected again, limited to the closing row: a remembered row 5 with 3 entries left becomes
    // row 3. A list without a selection stays without one.
    const int keep = SelectedRow();
    lvList->setUpdatesEnabled(false);
    lvList->clear();
    for (int i = 0; i < EntryCount(); ++i) {
        auto* row = new QTreeWidgetItem(lvList);
        row->setFlags(row->flags() | Qt::ItemIsDragEnabled);
        FillRow(row, i);
    }
    auto* closing = new QTreeWidgetItem(lvList);
    closing->setText(0, kClosingRow);
    // The closing row has no entry to move, so it cannot be dragged; it still works as a drop
    // target.
    closing->setFlags(closing->flags() & ~Qt::ItemIsDragEnabled);
    lvList->setUpdatesEnabled(true);
    if (keep >= 0)
        SelectRow(std::min(keep, EntryCount()));
}

void TfmListDialogB::RefreshRow(int index)
{
    // Skips the closing row, which has a tree item but no entry that FillRow could read.
    if (QTreeWidgetItem* row = lvList->topLevelItem(index); row && index < EntryCount())
        FillRow(row, index);
}

int TfmListDialogB::SelectedRow() const
{
    QTreeWidgetItem* item = lvList->currentItem();
    return item ? lvList->indexOfTopLevelItem(item) : -1;
}

int TfmListDialogB::SelectedIndex() const
{
    const int row = SelectedRow();
    // With 3 entries, rows 0 to 2 return their own number and row 3, the closing row, returns -1.
    return row >= 0 && row < EntryCount() ? row : -1;
}

void TfmListDialogB::SelectRow(int row)
{
    if (QTreeWidgetItem* item = lvList->topLevelItem(row)) {
        lvList->setCurrentItem(item);
        item->setSelected(true);
    }
    // Called explicitly because currentItemChanged is not emitted when the row is already current,
    // although the entries behind it may have changed, for instance after a deletion.
    SelectionChanged();
}

void TfmListDialogB::SelectionChanged()
{
    const int index = SelectedIndex();
    const bool entry = index >= 0;
    btnAendern->setEnabled(entry);
    btnLoeschen->setEnabled(entry);
    miLoeschen->setEnabled(entry);
    // Moving needs a neighbour that is an entry: of 3 entries, the first can only go down and the
    // last only up, since the closing row does not count.
    const bool up = entry && index > 0;
    const bool down = entry && index < EntryCount() - 1;
    sbUp->setEnabled(up);
    sbDown->setEnabled(down);
    if (miUp) {
        miUp->setEnabled(up);
        miDown->setEnabled(down);
    }
}

void TfmListDialogB::ChangeOrNew()
{
    // Without a selection SelectedRow() is -1, which never equals EntryCount(); the disabled
    // change button then keeps DoChange from running.
    if (SelectedRow() == EntryCount())
        DoNew();
    else if (btnAendern->isEnabled())
        DoChange();
    lvList->setFocus();
}

void TfmListDialogB::MoveSelected(int offset)
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // The target may lie outside the list; MoveTo clamps it. Entry 0 moved by -1 becomes target 0,
    // equals its source and nothing happens.
    MoveTo(index, index + offset);
}

void TfmListDialogB::MoveTo(int from, int to)
{
    const int last = EntryCount() - 1;
    // With 4 entries, a drop on the closing row gives 4 and is reduced to 3, the last entry.
    to = std::clamp(to, 0, last);
    if (from < 0 || from > last || from == to)
        return;
    // The collection moves first, because FillRow then reads the entry at its new index. The
    // target counts as the position after removal, in the collection and in the tree alike: moving
    // A in A B C D from 0 to 2 gives B C A D. A MoveEntry that counted differently would put rows
    // and entries out of step.
    MoveEntry(from, to);
    QTreeWidgetItem* row = lvList->takeTopLevelItem(from);
    FillRow(row, to);
    lvList->insertTopLevelItem(to, row);
    SelectRow(to);
}

bool TfmListDialogB::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lvList->viewport())
        return TFormBaseBrowse::eventFilter(watched, event);
    switch (event->type()) {
    // The dragged entry is taken from the selection. A drag from another widget, or one without a
    // selected entry, yields -1 and is refused.
    case QEvent::DragEnter:
        FDraggedItem = event->type() == QEvent::DragEnter && static_cast<QDropEvent*>(event)->source() == lvList
                           ? SelectedIndex()
                           : -1;
        if (FDraggedItem < 0) {
            event->ignore();
            return true;
        }
        static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
        return true;
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        QTreeWidgetItem* over = lvList->itemAt(e->position().toPoint());
        if (FDraggedItem < 0 || !over) {
            e->ignore();
            return true;
        }
        // The current row follows the mouse to show the target, which is why the source has to be
        // remembered separately in FDraggedItem.
        lvList->setCurrentItem(over);
        // over the top or bottom visible row the list scrolls by itself
        const QRect r = lvList->visualItemRect(over);
        // In a viewport 200 pixels high, a row whose top is at 0 or above gives -1, one whose
        // bottom reaches 199 gives 1, and any row in between gives 0 and stops the timer.
        fScrollDir = r.top() <= 0 ? -1 : (r.bottom() >= lvList->viewport()->height() - 1 ? 1 : 0);
        if (fScrollDir && !tiScroll->isActive())
            tiScroll->start();
        else if (!fScrollDir)
            tiScroll->stop();
        e->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        tiScroll->stop();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        tiScroll->stop();
        QTreeWidgetItem* over = lvList->itemAt(e->position().toPoint());
        const int from = FDraggedItem;
        // Cleared before the move, so one drag moves an entry at most once.
        FDraggedItem = -1;
        if (from >= 0 && over)
            TApplication::Instance().Guard(this, [&] { MoveTo(from, lvList->indexOfTopLevelItem(over)); });
        // Reporting a move would make the view that started the drag remove its selected row
        // afterwards; MoveTo has already placed the rows, so the drop ends as ignored.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        return true;
    }
    default:
        return TFormBaseBrowse::eventFilter(watched, event);
    }
}

void TfmListDialogB::ScrollTick()
{
    // Steps on from the current row, which DragMove or the previous tick has set. Past either end
    // there is no item, and the timer stops itself.
    const int row = SelectedRow() + fScrollDir;
    QTreeWidgetItem* next = lvList->topLevelItem(row);
    if (!next || fScrollDir == 0) {
        tiScroll->stop();
        return;
    }
    lvList->scrollToItem(next);
    lvList->setCurrentItem(next);
}
