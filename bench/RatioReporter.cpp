#include "RatioReporter.h"

#include <cstdio>
#include <string>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        // Names are kept without a "/min_time:..." part, so that ratios can
        // name a run whatever its minimum time.
        std::string name = run.benchmark_name();
        const auto minTime = name.find("/min_time:");
        if (minTime != std::string::npos) {
            const auto end = name.find('/', minTime + 1);
            name.erase(minTime, end == std::string::npos ? std::string::npos : end - minTime);
        }
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        cpuSeconds_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::seconds(const std::string& name) const {
    auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
}

double RatioReporter::cpuSeconds(const std::string& name) const {
    auto it = cpuSeconds_.find(name);
    return it == cpuSeconds_.end() ? 0.0 : it->second;
}

void printRatio(const RatioReporter&, const std::string& label, double numerator, double denominator,
                const std::string& target) {
    if (numerator <= 0.0 || denominator <= 0.0) return;
    std::printf("  %-58s %8.3f   %s\n", label.c_str(), numerator / denominator, target.c_str());
}

}  // namespace bench
