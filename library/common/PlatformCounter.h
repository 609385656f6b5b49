// The high-resolution counter the timing operations rest on: a fixed
// frequency and a value that never decreases. Internal to the library.
#ifndef VANTRIX_PLATFORM_COUNTER_H
#define VANTRIX_PLATFORM_COUNTER_H

namespace Vantrix::detail {

// Ticks per second; false when no counter is available.
bool queryCounterFrequency(long long* ticksPerSecond);
// Current counter value in ticks.
long long queryCounter();

// Test seam. While manual mode is on, queryCounter returns a value that only
// the test moves, and the frequency query can be made to fail.
namespace testing {
void useManualCounter(bool on);
void setCounter(long long ticks);
void advanceCounter(long long ticks);
void advanceCounterSeconds(double seconds);
void failFrequencyQuery(bool fail);
long long counterFrequency();
}  // namespace testing

}  // namespace Vantrix::detail

#endif
