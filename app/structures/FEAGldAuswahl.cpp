/*
 * Shows a nested report structure as a two-column tree and lets the user pick one of its lines,
 * either in an embedded frame or in a modal dialog around that frame. Each node carries a plain
 * pointer to its line, and the choice is read back through that pointer from the selected node.
 * The root and the line to preselect are only stored by their setters, so RefreshTree has to
 * follow them before the tree shows anything. Typing in the search field opens the paths to hits
 * and recolours the nodes. The function at the end runs the whole sequence for a caller.
 */
#include "app/structures/FEAGldAuswahl.h"
#include "app/structures/EAGliederungEx.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// The column numbers also index the two-element hit array in faerben, so they have to stay 0 and
// 1.
constexpr int kSpalteBezeichnung = 0;
constexpr int kSpalteMatchcode = 1;
// Searching starts above this many characters.
constexpr int kSuchLaenge = 3;

// An empty suche is contained in every text; suchen and faerben therefore match only once the
// length limit is passed.
bool enthaelt(const QString& text, const QString& suche) { return text.toUpper().contains(suche.toUpper()); }

bool bezeichnungTrifft(const TEAGliederungEx* g, const QString& s) { return enthaelt(g->Rec().LBezeichnung(), s); }

// Both matchcodes are searched while the column shows MatchcodePrimaer(), so a highlighted cell
// need not contain the searched text.
bool matchcodeTrifft(const TEAGliederungEx* g, const QString& s)
{
    return enthaelt(g->Rec().LMatchcode(), s) || enthaelt(g->Rec().LNegativMatchcode(), s);
}

} // namespace

// ================================================================ frame

TfmEAGldAuswahlF::TfmEAGldAuswahlF(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fmEAGldAuswahlF"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pnSearch = new QWidget(this);
    pnSearch->setObjectName(QStringLiteral("pnSearch"));
    auto* s = new QHBoxLayout(pnSearch);
    s->setContentsMargins(0, 0, 0, 0);
    lbSearch = new QLabel(QStringLiteral("Suchen:"), pnSearch);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    edSearch = new QLineEdit(pnSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    s->addWidget(lbSearch);
    s->addWidget(edSearch, 1);
    nbKeineAuswahl = new QPushButton(QStringLiteral("Keine Auswahl"), pnSearch);
    nbKeineAuswahl->setObjectName(QStringLiteral("nbKeineAuswahl"));
    // Inside a QDialog an auto-default button would react to Enter pressed in the search field.
    nbKeineAuswahl->setAutoDefault(false);
    // Both buttons are hidden one by one as well as with the panel, so a window that shows only
    // pnSearch gets the search field without them.
    nbKeineAuswahl->hide();
    s->addWidget(nbKeineAuswahl);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), pnSearch);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    nbCancel->setAutoDefault(false);
    nbCancel->hide();
    s->addWidget(nbCancel);
    pnSearch->hide();
    v->addWidget(pnSearch);

    vtvGliederung = new QTreeWidget(this);
    vtvGliederung->setObjectName(QStringLiteral("vtvGliederung"));
    vtvGliederung->setColumnCount(2);
    vtvGliederung->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Matchcode")});
    vtvGliederung->header()->resizeSection(kSpalteBezeichnung, 320);
    vtvGliederung->header()->resizeSection(kSpalteMatchcode, 120);
    vtvGliederung->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtvGliederung->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtvGliederung->setUniformRowHeights(false);
    vtvGliederung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(vtvGliederung, 1);

    connect(edSearch, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!FGoingDown)
            Search(t);
    });
    connect(vtvGliederung, &QTreeWidget::itemSelectionChanged, this, [this] { nurGeschwister(); });
}

TfmEAGldAuswahlF::~TfmEAGldAuswahlF()
{
    // The child widgets are deleted by the QWidget destructor, after the members of this class are
    // gone. Cutting the connections first keeps the lambdas from running on them during that
    // teardown.
    FGoingDown = true;
    disconnect(edSearch, nullptr, this, nullptr);
    disconnect(vtvGliederung, nullptr, this, nullptr);
}

TEAGliederungEx* TfmEAGldAuswahlF::ZeileVon(const QTreeWidgetItem* knoten)
{
    return knoten ? static_cast<TEAGliederungEx*>(knoten->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

TEAGliederungEx* TfmEAGldAuswahlF::SelectedEAGliederung() const
{
    // With several nodes selected there is no single answer, so the result is the same as with
    // none.
    const QList<QTreeWidgetItem*> s = vtvGliederung->selectedItems();
    return s.size() == 1 ? ZeileVon(s.front()) : nullptr;
}

QTreeWidgetItem* TfmEAGldAuswahlF::KnotenVon(const TEAGliederungEx* gld) const
{
    // Without this check a null gld would match the first node that carries no line.
    if (!gld)
        return nullptr;
    // Depth-first from the root, as the lines are nested.
    std::vector<QTreeWidgetItem*> offen;
    // Nodes are pushed last to first, so they come off the stack in the order in which the tree
    // shows them.
    for (int i = vtvGliederung->topLevelItemCount() - 1; i >= 0; --i)
        offen.push_back(vtvGliederung->topLevelItem(i));
    while (!offen.empty()) {
        QTreeWidgetItem* k = offen.back();
        offen.pop_back();
        if (ZeileVon(k) == gld)
            return k;
        for (int i = k->childCount() - 1; i >= 0; --i)
            offen.push_back(k->child(i));
    }
    return nullptr;
}

// Several lines may be selected only among siblings: a selection elsewhere keeps the current
// node's siblings.
void TfmEAGldAuswahlF::nurGeschwister()
{
    // setSelected below emits itemSelectionChanged, which leads back into this method; the flag
    // ends that nested call at once.
    if (fAuswahlRegeln)
        return;
    const QList<QTreeWidgetItem*> s = vtvGliederung->selectedItems();
    if (s.size() < 2)
        return;
    QTreeWidgetItem* bezug = vtvGliederung->currentItem();
    // The current node may itself be unselected, for example after a Ctrl-click took it out of the
    // selection; then the first selected node decides. Example: A1 and A2 are selected and B1
    // under another parent is added by Ctrl-click. B1 is now current, so A1 and A2 are dropped.
    if (!bezug || !bezug->isSelected())
        bezug = s.front();
    fAuswahlRegeln = true;
    for (QTreeWidgetItem* k : s)
        if (k->parent() != bezug->parent())
            k->setSelected(false);
    fAuswahlRegeln = false;
}

void TfmEAGldAuswahlF::knotenAnlegen(QTreeWidgetItem* knoten, TEAGliederungEx* gld)
{
    // The pointer has to be stored as exactly a TEAGliederungEx*, because ZeileVon casts the void*
    // straight back to that type.
    knoten->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(gld)));
    QString text = gld->TextBildschirm();
    const QString e1 = gld->Rec().LE1Code().trimmed();
    // A text "Kasse" with the code " 17 " becomes "Kasse (17)"; a code of blanks adds nothing.
    if (!e1.isEmpty())
        text += QStringLiteral(" (") + e1 + u')';
    knoten->setText(kSpalteBezeichnung, text);
    knoten->setText(kSpalteMatchcode, gld->MatchcodePrimaer());
    // Data lines always end as leaves, whatever lies below them.
    if (gld->Rec().fIstDaten)
        return;
    bool kinder = false;
    for (TEAGliederungEx* k : gld->Lebende()) {
        // A line that is not visible takes its whole subtree with it, even where lines below are
        // marked visible.
        if (!k->SelVisible)
            continue;
        knotenAnlegen(new QTreeWidgetItem(knoten), k);
        kinder = true;
    }
    // The root and the top-level lines start open.
    if (kinder)
        knoten->setExpanded(gld->Level() <= 2);
}

void TfmEAGldAuswahlF::faerben(QTreeWidgetItem* knoten)
{
    const TEAGliederungEx* g = ZeileVon(knoten);
    // The root is never shown as locked, although Waehlen still refuses it unless it is marked
    // selectable.
    const bool gesperrt = g && !g->IstRoot() && !g->SelSelectable;
    const bool suche = FSearchText.size() > kSuchLaenge;
    const bool treffer[2] = {suche && g && bezeichnungTrifft(g, FSearchText), suche && g && matchcodeTrifft(g, FSearchText)};
    for (int c : {kSpalteBezeichnung, kSpalteMatchcode}) {
        // A default QBrush removes an earlier highlight and gives the cell back to the style. On a
        // locked line the red text wins over the grey of a hit, while the dark background still
        // marks the hit.
        knoten->setBackground(c, treffer[c] ? QBrush(QColor(128, 0, 0)) : QBrush());
        if (gesperrt)
            knoten->setForeground(c, QBrush(Qt::red));
        else
            knoten->setForeground(c, treffer[c] ? QBrush(QColor(192, 192, 192)) : QBrush());
    }
    for (int i = 0; i < knoten->childCount(); ++i)
        faerben(knoten->child(i));
}

void TfmEAGldAuswahlF::RefreshTree()
{
    vtvGliederung->setUpdatesEnabled(false);
    // This deletes all items, so node pointers obtained earlier from KnotenVon are invalid
    // afterwards.
    vtvGliederung->clear();
    if (FEAGliederung) {
        // The root is created inside the tree before it is filled, as setExpanded has no effect on
        // an item that belongs to no tree.
        auto* root = new QTreeWidgetItem(vtvGliederung);
        knotenAnlegen(root, FEAGliederung);
        // FSearchText outlives the rebuild, so hits of the last search are highlighted again;
        // their paths are not reopened here.
        faerben(root);
    }
    vtvGliederung->setUpdatesEnabled(true);
    if (QTreeWidgetItem* k = KnotenVon(FInitSelectedEAGliederung)) {
        for (QTreeWidgetItem* p = k->parent(); p; p = p->parent())
            p->setExpanded(true);
        k->setExpanded(true);
        vtvGliederung->setCurrentItem(k);
        // Clearing and selecting again leaves exactly this row selected, whatever setCurrentItem
        // did to the selection.
        vtvGliederung->clearSelection();
        k->setSelected(true);
        vtvGliederung->scrollToItem(k);
    }
}

void TfmEAGldAuswahlF::UnSelect()
{
    vtvGliederung->clearSelection();
    // NoUpdate moves the cursor away without selecting anything in its place.
    vtvGliederung->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

bool TfmEAGldAuswahlF::suchen(QTreeWidgetItem* knoten, const QString& text)
{
    bool treffer = false;
    // The recursive call stands before the ||, otherwise the first hit would skip the remaining
    // siblings and leave their nodes in their old state.
    for (int i = 0; i < knoten->childCount(); ++i)
        treffer = suchen(knoten->child(i), text) || treffer;
    const TEAGliederungEx* g = ZeileVon(knoten);
    const bool selbst = g && (bezeichnungTrifft(g, text) || matchcodeTrifft(g, text));
    if (selbst || treffer) {
        // Only the nodes above are opened. A hit with no further hits below it keeps its own open
        // or closed state.
        for (QTreeWidgetItem* p = knoten->parent(); p; p = p->parent())
            p->setExpanded(true);
    } else {
        knoten->setExpanded(false);
    }
    return selbst || treffer;
}

void TfmEAGldAuswahlF::Search(const QString& value)
{
    FSearchText = value;
    vtvGliederung->setUpdatesEnabled(false);
    // "Bank" with 4 characters searches; "Ban" with 3 leaves the open nodes as they are, and the
    // colouring below merely removes the highlights.
    if (value.size() > kSuchLaenge)
        for (int i = 0; i < vtvGliederung->topLevelItemCount(); ++i)
            suchen(vtvGliederung->topLevelItem(i), value);
    for (int i = 0; i < vtvGliederung->topLevelItemCount(); ++i)
        faerben(vtvGliederung->topLevelItem(i));
    vtvGliederung->setUpdatesEnabled(true);
}

// ================================================================ dialog

TfmEAGldAuswahlB::TfmEAGldAuswahlB(QWidget* owner) : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("fmEAGldAuswahlB"));
    SetCaption(QStringLiteral("Auswahl"));
    auto* v = new QVBoxLayout(this);
    fmEAGldAuswahlF1 = new TfmEAGldAuswahlF(this);
    fmEAGldAuswahlF1->setObjectName(QStringLiteral("fmEAGldAuswahlF1"));
    v->addWidget(fmEAGldAuswahlF1);
    fmEAGldAuswahlF1->pnSearch->show();
    fmEAGldAuswahlF1->nbKeineAuswahl->show();
    fmEAGldAuswahlF1->nbCancel->show();
    // A double-click chooses the line here and must not open or close the node as well.
    fmEAGldAuswahlF1->vtvGliederung->setExpandsOnDoubleClick(false);

    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    miKeineAuswahl = pmCommand->addAction(QStringLiteral("Keine Auswahl"));
    miKeineAuswahl->setObjectName(QStringLiteral("miKeineAuswahl"));
    miKeineAuswahl->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    miCancel = pmCommand->addAction(QStringLiteral("Abbrechen"));
    miCancel->setObjectName(QStringLiteral("miCancel"));
    miCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miKeineAuswahl, miCancel}) {
        a->setShortcutContext(Qt::WindowShortcut);
        // An action that sits only in a popup menu does not react to its shortcut while the menu
        // is closed; adding it to the dialog makes Ctrl+K and Escape work throughout the window.
        addAction(a);
    }
    QTreeWidget* tree = fmEAGldAuswahlF1->vtvGliederung;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is relative to the viewport, not to the tree widget
    // with its header.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& p) { pmCommand->popup(tree->viewport()->mapToGlobal(p)); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { Waehlen(); });
    connect(miKeineAuswahl, &QAction::triggered, this, [this] { KeineAuswahl(); });
    connect(fmEAGldAuswahlF1->nbKeineAuswahl, &QPushButton::clicked, this, [this] { KeineAuswahl(); });
    connect(miCancel, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    connect(fmEAGldAuswahlF1->nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(480, 520);
}

// The dialog is a selection by nature: its caption stays without the selection suffix.
void TfmEAGldAuswahlB::Create()
{
    TFormBaseBrowse::Create();
    SetCaption(QStringLiteral("Auswahl"));
}

void TfmEAGldAuswahlB::Waehlen()
{
    const TEAGliederungEx* g = SelectedEAGliederung();
    // A locked line leaves the dialog open without a message.
    if (g && g->SelSelectable)
        SetModalResult(mrOk);
}

void TfmEAGldAuswahlB::KeineAuswahl()
{
    // The selection is emptied before closing with OK, so the caller reads no line together with
    // mrOk and can tell this from a cancel.
    fmEAGldAuswahlF1->UnSelect();
    SetModalResult(mrOk);
}

void TfmEAGldAuswahlB::FormClose(TCloseAction& action)
{
    // Set before the base class closes the form, so that later changes of the search text no
    // longer start a search.
    fmEAGldAuswahlF1->SetGoingDown(true);
    TFormBaseBrowse::FormClose(action);
}

bool EAGldZeileAuswaehlen(TEAGliederungEx* root, TEAGliederungEx* current, QWidget* field, TEAGliederungEx*& chosen)
{
    std::unique_ptr<TfmEAGldAuswahlB> d(TFormBaseBrowse::CreateAsSelect<TfmEAGldAuswahlB>(nullptr, bsSelectOnly));
    d->fmEAGldAuswahlF1->SetEAGliederung(root);
    d->SetSelectedEAGliederung(current);
    d->fmEAGldAuswahlF1->RefreshTree();
    if (field)
        d->SetTopLeftPt(field->mapToGlobal(QPoint(0, field->height())));
    // On any other result chosen keeps the value the caller passed in; only OK writes it, possibly
    // with null.
    if (d->ShowModal() != mrOk)
        return false;
    chosen = d->SelectedEAGliederung();
    return true;
}
