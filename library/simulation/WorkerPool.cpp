#include "simulation/WorkerPool.h"

#include <algorithm>

namespace Vantrix::detail {

WorkerPool& WorkerPool::shared() {
    // Threads serving beside the caller: one fewer than the cores, at least
    // one so that a machine reporting no core count still runs in parallel.
    static WorkerPool pool(std::max(1, std::min(7, static_cast<int>(std::thread::hardware_concurrency()) - 1)));
    return pool;
}

WorkerPool::WorkerPool(int helperThreads) {
    for (int i = 0; i < helperThreads; ++i) {
        try {
            threads_.emplace_back(&WorkerPool::helperLoop, this);
        } catch (...) {
            break;  // fewer helpers only means less parallelism; the caller still runs every task
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

// Tasks are claimed one at a time, so a helper that wakes late finds the
// caller has done the work and goes back to sleep.
void WorkerPool::runClaimedTasks() {
    for (;;) {
        const int task = nextTask_.fetch_add(1, std::memory_order_acq_rel);
        if (task >= taskCount_) return;
        fn_(context_, task);
        tasksDone_.fetch_add(1, std::memory_order_acq_rel);
    }
}

void WorkerPool::runBatch(int taskCount, TaskFn fn, void* context) {
    std::lock_guard<std::mutex> batch(batchMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fn_ = fn;
        context_ = context;
        taskCount_ = taskCount;
        nextTask_.store(0, std::memory_order_relaxed);
        tasksDone_.store(0, std::memory_order_relaxed);
        ++generation_;
    }
    if (!threads_.empty()) wake_.notify_all();
    runClaimedTasks();
    // Wait for the tasks still running and for every helper to have left the
    // batch, so the next batch cannot be mistaken for this one.
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] {
        return tasksDone_.load(std::memory_order_acquire) == taskCount_ && helpersBusy_ == 0;
    });
}

void WorkerPool::helperLoop() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        if (stopping_) return;
        ++helpersBusy_;
        lock.unlock();
        runClaimedTasks();
        lock.lock();
        --helpersBusy_;
        finished_.notify_one();
    }
}

}  // namespace Vantrix::detail
