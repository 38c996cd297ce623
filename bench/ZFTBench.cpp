// The import of booking transfer files: N documents, each a
// header with one line and a debit and a credit movement on G/L accounts, written by the
// program's own export and read into a client holding the same accounts. The import of 10,000
// documents is compared with that of 1,000: it should grow with the documents, not faster. The
// export of the documents is compared the same way (each document's lines and movements are read
// by their reference, not by a walk of the whole table).
//
// QK_BENCH_ZFT="1000,10000" is the default; other sizes run the same way (the ratio compares the
// largest with the smallest).

#include "bench/BenchAnmeldung.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/exchange/transfer/ZFTImpExporter.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

QTemporaryDir& zftDir()
{
    static QTemporaryDir d;
    return d;
}

QString zftDatei(int n) { return zftDir().filePath(QStringLiteral("Buchungen%1.zft").arg(n)); }

void zftPruefe(TRecord& rec)
{
    if (rec.GetPB()->status() != 0)
        throw std::runtime_error("set-up record not written");
}

// What source and target share: the bare client of a benchmark's book (the euro, the fiscal
// year 2024, the company), the user, a document type and three G/L accounts with their account
// rows.
struct ZFTStamm {
    ZFTStamm()
    {
        BeginTransaction();
        BenchMandantAnlegen(quelle, 2024);
        waehrung = quelle.eur;
        // The client's own row of the logged-in user, which the documents name.
        TBaseMBenutzer mb;
        mb.ReInit();
        mb.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
        mb.GetPB()->Insert();
        zftPruefe(mb);
        TBaseBelegart art;
        art.Init();
        art.fCode = 71;
        art.SBezeichnung(QStringLiteral("ER"));
        art.GetPB()->Insert();
        zftPruefe(art);
        belegart = art.fID;
        for (const char* nr : {"4000", "2800", "7000"})
            konten.push_back(BenchKontoVon(BenchSachkonto(nr, saBestand, waehrung)));
        EndTransaction();
    }
    ~ZFTStamm()
    {
        FreeFirmenStamm();
        FreeMandantInland();
    }
    TBenchEuroQuelle quelle;
    int32_t waehrung = 0, belegart = 0;
    std::vector<int32_t> konten;
};

// N documents over the year, 1,000 a transaction.
void zftBelege(const ZFTStamm& s, int n)
{
    for (int i = 0; i < n; i += 1000) {
        BeginTransaction();
        for (int j = i; j < std::min(n, i + 1000); ++j) {
            const TDateTime datum = TDateTime::EncodeDate(2024, 1 + j % 12, 1 + j % 28);
            const QString nr = QStringLiteral("R%1").arg(j);
            TBaseJournalHeader h;
            h.Init();
            h.SJournalart_Nr(jaFibu);
            h.fBelegart_ID = s.belegart;
            h.SBelegdatum(datum);
            h.SBelegnummer_Alt(nr);
            h.SErstellungsdatum(datum);
            h.fVerarbeitet = true;
            h.GetPB()->Insert();
            zftPruefe(h);
            TBaseJournalZeile z;
            z.Init();
            z.fJouHead_ID = h.fID;
            z.SJournalart_Nr(jaFibu);
            z.finSplitt_Nummer = 1;
            z.GetPB()->Insert();
            zftPruefe(z);
            for (const bool soll : {true, false}) {
                TBaseKontoBewegung kb;
                kb.Init();
                kb.fJouHead_ID = h.fID;
                kb.fJouZeile_ID = z.fID;
                kb.fSollbuchung = soll;
                kb.fKonto_ID = s.konten[soll ? size_t(j % 2) * 2 : 1];
                kb.SKontoart_Nr(kaSachkonto);
                kb.SBelegdatum(datum);
                kb.SBelegnummer_Alt(nr);
                kb.fWaehrung_1_ID = s.waehrung;
                kb.fNetto_KB = Currency(100 + j % 900);
                kb.fNetto_KB_Euro = Currency(100 + j % 900);
                kb.GetPB()->Insert();
                zftPruefe(kb);
            }
        }
        EndTransaction();
    }
}

int zftKoepfe()
{
    TBaseJournalHeader h;
    return h.GetPB()->GetRecCount();
}

// The file of N documents, written once by the program's export from a client of its own.
void zftExport(int n)
{
    if (QFile::exists(zftDatei(n)))
        return;
    qktest::MandantTestDb quelle;
    const ZFTStamm stamm;
    zftBelege(stamm, n);
    const int32_t geschrieben = TBuchungsjahrKopie::ExportBuchungen(zftDatei(n), TDateTime::EncodeDate(2024, 1, 1), TDateTime::EncodeDate(2024, 12, 31),
                                                                    TDateTime(NullDateTime), false, true, -1);
    if (geschrieben != n)
        throw std::runtime_error("the export did not write every document");
}

void BM_ZFTImport(benchmark::State& state)
{
    const int n = int(state.range(0));
    zftExport(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto ziel = std::make_unique<qktest::MandantTestDb>();
        auto stamm = std::make_unique<ZFTStamm>();
        state.ResumeTiming();
        TBuchungsjahrKopie::ImportBuchungen(zftDatei(n));
        state.PauseTiming();
        const bool alle = zftKoepfe() == n;
        stamm.reset();
        ziel.reset();
        if (!alle) {
            state.SkipWithError("the import did not store every document");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The export of N documents from a client holding them (the bench's own file, written anew).
void BM_ZFTExport(benchmark::State& state)
{
    const int n = int(state.range(0));
    qktest::MandantTestDb quelle;
    const ZFTStamm stamm;
    zftBelege(stamm, n);
    const QString datei = zftDir().filePath(QStringLiteral("Export%1.zft").arg(n));
    for (auto _ : state) {
        const int32_t geschrieben = TBuchungsjahrKopie::ExportBuchungen(datei, TDateTime::EncodeDate(2024, 1, 1), TDateTime::EncodeDate(2024, 12, 31),
                                                                        TDateTime(NullDateTime), false, false, -1);
        if (geschrieben != n) {
            state.SkipWithError("the export did not write every document");
            break;
        }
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
    // The documents are written by the logged-in user, as in the program.
    auto anmeldung = std::make_unique<TBenchAnmeldung>();
    // The record kinds of transfer files and the date format, as the program's start sets them.
    RegistriereZFTImpExporter();
    TFormatSettings formate = FormatSettings();
    formate.DecimalSeparator = formate.CurrencyDecimalSeparator = u',';
    formate.ThousandSeparator = u'.';
    formate.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    formate.DateSeparator = u'.';
    formate.TimeSeparator = u':';
    SetFormatSettings(formate);
    std::vector<int> groessen = BenchGroessen("QK_BENCH_ZFT", {1000, 10000});
    std::sort(groessen.begin(), groessen.end());
    for (int n : groessen)
        benchmark::RegisterBenchmark("BM_ZFTImport", BM_ZFTImport)->Arg(n)->Iterations(n <= 2000 ? 3 : 1)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : groessen)
        benchmark::RegisterBenchmark("BM_ZFTExport", BM_ZFTExport)->Arg(n)->Iterations(n <= 2000 ? 3 : 1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (groessen.size() > 1) {
        for (const char* art : {"Import", "Export"}) {
            const auto name = [&](int n) {
                return std::string("BM_ZFT") + art + "/" + std::to_string(n) + "/iterations:" + (n <= 2000 ? "3" : "1") + "/real_time";
            };
            reporter.PrintRatio(name(groessen.back()), name(groessen.front()),
                                ("ZFT " + std::string(art == std::string("Import") ? "import" : "export") + " of "
                                 + std::to_string(groessen.back()) + " documents / of " + std::to_string(groessen.front()))
                                    .c_str());
        }
    }
    benchmark::Shutdown();
    anmeldung.reset();
    return 0;
}
