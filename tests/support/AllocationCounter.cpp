/*
 * Sends the global new and delete forms defined below through allocate and release, which wrap
 * malloc and free and keep process-wide atomic counters. A request is tallied first, then may be
 * refused by injection, and raises the live count only once malloc has succeeded, so a failed one
 * leaves nothing to undo. The VantrixTest functions set and read those same counters.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> live{0};
std::atomic<unsigned long long> sizeLimit{0};
std::atomic<long long> failingOrdinal{0};
std::atomic<long long> sinceArmed{0};
std::atomic<bool> countingOthers{false};
std::atomic<long long> byOthers{0};
thread_local bool countingThread = false;

bool injectedFailure(std::size_t size) {
    // fetch_add returns the old value, so the first request after arming gets 0 + 1 = 1 and fails
    // if failingOrdinal is 1; a failingOrdinal of 0 matches none.
    const long long ordinal = sinceArmed.fetch_add(1, std::memory_order_relaxed) + 1;
    const unsigned long long limit = sizeLimit.load(std::memory_order_relaxed);
    return (limit != 0 && size > limit) || ordinal == failingOrdinal.load(std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    if (countingOthers.load(std::memory_order_relaxed) && !countingThread) {
        byOthers.fetch_add(1, std::memory_order_relaxed);
    }
    if (injectedFailure(size)) throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory, so an empty request takes
    // one byte.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    live.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void release(void* memory) noexcept {
    // Deleting null is legal and was not counted, so it must not lower the live count.
    if (!memory) return;
    live.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

}  // namespace

namespace VantrixTest {
long long liveAllocations() { return live.load(std::memory_order_relaxed); }
void failAllocationsAbove(unsigned long long bytes) { sizeLimit.store(bytes, std::memory_order_relaxed); }
void failAllocationNumber(long long ordinal) {
    sinceArmed.store(0, std::memory_order_relaxed);
    failingOrdinal.store(ordinal, std::memory_order_relaxed);
}
long long allocationsSinceArmed() { return sinceArmed.load(std::memory_order_relaxed); }
void countOtherThreadsAllocations() {
    // Marked before counting starts, so the caller's own requests stay out of byOthers.
    countingThread = true;
    byOthers.store(0, std::memory_order_relaxed);
    countingOthers.store(true, std::memory_order_relaxed);
}
long long otherThreadsAllocations() { return byOthers.load(std::memory_order_relaxed); }
}  // namespace VantrixTest

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving this noexcept form would terminate the process, so injected and real
    // failures both become null.
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }
