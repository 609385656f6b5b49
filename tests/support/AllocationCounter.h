// Live heap allocations of the test process, counted by replacing the global
// operators new and delete (AllocationCounter.cpp). Lets a test check that an
// emitter frees exactly what it allocated without relying on a leak checker,
// that worker threads allocate nothing, and makes chosen allocations fail.
#ifndef VANTRIX_TESTS_ALLOCATION_COUNTER_H
#define VANTRIX_TESTS_ALLOCATION_COUNTER_H

namespace VantrixTest {

long long liveAllocations();

// Failure injection, for checking what code runs when memory runs out: from
// now on every allocation larger than `bytes` fails (0: none fails for its
// size), and so does the `ordinal`-th allocation from now (1: the next one;
// 0: none). Both stay until cleared with 0. One thread at a time.
void failAllocationsAbove(unsigned long long bytes);
void failAllocationNumber(long long ordinal);
// Allocations made (whether they failed or not) since the last call to
// failAllocationNumber.
long long allocationsSinceArmed();

// Allocations made on any thread but the caller's since the caller last
// called countOtherThreadsAllocations(): what workers ask for while the
// calling thread waits for them.
void countOtherThreadsAllocations();
long long otherThreadsAllocations();

}  // namespace VantrixTest

#endif
