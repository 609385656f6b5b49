// Console reporter that reports ratios of runs of one program: each declared
// ratio becomes a counter of the run that completes it (the last of its runs
// to finish), so it stands in that run's row, and the summary at the end
// lists them all again. A ratio whose runs did not all run is named in the
// summary with the runs it lacks, never dropped without a word.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Run names as the reporter shows them ("Name/Arg/real_time"), without any
// "/min_time:..." part.
struct Ratio {
    std::string counter;            // the counter's name in the completing run's row
    std::string label;              // the summary's line
    std::vector<std::string> runs;  // every run it reads, as value takes them
    // From the runs' seconds per iteration, in the order of `runs`.
    std::function<double(const std::vector<double>&)> value;
    std::string target;
    // The CPU time of the benchmark's thread instead of the real time. With
    // Mesa's llvmpipe told to draw on that thread (LP_NUM_THREADS=0) this is
    // all the work of a draw, and far less disturbed by other load on the
    // machine than the real time.
    bool cpu = false;
};

// a / b and (a - b) / c over the runs' seconds.
Ratio quotient(std::string counter, std::string label, std::string a, std::string b, std::string target = "");
Ratio differenceQuotient(std::string counter, std::string label, std::string a, std::string b, std::string c,
                         std::string target = "");
Ratio onCpu(Ratio ratio);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void add(Ratio ratio) { ratios_.push_back(std::move(ratio)); }
    void ReportRuns(const std::vector<Run>& runs) override;
    // The summary: every ratio with its value, or the runs it lacks.
    void printSummary(const char* title) const;

private:
    const std::map<std::string, double>& times(bool cpu) const { return cpu ? cpuSeconds_ : seconds_; }
    // The ratio's value once all its runs are in; false before.
    bool evaluate(const Ratio& ratio, double* value) const;

    std::vector<Ratio> ratios_;
    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
};

// The end of a benchmark program's main, after benchmark::Initialize: runs
// the benchmarks the command line chose with the ratios addRatios declares,
// prints the summary under `title`, shuts the library down; returns main's
// exit status.
int runWithRatios(void (*addRatios)(RatioReporter&), const char* title);

}  // namespace bench
