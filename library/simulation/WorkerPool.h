// Threads that stay up for the life of the process and run the slices of the
// frame's update beside the calling thread, so a frame pays a wake-up instead
// of thread starts. Internal to the library.
#ifndef VANTRIX_WORKER_POOL_H
#define VANTRIX_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantrix::detail {

class WorkerPool {
public:
    // Runs task(0) .. task(taskCount - 1), each exactly once, on the pool's
    // threads and the calling thread, and returns when all have finished and
    // every helper has left the batch: `task` may be a stack object of the
    // caller. One batch at a time: a second caller waits for the first.
    template <class Task>
    void runBatch(int taskCount, Task& task) {
        runBatch(taskCount, &invoke<Task>, &task);
    }

    // The process's pool: as many threads, with the caller, as
    // defaultWorkerThreads gives. Started at first use, stopped and joined at
    // process exit. Without memory for it, a pool of no helper (the caller
    // runs every task), and the next call tries again. Never throws.
    static WorkerPool& shared();
    // Replaces the process's pool by one with helperThreads threads beside
    // the caller (unless it has that many already). Only while no batch runs.
    // False, the pool kept, when the new one or any of its threads cannot be
    // had (no memory, or the system's limit on threads).
    static bool replaceShared(int helperThreads);

    // Starts up to helperThreads helpers (fewer if the system refuses a
    // thread; with none, the caller runs every task itself).
    explicit WorkerPool(int helperThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int helperThreads() const { return static_cast<int>(threads_.size()); }

private:
    using TaskFn = void (*)(void* context, int task);
    template <class Task>
    static void invoke(void* context, int index) {
        (*static_cast<Task*>(context))(index);
    }

    // What a helper runs: copied under the lock when it is woken, so that
    // it never reads a batch that is being published.
    struct Batch {
        TaskFn fn = nullptr;
        void* context = nullptr;
        int taskCount = 0;
    };

    void runBatch(int taskCount, TaskFn fn, void* context);
    void helperLoop();
    void runClaimedTasks(const Batch& batch);

    std::mutex batchMutex_;  // one batch at a time

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    unsigned long generation_ = 0;
    bool stopping_ = false;

    // The batch being run, written under mutex_ together with the
    // generation; read by helpers only under mutex_.
    Batch batch_;
    std::atomic<int> nextTask_{0};
    std::atomic<int> tasksDone_{0};
    // Helpers holding a copy of the current batch; a new batch is published
    // only once this is back to zero.
    int helpersBusy_ = 0;

    std::vector<std::thread> threads_;
};

}  // namespace Vantrix::detail

#endif
