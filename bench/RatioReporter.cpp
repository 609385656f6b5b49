/*
 * Collects seconds per iteration by run name and computes ratios from them as the runs come in.
 * ReportRuns stores a run's times first and then tries the ratios that read it, so a ratio shows
 * up in the row of the run that supplies its last missing time. printSummary evaluates them all
 * again from the same two maps.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace bench {
namespace {

// Turns "ShapeBatched/1/10000/min_time:1.000/real_time" into "ShapeBatched/1/10000/real_time", so
// ratios need not repeat the minimum time. The search for the end starts one past the slash found,
// or it would find that same slash.
std::string shownName(const benchmark::BenchmarkReporter::Run& run) {
    std::string name = run.benchmark_name();
    const auto minTime = name.find("/min_time:");
    if (minTime != std::string::npos) {
        const auto end = name.find('/', minTime + 1);
        name.erase(minTime, end == std::string::npos ? std::string::npos : end - minTime);
    }
    return name;
}

}  // namespace

Ratio quotient(std::string counter, std::string label, std::string a, std::string b, std::string target) {
    return {std::move(counter),
            std::move(label),
            {std::move(a), std::move(b)},
            [](const std::vector<double>& s) { return s[0] / s[1]; },
            std::move(target)};
}

Ratio differenceQuotient(std::string counter, std::string label, std::string a, std::string b, std::string c,
                         std::string target) {
    return {std::move(counter),
            std::move(label),
            {std::move(a), std::move(b), std::move(c)},
            [](const std::vector<double>& s) { return (s[0] - s[1]) / s[2]; },
            std::move(target)};
}

Ratio onCpu(Ratio ratio) {
    ratio.cpu = true;
    return ratio;
}

bool RatioReporter::evaluate(const Ratio& ratio, double* value) const {
    const auto& known = times(ratio.cpu);
    std::vector<double> seconds;
    for (const std::string& run : ratio.runs) {
        const auto it = known.find(run);
        if (it == known.end()) return false;
        seconds.push_back(it->second);
    }
    *value = ratio.value(seconds);
    return true;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    // The runs arrive const, and the counters have to be added before the base class prints the
    // row.
    std::vector<Run> shown = runs;
    for (Run& run : shown) {
        // Aggregates such as means, and failed runs, must not replace a measured time.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        const std::string name = shownName(run);
        // The adjusted time is per iteration in the run's own unit, so 5 ms is divided by 1000 and
        // stored as 0.005. A name seen again keeps its latest time.
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        cpuSeconds_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const Ratio& ratio : ratios_) {
            double value = 0.0;
            const bool reads = std::find(ratio.runs.begin(), ratio.runs.end(), name) != ratio.runs.end();
            if (reads && evaluate(ratio, &value)) run.counters[ratio.counter] = benchmark::Counter(value);
        }
    }
    ConsoleReporter::ReportRuns(shown);
}

void RatioReporter::printSummary(const char* title) const {
    std::printf("\n%s\n", title);
    for (const Ratio& ratio : ratios_) {
        double value = 0.0;
        if (evaluate(ratio, &value)) {
            std::printf("  %-62s %8.3f   %s\n", ratio.label.c_str(), value, ratio.target.c_str());
            continue;
        }
        std::string missing;
        for (const std::string& run : ratio.runs) {
            if (!times(ratio.cpu).count(run)) missing += " " + run;
        }
        std::printf("  %-62s %8s   not run:%s\n", ratio.label.c_str(), "-", missing.c_str());
    }
}

int runWithRatios(void (*addRatios)(RatioReporter&), const char* title) {
    RatioReporter reporter;
    // Ratios have to be declared before the runs, since ReportRuns tests each run against them as
    // it arrives.
    addRatios(reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(title);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
