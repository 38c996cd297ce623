// A parsed formula evaluated over record properties against the same computation written in
// C++, in the same run: the ratio is what reading through property tables and typed values costs.

#include "base/values/Formula.h"
#include "base/values/PseudoProp.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// A record with field-backed properties, registered like a hand-written record class.
class TBenchPosten : public TPseudoProp {
    QK_OBJECT(TBenchPosten, TPseudoProp, TPseudoPropMeta)
public:
    int32_t Menge = 0;
    Currency Preis;
    // In percent: the formula and the C++ version both divide it by 100.
    double Rabatt = 0;
};

} // namespace

// Makes the fields readable by name. Each getter receives the untyped instance, casts it back and
// fills the TPropData member that belongs to the declared type: Ord for the integer, Curr for the
// currency, Float for the double. A getter filling another member would leave the formula with a
// wrong value.
QK_DEFINE_CLASS_EX(TBenchPosten, "ValuesBench", [](auto& m) {
    using P = TBenchPosten;
    m.AddProp(QStringLiteral("Menge"), GetTypeInfoPP(tikInteger),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<P>(i)->Menge; }, nullptr, 0);
    m.AddProp(QStringLiteral("Preis"), GetTypeInfoPP(tikCurrency),
              [](void* i, const TPropInfo&, TPropData& o) { o.Curr = qk_rtti::cast<P>(i)->Preis; }, nullptr, 4);
    m.AddProp(QStringLiteral("Rabatt"), GetTypeInfoPP(tikDouble),
              [](void* i, const TPropInfo&, TPropData& o) { o.Float = qk_rtti::cast<P>(i)->Rabatt; }, nullptr, 12);
})

namespace {

constexpr int kRows = 1000;

struct Setup {
    std::vector<TBenchPosten> rows = std::vector<TBenchPosten>(kRows);
    // The row the formula reads at the moment. It is null until viaFormula sets it, so also while
    // the constructor parses.
    TBenchPosten* current = nullptr;
    TFormula formula;
    Setup()
    {
        // Fixed values, the same in every run: row 18 gets Menge 2, raw price 22311 and Rabatt 3,
        // so its term is 2 * price * 0.97.
        for (int i = 0; i < kRows; ++i) {
            rows[size_t(i)].Menge = i % 17 + 1;
            rows[size_t(i)].Preis = Currency::FromRaw(int64_t(i) * 1234 + 99);
            rows[size_t(i)].Rabatt = i % 5;
        }
        // Registered before parsing so that the name "Posten" can be resolved. The callback
        // captures this, so a Setup must stay at its address and not be copied or moved.
        formula.AddCalculatedObject(QStringLiteral("Posten"), TBenchPosten::StaticClass(),
                                    [this](const QString&, TInstance& inst, TPropCache*&) { inst = TInstance(current); });
        formula.SetFormula(QStringLiteral("Posten.Menge * Posten.Preis * (1 - Posten.Rabatt / 100)"));
        // Parsed once here; viaFormula only evaluates, so parsing is no part of its cost per row.
        formula.Parse();
    }
    Extended viaFormula()
    {
        Extended sum = 0;
        for (TBenchPosten& r : rows) {
            current = &r;
            formula.Eval();
            // The cast is unchecked and relies on this expression yielding a TValueExtended. A
            // formula with another result type needs another cast here.
            sum += static_cast<TValueExtended*>(formula.Result())->GetAsExtended();
        }
        return sum;
    }
    Extended viaCpp()
    {
        Extended sum = 0;
        // Follows the formula's order of operations in Extended, because BM_FormulaToCppRatio
        // compares the two sums for exact equality.
        for (const TBenchPosten& r : rows)
            sum += r.Menge * (Extended(r.Preis.Raw()) / Currency::Scale) * (1 - Extended(r.Rabatt) / 100);
        return sum;
    }
};

// Built on the first call and then shared, so all benchmarks use the same rows and the same parsed
// formula.
Setup& setup()
{
    static Setup s;
    return s;
}

void BM_FormulaOverRecords(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(setup().viaFormula());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SameInCpp(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(setup().viaCpp());
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Both measured alternately in one loop; the counter "ratio" is formula time over C++ time.
void BM_FormulaToCppRatio(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    double formulaNs = 0, cppNs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(setup().viaFormula());
        const auto t1 = clock::now();
        // One C++ pass is short, so a hundred are timed together and the sum is divided by 100
        // below; clock resolution then weighs less.
        for (int k = 0; k < 100; ++k)
            benchmark::DoNotOptimize(setup().viaCpp());
        const auto t2 = clock::now();
        formulaNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        cppNs += std::chrono::duration<double, std::nano>(t2 - t1).count() / 100;
    }
    if (setup().viaFormula() != setup().viaCpp())
        state.SkipWithError("formula and C++ disagree");
    state.counters["ratio"] = cppNs > 0 ? formulaNs / cppNs : 0;
    // Total time over iterations and rows: 1,000,000 ns in 5 iterations of 1,000 rows are 200 ns
    // per row.
    state.counters["formula_ns_per_row"] = formulaNs / double(state.iterations()) / kRows;
    state.counters["cpp_ns_per_row"] = cppNs / double(state.iterations()) / kRows;
}

// These macros register the benchmarks during static initialisation, so main only has to run them.
BENCHMARK(BM_FormulaOverRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameInCpp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormulaToCppRatio)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
