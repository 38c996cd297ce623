// The table validations on a heavily written table (offscreen, a client database made by the
// tests' fixture): changing 2,000 tours in one transaction while one active rule of the tour
// table is evaluated before every write, against the same changes with no rule for the table.
// QK_BENCH_TOUREN="2000" sets the number of tours.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/validations/ValidierungsPruefung.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<qktest::MandantTestDb> g_db;
int g_touren = 0;

void tourenSchreiben(int n)
{
    RunInTransaction([n] {
        for (int i = 1; i <= n; ++i) {
            TBaseTour t;
            t.Init();
            t.fCode = i;
            t.SBezeichnung(QStringLiteral("Tour %1").arg(i));
            t.GetPB()->Insert();
        }
    });
    g_touren = n;
}

// Every tour renamed once, in one transaction, as a batch run writes them.
void umbenennen(int runde)
{
    RunInTransaction([runde] {
        TBaseTour t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
            t.SBezeichnung(QStringLiteral("Tour %1 %2").arg(t.fCode).arg(runde));
            t.GetPB()->Update();
        }
    });
}

void BM_OhneRegel(benchmark::State& state)
{
    int runde = 0;
    for (auto _ : state)
        umbenennen(++runde);
    state.counters["Touren"] = g_touren;
}

// The rule's condition never holds: its cost is the check itself, not an action.
void BM_MitRegel(benchmark::State& state)
{
    static bool angelegt = false;
    if (!angelegt) {
        angelegt = true;
        const auto regel = qktest::MandantTestDb::Insert<TTabellenvalidierung>([](TTabellenvalidierung& v) {
            v.SCode(QStringLiteral("V1"));
            v.SKurzbezeichnung(QStringLiteral("Gesperrte Tour"));
            v.fAktiv = true;
            v.SDatenbankname(QStringLiteral("Mandant"));
            v.STabellenname(QStringLiteral("Tour"));
            v.SAusdruck(QStringLiteral("Tour.Bezeichnung = 'Sperre'"));
        });
        qktest::MandantTestDb::Insert<TValidierungAktion>([&regel](TValidierungAktion& a) {
            a.fTabellenvalid_ID = regel->fID;
            a.fCode = 1;
            a.SAktionsart_Nr(aaAbbruchMitAnzeige);
            a.SInhalt(QStringLiteral("'gesperrt'"));
        });
        ValidierungsPruefung::MandantGeoeffnet();
    }
    int runde = 0;
    for (auto _ : state)
        umbenennen(++runde);
    state.counters["Touren"] = g_touren;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_db = std::make_unique<qktest::MandantTestDb>();
    CreateMandantEinstellungen();
    ValidierungsPruefung::Installieren();
    ValidierungsPruefung::MandantGeoeffnet();
    tourenSchreiben(BenchGroessen("QK_BENCH_TOUREN", {2000}).front());
    // Without a rule first: the rule, once stored, stays for the rest of the run.
    benchmark::RegisterBenchmark("BM_OhneRegel", BM_OhneRegel)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_MitRegel", BM_MitRegel)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_MitRegel/real_time", "BM_OhneRegel/real_time",
                        "changing the tours with one rule of their table / without a rule");
    std::fflush(stdout);
    ValidierungsPruefung::Entfernen();
    FreeMandantEinstellungen();
    g_db.reset();
    benchmark::Shutdown();
    return 0;
}
