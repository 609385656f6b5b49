#include <vantrix/Emitter.h>

#include "simulation/EmitterClock.h"
#include "simulation/FramePass.h"
#include "simulation/PlatformCounter.h"

namespace Vantrix {
namespace {

// As a timer start does: false when no counter is available. The frequency
// is fixed, so only a new value is stored; particleThread, which may run on
// several threads at once, refreshes it too.
bool refreshTicksPerMs(Emitter& emitter) {
    long long frequency = 0;
    if (!detail::queryCounterFrequency(&frequency)) return false;
    const double perMs = static_cast<double>(frequency) / 1000.0;
    if (emitter.ticksPerMs.load(std::memory_order_relaxed) != perMs) {
        emitter.ticksPerMs.store(perMs, std::memory_order_relaxed);
    }
    return true;
}

}  // namespace

int Emitter::StartCounter(long long* stamp) {
    if (!refreshTicksPerMs(*this)) return 1;
    *stamp = detail::queryCounter();
    return 0;
}

double Emitter::GetCounter(long long* stamp) {
    const long long li = detail::queryCounter();
    return static_cast<double>(li - *stamp) / ticksPerMs.load(std::memory_order_relaxed);
}

namespace detail {

// The emitter's own clock: the counter, or its simulated time under Advance.
PassClock readPassClock(Emitter& emitter) {
    const ClockReading reading = EmitterClock::read(emitter);
    PassClock clock;
    clock.running = reading.running;
    clock.ticksPerMs = reading.ticksPerMs;
    clock.now = reading.now;
    return clock;
}

}  // namespace detail

}  // namespace Vantrix
