/*
 * Each replaced operator new or delete funnels into allocate or release, so one atomic counter
 * follows the balance of successful allocations and non-null frees. The nothrow forms turn the
 * thrown bad_alloc into a null return, leaving the counter untouched.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> live{0};

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would look like exhaustion here; asking for one byte gives
    // an empty request its own pointer.
    void* memory = std::malloc(size ? size : 1);
    if (!memory) throw std::bad_alloc();
    live.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void release(void* memory) noexcept {
    // Deleting null is legal and was never counted, so it must not lower the balance.
    if (!memory) return;
    live.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

}  // namespace

namespace VantrixTest {
long long liveAllocations() { return live.load(std::memory_order_relaxed); }
}  // namespace VantrixTest

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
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
