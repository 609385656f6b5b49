// Console reporter that also keeps each benchmark's seconds per iteration,
// so that the run can end with its figures as ratios of one another.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Seconds per iteration of the named run ("Name/Arg"); 0 when absent.
    double seconds(const std::string& name) const;
    bool has(const std::string& name) const { return seconds_.count(name) != 0; }

private:
    std::map<std::string, double> seconds_;
};

// Prints "label: a / b = ratio (target)" when both runs are present.
void printRatio(const RatioReporter& r, const std::string& label, double numerator, double denominator,
                const std::string& target);

}  // namespace bench
