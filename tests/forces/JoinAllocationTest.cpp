// Joining a point when no memory can be had: Join answers 4 and the
// emitter's lists are left exactly as they were. Its own executable, since
// it replaces the global allocation functions to make them fail on demand.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> outOfMemory{false};

void* allocate(std::size_t size) noexcept { return outOfMemory.load() ? nullptr : std::malloc(size ? size : 1); }

void* allocateOrThrow(std::size_t size) {
    if (void* memory = allocate(size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using Vantrix::ForceLink;

int links(const ForceLink* head) {
    int count = 0;
    for (; head; head = head->next) ++count;
    return count;
}

TEST(JoinAllocationTest, NoMemoryForTheLinkIsRefusedAndChangesNothing) {
    Vantrix::Emitter e;
    Vantrix::GravityPoint earth;
    Vantrix::ChargePoint charge;
    ASSERT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    const ForceLink* gravityHead = e.gravityHead;
    const ForceLink* gravityIter = e.gravityIter;
    const ForceLink* gravityNew = e.gravityNew;

    outOfMemory.store(true);
    const int gravityJoin = Vantrix::Join(&e, &earth, nullptr);
    const int chargeJoin = Vantrix::Join(&e, nullptr, &charge);
    outOfMemory.store(false);

    EXPECT_EQ(gravityJoin, 4);
    EXPECT_EQ(chargeJoin, 4);
    EXPECT_EQ(e.gravityHead, gravityHead);
    EXPECT_EQ(e.gravityIter, gravityIter);
    EXPECT_EQ(e.gravityNew, gravityNew);
    EXPECT_EQ(links(e.gravityHead), 1);
    EXPECT_EQ(e.chargeHead, nullptr);
    EXPECT_EQ(e.chargeIter, nullptr);
    EXPECT_EQ(e.chargeNew, nullptr);

    // With memory again, the joins go through.
    EXPECT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&e, nullptr, &charge), 0);
    EXPECT_EQ(links(e.gravityHead), 2);
    EXPECT_EQ(links(e.chargeHead), 1);
}

}  // namespace
