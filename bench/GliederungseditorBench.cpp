// The assignment editor of the ledger accounts on a client of 5,000 accounts and a basis of 300
// sums: opening it (load, values, both sides built) beside the structure model's plain load, and
// one drop of an account onto another sum with its refresh beside one evaluation of the lines.

#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/structureeditors/FEAKontozuordnungEdit2D.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QApplication>

#include <memory>

namespace {

constexpr int kKonten = 5000;
constexpr int kSummen = 300;

// Sets up the client, its accounts and the stored basis that the benchmarks load. jahr is declared
// after db and is therefore destroyed before the database.
struct Lauf {
    Lauf()
    {
        const int32_t bjID = BenchMandantAnlegen(quelle, 2024);
        jahr = std::make_unique<TBuchungsjahr>();
        jahr->GetPB()->SetStatusFilter({4, 9});
        jahr->SetKeyID(bjID);
        jahr->GetPB()->Curr();
        // The global is a plain pointer to the object owned by jahr, so it is valid only as long
        // as this struct lives.
        AktBuchungsJahr = jahr.get();
        // Creates accounts 100000 to 104999 in one transaction, balance accounts on even numbers
        // and expense accounts on odd ones.
        RunInTransaction([] {
            for (int i = 0; i < kKonten; ++i)
                BenchKontoVon(BenchSachkonto(QByteArray::number(100000 + i).constData(), i % 2 ? saAufwand : saBestand));
        });
        // Half the sums below the assets, half below the expenses; every account in one of them.
        TEAGliederungEx basis;
        basis.InitAsNewSumme(gtBasis);
        basis.Rec().SBezeichnung(QStringLiteral("Basis"));
        basis.SucheFehlendeKonten();
        TEAGliederungEx* aktiv = nullptr;
        TEAGliederungEx* aufwand = nullptr;
        // Takes the first direct child of each kind as the parent of the new sums.
        for (TEAGliederungEx* g : basis.Lebende()) {
            if (g->Rec().LSubAllowed_Nr() == gaAktiv && !aktiv)
                aktiv = g;
            if (g->Rec().LSubAllowed_Nr() == gaAufwand && !aufwand)
                aufwand = g;
        }
        std::vector<TEAGliederungEx*> summen[2];
        for (int i = 0; i < kSummen; ++i) {
            TEAGliederungEx* p = i % 2 ? aufwand : aktiv;
            // The new sum is placed under its parent by the constructor; the array only keeps
            // plain pointers for the distribution that follows.
            auto* s = new TEAGliederungEx(p);
            s->InitAsNewSumme(gtBasis);
            s->Rec().SBezeichnung(QStringLiteral("Summe %1").arg(i));
            summen[i % 2].push_back(s);
        }
        int n = 0;
        // Deals the accounts out in turn. A side with 2,500 accounts and 150 sums gives each sum
        // 16 or 17. The new sums are children of g as well, which is why lines without fIstDaten
        // are passed over.
        for (TEAGliederungEx* g : {aktiv, aufwand}) {
            const int seite = g == aufwand ? 1 : 0;
            for (TEAGliederungEx* k : g->Lebende())
                if (k->Rec().fIstDaten)
                    k->TransferTo(summen[seite][size_t(n++ % summen[seite].size())]);
        }
        // The benchmarks read the structure from the database, so it has to be stored here.
        basis.Speichern();
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        StdGliederungen::UpdateStdGliederungen();
    }
    ~Lauf()
    {
        // Cleared first, because the fiscal year it points to is destroyed right after this body.
        AktBuchungsJahr = nullptr;
        AbortAnyTransaction();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::unique_ptr<TBuchungsjahr> jahr;
};
std::unique_ptr<Lauf> g_lauf;

TfmEAKontozuordnungEdit2D* oeffne()
{
    // Oeffnen hands back no window, so the caller gets the current one from AktKontozuordnung and
    // has to check it for null.
    TfmEAKontozuordnungEdit2D::Oeffnen(nullptr);
    // The trees are built when the window's deferred first display arrives.
    QApplication::processEvents();
    return TfmEAKontozuordnungEdit2D::AktKontozuordnung();
}

// The floor for opening the editor: each pass loads the stored basis into a new, empty object.
void BM_ModellLaden(benchmark::State& state)
{
    for (auto _ : state) {
        TEAGliederungEx g;
        if (!g.Laden(gtBasis, 1))
            state.SkipWithError("no basis");
        benchmark::DoNotOptimize(g.ZugeordneteStammdaten().size());
    }
}

void BM_EditorOeffnen(benchmark::State& state)
{
    for (auto _ : state) {
        TfmEAKontozuordnungEdit2D* e = oeffne();
        // A single top row shows that the tree has been built.
        if (!e || e->fLinks->rowCount() != 1)
            state.SkipWithError("the editor did not open");
        // Closing the window is not part of the measurement, but it is needed so that each pass
        // opens a new one.
        state.PauseTiming();
        delete e;
        state.ResumeTiming();
    }
}

// Every line of the open structure computed once through the balance query.
void BM_ZeilenAuswerten(benchmark::State& state)
{
    TfmEAKontozuordnungEdit2D* e = oeffne();
    TEAGldSaldoAbfrage q;
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    {
        // One evaluation ahead of the loop keeps first-time work out of the timed passes.
        TSaldoCacheCfgWithEAGld warm(*e->EAGliederung(), q);
        warm.Berechne();
    }
    for (auto _ : state) {
        TSaldoCacheCfgWithEAGld f(*e->EAGliederung(), q);
        f.Berechne();
        benchmark::DoNotOptimize(f.Fehler().size());
    }
    delete e;
}

// One account dropped onto the other of two sums, back and forth.
void BM_EinDrop(benchmark::State& state)
{
    TfmEAKontozuordnungEdit2D* e = oeffne();
    TEAGliederungEx* konto = nullptr;
    std::vector<TEAGliederungEx*> summen;
    // A std::function is used because the search calls itself, which a lambda held in auto cannot
    // do by name.
    std::function<void(TEAGliederungEx*)> suche = [&](TEAGliederungEx* z) {
        for (TEAGliederungEx* k : z->Lebende()) {
            // Keeps the first account found below level 3, which is one that already lies under a
            // sum. The targets are the sums of the asset side on level 3.
            if (k->Rec().fIstDaten && k->Level() > 3 && !konto)
                konto = k;
            if (!k->Rec().fIstDaten && k->Level() == 3 && k->Rec().LSubAllowed_Nr() == gaAktiv)
                summen.push_back(k);
            suche(k);
        }
    };
    suche(e->EAGliederung());
    if (!konto || summen.size() < 2) {
        state.SkipWithError("no account or sums");
        return;
    }
    int runde = 0;
    for (auto _ : state) {
        // The first round picks summen[1], the second summen[0]. Switching each time makes every
        // further drop a real move and not a drop onto the sum that already holds the account.
        TEAGliederungEx* ziel = summen[size_t(++runde % 2)];
        std::unique_ptr<QMimeData> mime(e->fLinks->MimeFuer({konto}));
        // Row -1 with a valid parent index is Qt's way of saying that the drop is on the item
        // itself and not between two rows.
        e->fLinks->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, e->fLinks->IndexVon(ziel));
        if (konto->Vorgaenger() != ziel)
            state.SkipWithError("the drop did not move the account");
    }
    delete e;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<Lauf>();
    benchmark::RegisterBenchmark("BM_ModellLaden", BM_ModellLaden)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_EditorOeffnen", BM_EditorOeffnen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ZeilenAuswerten", BM_ZeilenAuswerten)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Runs last, as the only benchmark here that moves an account.
    benchmark::RegisterBenchmark("BM_EinDrop", BM_EinDrop)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Frees the client while the application object is still there.
    g_lauf.reset();
    reporter.PrintRatio("BM_EditorOeffnen/real_time", "BM_ModellLaden/real_time", "editor opened on 5,000 accounts and 300 sums / model load");
    reporter.PrintRatio("BM_EinDrop/real_time", "BM_ZeilenAuswerten/real_time", "one drop with its refresh / one evaluation of the lines");
    return 0;
}
