// The booking-file import on a book of 1,000 expense accounts: N lines of two-line vouchers (two
// expenses paid from the bank) read from the file and posted, against the same vouchers posted
// directly through the journal line's add; the engine calls of one imported two-line voucher
// against those of the same voucher posted directly; one voucher of 1,000 split lines against
// 100 vouchers of 10. Every subject runs beside its baseline in one process, and the books both
// ways leave must hold the same balances.
//
// N defaults to 10,000 lines (5,000 vouchers); QK_BENCH_BELEGE="100000" runs other sizes, and
// "100000,1000000" also compares ten times the lines with the tenth.

#include "bench/BenchAufrufe.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/VtlBewImpLine.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct BiLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
};

// Voucher v of `zeilen` lines: expense accounts from 10000 + v * zeilen on, amounts of whole and
// odd cents, all paid from the bank; the voucher key repeats on every line, so the lines after the
// first continue it.
struct BiBeleg {
    int v, zeilen;
    QString konto(int z) const { return QString::number(10000 + (v * zeilen + z) % kPbAufwandKonten); }
    Currency betrag(int z) const { return Currency::FromRaw(int64_t(1 + (v * 7 + z * 13) % 50000) * 100); }
    TDateTime datum() const { return TDateTime::EncodeDate(kPbJahr, 1 + v % 12, 1 + v % 28); }
};

QByteArray biDatei(int belege, int zeilen)
{
    QByteArray d;
    int lfnd = 0;
    for (int v = 0; v < belege; ++v) {
        const BiBeleg b {v, zeilen};
        for (int z = 0; z < zeilen; ++z) {
            TVtlBewImpLine l;
            l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
            l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(++lfnd));
            l.SetzeDatum(TVtlBewImpLine::Belegdatum, b.datum());
            l.Setze(TVtlBewImpLine::Belegart, QStringLiteral("ER"));
            l.Setze(TVtlBewImpLine::Belegnummer, QString::number(v + 1));
            l.Setze(TVtlBewImpLine::Beleg_ID, QString::number(v + 1));
            l.Setze(TVtlBewImpLine::Soll_Konto, b.konto(z));
            l.Setze(TVtlBewImpLine::Haben_Konto, QStringLiteral("2800"));
            l.SetzeBetrag(TVtlBewImpLine::Brutto, b.betrag(z));
            l.Setze(TVtlBewImpLine::Buchungstext, QStringLiteral("Aufwand"));
            d += StrToAnsi(l.AsString()) + "\r\n";
        }
    }
    return d;
}

// The same voucher posted directly: one header, each line added with its two movements.
void biDirekt(PbBuch& buch, const BiBeleg& b)
{
    RunInTransaction([&] {
        TJournalHeader kopf;
        buch.kopfSchreiben(kopf, b.datum());
        for (int z = 0; z < b.zeilen; ++z) {
            TKonto* k = KontoWoPB(b.konto(z));
            if (!k)
                throw std::runtime_error("account missing");
            auto soll = buch.bewegung(k->fID, b.betrag(z), Currency());
            auto haben = buch.bewegung(buch.bank, b.betrag(z), Currency());
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = z == 0 ? 1 : z + 2;
            zeile.finSplitt_Nummer = 1;
            zeile.SUST_Entrichtdatum(b.datum());
            zeile.DoAdd(soll.get(), haben.get(), true);
        }
    });
}

void biImport(const QByteArray& datei)
{
    QByteArray daten = datei;
    QBuffer quelle(&daten);
    quelle.open(QIODevice::ReadOnly);
    TBuchungsImportLauf lauf;
    lauf.DateiName = QStringLiteral("Bench.txt");
    BuchungsImport::ImportiereBuchungsStream(quelle, nullptr, lauf);
    if (lauf.Fehler != 0)
        throw std::runtime_error(("refused vouchers: " + lauf.Protokoll.join(u'\n')).toStdString());
}

std::map<std::pair<int, int>, std::vector<Currency>> g_summe;

// belege vouchers of zeilen lines each, imported or posted directly, into a fresh book.
void biLaufen(benchmark::State& state, bool import, int belege, int zeilen)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<BiLauf>();
        const QByteArray datei = import ? biDatei(belege, zeilen) : QByteArray();
        state.ResumeTiming();
        try {
            if (import)
                biImport(datei);
            else
                for (int v = 0; v < belege; ++v)
                    biDirekt(lauf->buch, {v, zeilen});
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        // Both ways must post the same amounts on the same accounts.
        const std::vector<Currency> s = lauf->buch.summenAusBewegungen();
        if (auto it = g_summe.find({belege * zeilen, zeilen}); it != g_summe.end() && it->second != s)
            state.SkipWithError("import and direct posting differ");
        g_summe[{belege * zeilen, zeilen}] = s;
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * belege * zeilen);
}

void BM_DirectPosting(benchmark::State& state) { biLaufen(state, false, int(state.range(0)) / 2, 2); }
void BM_BookingFileImport(benchmark::State& state) { biLaufen(state, true, int(state.range(0)) / 2, 2); }
void BM_ImportSplit1000(benchmark::State& state) { biLaufen(state, true, 1, 1000); }
void BM_Import100x10(benchmark::State& state) { biLaufen(state, true, 100, 10); }

// Engine calls of `anzahl` two-line vouchers, imported and posted directly, per voucher.
std::pair<double, double> biAufrufe(int anzahl)
{
    double import = 0, direkt = 0;
    {
        BiLauf lauf;
        const QByteArray datei = biDatei(anzahl, 2);
        TBenchAufrufe z;
        biImport(datei);
        import = double(z.Anzahl()) / anzahl;
    }
    {
        BiLauf lauf;
        TBenchAufrufe z;
        for (int v = 0; v < anzahl; ++v)
            biDirekt(lauf.buch, {v, 2});
        direkt = double(z.Anzahl()) / anzahl;
    }
    return {import, direkt};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BELEGE", {10000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_DirectPosting", BM_DirectPosting)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_BookingFileImport", BM_BookingFileImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_Import100x10", BM_Import100x10)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ImportSplit1000", BM_ImportSplit1000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_BookingFileImport/" + t + "/iterations:1/real_time", "BM_DirectPosting/" + t + "/iterations:1/real_time",
                            ("booking-file import / direct posting of the same vouchers, lines=" + t + " (target <= 2.5)").c_str());
    }
    // Ten times the lines in at most eleven times the time (run with QK_BENCH_BELEGE="100000,1000000").
    for (int n : groessen)
        if (std::find(groessen.begin(), groessen.end(), n * 10) != groessen.end())
            reporter.PrintRatio("BM_BookingFileImport/" + std::to_string(n * 10) + "/iterations:1/real_time",
                                "BM_BookingFileImport/" + std::to_string(n) + "/iterations:1/real_time",
                                ("booking-file import of " + std::to_string(n * 10) + " lines / of " + std::to_string(n) + " lines (target <= 11)").c_str());
    reporter.PrintRatio("BM_ImportSplit1000/iterations:3/real_time", "BM_Import100x10/iterations:3/real_time",
                        "one voucher of 1,000 split lines / 100 vouchers of 10 lines (target <= 1.5)");
    const auto [import, direkt] = biAufrufe(500);
    std::printf("engine calls per imported two-line voucher: %.1f, posted directly: %.1f, ratio = %.3f (target <= 1.5)\n", import, direkt,
                direkt > 0 ? import / direkt : 0.0);
    benchmark::Shutdown();
    return 0;
}
