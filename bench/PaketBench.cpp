// Complete exchange packages against the record layer's own work on the same rows.
// Export: N cost centres, each referring to one of ten cost types, into a package against a raw
// cursor walk that writes the field bytes of the same rows to a file.
// Import: that package into an empty client against a plain table copy, direct inserts of the same
// rows with their references taken from a map, in one transaction as the import runs.
//
// N defaults to 20,000; QK_BENCH_ZDK="5000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "tests/MandantTestDb.h"

#include "app/exchange/engine/ExImMgr.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <string>

namespace {

// Cost centre j refers to type j % kArten, so number 23 points to A3. Source and table copy use
// the same rule and so hold the same references.
constexpr int kArten = 10;

QTemporaryDir& pkDir()
{
    // Created on first use and kept until the program ends, so a package written by the export is
    // still there for the import.
    static QTemporaryDir d;
    return d;
}

// Pads to seven digits, so 42 becomes K0000042.
QString pkCode(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// Counts the cost centres of whichever client is open. The cost types are not included, so the
// result compares directly with n.
int pkCount()
{
    TBaseKostenstelle k;
    return k.GetPB()->GetRecCount();
}

// Inserts the cost types into the open client and maps each code to the ID its row received.
// Callers look references up here instead of assuming ID values.
std::map<QString, int32_t> pkArten()
{
    std::map<QString, int32_t> ids;
    for (int i = 0; i < kArten; ++i) {
        auto a = qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) { r.SCode(QStringLiteral("A%1").arg(i)); });
        ids[a->LCode()] = a->fID;
    }
    return ids;
}

// The client the exports read: ten cost types and N cost centres.
std::unique_ptr<qktest::MandantTestDb> g_quelle;
int g_quelleN = 0;
void pkQuelle(int n)
{
    // Both tests are needed: the import and copy benchmarks drop the client but leave g_quelleN as
    // it was, so the number alone could name a client that is gone.
    if (g_quelle && g_quelleN == n)
        return;
    // Without this reset the assignment below would build the new client while the old one still
    // existed.
    g_quelle.reset();
    g_quelle = std::make_unique<qktest::MandantTestDb>();
    g_quelleN = n;
    const auto arten = pkArten();
    TBaseKostenstelle k;
    for (int i = 0; i < n; i += 1000) {
        BeginTransaction();
        // One transaction per 1,000 rows, the last one cut short by min: 2,500 rows go in as
        // 1,000, 1,000 and 500.
        for (int j = i; j < std::min(n, i + 1000); ++j) {
            k.Init();
            k.SCode(pkCode(j));
            k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(j));
            k.fUmlageKoart_ID = arten.at(QStringLiteral("A%1").arg(j % kArten));
            k.GetPB()->Insert();
        }
        EndTransaction();
    }
}

QString pkPaket(int n) { return pkDir().filePath(QStringLiteral("kosten%1.zdk").arg(n)); }

// Exports from the client that is open, so pkQuelle(n) has to run first. The cost types are added
// ahead of the cost centres that refer to them, and the sub-signature is the same one the import
// sets.
void pkExportiere(int n)
{
    TExCompMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    m.AddTable(TBaseKostenart::StaticClass());
    m.AddTable(TBaseKostenstelle::StaticClass());
    m.ExportToFile(pkPaket(n));
}

void BM_ZdkExport(benchmark::State& state)
{
    const int n = int(state.range(0));
    pkQuelle(n);
    for (auto _ : state)
        pkExportiere(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RawFieldWalk(benchmark::State& state)
{
    const int n = int(state.range(0));
    pkQuelle(n);
    const QString out = pkDir().filePath(QStringLiteral("raw.bin"));
    for (auto _ : state) {
        QFile f(out);
        // Truncating makes each iteration write the whole file anew instead of letting it grow.
        // The file is closed by its destructor inside the loop, so flushing is part of the
        // measured time.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The range-for needs a single element type for the braced list, hence the cast.
        for (const TRecordClassInfo* c : {static_cast<const TRecordClassInfo*>(TBaseKostenart::StaticClass()), TBaseKostenstelle::StaticClass()}) {
            std::unique_ptr<TRecord> r(c->Create());
            TTable* t = r->GetTable();
            r->GetPB()->SetStatusFilter({9});
            for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
                for (TField* fld : t->fFields)
                    f.write(reinterpret_cast<const char*>(fld->FieldPtr(r.get())), fld->fSize);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ZdkImport(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Normally the export benchmark has left the package. When a filter runs the import alone, it
    // is made here, outside the timed loop.
    if (!QFile::exists(pkPaket(n))) {
        pkQuelle(n);
        pkExportiere(n);
    }
    // The source client is closed before the loop opens the target.
    g_quelle.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto ziel = std::make_unique<qktest::MandantTestDb>();
        state.ResumeTiming();
        bool geschrieben = false;
        {
            // The manager is destroyed at the end of this block, while the clock still runs, so
            // its clean-up counts as import time. Its result flag must therefore be copied out
            // first.
            TImCompMgr m;
            m.fSubSignature = QStringLiteral("FIBU");
            m.ImportFromFile(pkPaket(n));
            geschrieben = m.fGeschrieben;
        }
        state.PauseTiming();
        // Checked before ziel is released, as pkCount reads the open client.
        if (!geschrieben || pkCount() != n)
            state.SkipWithError("the import did not store every row");
        ziel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_TableCopy(benchmark::State& state)
{
    const int n = int(state.range(0));
    g_quelle.reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto ziel = std::make_unique<qktest::MandantTestDb>();
        state.ResumeTiming();
        // One transaction for all rows, unlike the batches in pkQuelle, to match how the import
        // runs. The cost types are inserted inside it too, because the import has to store them as
        // well.
        BeginTransaction();
        {
            const auto arten = pkArten();
            TBaseKostenstelle k;
            for (int i = 0; i < n; ++i) {
                k.Init();
                k.SCode(pkCode(i));
                k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(i));
                k.fUmlageKoart_ID = arten.at(QStringLiteral("A%1").arg(i % kArten));
                k.GetPB()->Insert();
            }
        }
        EndTransaction();
        state.PauseTiming();
        if (pkCount() != n)
            state.SkipWithError("the inserts did not store every row");
        ziel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZDK", {20000});
    for (int n : groessen) {
        // For each size the walk and the export come first and share one source client; the copy
        // then drops it, and the import uses the package the export wrote. The last two are fixed
        // at three iterations, each needing a new client.
        benchmark::RegisterBenchmark("BM_RawFieldWalk", BM_RawFieldWalk)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ZdkExport", BM_ZdkExport)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_TableCopy", BM_TableCopy)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ZdkImport", BM_ZdkImport)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Closes the source client before main ends if the last benchmark run was one that keeps it
    // open.
    g_quelle.reset();
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        // Export and walk have no fixed iteration count, so their names lack the iterations part
        // that the import and copy names below carry.
        reporter.PrintRatio("BM_ZdkExport/" + t + "/real_time", "BM_RawFieldWalk/" + t + "/real_time",
                            ("zdk export / raw walk writing the field bytes, N=" + t).c_str());
        reporter.PrintRatio("BM_ZdkImport/" + t + "/iterations:3/real_time", "BM_TableCopy/" + t + "/iterations:3/real_time",
                            ("zdk import into an empty client / plain table copy, N=" + t).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
