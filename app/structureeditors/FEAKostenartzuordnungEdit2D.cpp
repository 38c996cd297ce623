/*
 * Builds the cost-type editors on top of the general master-data editor and adds two commands:
 * finding the line of a selected cost type, and placing cost types beside the ledger accounts that
 * name them. The placing first reads two tables into lookups, then walks the structure to collect
 * cost-type lines and their target sums, and moves lines after the walk has ended. The editor runs
 * it through Gebuendelt and refreshes both sides afterwards. The basis variant registers its
 * window in a shared static pointer, which its opening and its destructor both use.
 */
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
    // An account may name several cost types, so a list is kept per account. A cost type of 0
    // means that the setting names none.
    TBaseSachkontoKst e;
    e.GetPB()->SetStatusFilter({4, 9});
    for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
        if (e.fKostenart_ID != 0)
            koartenVonSachkonto[e.fSachkonto_ID].append(e.fKostenart_ID);
    // Without a named cost type there can be no target, so the accounts need not be read.
    if (koartenVonSachkonto.isEmpty())
        return 0;
    // Structure lines carry the id of a konto while the settings carry the id of a Sachkonto; this
    // table leads from one to the other.
    QHash<int32_t, int32_t> sachkontoVonKonto;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next())
        if (konto.fSachkonto_ID != 0)
            sachkontoVonKonto.insert(konto.fID, konto.fSachkonto_ID);
    // The first sum (in tree order) that holds an account naming the cost type.
    QHash<int32_t, TEAGliederungEx*> ziel;
    // Lines are gathered here and moved after the walk, because a transfer during it would change
    // the tree being walked.
    QList<TEAGliederungEx*> koartZeilen;
    std::function<void(TEAGliederungEx*)> sammle = [&](TEAGliederungEx* p) {
        for (TEAGliederungEx* k : p->Lebende()) {
            // Skipping a deleted line also skips what lies below it, so deleted accounts never
            // become targets.
            if (k->IstInGeloeschte())
                continue;
            if (k->Rec().fIstDaten && k->Rec().fKostenart_ID) {
                koartZeilen.append(k);
            } else if (k->Rec().fIstDaten && k->Rec().fKonto_ID && p->Level() > 2) {
                // Cost types belong to the P&L side; a balance-sheet sum cannot hold them.
                const TEAGliederungSubAllowed s = k->Rec().LSubAllowed_Nr();
                if (s != gaAufwand && s != gaErtrag)
                    continue;
                // The first sum wins because an existing entry is not replaced. If sum A holds an
                // account naming cost type 7 and a later sum B holds another one, ziel keeps 7 ->
                // A.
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
        // A cost type without a target stays where it is, and one already in its target sum is not
        // counted as moved.
        if (!p || p == z->Vorgaenger())
            continue;
        z->TransferTo(p);
        ++n;
    }
    return n;
}

TfmEAKostenartzuordnungEdit2D::TfmEAKostenartzuordnungEdit2D(QWidget* owner)
    : TfmEAStammzuordnungEdit2D(owner, {TEAGldStamm::Kostenart, gtKoart, "Koart", "Kostenart", "Alle Kostenarten anzeigen", "Kostenartengliederung"})
{
    // The base constructor has already built the list, its model and the delete action; the
    // members set next are second names for the same objects.
    setObjectName(QStringLiteral("fmEAKostenartzuordnungEdit2D"));
    vtvKoart = vtvStamm;
    fKoart = fStamm;
    miKoartLoeschen = miStammLoeschen;
    nbWieSachkonten = new QPushButton(QStringLiteral("wie Sachkonten"), pnOptions);
    nbWieSachkonten->setObjectName(QStringLiteral("nbWieSachkonten"));
    // Position 1 puts the button right behind the show-all box, which the base inserted at 0.
    static_cast<QHBoxLayout*>(pnOptions->layout())->insertWidget(1, nbWieSachkonten);
    miKoartSuchen = new QAction(QStringLiteral("suchen"), this);
    miKoartSuchen->setObjectName(QStringLiteral("miKoartSuchen"));
    miKoartSuchen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ListenAktion(miKoartSuchen);
    ConnectGuarded(miKoartSuchen, &QAction::triggered, [this] { Suchen(); });
    ConnectGuarded(nbWieSachkonten, &QPushButton::clicked, [this] { WieSachkonten(); });
}

void TfmEAKostenartzuordnungEdit2D::Load()
{
    TfmEAStammzuordnungEdit2D::Load();
    // Only the basis has ledger accounts to take the cost types' places from.
    nbWieSachkonten->setVisible(EAGliederung() && EAGliederung()->Art() == gtBasis);
}

QString TfmEAKostenartzuordnungEdit2D::Betrag(TEAGliederungEx* z) const
{
    // The raw value is a whole number in ten-thousandths with the opposite sign: -12345000 becomes
    // 12345000 / 10000 = 1234.50.
    return FormatFloat(QStringLiteral("#,##0.00"), -Extended(KostenartWert(z->Rec().fKostenart_ID)) / 10000);
}

TSCKoreOderSachkonto TfmEAKostenartzuordnungEdit2D::SaldoDatenart() const { return scksKore; }

bool TfmEAKostenartzuordnungEdit2D::SuchenNachKoart(QTreeView* view, int32_t koartID)
{
    return SuchenNachDaten(view, [koartID](const TEAGliederungEx& z) { return z.Rec().fKostenart_ID == koartID; });
}

void TfmEAKostenartzuordnungEdit2D::Suchen()
{
    const auto sel = Markierte(vtvKoart);
    // The search needs one id, and sel.front() below relies on a non-empty selection.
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
        // Being set up before the move, the guard also runs when the move ends with an exception.
        QuickRefresh();
        RefreshRightTrees();
    });
    // Needs a loaded structure; Load shows the button only when one of kind gtBasis is present.
    Gebuendelt([this] { EAGldKostenartenLautSachkontoZuordnen(*EAGliederung()); });
}

// ------------------------------------------------------------------------------ the basis

TfmEAKostenartBasiszuordnungEdit2D::TfmEAKostenartBasiszuordnungEdit2D(QWidget* owner) : TfmEAKostenartzuordnungEdit2D(owner)
{
    setObjectName(QStringLiteral("fmEAKostenartBasiszuordnungEdit2D"));
    setWindowTitle(QStringLiteral("Basisgliederung von Kostenarten"));
    // Replaces the kind gtKoart that the base constructor has set.
    Art_Nr = int(gtKoartBasis);
}

TfmEAKostenartBasiszuordnungEdit2D::~TfmEAKostenartBasiszuordnungEdit2D()
{
    // Only the registered window clears the entry, so closing another instance leaves it alone.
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
