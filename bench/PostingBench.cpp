// Posting on a large book: N expense vouchers with 20 % input VAT paid from the bank, posted
// through the journal (header insert and line DoAdd in one transaction) against writing the same
// records with the bare layouts; then the year totals of 1,000 accounts read from the month
// balances against summing their movements. Every subject runs beside its baseline in one process.
//
// N defaults to 10,000 and 100,000; QK_BENCH_BELEGE="1000,5000" runs other sizes (a quick check).

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/layouts/LayoutBase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

#include "bench/BenchRatio.h"

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

long pbMaxRssKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The database and the book of the last posting run, kept for the year-total benchmarks.
struct PbLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
};
std::unique_ptr<PbLauf> g_pbLauf;
// The first rows of a table in ID order, creation stamps blanked: what both ways must write alike.
struct PbProbe {
    const TLayoutDesc* layout = nullptr;
    std::vector<QByteArray> zeilen;
};
template <class R>
PbProbe pbProbe(size_t anzahl)
{
    R rec;
    PbProbe p {&rec.LayoutDesc(), {}};
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0 && p.zeilen.size() < anzahl; rec.GetPB()->Next()) {
        QByteArray z(reinterpret_cast<const char*>(rec.GetDataPtr()), rec.GetSize());
        for (int i = 0; i < p.layout->fieldCount; ++i)
            if (QByteArray(p.layout->fields[i].name).startsWith("Erstellungs"))
                z.replace(p.layout->fields[i].offset, p.layout->fields[i].size, QByteArray(p.layout->fields[i].size, '\0'));
        p.zeilen.push_back(z);
    }
    return p;
}
// The first field in which two probes of one table differ, empty when they agree.
std::string pbAbweichung(const PbProbe& a, const PbProbe& b)
{
    if (a.zeilen.size() != b.zeilen.size())
        return "row count";
    for (size_t z = 0; z < a.zeilen.size(); ++z)
        for (int i = 0; i < a.layout->fieldCount; ++i) {
            const TLayoutField& f = a.layout->fields[i];
            if (a.zeilen[z].mid(f.offset, f.size) != b.zeilen[z].mid(f.offset, f.size))
                return std::string(f.name) + " of row " + std::to_string(z + 1);
        }
    return {};
}

// What each way of writing left, by (N, through the journal): the month-balance totals and the
// first rows of every table written.
struct PbStand {
    std::vector<Currency> monate;
    std::vector<std::pair<const char*, PbProbe>> tabellen;
};
PbStand pbStand(const PbBuch& buch)
{
    constexpr size_t kBelege = 60;
    return {buch.summenAusSalden(),
            {{"journal header", pbProbe<TBaseJournalHeader>(kBelege)},
             {"journal line", pbProbe<TBaseJournalZeile>(kBelege)},
             {"account movement", pbProbe<TBaseKontoBewegung>(3 * kBelege)},
             {"month balance", pbProbe<TBaseSaldoMonat>(20 * kBelege)},
             {"year balance", pbProbe<TBaseSaldoJahr>(20 * kBelege)}}};
}
std::string pbVergleich(const PbStand& a, const PbStand& b)
{
    if (a.monate != b.monate)
        return "month-balance totals";
    for (size_t t = 0; t < a.tabellen.size(); ++t)
        if (std::string d = pbAbweichung(a.tabellen[t].second, b.tabellen[t].second); !d.empty())
            return std::string(a.tabellen[t].first) + ": " + d;
    return {};
}
std::map<std::pair<int, bool>, PbStand> g_pbStand;

// Posts (or writes bare) state.range(0) vouchers into a fresh book per iteration.
void pbSchreibenLassen(benchmark::State& state, bool journal)
{
    const int n = int(state.range(0));
    long wachstum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_pbLauf.reset();
        g_pbLauf = std::make_unique<PbLauf>();
        const long vorher = pbMaxRssKb();
        state.ResumeTiming();
        try {
            for (int i = 0; i < n; ++i)
                journal ? g_pbLauf->buch.buchen(i) : g_pbLauf->buch.schreiben(i);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        wachstum = std::max(wachstum, pbMaxRssKb() - vorher);
        // Both ways must write the same rows, or the baseline measures other work.
        PbStand stand = pbStand(g_pbLauf->buch);
        if (auto anderer = g_pbStand.find({n, !journal}); anderer != g_pbStand.end()) {
            if (const std::string d = pbVergleich(stand, anderer->second); !d.empty()) {
                state.SkipWithError(("posting and bare write differ in " + d).c_str());
                break;
            }
        }
        g_pbStand[{n, journal}] = std::move(stand);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["maxrss_kB"] = double(pbMaxRssKb());
    state.counters["maxrss_growth_kB"] = double(wachstum);
}

void BM_Posting(benchmark::State& state) { pbSchreibenLassen(state, true); }
void BM_BareWrite(benchmark::State& state) { pbSchreibenLassen(state, false); }

// Year totals of the book the last posting run left; both reads must agree to the cent.
void pbSummen(benchmark::State& state, bool ausSalden)
{
    if (!g_pbLauf) {
        state.SkipWithError("no posted book");
        return;
    }
    const std::vector<Currency> erwartet = g_pbLauf->buch.summenAusBewegungen();
    std::vector<Currency> summen;
    for (auto _ : state)
        benchmark::DoNotOptimize(summen = ausSalden ? g_pbLauf->buch.summenAusSalden() : g_pbLauf->buch.summenAusBewegungen());
    if (summen != erwartet)
        state.SkipWithError("month balances and movements disagree");
    state.SetItemsProcessed(state.iterations() * kPbAufwandKonten);
}

void BM_YearTotalsFromBalances(benchmark::State& state) { pbSummen(state, true); }
void BM_YearTotalsFromMovements(benchmark::State& state) { pbSummen(state, false); }

std::vector<int> pbGroessen()
{
    return BenchGroessen("QK_BENCH_BELEGE", {10000, 100000});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = pbGroessen();
    // Each size: the bare writes first, then the posting whose book the year totals read.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_BareWrite", BM_BareWrite)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Posting", BM_Posting)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_YearTotalsFromBalances", BM_YearTotalsFromBalances)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_YearTotalsFromMovements", BM_YearTotalsFromMovements)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_pbLauf.reset();
    for (int n : groessen) {
        const std::string a = "/" + std::to_string(n) + "/iterations:1/real_time";
        const std::string s = "/" + std::to_string(n) + "/real_time";
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_Posting" + a, "BM_BareWrite" + a, ("posting / bare write, N=" + text).c_str());
        reporter.PrintRatio("BM_YearTotalsFromMovements" + s, "BM_YearTotalsFromBalances" + s,
                            ("year totals: movements / month balances, N=" + text).c_str());
    }
    if (groessen.size() > 1) {
        const std::string erst = "BM_YearTotalsFromBalances/" + std::to_string(groessen.front()) + "/real_time";
        const std::string letzt = "BM_YearTotalsFromBalances/" + std::to_string(groessen.back()) + "/real_time";
        reporter.PrintRatio(letzt, erst, "year totals from month balances: largest N / smallest N");
    }
    benchmark::Shutdown();
    return 0;
}
