// Naming a caller against all numbers of a client: the lookup in 100,000 numbers beside the same
// lookup in 1,000 numbers, in the same run. Binary search keeps the ratio near 1; a search that
// walks the numbers would grow it a hundredfold.

#include "bench/BenchRatio.h"

#include "datamodel/services/PhoneLookup.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TPhoneLookup> phoneLookupBenchFill(int count)
{
    auto l = std::make_unique<TPhoneLookup>();
    for (int i = 0; i < count; ++i)
        l->Add(QStringLiteral("0512 %1").arg(1000000 + i * 37), QString::number(i), QString());
    return l;
}

void phoneLookupBenchRun(benchmark::State& state, int count)
{
    const std::unique_ptr<TPhoneLookup> l = phoneLookupBenchFill(count);
    // A caller behind an extension of a stored number: exact search, then the prefix walk.
    const QString caller = QStringLiteral("0512 %1 22").arg(1000000 + (count / 2) * 37);
    bool exact = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(l->FindNumber(caller, exact));
    if (!l->FindNumber(caller, exact))
        state.SkipWithError("caller not found");
}

void BM_FindNumber_1000(benchmark::State& state) { phoneLookupBenchRun(state, 1000); }
void BM_FindNumber_100000(benchmark::State& state) { phoneLookupBenchRun(state, 100000); }

BENCHMARK(BM_FindNumber_1000);
BENCHMARK(BM_FindNumber_100000);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_FindNumber_100000", "BM_FindNumber_1000", "lookup in 100000 / in 1000 numbers");
    benchmark::Shutdown();
    return 0;
}
