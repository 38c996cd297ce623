/*
 * Mirrors a menu bar as a window of tab pages with trees, and controls when that window exists.
 * TRegie waits for the owner's first activation through an event filter, then ActivateRegie
 * creates a TfmRegie, centres it and has it build its pages. Tree nodes hold guarded pointers to
 * the menu's own actions, and RunNode triggers these through the event queue. The pages are a
 * snapshot, so a changed menu shows up only after RefreshMenu or SetMirrorMenu. Closing the window
 * clears TRegie's guarded pointer, after which a new one can be opened.
 */
#include "base/dialogs/FRegie.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The node text of a menu caption: no accelerator marks, cut before a last "...".
QString RegieNodeText(QString caption)
{
    // "&Drucken..." becomes "Drucken". The cut is made at the last "...", and anything after it is
    // dropped as well.
    caption.remove(u'&');
    const int dots = int(caption.lastIndexOf(QStringLiteral("...")));
    if (dots >= 0)
        caption.truncate(dots);
    return caption;
}

// Judged while the trees are built: an entry that is disabled or hidden at that moment gets no
// node until the menu is mirrored again.
bool RegieSkipped(const QAction* a)
{
    return a->isSeparator() || !a->isVisible() || !a->isEnabled() || a->text() == QStringLiteral("-");
}

} // namespace

// ---------------------------------------------------------------- window

TfmRegie::TfmRegie(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmRegie"));
    SetCaption(QStringLiteral("Regie"));
    SetClientSize(QSize(628, 333));
    auto* layout = new QVBoxLayout(this);
    // The page control keeps a margin of 6 pixels on each side whatever the size.
    layout->setContentsMargins(6, 6, 6, 6);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    pcMain->setFont(f);
    layout->addWidget(pcMain);
}

QTreeWidget* TfmRegie::TreeOfPage(int index) const { return qobject_cast<QTreeWidget*>(pcMain->widget(index)); }

// Drops the old pages and builds one per usable menu-bar entry. A null menu bar just leaves the
// window without pages.
void TfmRegie::MirrorMenu(QMenuBar* aMainMenu)
{
    // The node belongs to one of the trees deleted below, so the pointer must not outlive them.
    fSelectedNode = nullptr;
    // Counting down keeps the remaining indexes valid. removeTab only detaches a page, hence the
    // separate delete.
    for (int i = pcMain->count() - 1; i >= 0; --i) {
        QWidget* page = pcMain->widget(i);
        pcMain->removeTab(i);
        delete page;
    }
    if (!aMainMenu)
        return;
    bool firstHasPage = false;
    const QList<QAction*> entries = aMainMenu->actions();
    for (int i = 0; i < entries.size(); ++i) {
        QAction* entry = entries[i];
        // A negative "tag" property keeps an entry out of the window; an entry without the
        // property reads as 0 and is taken.
        if (entry->property("tag").toInt() < 0 || RegieSkipped(entry))
            continue;
        auto* tree = new QTreeWidget;
        tree->setObjectName(QStringLiteral("tvSheet%1").arg(pcMain->count()));
        tree->setHeaderHidden(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setExpandsOnDoubleClick(true);
        // The context menu is wired only if it is known by now, so SetTreeMenu has to come before
        // MirrorMenu. The second test inside the handler covers a menu destroyed since.
        if (fTreeMenu) {
            tree->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& p) {
                if (fTreeMenu)
                    fTreeMenu->popup(tree->viewport()->mapToGlobal(p));
            });
        }
        // The tree expands a node on double click by itself. Passing false keeps RunNode from
        // toggling it a second time and so undoing that.
        ConnectGuarded(tree, &QTreeWidget::itemDoubleClicked, [this, tree] { RunNode(tree->currentItem(), false); });
        // All trees share this one field, so it holds the node that last became current on
        // whichever page.
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* current) { fSelectedNode = current; });
        if (entry->menu())
            FillTree(nullptr, tree, entry->menu());
        if (tree->topLevelItemCount() > 0)
            tree->scrollToItem(tree->topLevelItem(0));
        // The caption keeps its "&" here, unlike the node texts, because the tab bar uses it for
        // the page's keyboard shortcut.
        pcMain->addTab(tree, entry->text());
        if (i == 0)
            firstHasPage = true;
    }
    if (firstHasPage)
        pcMain->setCurrentIndex(0);
    SetActiveControl(pcMain->tabBar());
}

// Calls itself for submenus, so the tree nests as deep as the menu does. A null parent puts the
// nodes at the top level.
void TfmRegie::FillTree(QTreeWidgetItem* parent, QTreeWidget* tree, QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (RegieSkipped(a))
            continue;
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, RegieNodeText(a->text()));
        node->setData(0, RegieActionRole, QVariant::fromValue(QPointer<QAction>(a)));
        if (a->menu())
            FillTree(node, tree, a->menu());
    }
}

// Nodes with children never trigger anything; they only open or close, and only if toggle is set.
void TfmRegie::RunNode(QTreeWidgetItem* node, bool toggle)
{
    if (!node)
        return;
    if (node->childCount() > 0) {
        if (toggle)
            node->setExpanded(!node->isExpanded());
        return;
    }
    const QPointer<QAction> action = node->data(0, RegieActionRole).value<QPointer<QAction>>();
    // Posted, as the menu would: the command runs after this key or click has been handled.
    if (action)
        QMetaObject::invokeMethod(action, [action] {
            // Tested again on delivery, since the action may have been disabled or destroyed after
            // it was posted.
            if (action && action->isEnabled())
                action->trigger();
        }, Qt::QueuedConnection);
}

// Escape closes, Enter runs or toggles the current node, and Down and Up move between the tab bar
// and the tree. A true result marks the key as handled; other keys go to the base class.
bool TfmRegie::FormShortCut(QKeyEvent* key)
{
    // The keypad flag is ignored so that Enter on the numeric keypad counts as an unmodified key.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    auto* tree = qobject_cast<QTreeWidget*>(focusWidget());
    if (key->key() == Qt::Key_Escape && plain) {
        Close();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
        if (tree)
            RunNode(tree->currentItem(), true);
        return true;
    }
    if (key->key() == Qt::Key_Down && plain && focusWidget() == pcMain->tabBar()) {
        if (QTreeWidget* t = TreeOfPage(pcMain->currentIndex())) {
            t->setFocus(Qt::TabFocusReason);
            if (!t->currentItem() && t->topLevelItemCount() > 0)
                t->setCurrentItem(t->topLevelItem(0));
        }
        return true;
    }
    // Only Up on the first node leaves the tree; elsewhere it moves within the tree as usual. In
    // an empty tree both sides are null, so Up leads back to the tabs there too.
    if (key->key() == Qt::Key_Up && plain && tree && tree->currentItem() == tree->topLevelItem(0)) {
        pcMain->tabBar()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return TFormBase::FormShortCut(key);
}

void TfmRegie::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    // Closing frees the window instead of hiding it, which is what resets fFormRegie in TRegie.
    action = caFree;
}

void TfmRegie::FormActivate()
{
    TFormBase::FormActivate();
    if (WindowState() == wsMinimized)
        SetWindowState(wsNormal);
}

// ---------------------------------------------------------------- component

TRegie::TRegie(QWidget* owner) : QObject(owner), fOwner(owner) { setObjectName(QStringLiteral("Regie")); }

TRegie::~TRegie()
{
    if (fHooked && fOwner)
        fOwner->removeEventFilter(this);
    DeactivateRegie();
}

// Installs the filter that waits for the owner's first activation. From here on SetActive opens or
// closes the window at once; before, it only records the value.
void TRegie::Loaded()
{
    if (fActive && !fFormRegie && fOwner && !fHooked) {
        fOwner->installEventFilter(this);
        fHooked = true;
    }
    fOwnerActive = true;
}

bool TRegie::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fOwner && fHooked && event->type() == QEvent::WindowActivate) {
        // The filter works once. ActivateRegie checks the state again when it runs, so a
        // SetActive(false) in between still prevents the window.
        fOwner->removeEventFilter(this);
        fHooked = false;
        // Once the owner's own activation has run.
        QMetaObject::invokeMethod(this, [this] { ActivateRegie(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TRegie::SetActive(bool value)
{
    if (value == fActive)
        return;
    fActive = value;
    if (!fOwnerActive)
        return;
    if (value)
        ActivateRegie();
    else
        DeactivateRegie();
}

void TRegie::SetMirrorMenu(QMenuBar* menu)
{
    if (menu == fMirrorMenu)
        return;
    // Without this, the destruction of a former menu bar would still clear the new one and close
    // its window.
    disconnect(fMenuGone);
    fMirrorMenu = menu;
    if (menu)
        fMenuGone = connect(menu, &QObject::destroyed, this, [this] {
            fMirrorMenu = nullptr;
            DeactivateRegie();
        });
    if (fOwnerActive && fFormRegie)
        fFormRegie->MirrorMenu(menu);
}

void TRegie::RefreshMenu()
{
    if (fFormRegie)
        fFormRegie->MirrorMenu(fMirrorMenu);
}

void TRegie::ActivateRegie()
{
    // Makes repeated calls harmless: an open window is kept, and without a menu or while inactive
    // none is created.
    if (fFormRegie || !fMirrorMenu || !fActive)
        return;
    auto* form = new TfmRegie(fOwner);
    TFormBase::Construct(form);
    fFormRegie = form;
    if (!fCaption.isEmpty())
        form->SetCaption(fCaption);
    auto* ownerForm = qobject_cast<TFormBase*>(fOwner);
    QSize inner = fOwner ? fOwner->size() : QSize();
    if (ownerForm)
        inner = QSize(ownerForm->GetClientWidthEx(), ownerForm->GetClientHeightEx());
    else if (fOwner)
        inner = fOwner->contentsRect().size();
    // Done before measuring, because the size and position below are those of the frame widget.
    if (ownerForm && ownerForm->MdiClient())
        form->MakeMDIChild();
    const QSize size = form->FrameWidget()->size();
    // An inner area of 1000 x 700 and a frame of 628 x 333 give (186, 183). If the owner is
    // smaller than the window, the offsets turn negative and the window overlaps it evenly.
    QPoint topLeft((inner.width() - size.width()) / 2, (inner.height() - size.height()) / 2);
    // A window of its own is placed over the owner; an MDI child inside its client area.
    if (!form->FrameWidget()->parentWidget() || form->FrameWidget()->isWindow())
        topLeft = (fOwner ? fOwner->mapToGlobal(QPoint(0, 0)) : QPoint()) + topLeft;
    form->FrameWidget()->move(topLeft);
    // Has to precede MirrorMenu, which connects the context menu while it creates the trees.
    form->SetTreeMenu(fTreeMenu);
    form->MirrorMenu(fMirrorMenu);
    form->Show();
}

void TRegie::DeactivateRegie()
{
    if (fFormRegie)
        delete fFormRegie.data();
}
