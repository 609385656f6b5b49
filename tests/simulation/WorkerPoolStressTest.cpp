// Back-to-back batches on a pool with more helpers than the machine has
// cores, so that helpers are often still waking for one batch while the
// caller has finished it and publishes the next. Run under ThreadSanitizer in
// CI, where a helper reading a batch while it is being published is reported.
#include "simulation/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Vantrix::detail::WorkerPool;

constexpr int kBatches = 100'000;
constexpr int kMaxTasks = 9;

// One batch's own record of which of its tasks ran, and on what.
struct BatchRecord {
    int batch = -1;
    std::atomic<int> runs[kMaxTasks];
    std::atomic<int> wrongBatch{0};
};

// The task object of one batch: it lives on the caller's stack for that
// batch only, and names the batch it belongs to.
struct RecordTask {
    BatchRecord* record;
    int batch;
    void operator()(int task) const {
        if (record->batch != batch) record->wrongBatch.fetch_add(1, std::memory_order_relaxed);
        record->runs[task].fetch_add(1, std::memory_order_relaxed);
    }
};

TEST(WorkerPoolStressTest, EveryTaskOfEveryBackToBackBatchRunsOnceWithItsOwnContext) {
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    WorkerPool pool(cores + 2);
    ASSERT_GT(pool.helperThreads(), cores) << "the system refused the helper threads";

    // Two records taken in turn: a task of batch b that ran with batch b-1's
    // context, or after its batch returned, shows up in a record already checked.
    BatchRecord records[2];
    long long wrongRuns = 0;
    long long wrongContexts = 0;
    int firstBadBatch = -1;
    auto check = [&](const BatchRecord& record, int taskCount, int batch) {
        bool bad = record.wrongBatch.load() != 0;
        wrongContexts += record.wrongBatch.load();
        for (int t = 0; t < kMaxTasks; ++t) {
            const int expected = t < taskCount ? 1 : 0;
            if (record.runs[t].load() != expected) {
                bad = true;
                ++wrongRuns;
            }
        }
        if (bad && firstBadBatch < 0) firstBadBatch = batch;
    };

    int previousCount = 0;
    for (int b = 0; b < kBatches; ++b) {
        BatchRecord& record = records[b % 2];
        record.batch = b;
        record.wrongBatch.store(0);
        for (auto& r : record.runs) r.store(0);
        // Task counts vary from batch to batch, below, at and above the
        // number of threads.
        const int taskCount = 1 + (b * 7) % kMaxTasks;
        RecordTask task{&record, b};
        pool.runBatch(taskCount, task);
        check(record, taskCount, b);
        if (b > 0) check(records[(b + 1) % 2], previousCount, b - 1);  // untouched since it was checked
        previousCount = taskCount;
    }
    EXPECT_EQ(wrongRuns, 0) << "first batch with a task run other than once: " << firstBadBatch;
    EXPECT_EQ(wrongContexts, 0) << "first batch with a task run on another batch's context: " << firstBadBatch;
}

}  // namespace
