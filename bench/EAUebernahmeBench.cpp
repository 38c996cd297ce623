// The cash-basis takeover's journal step (the folder's "Journal.txt" copied and booked through
// the booking-file import, the cent differences checked afterwards) against the booking-file
// import of the same file, each into a fresh book of 1,000 expense accounts. Both books must end
// with the same balances. N defaults to 10,000 lines (5,000 two-line vouchers);
// QK_BENCH_BELEGE="100000" runs other sizes.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/takeover/EAUebernahme.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <map>
#include <memory>
#include <string>

namespace {

struct EaLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
};

// belege two-line vouchers: two expenses paid from the bank, whole and odd cents.
QByteArray eaDatei(int belege)
{
    QByteArray d;
    int lfnd = 0;
    for (int v = 0; v < belege; ++v)
        for (int z = 0; z < 2; ++z) {
            TVtlBewImpLine l;
            l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
            l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(++lfnd));
            l.SetzeDatum(TVtlBewImpLine::Belegdatum, TDateTime::EncodeDate(kPbJahr, 1 + v % 12, 1 + v % 28));
            l.Setze(TVtlBewImpLine::Belegart, QStringLiteral("ER"));
            l.Setze(TVtlBewImpLine::Belegnummer, QString::number(v + 1));
            l.Setze(TVtlBewImpLine::Beleg_ID, QString::number(v + 1));
            l.Setze(TVtlBewImpLine::Soll_Konto, QString::number(10000 + (v * 2 + z) % kPbAufwandKonten));
            l.Setze(TVtlBewImpLine::Haben_Konto, QStringLiteral("2800"));
            l.SetzeBetrag(TVtlBewImpLine::Brutto, Currency::FromRaw(int64_t(1 + (v * 7 + z * 13) % 50000) * 100));
            l.Setze(TVtlBewImpLine::Buchungstext, QStringLiteral("Aufwand"));
            d += StrToAnsi(l.AsString()) + "\r\n";
        }
    return d;
}

std::map<int, std::vector<Currency>> g_summe;

void eaLaufen(benchmark::State& state, bool uebernahme)
{
    const int zeilen = int(state.range(0));
    QTemporaryDir ordner;
    const QString datei = QDir(ordner.path()).filePath(QStringLiteral("Journal.txt"));
    const QByteArray inhalt = eaDatei(zeilen / 2);
    for (auto _ : state) {
        state.PauseTiming();
        // the import removes the file it booked
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size()) {
            state.SkipWithError("cannot write the journal file");
            break;
        }
        f.close();
        auto lauf = std::make_unique<EaLauf>();
        TEAUebernahmeOptionen opt;
        opt.BaseDir = ordner.path();
        TEAUebernahme ea(opt);
        state.ResumeTiming();
        const bool ok = uebernahme ? ea.JournalImportieren() : BuchungsImport::ImportiereDatei(datei);
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("vouchers refused");
        // Both ways must post the same amounts on the same accounts.
        const std::vector<Currency> s = lauf->buch.summenAusBewegungen();
        if (auto it = g_summe.find(zeilen); it != g_summe.end() && it->second != s)
            state.SkipWithError("takeover and booking import differ");
        g_summe[zeilen] = s;
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * zeilen);
}

void BM_BookingImport(benchmark::State& state) { eaLaufen(state, false); }
void BM_TakeoverJournal(benchmark::State& state) { eaLaufen(state, true); }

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
        benchmark::RegisterBenchmark("BM_BookingImport", BM_BookingImport)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_TakeoverJournal", BM_TakeoverJournal)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_TakeoverJournal/" + t + "/iterations:3/real_time", "BM_BookingImport/" + t + "/iterations:3/real_time",
                            ("takeover journal step / booking import of the same file, lines=" + t + " (target <= 1.3)").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
