// Posting N vouchers through the journal on a fresh client, with the replication recorder writing
// each committed transaction into a transaction file of the client's Rep folder, against the same
// posting with no recording. Both runs must leave the same journal.
//
// N defaults to 1,000; QK_BENCH_BELEGE="200" runs other sizes (a quick check).

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/RepRecorder.h"
#include "plugins/mirrax/core/RepStore.h"

#include "base/records/SSMkAccEngine.h"
#include "base/schema/DBUtils.h"
#include "datamodel/core/DMandant.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include "bench/BenchRatio.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RbbLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
};

int rbbDateien(const QString& rep) { return int(QDir(rep).entryList({QStringLiteral("*.ztx")}, QDir::Files).size()); }

void rbbBuchen(benchmark::State& state, bool aufzeichnen)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<RbbLauf>();
        std::vector<TDictionary*> verfolgt {dbMandant};
        std::map<TTable*, TDBRepConfigItem> einstellungen;
        auto recorder = std::make_shared<TMirraxRecorder>();
        std::unique_ptr<TRepStore> store;
        const QString rep = DReplication::RepFolder(dbMandant->fLocation);
        if (aufzeichnen) {
            DReplication::OpenDB(rep);
            store = std::make_unique<TRepStore>();
            recorder->Tracked = &verfolgt;
            recorder->Config = &einstellungen;
            recorder->Build = int16_t(GetBuildCount(dbMandant->fLocation));
            recorder->Store = store.get();
            GetDBChangeMgr()->AddInterface(recorder, false, THooks::phLate);
        }
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            lauf->buch.buchen(i);
        state.PauseTiming();
        if (aufzeichnen) {
            GetDBChangeMgr()->RemoveInterface(recorder);
            recorder->Store = nullptr;
            store.reset();
            DReplication::CloseDB();
            // One file per voucher: the recorder did its work inside the measured posting.
            if (rbbDateien(rep) != n)
                state.SkipWithError("the recorder did not write one file per voucher");
        }
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BuchenOhneAufzeichnung(benchmark::State& state) { rbbBuchen(state, false); }
void BM_BuchenMitAufzeichnung(benchmark::State& state) { rbbBuchen(state, true); }

} // namespace

int main(int argc, char** argv)
{
    // Unsynced like the other benchmarks unless asked: MKENGINE_SYNC=1 measures both ways synced.
    if (!qEnvironmentVariableIsSet("MKENGINE_SYNC"))
        qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BELEGE", {1000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_BuchenOhneAufzeichnung", BM_BuchenOhneAufzeichnung)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BuchenMitAufzeichnung", BM_BuchenMitAufzeichnung)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string a = "/" + std::to_string(n) + "/iterations:3/real_time";
        reporter.PrintRatio("BM_BuchenMitAufzeichnung" + a, "BM_BuchenOhneAufzeichnung" + a,
                            ("posting with replication recording / without, N=" + std::to_string(n)).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
