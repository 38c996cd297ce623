// The recomputation of every opening balance against the recomputation of every balance, on a
// book of five calendar years on 2,000 G/L accounts: each year N vouchers of one line (two
// movements each) spread over all accounts, with the balances the quick recomputation writes.
// The book is built once; both runs read the same movements and years and write only balances.
//
// N defaults to 2,000 vouchers a year; QK_BENCH_EB_BELEGE="10000" runs other sizes.

#include "bench/BenchBelege.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int kKonten = 2000;
constexpr int kJahre = 5;
constexpr int kErstesJahr = 2021;

class EbBuch {
public:
    explicit EbBuch(int belegeJeJahr)
    {
        const int32_t eb = BenchSachkonto("9800"), guv = BenchSachkonto("9890");
        std::vector<int32_t> jahre {BenchMandantAnlegen(quelle, kErstesJahr, eb, guv)};
        for (int j = 1; j < kJahre; ++j)
            jahre.push_back(BenchBuchungsjahrAnlegen(kErstesJahr + j));
        for (int i = 0; i < kKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData())));
        for (int j = 0; j < kJahre; ++j)
            buchen(jahre[size_t(j)], kErstesJahr + j, belegeJeJahr);
        SaldenNeuBerechnen(true);
    }
    ~EbBuch() { BenchMandantFreigeben(); }

    TBenchEuroQuelle quelle;
    std::vector<int32_t> konten;

private:
    void buchen(int32_t jahr, int kalenderjahr, int belege)
    {
        // every account is touched every year: the debit side walks them in turn
        BenchZweiseitigeBelegeBuchen(jahr, kalenderjahr, quelle.eur, belege, [&](int i, bool soll) {
            return konten[size_t(soll ? i : i * 7 + 3) % konten.size()];
        });
    }
};

struct EbLauf {
    explicit EbLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    EbBuch buch;
};

std::unique_ptr<EbLauf> g_lauf;
int g_groesse = -1;

void buchMit(int n)
{
    if (g_groesse != n) {
        g_lauf.reset();
        g_lauf = std::make_unique<EbLauf>(n);
        g_groesse = n;
    }
}

// Every year balance's opening balance: both runs must leave those of a sound book as built.
std::vector<std::pair<int32_t, int64_t>> ebSumme()
{
    std::vector<std::pair<int32_t, int64_t>> s;
    TBaseSaldoJahr r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        s.emplace_back(int32_t(r.fID), Currency(r.fEB).Raw());
    return s;
}

std::vector<std::pair<int32_t, int64_t>> g_ebGebaut;

void BM_SaldenNeuBerechnen(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    g_ebGebaut = ebSumme();
    for (auto _ : state)
        SaldenNeuBerechnen(true);
    if (ebSumme() != g_ebGebaut)
        state.SkipWithError("the balance recomputation changed the opening balances");
    state.SetItemsProcessed(state.iterations() * state.range(0) * kJahre);
}

void BM_EBNeuRechnen(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    const auto vorher = ebSumme();
    for (auto _ : state)
        TJournalKorrektur::intEBNeuRechnen(false);
    if (ebSumme() != vorher)
        state.SkipWithError("the opening-balance recomputation changed the opening balances of a sound book");
    state.SetItemsProcessed(state.iterations() * state.range(0) * kJahre);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_EB_BELEGE", {2000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_SaldenNeuBerechnen", BM_SaldenNeuBerechnen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_EBNeuRechnen", BM_EBNeuRechnen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_EBNeuRechnen/" + text + "/min_time:1.000/real_time", "BM_SaldenNeuBerechnen/" + text + "/min_time:1.000/real_time",
                            ("opening balances / all balances, 5 years x 2000 accounts, vouchers a year=" + text).c_str());
    }
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
