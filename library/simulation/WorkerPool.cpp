#include "simulation/WorkerPool.h"

#include <algorithm>
#include <memory>
#include <new>

#include "simulation/WorkerThreads.h"

namespace Vantrix::detail {

namespace {

std::mutex sharedMutex;

// Destroyed, and its threads joined, at process exit.
std::unique_ptr<WorkerPool>& sharedSlot() {
    static std::unique_ptr<WorkerPool> slot;
    return slot;
}

}  // namespace

WorkerPool& WorkerPool::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex);
    std::unique_ptr<WorkerPool>& slot = sharedSlot();
    // Threads serving beside the caller. The constructor itself never throws.
    if (!slot) slot.reset(new (std::nothrow) WorkerPool(defaultWorkerThreads() - 1));
    if (slot) return *slot;
    // Made without allocating: its caller runs every task.
    static WorkerPool callerOnly(0);
    return callerOnly;
}

bool WorkerPool::replaceShared(int helperThreads) {
    std::unique_ptr<WorkerPool> previous;
    {
        std::lock_guard<std::mutex> lock(sharedMutex);
        std::unique_ptr<WorkerPool>& slot = sharedSlot();
        if (slot && slot->helperThreads() == helperThreads) return true;
        std::unique_ptr<WorkerPool> replacement(new (std::nothrow) WorkerPool(helperThreads));
        if (!replacement) return false;
        if (replacement->helperThreads() < helperThreads) {
            // Some threads could not start: the pool serving so far stays,
            // and the part-made one is joined outside the lock.
            previous = std::move(replacement);
            return false;
        }
        previous = std::move(slot);
        slot = std::move(replacement);
    }
    // Joined outside the lock.
    return true;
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
// caller has done the work and goes back to sleep. A helper only ever runs
// tasks of the batch it copied: the counter it claims from is reset for the
// next batch only once it has left this one (helpersBusy_).
void WorkerPool::runClaimedTasks(const Batch& batch) {
    for (;;) {
        const int task = nextTask_.fetch_add(1, std::memory_order_acq_rel);
        if (task >= batch.taskCount) return;
        batch.fn(batch.context, task);
        tasksDone_.fetch_add(1, std::memory_order_acq_rel);
    }
}

void WorkerPool::runBatch(int taskCount, TaskFn fn, void* context) {
    std::lock_guard<std::mutex> oneBatch(batchMutex_);
    const Batch batch{fn, context, taskCount};
    {
        // A helper woken for the previous batch may take the lock only after
        // that batch returned; it then holds a copy of the previous batch and
        // claims from its spent counter. Publishing now would reset the
        // counter under it and let it run a task of this batch with the
        // previous batch's function and (dead) context, so wait until it has
        // left.
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return helpersBusy_ == 0; });
        batch_ = batch;
        nextTask_.store(0, std::memory_order_relaxed);
        tasksDone_.store(0, std::memory_order_relaxed);
        ++generation_;
    }
    if (!threads_.empty()) wake_.notify_all();
    runClaimedTasks(batch);
    // Wait for the tasks still running and for every helper to have left the
    // batch: the task object may die when this returns, and the counters are
    // reset by the next batch.
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return tasksDone_.load(std::memory_order_acquire) == taskCount && helpersBusy_ == 0; });
}

void WorkerPool::helperLoop() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        if (stopping_) return;
        // The newest published batch, copied under the lock its publication
        // holds. When that batch has already returned (this helper woke
        // late), its counter is spent and nothing of it runs.
        const Batch batch = batch_;
        ++helpersBusy_;
        lock.unlock();
        runClaimedTasks(batch);
        lock.lock();
        --helpersBusy_;
        finished_.notify_one();
    }
}

}  // namespace Vantrix::detail
