// The P&L evaluation of 1,000 expense accounts in 10 sums over 14 columns (the twelve months, the
// year to date and its budget) from a valid (saved) balance cache, on books of N vouchers of three
// postings each: each voucher debits one of the expense accounts and credits the bank and the
// cash account. Beside it the same 14,000 balances by direct balance queries. Its time should not
// grow with the journal: the cache holds month values per account, whatever the number of postings
// (the counter engine_calls shows the engine calls of one recomputation).
//
// N defaults to 100,000 and 1,000,000; QK_BENCH_BUCHUNGEN="10000,100000" runs other sizes.

#include "bench/BenchAufrufe.h"
#include "bench/BenchAuswertung.h"
#include "bench/BenchBelege.h"
#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchProgrammstart.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "base/records/MkDBAPIW.h"


#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kKonten = 1000;
constexpr int kSummen = 10;
constexpr int kJahr = 2024;

struct Buch {
    explicit Buch(int buchungen)
    {
        jahr = BenchMandantAnlegen(quelle, kJahr);
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(40000 + i).constData(), saAufwand)));
        const int32_t bank = BenchKontoVon(BenchSachkonto("2800"));
        const int32_t kasse = BenchKontoVon(BenchSachkonto("2700"));
        const TBenchJahresumsaetze jahre = BenchBelegeBuchen(jahr, kJahr, quelle.eur, buchungen, [&](int i) {
            return std::array<int32_t, 3>{konten[size_t((i * 7) % kKonten)], bank, kasse};
        });
        for (int32_t k : konten)
            if (const auto it = jahre.find(k); it != jahre.end())
                aufwand += it->second.first - it->second.second;
        BenchGuVAufbauen(guv, QStringLiteral("GuV"), konten, kSummen);
    }
    ~Buch() { BenchMandantFreigeben(); }
    TBenchEuroQuelle quelle;
    int32_t jahr = 0;
    std::vector<int32_t> konten;
    // The expense accounts' balance of the year.
    Currency aufwand;
    TEAGliederungEx guv;
};

struct Lauf {
    explicit Lauf(int n) : buch(n) { BenchCacheSpeichern(buch.jahr, buch.konten.front()); }
    qktest::MandantTestDb db;
    TBenchProgrammstart start;
    Buch buch;
};
std::unique_ptr<Lauf> g_lauf;
int g_n = 0;

Lauf& lauf(int n)
{
    if (!g_lauf || g_n != n) {
        g_lauf.reset();
        g_lauf = std::make_unique<Lauf>(n);
        g_n = n;
    }
    return *g_lauf;
}

void BM_Abfragen(benchmark::State& state)
{
    Lauf& l = lauf(int(state.range(0)));
    // The twelve months and the year to date each sum to the year's expenses; no budget.
    const Currency erwartet = l.buch.aufwand * 2;
    for (auto _ : state) {
        const Currency summe = BenchAbfragenSumme(l.buch.konten, kJahr, BenchPerioden14());
        if (summe != erwartet) {
            state.SkipWithError("the balance queries do not read the booked month balances");
            return;
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_Auswertung(benchmark::State& state)
{
    Lauf& l = lauf(int(state.range(0)));
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(l.buch.guv, BenchSpalten(BenchPerioden14()));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(kJahr, 12, 31));
    // Measured only when it computes: the sums' year to date, credit positive, is the year's
    // expenses negated.
    mgr.ReCalc();
    const auto jahresSumme = [&] {
        Currency s;
        const TEAGldAuswResultRow* root = mgr.Root();
        for (int i = 0; i < root->SubRows().Count(); ++i)
            s += root->SubRows().GetItem(i)->Item(12)->Wert;
        return s;
    };
    if (mgr.Root()->SubRows().Count() != kSummen || jahresSumme() != Currency() - l.buch.aufwand || !mgr.Fehler().isEmpty()) {
        state.SkipWithError("the evaluation does not compute the booked expenses");
        return;
    }
    for (auto _ : state) {
        mgr.ReCalc();
        benchmark::DoNotOptimize(mgr.Root()->SubRows().GetItem(0)->Item(12)->Wert);
    }
    // The engine calls of one recomputation: the same on every size of book.
    TBenchAufrufe z;
    mgr.ReCalc();
    state.counters["engine_calls"] = double(z.Anzahl());
}

} // namespace

int main(int argc, char** argv)
{
    TBenchFensterStart start(argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BUCHUNGEN", {100000, 1000000});
    for (int n : groessen) {
        // Registered per size so that each book is built once and measured whole before the next.
        benchmark::RegisterBenchmark("BM_Abfragen", BM_Abfragen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Auswertung", BM_Auswertung)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_lauf.reset();
    auto name = [](const char* b, int n) { return std::string(b) + "/" + std::to_string(n) + "/real_time"; };
    for (int n : groessen)
        reporter.PrintRatio(name("BM_Auswertung", n), name("BM_Abfragen", n),
                            ("P&L of 1,000 accounts x 14 columns / the same 14,000 direct balance queries, N=" + std::to_string(n)).c_str());
    for (size_t i = 0; i + 1 < groessen.size(); ++i)
        for (size_t j = i + 1; j < groessen.size(); ++j)
            reporter.PrintRatio(name("BM_Auswertung", groessen[j]), name("BM_Auswertung", groessen[i]),
                                ("P&L evaluation " + std::to_string(groessen[j]) + " / " + std::to_string(groessen[i]) + " vouchers").c_str());
    benchmark::Shutdown();
    return 0;
}
