#pragma once
// Every benchmark here reports its subject as a ratio against a baseline measured in the same
// run; this reporter keeps the time per iteration of each run so main() can print the ratios.
// Run with --benchmark_repetitions, a benchmark's median stands for it: the last repetition
// alone would make the ratio as noisy as one run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Iteration && !medians.count(r.benchmark_name()))
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
            // Aggregates follow their repetitions; the median keeps its place against later runs.
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times[r.run_name.str()] = r.GetAdjustedRealTime();
                medians.insert(r.run_name.str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: measured / baseline = ratio" when both runs exist; false otherwise.
    bool PrintRatio(const std::string& measured, const std::string& baseline, const char* label) const
    {
        const auto a = times.find(measured);
        const auto b = times.find(baseline);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return false;
        std::printf("%s = %.3f\n", label, a->second / b->second);
        return true;
    }

    std::map<std::string, double> times;

private:
    std::set<std::string> medians;
};
