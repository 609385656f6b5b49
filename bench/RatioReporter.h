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
    // CPU seconds of the benchmark's thread per iteration; 0 when absent.
    // With Mesa's llvmpipe told to draw on that thread (LP_NUM_THREADS=0)
    // this is all the work of a draw, and far less disturbed by other load
    // on the machine than the real time.
    double cpuSeconds(const std::string& name) const;
    bool has(const std::string& name) const { return seconds_.count(name) != 0; }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
};

// Prints "label: a / b = ratio (target)" when both runs are present.
void printRatio(const RatioReporter& r, const std::string& label, double numerator, double denominator,
                const std::string& target);

}  // namespace bench
