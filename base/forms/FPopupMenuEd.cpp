/*
 * Shows menu entries or actions as a tree and lets the user change their restriction by clicking.
 * Load of each viewer rebuilds the tree through AddNode, which ties every tree item to the colour
 * field of its info object. The event filter notes the current item at the press and compares it
 * at the release, and NodeClicked then writes the next colour straight into that info object. The
 * info objects must therefore outlive the tree items made for them.
 */
#include "base/forms/FPopupMenuEd.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// A single mark is dropped and the character after it kept, so "&Datei" gives "Datei". A doubled
// mark stands for one real ampersand: "A && B" gives "A & B". A mark at the very end disappears.
QString StripHotkey(const QString& caption)
{
    QString result;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                result += u'&';
            ++i;
            if (i < caption.size() && caption[i] != u'&')
                result += caption[i];
            continue;
        }
        result += caption[i];
    }
    return result;
}

TfmRightsViewer::TfmRightsViewer(QWidget* owner) : TFormBaseDetail(owner)
{
    resize(300, 350);
    tvItems = new QTreeWidget(this);
    tvItems->setObjectName(QStringLiteral("tvItems"));
    tvItems->setHeaderHidden(true);
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = tvItems->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    tvItems->setPalette(pal);
    tvItems->viewport()->installEventFilter(this);
    btSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btSchliessen->setObjectName(QStringLiteral("btSchliessen"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(tvItems);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btSchliessen);
    l->addLayout(row);
    ConnectGuarded(btSchliessen, &QPushButton::clicked, [this] { DoCancel(); });
}

bool TfmRightsViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvItems->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The filter runs before the tree handles the press, so this is still the item
            // selected before the click. A first click on an entry thus only selects it, and the
            // next one changes the colour.
            m_selectedAtPress = tvItems->currentItem();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Null when the button is released over empty space; NodeClicked ignores that.
            QTreeWidgetItem* item = tvItems->itemAt(me->position().toPoint());
            NodeClicked(item, item && item == m_selectedAtPress);
        }
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmRightsViewer::NodeClicked(QTreeWidgetItem* item, bool wasSelected)
{
    if (!item || !wasSelected || !fColors.contains(item))
        return;
    // Points to the colour in the info object itself, so the assignments below change the
    // restriction there and not just the display.
    QColor* c = fColors.value(item);
    // a colour outside the three stays as it is
    if (*c == RestrictionColor(crNone))
        *c = RestrictionColor(crDisabled);
    else if (*c == RestrictionColor(crDisabled))
        *c = RestrictionColor(crHidden);
    else if (*c == RestrictionColor(crHidden))
        *c = RestrictionColor(crNone);
    item->setForeground(0, *c);
    tvItems->viewport()->update();
}

// An item that is not in the hash gives an invalid colour.
QColor TfmRightsViewer::NodeColor(QTreeWidgetItem* item) const
{
    return fColors.contains(item) ? *fColors.value(item) : QColor();
}

// Without a parent the item goes to the top level. The tree owns the item, while color stays the
// property of the caller and must not be null.
QTreeWidgetItem* TfmRightsViewer::AddNode(QTreeWidgetItem* parent, const QString& caption, QColor* color)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvItems);
    item->setText(0, StripHotkey(caption));
    item->setForeground(0, *color);
    fColors.insert(item, color);
    return item;
}

TfmPopupMenuEd::TfmPopupMenuEd(QWidget* owner) : TfmRightsViewer(owner)
{
    setObjectName(QStringLiteral("fmPopupMenuEd"));
    setWindowTitle(QStringLiteral("Menüeinträge"));
}

// Descends depth first; null infos end the recursion, so an entry without a submenu needs no
// special case.
void TfmPopupMenuEd::AddInfos(QTreeWidgetItem* parent, TPopupMenuItemInfos* infos)
{
    for (int i = 0; infos && i < infos->GetCount(); ++i) {
        TPopupMenuItemInfo* info = infos->GetItem(i);
        QTreeWidgetItem* node = AddNode(parent, info->MenuItem() ? info->MenuItem()->text() : QString(), &info->FColor);
        AddInfos(node, info->SubitemInfos());
    }
}

void TfmPopupMenuEd::Load()
{
    tvItems->clear();
    // The keys are the items just deleted by clear, so the hash must be emptied along with the
    // tree.
    fColors.clear();
    AddInfos(nullptr, MenuItemInfos);
    tvItems->expandAll();
}

TfmActionListEd::TfmActionListEd(QWidget* owner) : TfmRightsViewer(owner)
{
    setObjectName(QStringLiteral("fmActionListEd"));
    setWindowTitle(QStringLiteral("Aktionen"));
}

void TfmActionListEd::Load()
{
    tvItems->clear();
    fColors.clear();
    if (ActionInfos) {
        for (auto& info : *ActionInfos)
            AddNode(nullptr, info->Action() ? info->Action()->text() : QString(), &info->FColor);
    }
    tvItems->expandAll();
}
