#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"

#include "app/structureeditors/FEAKontozuordnungEdit2D.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

int EAGldKostenartenLautSachkontoZuordnen(TEAGliederungEx& root)
{
    // The cost types each ledger account names in its cost-accounting settings.
    QHash<int32_t, QList<int32_t>> koartenVonSachkonto;
    TBaseSachkontoKst e;
    e.GetPB()->SetStatusFilter({4, 9});
    for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
        if (e.fKostenart_ID != 0)
            koartenVonSachkonto[e.fSachkonto_ID].append(e.fKostenart_ID);
    if (koartenVonSachkonto.isEmpty())
        return 0;
    QHash<int32_t, int32_t> sachkontoVonKonto;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next())
        if (konto.fSachkonto_ID != 0)
            sachkontoVonKonto.insert(konto.fID, konto.fSachkonto_ID);
    // The first sum (in tree order) that holds an account naming the cost type.
    QHash<int32_t, TEAGliederungEx*> ziel;
    QList<TEAGliederungEx*> koartZeilen;
    std::function<void(TEAGliederungEx*)> sammle = [&](TEAGliederungEx* p) {
        for (TEAGliederungEx* k : p->Lebende()) {
            if (k->IstInGeloeschte())
                continue;
            if (k->Rec().fIstDaten && k->Rec().fKostenart_ID) {
                koartZeilen.append(k);
            } else if (k->Rec().fIstDaten && k->Rec().fKonto_ID && p->Level() > 2) {
                // Cost types belong to the P&L side; a balance-sheet sum cannot hold them.
                const TEAGliederungSubAllowed s = k->Rec().LSubAllowed_Nr();
                if (s != gaAufwand && s != gaErtrag)
                    continue;
                for (int32_t koart : koartenVonSachkonto.value(sachkontoVonKonto.value(k->Rec().fKonto_ID)))
                    if (!ziel.contains(koart))
                        ziel.insert(koart, p);
            }
            sammle(k);
        }
    };
    sammle(&root);
    int n = 0;
    for (TEAGliederungEx* z : koartZeilen) {
        TEAGliederungEx* p = ziel.value(z->Rec().fKostenart_ID);
        if (!p || p == z->Vorgaenger())
            continue;
        z->TransferTo(p);
        ++n;
    }
    return n;
}

TfmEAKostenartzuordnungEdit2D::TfmEAKostenartzuordnungEdit2D(QWidget* owner) : TfmEAGliederungBasisD(owner)
{
    setObjectName(QStringLiteral("fmEAKostenartzuordnungEdit2D"));
    setWindowTitle(QStringLiteral("Kostenartengliederung"));
    Art_Nr = int(gtKoart);

    cbAlleKontenAnzeigen = new QCheckBox(QStringLiteral("Alle Kostenarten anzeigen"), pnOptions);
    cbAlleKontenAnzeigen->setObjectName(QStringLiteral("cbAlleKontenAnzeigen"));
    nbWieSachkonten = new QPushButton(QStringLiteral("wie Sachkonten"), pnOptions);
    nbWieSachkonten->setObjectName(QStringLiteral("nbWieSachkonten"));
    auto* ol = static_cast<QHBoxLayout*>(pnOptions->layout());
    ol->insertWidget(0, cbAlleKontenAnzeigen);
    ol->insertWidget(1, nbWieSachkonten);

    miKoartLoeschen = new QAction(QStringLiteral("löschen"), this);
    miKoartLoeschen->setObjectName(QStringLiteral("miKoartLoeschen"));
    miKoartLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    miKoartSuchen = new QAction(QStringLiteral("suchen"), this);
    miKoartSuchen->setObjectName(QStringLiteral("miKoartSuchen"));
    miKoartSuchen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    TRechteListe l;
    l.name = "vtvKoart";
    l.ueberschriften = {QStringLiteral("Kostenart"), QStringLiteral("Betrag"), QStringLiteral("Info")};
    l.zeilen = [this] { return fLeer ? std::vector<TEAGliederungEx*>() : listenZeilen(); };
    l.daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return rechtsDaten(z, spalte, rolle); };
    l.zurueck = [](const TEAGliederungEx* z) { return z->Rec().fKostenart_ID != 0; };
    l.gruppe = [this] { return koartGruppe(); };
    l.aktionen = {miKoartLoeschen, miKoartSuchen};
    vtvKoart = NeueRechteListe(l, fKoart, pmKoart);
    (new QVBoxLayout(pnRight))->addWidget(vtvKoart);
    pnRight->layout()->setContentsMargins(0, 0, 0, 0);
    spSplitter->setSizes({520, 380});

    ConnectGuarded(miKoartLoeschen, &QAction::triggered, [this] { Loeschen(); });
    ConnectGuarded(miKoartSuchen, &QAction::triggered, [this] { Suchen(); });
    ConnectGuarded(nbWieSachkonten, &QPushButton::clicked, [this] { WieSachkonten(); });
    ConnectGuarded(cbAlleKontenAnzeigen, &QCheckBox::toggled, [this] {
        ClearRightTrees();
        RefreshRightTrees();
    });
}

TfmEAKostenartzuordnungEdit2D::~TfmEAKostenartzuordnungEdit2D()
{
    fGoingDown = true;
    LayoutSpeichern();
    fKoart->Wurzeln = nullptr;
    fKoart->Neu();
}

void TfmEAKostenartzuordnungEdit2D::Load()
{
    TfmEAGliederungBasisD::Load();
    // Only the basis has ledger accounts to take the cost types' places from.
    nbWieSachkonten->setVisible(EAGliederung() && EAGliederung()->Art() == gtBasis);
}

TEAGliederungEx* TfmEAKostenartzuordnungEdit2D::koartGruppe() const
{
    // The basis keeps its unassigned cost types below the expense group, any other structure
    // below its first line.
    if (!EAGliederung())
        return nullptr;
    if (EAGliederung()->Art() == gtBasis)
        return Gruppe(gaAufwand);
    const auto gruppen = EAGliederung()->Lebende();
    return gruppen.empty() ? nullptr : gruppen.front();
}

std::vector<TEAGliederungEx*> TfmEAKostenartzuordnungEdit2D::listenZeilen() const
{
    std::vector<TEAGliederungEx*> r;
    if (ShowAllInRightTrees()) {
        for (int32_t id : FKostenarten)
            if (TEAGliederungEx* z = EAGliederung()->SearchByKoartID(id); z && !z->IstInGeloeschte())
                r.push_back(z);
        return r;
    }
    if (TEAGliederungEx* gruppe = koartGruppe())
        for (TEAGliederungEx* z : gruppe->Lebende())
            if (IstKontoZeile(z) && z->Rec().fKostenart_ID && z->SelVisible)
                r.push_back(z);
    return r;
}

QVariant TfmEAKostenartzuordnungEdit2D::rechtsDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z || fGoingDown)
        return {};
    const bool tiefer = z->Vorgaenger() && !IstGruppe(z->Vorgaenger());
    switch (rolle) {
    case Qt::DisplayRole:
        if (spalte == 0)
            return IstKontoZeile(z) ? z->TextBildschirm() : QString();
        if (spalte == 1)
            return FormatFloat(QStringLiteral("#,##0.00"), -Extended(DatenWert(z)) / 10000);
        if (spalte == 2)
            return tiefer ? QStringLiteral("i") : QString();
        return {};
    case Qt::TextAlignmentRole:
        return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

void TfmEAKostenartzuordnungEdit2D::ClearTrees()
{
    TfmEAGliederungBasisD::ClearTrees();
    ClearRightTrees();
}

void TfmEAKostenartzuordnungEdit2D::ClearRightTrees()
{
    fLeer = true;
    fKoart->Neu();
}

void TfmEAKostenartzuordnungEdit2D::RefreshRightTrees()
{
    fLeer = false;
    RebuildTree(vtvKoart);
}

void TfmEAKostenartzuordnungEdit2D::FillRightLists()
{
    FKostenarten.clear();
    std::vector<std::pair<QString, int32_t>> koarten;
    TBaseKostenart k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        koarten.emplace_back(k.LCode().trimmed(), k.fID);
    std::sort(koarten.begin(), koarten.end());
    for (const auto& [code, id] : koarten)
        FKostenarten.push_back(id);
}

void TfmEAKostenartzuordnungEdit2D::SaveLayout(QStringList& liste) const
{
    TfmEAGliederungBasisD::SaveLayout(liste);
    for (int i = 0; i < 3; ++i)
        liste << QStringLiteral("G%1=%2").arg(i).arg(vtvKoart->header()->sectionSize(i));
}

void TfmEAKostenartzuordnungEdit2D::LoadLayout(const QHash<QString, QString>& werte)
{
    TfmEAGliederungBasisD::LoadLayout(werte);
    for (int i = 0; i < 3; ++i)
        vtvKoart->header()->resizeSection(i, Mass(werte, QStringLiteral("G%1").arg(i), vtvKoart->header()->sectionSize(i)));
}

TSCKoreOderSachkonto TfmEAKostenartzuordnungEdit2D::SaldoDatenart() const { return scksKore; }

bool TfmEAKostenartzuordnungEdit2D::ShowAllInRightTrees() const { return cbAlleKontenAnzeigen->isChecked(); }

bool TfmEAKostenartzuordnungEdit2D::IsRightTree(const QTreeView* view) const { return view == vtvKoart; }

QTreeView* TfmEAKostenartzuordnungEdit2D::RightTreeFor(const TEAGliederungEx*) const { return vtvKoart; }

void TfmEAKostenartzuordnungEdit2D::SelectInRightTrees(TEAGliederungEx* zeile)
{
    vtvKoart->selectionModel()->clearSelection();
    if (!fKoart->IndexVon(zeile).isValid())
        return;
    Markieren(vtvKoart, zeile);
    vtvKoart->setFocus();
}

void TfmEAKostenartzuordnungEdit2D::Loeschen()
{
    if (TEAGliederungEx* gruppe = koartGruppe())
        UnassignSelected(vtvKoart, gruppe->Rec().LSubAllowed_Nr());
}

bool TfmEAKostenartzuordnungEdit2D::SuchenNachKoart(QTreeView* view, int32_t koartID)
{
    return SuchenNachDaten(view, [koartID](const TEAGliederungEx& z) { return z.Rec().fKostenart_ID == koartID; });
}

void TfmEAKostenartzuordnungEdit2D::Suchen()
{
    const auto sel = Markierte(vtvKoart);
    if (sel.size() != 1) {
        EAGldKatalogMeldung(3310, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAKostenartzuordnungEdit2D.SearchSelected"));
    }
    SuchenNachKoart(vtvGliederung, sel.front()->Rec().fKostenart_ID);
}

void TfmEAKostenartzuordnungEdit2D::WieSachkonten()
{
    // The trees follow in every case, also when nothing moved.
    const auto danach = qScopeGuard([this] {
        QuickRefresh();
        RefreshRightTrees();
    });
    Gebuendelt([this] { EAGldKostenartenLautSachkontoZuordnen(*EAGliederung()); });
}

// ------------------------------------------------------------------------------ the basis

TfmEAKostenartBasiszuordnungEdit2D::TfmEAKostenartBasiszuordnungEdit2D(QWidget* owner) : TfmEAKostenartzuordnungEdit2D(owner)
{
    setObjectName(QStringLiteral("fmEAKostenartBasiszuordnungEdit2D"));
    setWindowTitle(QStringLiteral("Basisgliederung von Kostenarten"));
    Art_Nr = int(gtKoartBasis);
}

TfmEAKostenartBasiszuordnungEdit2D::~TfmEAKostenartBasiszuordnungEdit2D()
{
    if (AktKostenartBasis() == this)
        AktKostenartBasis() = nullptr;
}

QPointer<TfmEAKostenartBasiszuordnungEdit2D>& TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis()
{
    static QPointer<TfmEAKostenartBasiszuordnungEdit2D> p;
    return p;
}

void TfmEAKostenartBasiszuordnungEdit2D::Oeffnen(QWidget* owner)
{
    BasisEditorOeffnen(AktKostenartBasis(), owner, int(gtKoartBasis), TfmEAKontozuordnungEdit2D::OffenAufBasis(),
                       QStringLiteral("Sachkonto-Basisgliederung bitte vorher schließen!"));
}
