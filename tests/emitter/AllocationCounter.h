// Live heap allocations of the test process, counted by replacing the global
// operators new and delete (AllocationCounter.cpp). Lets a test check that an
// emitter frees exactly what it allocated without relying on a leak checker.
#ifndef VANTRIX_TESTS_ALLOCATION_COUNTER_H
#define VANTRIX_TESTS_ALLOCATION_COUNTER_H

namespace VantrixTest {

long long liveAllocations();

}  // namespace VantrixTest

#endif
