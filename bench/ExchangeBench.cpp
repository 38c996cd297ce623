// The configured text import and export against the record layer's own work on the same rows.
// Import: N cost centres from a ";" file, each with a look-up of its allocation cost type by code,
// one transaction a record, against direct inserts of the same rows, one transaction each.
// Export: the same rows through the configured ";" export against a raw cursor walk that writes
// the same texts.
//
// N defaults to 100,000; QK_BENCH_EXCHANGE="10000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "tests/MandantTestDb.h"

#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

// Row i gets cost type i % 10 in the input file, the direct inserts and the export's rows alike:
// row 23 refers to A3.
constexpr int kExArten = 10;

// The returned pointer lets the caller go on setting properties after the field has been added, as
// the Umlage field needs for its link.
TImpExporterFieldConfig* exField(TImpExporterTableConfig& t, const char* name, TImpExpFieldTyp typ, bool index = false)
{
    auto* f = new TImpExporterFieldConfig;
    f->Name = QString::fromLatin1(name);
    f->fTyp = typ;
    f->IndexField = index;
    t.AddFieldConfig(f);
    return f;
}

// dataName is the name that formats, links and WriteMany use ("KST"); table is the record table
// behind it ("Kostenstelle").
TImpExporterTableConfig* exTable(TImpExporterConfig& c, const char* dataName, const char* table)
{
    auto* t = new TImpExporterTableConfig;
    t->DataName = QString::fromLatin1(dataName);
    t->DictionaryName = QStringLiteral("Mandant");
    t->TableName = QString::fromLatin1(table);
    t->IndexNo = 1;
    t->ImpExporterFriendlyClassName = QStringLiteral("Base");
    c.AddTableConfig(t);
    return t;
}

// A client with the configuration registered and ten cost types A0..A9.
struct ExLauf {
    // The global pointer is set before RegisterAll, and the cost types are stored before either
    // benchmark side refers to them. db is a member, so the client already exists when this body
    // inserts.
    ExLauf()
    {
        TImpExporterTableConfig* ka = exTable(config, "KA", "Kostenart");
        exField(*ka, "Code", ieftData, true);
        exField(*ka, "Bezeichnung", ieftData);
        TImpExporterTableConfig* kst = exTable(config, "KST", "Kostenstelle");
        exField(*kst, "Code", ieftData, true);
        exField(*kst, "Bezeichnung", ieftData);
        // A link instead of a plain text: the file carries the cost type's code, the record its
        // id. ImpExporterName names the table configuration to look in, TablePropName the record's
        // property that takes the id. The format reaches the code as "Umlage.Code".
        TImpExporterFieldConfig* u = exField(*kst, "Umlage", ieftTable);
        u->ImpExporterName = QStringLiteral("KA");
        u->TablePropName = QStringLiteral("UmlageKoart_ID");
        glbImpExpConfigMain = &config;
        config.RegisterAll();
        for (int i = 0; i < kExArten; ++i) {
            auto a = qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) { r.SCode(QStringLiteral("A%1").arg(i)); });
            // Both directions are kept in memory: code to id for the direct inserts, id to code
            // for the raw walk. Neither baseline then reads the cost type table.
            arten[a->LCode()] = a->fID;
            artCodes[a->fID] = a->LCode();
        }
        format = std::make_unique<TBaseImpExpFormat>(QStringLiteral("KST"));
        format->FormatName = QStringLiteral("STD_Format");
        // The order of the columns is the order in the file. exInputFile and exRawWalk write the
        // same three in the same order, so a change here has to be made there too.
        for (const char* n : {"Code", "Bezeichnung", "Umlage.Code"})
            format->AddColumn(QString::fromLatin1(n));
    }
    ~ExLauf()
    {
        // The body runs before config is destroyed, so the registration and the global pointer are
        // gone before the object they refer to.
        config.UnregisterAll();
        glbImpExpConfigMain = nullptr;
    }
    // Declared first, so it is constructed before the other members and destroyed after them.
    qktest::MandantTestDb db;
    TImpExporterConfig config;
    std::unique_ptr<TBaseImpExpFormat> format;
    std::map<QString, int32_t> arten;
    std::map<int32_t, QString> artCodes;
};

// Zero-padded to seven digits, so that text order equals number order up to 9,999,999: 42 becomes
// K0000042.
QString exCode(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// Made on first use and shared by the input, import and export files; the folder is removed when
// the process ends normally.
QTemporaryDir& exDir()
{
    static QTemporaryDir d;
    return d;
}

QString exInputFile(int n)
{
    const QString name = exDir().filePath(QStringLiteral("kst%1.txt").arg(n));
    // Written once per size and then reused. Row 23 reads "K0000023;Kostenstelle 23;A3", ended by
    // CR and LF.
    if (!QFile::exists(name)) {
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < n; ++i)
            f.write(QStringLiteral("%1;Kostenstelle %2;A%3\r\n").arg(exCode(i)).arg(i).arg(i % kExArten).toLatin1());
    }
    return name;
}

int exCount()
{
    TBaseKostenstelle k;
    return k.GetPB()->GetRecCount();
}

void BM_ConfiguredImport(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString input = exInputFile(n);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh client for each iteration, since the same codes are stored every time. Building
        // it is not timed.
        auto lauf = std::make_unique<ExLauf>();
        // The import gets a copy, so the reusable input stays unchanged whatever happens to the
        // file being read.
        const QString copy = exDir().filePath(QStringLiteral("lauf.txt"));
        QFile::remove(copy);
        QFile::copy(input, copy);
        state.ResumeTiming();
        {
            // The inner block ends the reader's life before the clock stops, so its clean-up
            // counts as part of the import.
            auto r = TImpExporterReadFromFile::CreateForInput(copy);
            r->AddImpExpFormat(QString(), 1, lauf->format.get());
            r->StartReading();
        }
        state.PauseTiming();
        // A partial import would look fast. The comparison with exactly n relies on a new client
        // holding no cost centres.
        if (exCount() != n)
            state.SkipWithError("the import did not store every row");
        // Taking the client down stays outside the measured time.
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DirectInsert(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<ExLauf>();
        state.ResumeTiming();
        {
            // One record object serves all rows; Init clears it so that nothing is carried over
            // from the row before.
            TBaseKostenstelle k;
            for (int i = 0; i < n; ++i) {
                // One transaction a row, to match the import's one transaction a record; larger
                // batches would make the baseline cheaper than the work it stands for.
                BeginTransaction();
                k.Init();
                k.SCode(exCode(i));
                k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(i));
                k.fUmlageKoart_ID = lauf->arten[QStringLiteral("A%1").arg(i % kExArten)];
                k.GetPB()->Insert();
                EndTransaction();
            }
        }
        state.PauseTiming();
        if (exCount() != n)
            state.SkipWithError("the inserts did not store every row");
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One client holding the N rows for the export runs.
std::unique_ptr<ExLauf> g_exExport;
// The size the kept client was filled for; a call with another n rebuilds it.
int g_exExportN = 0;
ExLauf& exExportLauf(int n)
{
    if (!g_exExport || g_exExportN != n) {
        // The old client must go before the new one is made. Assigning directly would construct
        // the new one first, and the old one's destructor would then set glbImpExpConfigMain to
        // null behind it.
        g_exExport.reset();
        g_exExport = std::make_unique<ExLauf>();
        g_exExportN = n;
        TBaseKostenstelle k;
        // Filling is not measured, so it goes in batches of 1,000 rows. With n = 2,500 the batches
        // start at 0, 1,000 and 2,000, and std::min ends the last at 2,500.
        for (int i = 0; i < n; i += 1000) {
            BeginTransaction();
            for (int j = i; j < std::min(n, i + 1000); ++j) {
                k.Init();
                k.SCode(exCode(j));
                k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(j));
                k.fUmlageKoart_ID = g_exExport->arten[QStringLiteral("A%1").arg(j % kExArten)];
                k.GetPB()->Insert();
            }
            EndTransaction();
        }
    }
    return *g_exExport;
}

void exExport(ExLauf& lauf)
{
    TBaseKostenstelle cursor;
    // The same key as in exRawWalk, so both files list the rows in the same order; the byte
    // comparison depends on it.
    cursor.GetPB()->SetKeyNo(1);
    auto w = TImpExporterWriteToFile::CreateForOutput(exDir().filePath(QStringLiteral("export.txt")), true);
    w->AddImpExpFormat(QString(), 1, lauf.format.get());
    w->WriteMany(QStringLiteral("KST"), &cursor, false);
}

void exRawWalk(ExLauf& lauf)
{
    QFile f(exDir().filePath(QStringLiteral("raw.txt")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    TBaseKostenstelle k;
    k.GetPB()->SetStatusFilter({9});
    k.GetPB()->SetKeyNo(1);
    // Ends at the first status other than 0, so an empty table leaves an empty file.
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        f.write(StrToAnsi(k.LCode() + QLatin1Char(';') + k.LBezeichnung() + QLatin1Char(';') + lauf.artCodes[int32_t(k.fUmlageKoart_ID)]
                          + QStringLiteral("\r\n")));
}

void BM_ConfiguredExport(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Fetched before the loop, so a rebuild of the client never falls into the measured time.
    ExLauf& lauf = exExportLauf(n);
    for (auto _ : state)
        exExport(lauf);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RawWalk(benchmark::State& state)
{
    const int n = int(state.range(0));
    ExLauf& lauf = exExportLauf(n);
    for (auto _ : state)
        exRawWalk(lauf);
    state.SetItemsProcessed(state.iterations() * n);
}

double exThreadSeconds()
{
    timespec t {};
    // Counts processor time of the calling thread alone, so work done on another thread would not
    // show. The start value has no meaning; callers subtract two readings.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The export and the raw walk taken in turns, each on this thread's processor time: on a loaded
// machine the two see the same load, and a time slice given to another process counts for
// neither. The counter "ratio" is the export's fastest run over the walk's fastest.
void BM_ExportAgainstWalkInTurns(benchmark::State& state)
{
    const int n = int(state.range(0));
    ExLauf& lauf = exExportLauf(n);
    // Larger than any real run, so the first measurement replaces it.
    double walk = 1e30;
    double exp = 1e30;
    for (auto _ : state) {
        double t = exThreadSeconds();
        exRawWalk(lauf);
        // The fastest run is kept because disturbances add time rather than remove it.
        walk = std::min(walk, exThreadSeconds() - t);
        t = exThreadSeconds();
        exExport(lauf);
        exp = std::min(exp, exThreadSeconds() - t);
    }
    // Both wrote the same texts, or the ratio compares different work.
    const auto bytes = [](const char* name) {
        QFile f(exDir().filePath(QString::fromLatin1(name)));
        // A file that cannot be opened reads as empty. Two empty results would be equal, hence the
        // extra isEmpty test below.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    if (bytes("export.txt") != bytes("raw.txt") || bytes("raw.txt").isEmpty())
        state.SkipWithError("the export did not write the raw walk's bytes");
    state.counters["walk_ms"] = walk * 1e3;
    state.counters["export_ms"] = exp * 1e3;
    // A walk of 0.2 s and an export of 0.5 s give 2.5.
    state.counters["ratio"] = exp / walk;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the first client is made, so that it is already in the environment by then.
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_EXCHANGE", {100000});
    for (int n : groessen) {
        // The fixed iteration count and UseRealTime become part of the reported name, which the
        // PrintRatio calls below spell out.
        benchmark::RegisterBenchmark("BM_DirectInsert", BM_DirectInsert)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ConfiguredImport", BM_ConfiguredImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawWalk", BM_RawWalk)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_ConfiguredExport", BM_ConfiguredExport)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        // Measures for itself and reports through its counters, so it needs no PrintRatio line.
        benchmark::RegisterBenchmark("BM_ExportAgainstWalkInTurns", BM_ExportAgainstWalkInTurns)->Arg(n)->Iterations(8)->Unit(benchmark::kMillisecond);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Released here, while app still exists; as a global it would otherwise live until after main.
    g_exExport.reset();
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        // For N = 100000 the name is "BM_ConfiguredImport/100000/iterations:1/real_time". A
        // changed registration needs the same change here.
        reporter.PrintRatio("BM_ConfiguredImport/" + t + "/iterations:1/real_time", "BM_DirectInsert/" + t + "/iterations:1/real_time",
                            ("configured import / direct inserts, N=" + t).c_str());
        // No iterations part in these names, as the export and the walk are registered without a
        // fixed count.
        reporter.PrintRatio("BM_ConfiguredExport/" + t + "/real_time", "BM_RawWalk/" + t + "/real_time",
                            ("configured export / raw cursor walk, N=" + t).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
