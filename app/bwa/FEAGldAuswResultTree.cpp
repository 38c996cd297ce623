#include "app/bwa/FEAGldAuswResultTree.h"

#include "app/structures/EAGliederungEx.h"

#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"

#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kDummyRole = Qt::UserRole + 2;

TEAGldAuswResultRow* rowVon(const QTreeWidgetItem* item)
{
    return static_cast<TEAGldAuswResultRow*>(item->data(0, kRowRole).value<void*>());
}

bool istDummy(const QTreeWidgetItem* item)
{
    return item->data(0, kDummyRole).toBool();
}

} // namespace

TfrmEAGldAuswResultTree::TfrmEAGldAuswResultTree(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEAGldAuswResultTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbCaption1 = new QLabel(this);
    lbCaption2 = new QLabel(this);
    lbCaption3 = new QLabel(this);
    for (QLabel* l : {lbCaption1, lbCaption2, lbCaption3})
        layout->addWidget(l);
    vtResult = new QTreeWidget(this);
    vtResult->setObjectName(QStringLiteral("vtResult"));
    vtResult->setUniformRowHeights(false);
    vtResult->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(vtResult, 1);

    pmHeaderMenu = new QMenu(this);
    pmHeaderMenu->setObjectName(QStringLiteral("pmHeaderMenu"));
    // The engine offers no expansion or merging of columns on screen: these stay
    // disabled.
    for (const char* t :
         {"Erweitern (Zeit, Monate einzeln)", "Erweitern (Zeit, Monate kumuliert)", "Erweitern (Kore, Konten)", "Erweitern (Kore, Summen)"})
        pmHeaderMenu->addAction(QString::fromUtf8(t))->setEnabled(false);
    QAction* ausblenden = pmHeaderMenu->addAction(QStringLiteral("Ausblenden"));
    ausblenden->setObjectName(QStringLiteral("miAusblenden"));
    pmHeaderMenu->addAction(QStringLiteral("Zusammenführen"))->setEnabled(false);
    connect(ausblenden, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { Ausblenden(SpalteVon(fHeaderClickCol)); }); });
    connect(vtResult->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { headerMenu(p); });
    connect(vtResult->header(), &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        // Alone, the description column stretches over the whole tree: that is no width of the user's.
        if (spalte == 0 && breite > 0 && vtResult->header()->count() > 1)
            fBezBreite = breite;
    });

    const auto umschalten = [this](QTreeWidgetItem* item) {
        if (fInRefresh)
            return;
        if (TEAGldAuswResultRow* r = rowVon(item); r && r->gld() && fMgr)
            fMgr->SetAuswResultVisible(r->gld(), item->isExpanded() ? eavExpanded : eavVisible);
        texteSetzen(item);
    };
    connect(vtResult, &QTreeWidget::itemExpanded, this, umschalten);
    connect(vtResult, &QTreeWidget::itemCollapsed, this, umschalten);
}

int TfrmEAGldAuswResultTree::SpalteVon(int treeColumn) const
{
    return treeColumn >= 1 && treeColumn <= int(fSpalten.size()) ? fSpalten[size_t(treeColumn - 1)] : -1;
}

void TfrmEAGldAuswResultTree::headerMenu(const QPoint& pos)
{
    fHeaderClickCol = vtResult->header()->logicalIndexAt(pos);
    pmHeaderMenu->popup(vtResult->header()->mapToGlobal(pos));
}

void TfrmEAGldAuswResultTree::Ausblenden(int spalte)
{
    if (!fMgr || spalte < 0 || spalte >= int(fMgr->Auswertung().Spalten.size()))
        return;
    auto& rec = fMgr->Auswertung().Spalten[size_t(spalte)]->Rec;
    rec.fFuerDruck = rec.fFuerBildschirm = rec.fFuerExport = rec.fFuerDiagramm = false;
    RefreshTree(true);
}

TfrmEAGldAuswResultTree::~TfrmEAGldAuswResultTree() = default;

void TfrmEAGldAuswResultTree::ReLoadFromDB(int32_t auswertungID, int32_t kennzID, const TEAGldAuswSpalteEx* datenauswahl)
{
    vtResult->clear();
    try {
        std::unique_ptr<TEAGliederungEx> kennz;
        if (kennzID != 0) {
            kennz = std::make_unique<TEAGliederungEx>();
            if (!kennz->LadenID(kennzID))
                throw Exception(QStringLiteral("Die Zusammenstellung ist nicht vorhanden."));
        }
        if (!fMgr->Load(auswertungID, kennz.get(), datenauswahl))
            throw Exception(QStringLiteral("Die Auswertung ist nicht vorhanden."));
        fKennz = std::move(kennz);
        fMgr->LoadFromAuswertung();
        fMgr->TranslateSpaltenformelnMatchcodeToGUID();
        fMgr->ReCalc(false);
    } catch (...) {
        fMgr->Auswertung().New();
        fMgr->FreeRoot();
        throw;
    }
    RefreshTree(false);
}

void TfrmEAGldAuswResultTree::spaltenEinrichten()
{
    fSpalten.clear();
    fMgr->Auswertung().Ausgabemedium = eaamBildschirm;
    QStringList titel {QStringLiteral("Bezeichnung")};
    // Columns set up anew report their default widths on the way.
    std::vector<int> breiten {fBezBreite};
    const TEAGldAuswResultRow* quelle = fMgr->UeberschriftQuelle();
    const auto& spalten = fMgr->Auswertung().Spalten;
    for (size_t i = 0; i < spalten.size(); ++i) {
        const TEAGldAuswSpalteEx& s = *spalten[i];
        if (!fMgr->Auswertung().SpalteSichtbar(s))
            continue;
        QString t;
        if (const TEAGldAuswResultItm* itm = quelle ? quelle->Item(int(i)) : nullptr) {
            t = itm->GetUeberschriftEff(1);
            if (!itm->GetUeberschriftEff(2).isEmpty())
                t += QStringLiteral("/") + itm->GetUeberschriftEff(2);
            if (!itm->GetUeberschriftEff(3).isEmpty())
                t += QStringLiteral(" (") + itm->GetUeberschriftEff(3) + QStringLiteral(")");
        } else
            t = s.Rec.LBezeichnung();
        titel << t;
        const double mm = Currency(s.Rec.fSpaltenbreiteDruck).ToDouble();
        breiten.push_back(mm != 0 ? int(std::lround(mm * 3.7795275590551181)) : 113);
        fSpalten.push_back(int(i));
    }
    vtResult->setColumnCount(int(titel.size()));
    vtResult->setHeaderLabels(titel);
    for (int c = 0; c < int(breiten.size()); ++c) {
        vtResult->setColumnWidth(c, breiten[size_t(c)]);
        vtResult->headerItem()->setTextAlignment(c, c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfrmEAGldAuswResultTree::SetBezSpaltenBreite(int breite)
{
    fBezBreite = breite;
    if (vtResult->columnCount() > 0)
        vtResult->setColumnWidth(0, breite);
}

QTreeWidgetItem* TfrmEAGldAuswResultTree::knoten(QTreeWidgetItem* parent, TEAGldAuswResultRow* row, bool dummy)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vtResult);
    item->setData(0, kRowRole, QVariant::fromValue<void*>(row));
    item->setData(0, kDummyRole, dummy);
    for (int c = 1; c < vtResult->columnCount(); ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (!dummy && fDruckFilter && row) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        item->setCheckState(0, Qt::Checked);
    }
    if (!dummy && row->Text_Unf.isEmpty())
        kinderAnlegen(item, row);
    return item;
}

void TfrmEAGldAuswResultTree::kinderAnlegen(QTreeWidgetItem* parent, TEAGldAuswResultRow* row)
{
    const TEAGldAuswResultRowList& sub = row->SubRows();
    const int n = fUseFilter ? sub.GetVisibleCount() : sub.Count();
    for (int i = 0; i < n; ++i)
        knoten(parent, fUseFilter ? sub.GetItemVisible(i) : sub.GetItem(i), false);
    if (parent && fUseDummies && n > 0)
        knoten(parent, row, true);
}

void TfrmEAGldAuswResultTree::texteSetzen(QTreeWidgetItem* item)
{
    const TEAGldAuswResultRow* r = rowVon(item);
    if (!r) {
        item->setText(0, QStringLiteral("Keine Daten"));
        return;
    }
    const bool dummy = istDummy(item);
    const bool offen = !dummy && item->isExpanded() && item->childCount() > 0;
    const TEAFormatFuer ff = dummy ? effSumme : offen ? effUeberschrift : effDaten;
    QString bez = r->Bezeichnung;
    if (r->Text_Unf.isEmpty() && r->gld()) {
        const QString nr = r->GetNummerierungLautAusgabe(ff);
        if (!nr.isEmpty())
            bez = nr + QStringLiteral(" ") + bez;
    }
    if (fMitFormatLevel)
        bez = QStringLiteral("(%1) ").arg(r->FormatLevel()) + bez;
    item->setText(0, bez);
    for (int c = 1; c < vtResult->columnCount(); ++c) {
        QString t;
        if (!r->Text_Unf.isEmpty())
            t = c == 1 ? QStringLiteral("<Text>") : QString();
        else if (!offen && r->RowType != ertKoreInfo)
            if (const TEAGldAuswResultItm* itm = r->Item(SpalteVon(c)))
                t = EAGldAuswZellText(*itm);
        item->setText(c, t);
    }
}

void TfrmEAGldAuswResultTree::SetMitFormatLevel(bool b)
{
    fMitFormatLevel = b;
    RefreshTree(false);
}

void TfrmEAGldAuswResultTree::SetDruckFilter(bool b)
{
    fDruckFilter = b;
    RefreshTree(false);
}

void TfrmEAGldAuswResultTree::TransferDruckFilter()
{
    if (!fMgr)
        return;
    // Rows without a node of their own (under the zero filter) print as before the filter.
    fMgr->SetDruckFilterVisible(true);
    if (!fDruckFilter)
        return;
    const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (TEAGldAuswResultRow* r = rowVon(item); r && !istDummy(item))
            r->DruckFilterVisible = item->checkState(0) != Qt::Unchecked;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < vtResult->topLevelItemCount(); ++i)
        walk(vtResult->topLevelItem(i));
}

void TfrmEAGldAuswResultTree::RefreshTree(bool recalc)
{
    fInRefresh = true;
    const auto ende = qScopeGuard([this] { fInRefresh = false; });
    vtResult->clear();
    TEAGldAuswResultRow* root = fMgr ? fMgr->Root() : nullptr;
    if (!root)
        return;
    if (recalc)
        fMgr->ReCalc(false);
    spaltenEinrichten();
    kinderAnlegen(nullptr, root);
    // Groups open as the structure lines remember them; texts follow the open
    // state.
    std::function<void(QTreeWidgetItem*)> einrichten = [&](QTreeWidgetItem* item) {
        const TEAGldAuswResultRow* r = rowVon(item);
        if (!istDummy(item) && item->childCount() > 0)
            item->setExpanded(!(r && r->gld()) || fMgr->AuswResultVisible(r->gld()) == eavExpanded);
        texteSetzen(item);
        for (int i = 0; i < item->childCount(); ++i)
            einrichten(item->child(i));
    };
    for (int i = 0; i < vtResult->topLevelItemCount(); ++i)
        einrichten(vtResult->topLevelItem(i));
    const TEAGldAuswResultRow* erste = root->SubRows().Count() > 0 ? root->SubRows().GetItem(0) : nullptr;
    lbCaption1->setText(erste ? erste->SeitenUeberschrift[0] : QString());
    lbCaption2->setText(erste ? erste->SeitenUeberschrift[1] : QString());
    lbCaption3->setText(erste ? erste->SeitenUeberschrift[2] : QString());
}
