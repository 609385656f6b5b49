/*
 * Supplies time in nanosecond ticks from the steady clock, or from a process-wide count set by
 * hand while manual mode is on.
 */
#include "common/PlatformCounter.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace Vantrix::detail {
namespace {

// Nanosecond ticks of the monotonic clock.
constexpr long long kTicksPerSecond = 1000000000LL;

std::atomic<bool> manualMode{false};
std::atomic<bool> frequencyFails{false};
// Keeps its value while manual mode is off, so switching the mode on again resumes from the last
// count set.
std::atomic<long long> manualTicks{0};

long long monotonicNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// On false the output is left unwritten.
bool queryCounterFrequency(long long* ticksPerSecond) {
    if (frequencyFails.load(std::memory_order_relaxed)) return false;
    *ticksPerSecond = kTicksPerSecond;
    return true;
}

long long queryCounter() {
    if (manualMode.load(std::memory_order_relaxed)) return manualTicks.load(std::memory_order_relaxed);
    return monotonicNanoseconds();
}

namespace testing {
void useManualCounter(bool on) { manualMode.store(on, std::memory_order_relaxed); }
void setCounter(long long ticks) { manualTicks.store(ticks, std::memory_order_relaxed); }
void advanceCounter(long long ticks) { manualTicks.fetch_add(ticks, std::memory_order_relaxed); }
void advanceCounterSeconds(double seconds) {
    // Rounded to the nearest tick: 1.0 / 60.0 seconds advances the counter by 16666667, where a
    // plain cast would give 16666666.
    advanceCounter(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
void failFrequencyQuery(bool fail) { frequencyFails.store(fail, std::memory_order_relaxed); }
long long counterFrequency() { return kTicksPerSecond; }
}  // namespace testing

}  // namespace Vantrix::detail
