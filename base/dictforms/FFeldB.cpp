/*
 * Lets the user pick a property of a class from a tree or by typing its path. FormShow builds the
 * property tree and its items, and fItems ties the two together. Afterwards edit line and tree
 * follow each other: NodeSelected writes the path of the selected node, PropEdited selects the
 * node of the typed text, and fSyncing stops the one from answering the other.
 */
#include "base/dictforms/FFeldB.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

TfmFeldB::TfmFeldB(QWidget* owner)
    : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmFeldB"));
    setWindowTitle(QStringLiteral("Datenfelder"));
    Security->active = false;
    edProp = new QLineEdit(this);
    edProp->setObjectName(QStringLiteral("edProp"));
    tvProp = new QTreeWidget(this);
    tvProp->setObjectName(QStringLiteral("tvProp"));
    tvProp->setHeaderHidden(true);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->hide();
    // The edit line follows the panel's width through the layout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edProp);
    layout->addWidget(tvProp);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    resize(320, 400);
    ConnectGuarded(btnOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(btnCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(tvProp, &QTreeWidget::currentItemChanged, [this] { NodeSelected(); });
    ConnectGuarded(edProp, &QLineEdit::textEdited, [this] { PropEdited(); });
    connect(tvProp, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { TApplication::Instance().Guard(this, [this, item] { NodeDoubleClicked(item); }); });
    // The root cannot be collapsed.
    connect(tvProp, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // Expanding emits a different signal, so this does not call itself again.
        if (item == tvProp->topLevelItem(0))
            tvProp->expandItem(item);
    });
}

// Base class and mode must be set before this, because the tree is built from them on each
// showing.
void TfmFeldB::FormShow()
{
    TFormBase::FormShow();
    // Clearing and filling can change the current item, which must not overwrite a text set
    // beforehand.
    fSyncing = true;
    tvProp->clear();
    // The keys point to nodes of the old tree, so they go before the tree is replaced.
    fItems.clear();
    fTree = std::make_unique<TPropTree>(fBaseClass, fClassPropMode);
    std::function<void(const TPropNode&, QTreeWidgetItem*)> add = [&](const TPropNode& n, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList{n.name}) : new QTreeWidgetItem(tvProp, QStringList{n.name});
        fItems.insert(&n, item);
        for (const auto& c : n.children)
            add(*c, item);
    };
    add(fTree->Root(), nullptr);
    tvProp->expandItem(tvProp->topLevelItem(0));
    fSyncing = false;
    // A text set beforehand is handled as if typed, which selects its node; this needs the
    // finished tree.
    if (!edProp->text().isEmpty())
        PropEdited();
}

const TPropNode* TfmFeldB::NodeOf(const QTreeWidgetItem* item) const
{
    for (auto it = fItems.cbegin(); it != fItems.cend(); ++it)
        if (it.value() == item)
            return it.key();
    return nullptr;
}

// The root has no parent and is never acceptable. Nodes with children count only in class mode.
bool TfmFeldB::Acceptable(const TPropNode* node) const
{
    return node && node->parent && (fClassPropMode || node->children.empty());
}

void TfmFeldB::NodeSelected()
{
    if (fSyncing)
        return;
    const TPropNode* node = NodeOf(tvProp->currentItem());
    if (!node)
        return;
    // setText does not emit textEdited, so PropEdited is not triggered.
    edProp->setText(node->Path());
    btnOk->setEnabled(fClassPropMode || node->children.empty());
}

void TfmFeldB::PropEdited()
{
    const QString text = edProp->text();
    if (text.isEmpty() || !fTree)
        return;
    const TPropNode* node = fTree->Find(text);
    // A text without a node disables OK but stays as typed, so the user can go on typing.
    btnOk->setEnabled(node != nullptr);
    if (!node)
        return;
    fSyncing = true;
    tvProp->setCurrentItem(fItems.value(node));
    tvProp->scrollToItem(fItems.value(node));
    fSyncing = false;
    // setText moves the cursor to the end, so its position is kept and restored; otherwise typing
    // in the middle of a path would jump.
    const int cursor = edProp->cursorPosition();
    edProp->setText(node->Path());
    edProp->setCursorPosition(cursor);
}

void TfmFeldB::NodeDoubleClicked(QTreeWidgetItem* item)
{
    if (!Acceptable(NodeOf(item)))
        return;
    // Selecting the item first lets NodeSelected write its path before the window closes.
    tvProp->setCurrentItem(item);
    SetModalResult(mrOk);
}

void TfmFeldB::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    // A refusal by the base class stands, and only closing with OK is checked further.
    if (!canClose || ModalResult() != mrOk)
        return;
    const QString text = edProp->text();
    // Empty text and class mode pass at once; otherwise the selected node must be acceptable or
    // the text must be found in the tree.
    canClose = text.isEmpty() || fClassPropMode || Acceptable(NodeOf(tvProp->currentItem()))
        || (fTree && fTree->Find(text));
}
