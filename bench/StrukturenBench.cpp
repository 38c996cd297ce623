// Report structures on a client of 5,000 G/L accounts: loading and saving a basis structure that
// holds a line per account, beside a plain read and write of the same records; and the standard
// structures' update on a client that has them, which must write nothing (engine writes counted).

#include "bench/BenchAufrufe.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kKonten = 5000;

struct Lauf {
    Lauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        RunInTransaction([] {
            for (int i = 0; i < kKonten; ++i)
                BenchKontoVon(BenchSachkonto(QByteArray::number(100000 + i).constData(), i % 2 ? saAufwand : saBestand));
        });
        TEAGliederungEx basis;
        basis.InitAsNewSumme(gtBasis);
        basis.Rec().SBezeichnung(QStringLiteral("Basis"));
        basis.SucheFehlendeKonten();
        basis.Speichern();
        zeilen = basis.LetzteSchreibvorgaenge();
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        StdGliederungen::UpdateStdGliederungen();
    }
    ~Lauf()
    {
        AbortAnyTransaction();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int zeilen = 0;
};
std::unique_ptr<Lauf> g_lauf;

void BM_GliederungLaden(benchmark::State& state)
{
    size_t n = 0;
    for (auto _ : state) {
        TEAGliederungEx g;
        if (!g.Laden(gtBasis, 1))
            state.SkipWithError("no basis");
        n = g.ZugeordneteStammdaten().size();
    }
    if (n != size_t(kKonten))
        state.SkipWithError("the basis does not hold every account");
}

// The same records by their path key, nothing else.
void BM_RohLesen(benchmark::State& state)
{
    for (auto _ : state) {
        TBaseEAGliederung root;
        root.GetPB()->SetStatusFilter({4, 9});
        root.SetKeyCode(gtBasis, 1, true);
        root.GetPB()->Curr();
        const QString praefix = root.LLinearSort();
        TEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyAlle(praefix);
        int64_t n = 0;
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.LLinearSort().startsWith(praefix); z.GetPB()->Next())
            ++n;
        benchmark::DoNotOptimize(n);
    }
}

// Every line changed and the whole tree saved.
void BM_GliederungSpeichern(benchmark::State& state)
{
    TEAGliederungEx g;
    g.Laden(gtBasis, 1);
    int runde = 0;
    int geschrieben = 0;
    for (auto _ : state) {
        ++runde;
        std::function<void(TEAGliederungEx*)> aendern = [&](TEAGliederungEx* n) {
            n->Rec().fFixeNummer = runde;
            for (TEAGliederungEx* k : n->Lebende())
                aendern(k);
        };
        aendern(&g);
        TBenchAufrufe z(TBenchAufrufe::Schreibt);
        g.Speichern();
        geschrieben = int(z.Anzahl());
    }
    // The same counter that must stay at 0 for the update below sees every line's write here.
    state.counters["engine_writes"] = geschrieben;
    if (geschrieben < kKonten)
        state.SkipWithError("the save wrote fewer records than it changed");
}

// The same records read by key and updated in one transaction.
void BM_RohSchreiben(benchmark::State& state)
{
    int runde = 0;
    for (auto _ : state) {
        ++runde;
        TBaseEAGliederung root;
        root.GetPB()->SetStatusFilter({4, 9});
        root.SetKeyCode(gtBasis, 1, true);
        root.GetPB()->Curr();
        const QString praefix = root.LLinearSort();
        RunInTransaction([&] {
            TBaseEAGliederung z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyAlle(praefix);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.LLinearSort().startsWith(praefix); z.GetPB()->Next()) {
                z.fFixeNummer = -runde;
                z.GetPB()->Update();
            }
        });
    }
}

void BM_StdUpdateAktuell(benchmark::State& state)
{
    int64_t schreiben = 0;
    for (auto _ : state) {
        // Engine writes (insert, update, delete), counted while the update runs.
        TBenchAufrufe z(TBenchAufrufe::Schreibt);
        StdGliederungen::UpdateStdGliederungen();
        schreiben = z.Anzahl();
    }
    state.counters["engine_writes"] = double(schreiben);
    if (schreiben != 0)
        state.SkipWithError("the update of an up-to-date client wrote");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The standard update shows the program's wait cursor, which needs the widgets' application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<Lauf>();
    std::printf("basis lines written at set-up: %d\n", g_lauf->zeilen);
    benchmark::RegisterBenchmark("BM_RohLesen", BM_RohLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_GliederungLaden", BM_GliederungLaden)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_RohSchreiben", BM_RohSchreiben)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_GliederungSpeichern", BM_GliederungSpeichern)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_StdUpdateAktuell", BM_StdUpdateAktuell)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_lauf.reset();
    reporter.PrintRatio("BM_GliederungLaden/real_time", "BM_RohLesen/real_time", "load of a 5,000-account basis / plain read");
    reporter.PrintRatio("BM_GliederungSpeichern/real_time", "BM_RohSchreiben/real_time", "save of a 5,000-account basis / plain write");
    return 0;
}
