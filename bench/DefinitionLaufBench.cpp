// The user's import and export definitions run as the program runs them (the stored definition
// loaded, its pipelines built, the run counted), against the record layer's own work on the rows.
// - Import: N cost centres from a ";" file, each with a look-up of its allocation cost type by
//   code, against direct inserts of the same rows; both one transaction a row, as the run does.
// - Export: the N cost centres through a text definition against a raw cursor walk writing the
//   same texts.
//
// N defaults to 100,000; QK_BENCH_DEFINITION="10000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "tests/MandantTestDb.h"

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/FExportB.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/MkExport.h"
#include "base/schema/MkImport.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlExport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kArten = 10;

// Created at first use and kept to the end of the program. The input files can thus be reused, and
// the export can be compared with the text an earlier benchmark wrote.
QTemporaryDir& dlDir()
{
    static QTemporaryDir d;
    return d;
}

// Pads to seven digits, so 42 gives K0000042. Text order then equals number order up to 9,999,999.
QString dlCode(int i) { return QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')); }

// Finds the number of the code index by having the record class build a key and keeping only the
// number. The key itself is dropped, so the code passed in does not matter.
int8_t codeSchluessel(void (*make)(int8_t&, TKeyBuffer&, const QString&))
{
    int8_t k = 0;
    TKeyBuffer b {};
    make(k, b, QString());
    return k;
}

// A client with ten cost types A0..A9 and the two definitions a user would have made.
struct DlLauf {
    // Builds both definitions in memory and stores them under their records. The managers end with
    // this constructor; the runs later work from the stored form, as they do for a user.
    DlLauf()
    {
        for (int i = 0; i < kArten; ++i) {
            auto a = qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) { r.SCode(QStringLiteral("A%1").arg(i)); });
            // Keeps each ID under its code, for the direct inserts to use without a read.
            arten[a->LCode()] = a->fID;
        }
        TImportMgr ein;
        // The order is that of the columns in the file dlEingabe() writes: code, name, cost type.
        for (const char* n : {"Code", "Name", "Art"}) {
            TImportField* f = ein.AddField();
            f->name = QString::fromLatin1(n);
            f->expr = QStringLiteral("= Importfeld");
        }
        auto* art = new TMkImport(&ein);
        art->instanceName = art->Name = QStringLiteral("Kostenart");
        art->SetDictionary(dbMandant);
        art->SetInstClassName(QStringLiteral("TBaseKostenart"));
        art->indexNo = codeSchluessel(&TBaseKostenart::MakeKeyCode);
        art->segNo = 0;
        // No operation is allowed, so this pipeline only looks a cost type up and never writes
        // one. The cost centre pipeline below takes Kostenart.ID from the record found here.
        art->allowedOps = 0;
        TImportAssignment* a = art->AddAssignment();
        a->direct = true;
        // Supplies the value of the key's first segment: a row with "A3" in its third column finds
        // the cost type A3.
        a->left = QStringLiteral("Kostenart.Code");
        a->right = QStringLiteral("Art");
        auto* kst = new TMkImport(&ein);
        kst->instanceName = kst->Name = QStringLiteral("Kostenstelle");
        kst->SetDictionary(dbMandant);
        kst->SetInstClassName(QStringLiteral("TBaseKostenstelle"));
        kst->indexNo = codeSchluessel(&TBaseKostenstelle::MakeKeyCode);
        kst->segNo = 0;
        // A code already present would be updated, a new one inserted. The runs start without cost
        // centres and the codes are distinct, so here each row is an insert.
        kst->allowedOps = ImportOp(ioInsert) | ImportOp(ioUpdate);
        for (const auto& [links, rechts] : std::vector<std::pair<const char*, const char*>> {
                 {"Code", "Code"}, {"Bezeichnung", "Name"}, {"UmlageKoart_ID", "Kostenart.ID"}}) {
            TImportAssignment* z = kst->AddAssignment();
            z->direct = true;
            z->left = QStringLiteral("Kostenstelle.") + QLatin1String(links);
            z->right = QString::fromLatin1(rechts);
        }
        // The export walks the cost centres by the same code index as the raw walk, which gives
        // both files the same row order.
        TExportMgr aus;
        auto* p = new TMkExport(&aus);
        p->instanceName = QStringLiteral("Kst");
        p->SetDictionary(dbMandant);
        p->SetInstClassName(QStringLiteral("TBaseKostenstelle"));
        p->indexNo = codeSchluessel(&TBaseKostenstelle::MakeKeyCode);
        for (const auto& [name, pfad] : std::vector<std::pair<const char*, const char*>> {{"Code", "Kst.Code"}, {"Name", "Kst.Bezeichnung"}}) {
            TExportField* f = aus.fields.Add();
            f->name = QString::fromLatin1(name);
            f->expr = QString::fromLatin1(pfad);
        }
        // One transaction covers both definition records and their contents. Each record is
        // inserted before its contents are saved with it.
        BeginTransaction();
        import.fCode = 1;
        import.SBezeichnung(QStringLiteral("Kostenstellen"));
        import.SArt_Nr(iaText);
        import.GetPB()->Insert();
        FImportD::SpeichereImportMgr(ein, import);
        export_.fCode = 1;
        export_.SBezeichnung(QStringLiteral("Kostenstellen"));
        export_.SArt_Nr(eaText);
        export_.GetPB()->Insert();
        FExportD::SpeichereExportMgr(aus, export_);
        EndTransaction();
    }
    // Must stay the first member: the records below need the database when they are constructed
    // and are destroyed before it.
    qktest::MandantTestDb db;
    std::map<QString, int32_t> arten;
    TImport import;
    TExport export_;
};

QString dlEingabe(int n)
{
    const QString name = dlDir().filePath(QStringLiteral("kst%1.txt").arg(n));
    // Written once for each size and then reused. Row 42 reads "K0000042;Kostenstelle 42;A2".
    if (!QFile::exists(name)) {
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < n; ++i)
            f.write(QStringLiteral("%1;Kostenstelle %2;A%3\r\n").arg(dlCode(i)).arg(i).arg(i % kArten).toLatin1());
    }
    return name;
}

// Counts the whole table, so comparing it with n holds only for a client that started without cost
// centres.
int dlAnzahl()
{
    TBaseKostenstelle k;
    return int(k.GetPB()->GetRecCount());
}

void BM_DefinitionImport(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Prepared ahead of the loop, so writing the file is not measured.
    const QString eingabe = dlEingabe(n);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a fresh client, built and removed with the timer paused. In a used
        // one the rows would be updates, and the count would prove nothing.
        auto lauf = std::make_unique<DlLauf>();
        state.ResumeTiming();
        FImportB::DatenImportFuerImp(lauf->import, eingabe, false, nullptr, false);
        state.PauseTiming();
        if (dlAnzahl() != n)
            state.SkipWithError("the definition did not import every row");
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DirektEinfuegen(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<DlLauf>();
        state.ResumeTiming();
        {
            // The inner block ends the record's life before the client is removed, and within the
            // timed part.
            TBaseKostenstelle k;
            for (int i = 0; i < n; ++i) {
                BeginTransaction();
                k.Init();
                k.SCode(dlCode(i));
                k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(i));
                // The ID comes from a map in memory, whereas the definition reads the cost type by
                // key. The ratio therefore includes the price of that look-up.
                k.fUmlageKoart_ID = lauf->arten[QStringLiteral("A%1").arg(i % kArten)];
                k.GetPB()->Insert();
                EndTransaction();
            }
        }
        state.PauseTiming();
        if (dlAnzahl() != n)
            state.SkipWithError("the inserts did not store every row");
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One client holding the N rows for the export runs.
std::unique_ptr<DlLauf> g_export;
int g_exportN = 0;
// Returns the shared client, rebuilding it only when n changes. Both callers fetch it before their
// timed loops, so filling it is not measured.
DlLauf& exportLauf(int n)
{
    if (!g_export || g_exportN != n) {
        // Removes the old client first. The assignment alone would construct the new one while the
        // old still existed.
        g_export.reset();
        g_export = std::make_unique<DlLauf>();
        g_exportN = n;
        TBaseKostenstelle k;
        for (int i = 0; i < n; i += 1000) {
            BeginTransaction();
            // The bound covers a last part of fewer than 1,000 rows: with n = 2,500 the third
            // transaction holds rows 2,000 to 2,499.
            for (int j = i; j < std::min(n, i + 1000); ++j) {
                k.Init();
                k.SCode(dlCode(j));
                k.SBezeichnung(QStringLiteral("Kostenstelle %1").arg(j));
                k.fUmlageKoart_ID = g_export->arten[QStringLiteral("A%1").arg(j % kArten)];
                k.GetPB()->Insert();
            }
            EndTransaction();
        }
    }
    return *g_export;
}

// The lines of a ";" file with every field trimmed: the export pads its fields, the walk not.
QStringList dlZeilen(const QString& datei)
{
    QFile f(datei);
    // A file that is not there gives an empty list, which the export check takes to mean that the
    // raw walk has not run.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList z = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& s : z) {
        QStringList teile = s.split(u';');
        for (QString& t : teile)
            t = t.trimmed();
        s = teile.join(u';');
    }
    return z;
}

void BM_DefinitionExport(benchmark::State& state)
{
    const int n = int(state.range(0));
    DlLauf& lauf = exportLauf(n);
    QString datei;
    for (auto _ : state)
        datei = FExportB::DatenExport(lauf.export_, dlDir().filePath(QStringLiteral("export.txt")));
    const QStringList aus = dlZeilen(datei), roh = dlZeilen(dlDir().filePath(QStringLiteral("roh.txt")));
    // The row count is always checked, the texts only if the raw walk left its file. A run
    // filtered to the export alone can therefore still pass.
    if (aus.size() != n || (!roh.isEmpty() && aus != roh))
        state.SkipWithError("the definition did not write the walk's texts");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RohDurchlauf(benchmark::State& state)
{
    const int n = int(state.range(0));
    exportLauf(n);
    for (auto _ : state) {
        QFile f(dlDir().filePath(QStringLiteral("roh.txt")));
        // Each pass starts the file anew, so after three passes it holds the rows once.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        TBaseKostenstelle k;
        k.GetPB()->SetStatusFilter({9});
        int8_t nr = 0;
        TKeyBuffer b {};
        // Called for the index number only. Selecting it makes First/Next deliver the rows in code
        // order, as the export does.
        TBaseKostenstelle::MakeKeyCode(nr, b, QString());
        k.GetPB()->SetKeyNo(nr);
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            f.write(StrToAnsi(k.LCode() + QLatin1Char(';') + k.LBezeichnung() + QStringLiteral("\r\n")));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_DEFINITION", {100000});
    // The raw walk is registered ahead of the export of the same size, because the export is
    // compared with the file the walk leaves behind.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_DirektEinfuegen", BM_DirektEinfuegen)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_DefinitionImport", BM_DefinitionImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RohDurchlauf", BM_RohDurchlauf)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_DefinitionExport", BM_DefinitionExport)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Frees the shared client while the application object still exists; as a global it would
    // otherwise last until after main().
    g_export.reset();
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        // The names must match the registration above exactly: size, iterations and the suffix
        // from UseRealTime(), as in "BM_DefinitionImport/100000/iterations:1/real_time".
        reporter.PrintRatio("BM_DefinitionImport/" + t + "/iterations:1/real_time", "BM_DirektEinfuegen/" + t + "/iterations:1/real_time",
                            ("import definition / direct inserts, N=" + t).c_str());
        reporter.PrintRatio("BM_DefinitionExport/" + t + "/iterations:3/real_time", "BM_RohDurchlauf/" + t + "/iterations:3/real_time",
                            ("export definition / raw cursor walk, N=" + t).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
