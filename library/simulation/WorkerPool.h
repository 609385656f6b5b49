// Threads that stay up for the life of the process and serve the update's
// eight worker numbers, so a frame pays a wake-up instead of eight thread
// starts. Internal to the library.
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
    // threads and the calling thread, and returns when all have finished.
    // One batch at a time: a second caller waits for the first.
    template <class Task>
    void runBatch(int taskCount, Task& task) {
        runBatch(taskCount, &invoke<Task>, &task);
    }

    // The process's pool: as many threads, with the caller, as the machine
    // has cores (at most `maxThreads`). Started at first use, stopped and
    // joined at process exit.
    static WorkerPool& shared();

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

    void runBatch(int taskCount, TaskFn fn, void* context);
    void helperLoop();
    void runClaimedTasks();

    std::mutex batchMutex_;  // one batch at a time

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    unsigned long generation_ = 0;
    bool stopping_ = false;

    // The batch being run; written before the generation moves on.
    TaskFn fn_ = nullptr;
    void* context_ = nullptr;
    int taskCount_ = 0;
    std::atomic<int> nextTask_{0};
    std::atomic<int> tasksDone_{0};
    int helpersBusy_ = 0;

    std::vector<std::thread> threads_;
};

}  // namespace Vantrix::detail

#endif
