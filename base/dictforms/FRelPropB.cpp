/*
 * Shows a property tree that grows as it is opened and lets only relation leaves be chosen. fTree
 * owns the nodes and fNodes maps tree items to them, so FormShow rebuilds both together. Opening
 * an item makes fTree load one more level, for which AddItems then creates the items. Record class
 * and preset have to be set before the form is shown, because FormShow builds the tree from them.
 */
#include "base/dictforms/FRelPropB.h"

#include "base/dictforms/FBaseSimpleB.h"

#include "base/records/SSMkAccRecord.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QVBoxLayout>

TfmRelPropB::TfmRelPropB(QWidget* owner)
    : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("fmRelPropB"));
    setWindowTitle(QStringLiteral("Detaildaten"));
    tvAltMultiRel = new QTreeWidget(this);
    tvAltMultiRel->setObjectName(QStringLiteral("tvAltMultiRel"));
    tvAltMultiRel->setHeaderHidden(true);
    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    sbStatus->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvAltMultiRel);
    layout->addWidget(sbStatus);
    const TChooseCommands commands = AddChooseCommands(this, tvAltMultiRel, [this] { Choose(); });
    pmCommand = commands.menu;
    miAuswaehlen = commands.choose;
    miSchliessen = commands.close;
    resize(300, 350);
    connect(tvAltMultiRel, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        TPropNode* node = fNodes.value(item);
        if (!node || !fTree)
            return;
        // The nodes of this item's children are there already; this loads the level below them, so
        // that children that lead on get their expander.
        fTree->Expand(*node);
        AddItems(*node, item);
    });
}

// Recurses through existing items as well, since new nodes appear two levels below the opened
// item. Item child i stands for node.children[i], which holds because both are only appended to.
void TfmRelPropB::AddItems(TPropNode& node, QTreeWidgetItem* item)
{
    static const QIcon relationIcon = [] {
        QPixmap p(16, 16);
        p.fill(Qt::darkCyan);
        return QIcon(p);
    }();
    // Items exist for the nodes already shown; only what the last expansion added is new.
    for (int i = 0; i < int(node.children.size()); ++i) {
        TPropNode* c = node.children[size_t(i)].get();
        QTreeWidgetItem* ci = i < item->childCount() ? item->child(i) : nullptr;
        if (!ci) {
            ci = new QTreeWidgetItem(item, QStringList{c->name});
            if (c->relation)
                ci->setIcon(0, relationIcon);
            fNodes.insert(ci, c);
        }
        AddItems(*c, ci);
    }
}

void TfmRelPropB::FormShow()
{
    TFormBaseBrowse::FormShow();
    // Items and map go before the tree that owns their nodes is replaced, so neither refers to a
    // freed node.
    tvAltMultiRel->clear();
    fNodes.clear();
    fTree = std::make_unique<TRelPropTree>(fRecordClass);
    auto* root = new QTreeWidgetItem(tvAltMultiRel, QStringList{fTree->Root().name});
    fNodes.insert(root, &fTree->Root());
    // Loads the levels along the preset first, so that AddItems creates items down to the node it
    // ends at.
    TPropNode* target = fTree->Follow(fPreset);
    AddItems(fTree->Root(), root);
    tvAltMultiRel->expandItem(root);
    for (auto it = fNodes.cbegin(); it != fNodes.cend(); ++it)
        if (it.value() == target) {
            for (QTreeWidgetItem* p = it.key()->parent(); p; p = p->parent())
                tvAltMultiRel->expandItem(p);
            tvAltMultiRel->setCurrentItem(it.key());
            tvAltMultiRel->scrollToItem(it.key());
            break;
        }
}

TPropNode* TfmRelPropB::SelectedNode() const { return fNodes.value(tvAltMultiRel->currentItem()); }

void TfmRelPropB::Choose()
{
    if (ValidSelection())
        SetModalResult(mrOk);
}

// Without a selected relation leaf the answer is empty and the old preset stays.
QString TfmRelPropB::GetSelectedText()
{
    const QString text = TRelPropTree::SelectedText(SelectedNode());
    if (!text.isEmpty())
        fPreset = text;
    return text;
}
