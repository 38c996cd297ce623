#pragma once
// Every benchmark here reports its subject as a ratio against a baseline measured in the same
// run; this reporter keeps the time per iteration of each run so main() can print the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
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
};
