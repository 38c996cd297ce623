// The BMD NTCS year export over a book of expense vouchers with input VAT paid from the bank (one
// booking line each): the export against a bare cursor walk of the same headers, lines and
// movements that writes the same bytes into "Buerf.csv" (the bench checks they are equal); the
// same year exported from a client of ten fiscal years of that size against the client of one;
// and the export's files converted back by "BMD Schnittstelle" against a bare read and split of
// "Buerf.csv", with the engine reads of one conversion counted per booking line.
//
// Sizes default to 100,000 lines a year; QK_BENCH_BMDEXPORT="20000" runs others,
// QK_BENCH_BMDJAHRE="10" sets the years of the larger client; QK_BENCH_BMDDATEIEN names a folder
// that gets both files when they differ.

#include "bench/BenchAufrufe.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"
#include "app/yearexport/BilanzExport.h"
#include "app/yearexport/Steuercodes.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A client with n vouchers in the exported year and, for jahre > 1, as many in each of the
// years before it.
struct TBmdBuch {
    // Fills the earlier years first and the exported year last, steering schreiben through
    // buch->jahr. With n = 100,000 and jahre = 10 the client holds 1,000,000 vouchers, of which
    // one export should pick a tenth.
    TBmdBuch(int n, int jahre)
    {
        qktest::MandantTestDb::OeffneKopie(tmp.path() + QStringLiteral("/Mandant/"));
        buch = std::make_unique<PbBuch>();
        const int32_t exportJahr = buch->jahr;
        // Years count back from kPbJahr - 1. For jahre = 10 that makes nine extra years, for jahre
        // = 1 the loop does not run.
        for (int j = 1; j < jahre; ++j) {
            TBuchungsjahr bj;
            RunInTransaction([&] {
                bj.Init();
                bj.SVon_Datum(TDateTime::EncodeDate(kPbJahr - j, 1, 1));
                bj.SBis_Datum(TDateTime::EncodeDate(kPbJahr - j, 12, 31));
                bj.GetPB()->Insert();
            });
            // bj is declared outside the transaction because its new ID is still needed here.
            buch->jahr = bj.fID;
            for (int i = 0; i < n; ++i)
                buch->schreiben(i);
        }
        // Must be back on the exported year before its vouchers are written. exportieren and
        // rohlauf later read the year from this field too.
        buch->jahr = exportJahr;
        for (int i = 0; i < n; ++i)
            buch->schreiben(i);
        // The program-wide AktBuchungsJahr points into this object, so it is a member and lives as
        // long as the book.
        jahr = std::make_unique<TBuchungsjahr>();
        jahr->GetPB()->SetStatusFilter({4});
        jahr->SetKeyID(exportJahr);
        jahr->GetPB()->Curr();
        AktBuchungsJahr = jahr.get();
    }
    // The order matters: the global pointer is cleared before its record goes, and the records go
    // before the database they work on is deleted. The temporary folder is a member and disappears
    // only after this body, when the database is already closed.
    ~TBmdBuch()
    {
        AktBuchungsJahr = nullptr;
        jahr.reset();
        buch.reset();
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    // Ends with a slash, so callers append file names directly.
    QString ordner(const char* name) const { return tmp.path() + u'/' + QLatin1String(name) + u'/'; }
    QTemporaryDir tmp;
    std::unique_ptr<PbBuch> buch;
    std::unique_ptr<TBuchungsjahr> jahr;
};

std::unique_ptr<TBmdBuch> g_buch;
int g_groesse = -1, g_jahre = -1;

// Keeps a single book and rebuilds it when the size or the number of years changes, which ends the
// validity of references handed out before. The start values of -1 match no real request, so the
// first call builds.
TBmdBuch& buchMit(int n, int jahre)
{
    if (g_groesse != n || g_jahre != jahre) {
        // The old book must be gone before the new one is built. Plain assignment would run the
        // old destructor last, and that would clear AktBuchungsJahr and delete dbMandant under the
        // new book.
        g_buch.reset();
        g_buch = std::make_unique<TBmdBuch>(n, jahre);
        g_groesse = n;
        g_jahre = jahre;
    }
    return *g_buch;
}

// These settings fix the layout that rohlauf rebuilds by hand. A change here needs the same change
// there, or the byte comparison fails.
void exportieren(TBmdBuch& b, const QString& ordner)
{
    TBMDExport e;
    e.NTCS = true;
    e.mitHeader = true;
    e.SplitErsteZeileSeparat = true;
    e.SetRootDir(ordner);
    e.SetBuchungsjahr(b.buch->jahr);
    e.Start();
}

// Uses the export's own amount formatting, so both files write numbers alike.
QString betrag(Currency c) { return TBilanzExport::BetragText(c); }

// The vouchers of the year, header by header in id order, each line's two main movements with the
// bare layouts, formatted into the export's 24 columns.
int64_t rohlauf(const TBmdBuch& b, const QString& datei)
{
    // the same one snapshot the export reads
    const TEngineReadScope einSchnappschuss;
    QByteArray out = StrToAnsi(QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi\r\n"
                                              "satzart;konto;buchdatum;gkonto;belegnr;belegdatum;prozent;steuercode;ebkennz;buchcode;betrag;"
                                              "steuer;Landkz;text;buchsymbol;extbelegnr;Zmart;buchart;leistdat;uva-periode;uidnr;gegenbuchkz;"
                                              "verbuchkz;Beleg-ID\r\n"));
    // Looked up once for the whole walk, as the vouchers share one tax treatment. Without a
    // matching row the column gets 0.
    const TSteuercodeZeile* code = Steuercodes::Suchen(60, maVorsteuer, false, QChar(u'W'));
    const QString steuercode = QString::number(code ? code->bmdCode : 0);
    const QString datumsformat = QStringLiteral("dd.MM.yyyy");
    int64_t n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        // Headers of other years are still read before they are skipped, so the cost grows with
        // the whole client. Both callers pass a client of one year.
        if (h.fBuchungsjahr_ID != b.buch->jahr)
            continue;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starting from the smallest possible key parts finds the header's first line whatever its
        // numbers are. The loop then ends as soon as a line belongs to another header.
        z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, INT32_MIN);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next()) {
            // Declared per line, so a line without a matching movement yields empty values and not
            // those of the line before.
            int32_t sollKonto = 0, habenKonto = 0;
            QDate belegdatum;
            Currency netto, mwst;
            QString uid;
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Header(int32_t(h.fID));
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == h.fID; m.GetPB()->Next()) {
                // Movements are read by header, not by line, so each line passes over all
                // movements of its voucher. That is cheap only because these vouchers have one
                // line.
                if (m.fJouZeile_ID != z.fID || m.LBuchungstyp_Nr() != btHaupt)
                    continue;
                // The credit side gives only the contra account. Date, net, tax and UID come from
                // the debit side.
                if (!m.fSollbuchung) {
                    habenKonto = m.fKonto_ID;
                    continue;
                }
                sollKonto = m.fKonto_ID;
                belegdatum = m.LBelegdatum().ToDate();
                netto = Currency(m.fNetto_KB_Euro);
                mwst = Currency(m.fMwst_KB_Euro);
                uid = m.LUIDNR().trimmed();
            }
            TKonto* k = KontoWoPBID(sollKonto);
            const QString konto = k ? k->LKtonr().trimmed() : QString();
            TKonto* g = KontoWoPBID(habenKonto);
            const QString gegen = g ? g->LKtonr().trimmed() : QString();
            const QDate erstellt = h.LErstellungsdatum().ToDate();
            // The later of the two dates counts: a voucher dated 15.03. and created on 02.05. is
            // booked on 02.05., one created on 01.03. on 15.03.
            const QString buchdatum = (erstellt > belegdatum ? erstellt : belegdatum).toString(datumsformat);
            // The 24 fields follow the heading by position, so unused columns must stay as empty
            // strings. The last one joins header and split number: header 12 with split 1 gives
            // 1201. Widening to 64 bits before multiplying keeps header IDs above about 21 million
            // from overflowing.
            const QStringList f = {QStringLiteral("0"), konto, buchdatum, gegen, LTrimChar(h.LBelegnummer_Alt().trimmed(), u'#'), belegdatum.toString(datumsformat), betrag(Currency(z.fMwst_Prozent)), steuercode,
                                   QStringLiteral("0"), QStringLiteral("1"), betrag(netto), betrag(mwst), QString(), QString(), QStringLiteral("ER_"),
                                   QString(), QString(), QString(), QString(), QString(), uid, QStringLiteral("E"), QStringLiteral("Z"),
                                   QString::number(int64_t(h.fID) * 100 + z.finSplitt_Nummer)};
            out += StrToAnsi(f.join(u';') + QStringLiteral("\r\n"));
            ++n;
        }
    }
    // Opening for writing only truncates the file, so repeated runs replace it and do not append.
    QFile file(datei);
    if (file.open(QIODevice::WriteOnly))
        file.write(out);
    return n;
}

void BM_Rohlauf(benchmark::State& state)
{
    // Fetched before the timed loop, so building the book is not measured.
    TBmdBuch& b = buchMit(int(state.range(0)), 1);
    const QString datei = b.tmp.path() + QStringLiteral("/roh.csv");
    for (auto _ : state)
        benchmark::DoNotOptimize(rohlauf(b, datei));
}

// Filled by the benchmarks and printed at the end of main. None of the three is keyed by size, so
// with several sizes they show the one that ran last.
bool g_gleich = false;
std::map<int, int64_t> g_exportAufrufe;
int64_t g_rohAufrufe = 0;

void BM_BmdExport(benchmark::State& state)
{
    const int jahre = int(state.range(1));
    TBmdBuch& b = buchMit(int(state.range(0)), jahre);
    const QString ordner = b.ordner("bmd");
    for (auto _ : state)
        exportieren(b, ordner);
    {
        // One more export outside the timed loop, so counting does not weigh on the measured runs.
        TBenchAufrufe z;
        exportieren(b, ordner);
        g_exportAufrufe[jahre] = z.Anzahl();
    }
    if (jahre == 1) {
        const QString roh = b.tmp.path() + QStringLiteral("/roh.csv");
        TBenchAufrufe z;
        rohlauf(b, roh);
        g_rohAufrufe = z.Anzahl();
        QFile a(ordner + QStringLiteral("Buerf.csv")), r(roh);
        // A file that cannot be opened counts as different.
        g_gleich = a.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly) && a.readAll() == r.readAll();
        // Saves both files from the temporary folder, which vanishes with the book. QFile::copy
        // does not overwrite, so files left there by an earlier run stay.
        if (!g_gleich && qEnvironmentVariableIsSet("QK_BENCH_BMDDATEIEN")) {
            QFile::copy(ordner + QStringLiteral("Buerf.csv"), qEnvironmentVariable("QK_BENCH_BMDDATEIEN") + QStringLiteral("/export.csv"));
            QFile::copy(roh, qEnvironmentVariable("QK_BENCH_BMDDATEIEN") + QStringLiteral("/roh.csv"));
        }
    }
}

std::map<int, int64_t> g_lesen;

// "BMD Schnittstelle" on the export's accounts and bookings, into its intermediate files.
void BM_BmdRueck(benchmark::State& state)
{
    TBmdBuch& b = buchMit(int(state.range(0)), 1);
    const QString ordner = b.ordner("bmd");
    // Normally BM_BmdExport has already left the files here. This covers a run where a benchmark
    // filter skips it.
    if (!QFile::exists(ordner + QStringLiteral("Buerf.csv")))
        exportieren(b, ordner);
    for (auto _ : state) {
        // Creating the converter and removing the previous output are kept out of the measured
        // time.
        state.PauseTiming();
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("BMD Schnittstelle"));
        k->InitImportFileConfigs();
        k->SetInputFileName(0, ordner + QStringLiteral("Sachkonto.csv"));
        k->SetInputFileName(1, ordner + QStringLiteral("Buerf.csv"));
        const QString aus = b.tmp.path() + QStringLiteral("/konv");
        QDir(aus).removeRecursively();
        k->SetTmpOutputDir(aus);
        state.ResumeTiming();
        try {
            // Counts only the engine operations that are not writes.
            TBenchAufrufe z([](int16_t op) { return !TBenchAufrufe::Schreibt(op); });
            k->ConvertFiles();
            g_lesen[int(state.range(0))] = z.Anzahl();
        } catch (const std::exception& e) {
            // An exception marks the benchmark as failed and does not end the program. The read
            // count for this size is then not updated.
            state.SkipWithError(e.what());
            break;
        }
        // Destroying the converter is not measured either. The timer must run again before the
        // next pass, which begins by pausing it.
        state.PauseTiming();
        k.reset();
        state.ResumeTiming();
    }
}

// The floor of the conversion: every line of "Buerf.csv" read, split at ";" and written again.
void BM_RohRueck(benchmark::State& state)
{
    TBmdBuch& b = buchMit(int(state.range(0)), 1);
    const QString ordner = b.ordner("bmd");
    if (!QFile::exists(ordner + QStringLiteral("Buerf.csv")))
        exportieren(b, ordner);
    for (auto _ : state) {
        TVtlTextReader r(ordner + QStringLiteral("Buerf.csv"));
        TVtlTextWriter w(b.tmp.path() + QStringLiteral("/rohrueck.txt"), true);
        QString z;
        while (r.ReadLine(z))
            w.WriteLine(z.split(u';').join(u'\t'));
        // Closing inside the loop keeps the end of the writing in the measured time.
        w.Close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables are set before QApplication exists, because Qt chooses its platform plugin
    // while constructing it.
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    QTemporaryDir importOrdner;
    ProgImportOrdnerUSR = importOrdner.filePath(QStringLiteral("import")) + u'/';
    SetNumberSeparators(u',', u'.');
    // The converters must be registered before BM_BmdRueck asks for one by name.
    VtlImporte::Registrieren();
    Konverter::BmdRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BMDEXPORT", {100000});
    // Only the first number of the list is used: "10,20" runs with 10 years.
    const int jahre = BenchGroessen("QK_BENCH_BMDJAHRE", {10}).front();
    for (const int n : groessen) {
        // Arguments, iterations and real time become part of the result's name, such as
        // "BM_Rohlauf/100000/iterations:3/real_time". PrintRatio below looks results up by that
        // text, so both must change together.
        benchmark::RegisterBenchmark("BM_Rohlauf", BM_Rohlauf)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BmdExport", BM_BmdExport)->Args({n, 1})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RohRueck", BM_RohRueck)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BmdRueck", BM_BmdRueck)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        // Registered last for each size, so the benchmarks before it share the one-year book and
        // buchMit does not rebuild it in between.
        benchmark::RegisterBenchmark("BM_BmdExport", BM_BmdExport)->Args({n, jahre})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_BmdExport/" + t + "/1/iterations:3/real_time", "BM_Rohlauf/" + t + "/iterations:3/real_time",
                            ("BMD export / bare walk writing the same bytes, lines=" + t + " (target <= 2)").c_str());
        reporter.PrintRatio("BM_BmdExport/" + t + "/" + std::to_string(jahre) + "/iterations:3/real_time", "BM_BmdExport/" + t + "/1/iterations:3/real_time",
                            ("BMD export of one year in a client of " + std::to_string(jahre) + " years / alone, lines=" + t + " (target <= 1.3)").c_str());
        reporter.PrintRatio("BM_BmdRueck/" + t + "/iterations:3/real_time", "BM_RohRueck/" + t + "/iterations:3/real_time",
                            ("BMD conversion back / bare read and split, lines=" + t + " (target <= 3)").c_str());
        // A size without a finished conversion prints 0 reads, and n = 0 avoids the division.
        std::printf("engine reads of one conversion back: %lld for %d booking lines (%.2f a line; at most 3)\n", (long long)g_lesen[n], n,
                    n ? double(g_lesen[n]) / n : 0.0);
    }
    for (const auto& [j, n] : g_exportAufrufe)
        std::printf("engine calls of one export from a client of %d year(s): %lld\n", j, (long long)n);
    std::printf("engine calls of one bare walk: %lld\n", (long long)g_rohAufrufe);
    std::printf("export's Buerf.csv equal to the bare walk's bytes: %s\n", g_gleich ? "yes" : "NO");
    // Released while the QApplication still exists. Left to static destruction, the book would
    // close its database only after main's locals are gone.
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
