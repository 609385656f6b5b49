#include "emitter/EmitterClock.h"

#include <algorithm>
#include <cmath>

#include "common/PlatformCounter.h"

namespace Vantrix::detail {
namespace {

// Simulated time needs a tick rate even where no counter is available.
constexpr double kFallbackTicksPerMs = 1.0e6;
// Far beyond any run, and far from overflowing a stamp difference.
constexpr double kMaxSimulatedTicks = 4.0e18;

double simulatedTicksPerMs(const Emitter& e) {
    const double perMs = e.ticksPerMs.load(std::memory_order_relaxed);
    return perMs > 0.0 ? perMs : kFallbackTicksPerMs;
}

}  // namespace

ClockReading EmitterClock::read(Emitter& e) {
    ClockReading reading;
    if (e.simulatedTime_) {
        reading.ticksPerMs = simulatedTicksPerMs(e);
        // Saturated rather than overflowing on absurdly long runs.
        const double ticks = std::min(kMaxSimulatedTicks, e.simulatedSeconds_ * reading.ticksPerMs * 1000.0);
        reading.now = e.simulatedOrigin_ + std::llround(ticks);
        reading.running = true;
        return reading;
    }
    reading.running = refreshTicksPerMs(e);
    reading.ticksPerMs = e.ticksPerMs.load(std::memory_order_relaxed);
    reading.now = queryCounter() + e.realOffset_;
    return reading;
}

bool EmitterClock::refreshTicksPerMs(Emitter& e) {
    long long frequency = 0;
    if (!queryCounterFrequency(&frequency)) return false;
    const double perMs = static_cast<double>(frequency) / 1000.0;
    if (e.ticksPerMs.load(std::memory_order_relaxed) != perMs) e.ticksPerMs.store(perMs, std::memory_order_relaxed);
    return true;
}

// Simulated time starts at 0 at the latest timer stamp, and every running
// timer is carried over relative to it: the stamps then depend on the
// simulated time alone, so runs replayed with a seed match to the bit.
void EmitterClock::enterSimulated(Emitter& e) {
    if (e.simulatedTime_) return;
    const long long now = read(e).now;
    long long latest = std::max(e.updateTimer, e.emissionTimer);
    for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
        if (p->active) latest = std::max(latest, p->colorTimer);
    }
    // A stamp from the future (a member set by hand) must not hold time back.
    latest = std::min(latest, now);
    e.updateTimer -= latest;
    e.emissionTimer -= latest;
    // An inactive particle's stamp is rewritten when it is emitted.
    for (Emitter::Particles* p = e.particleHead; p; p = p->next) p->colorTimer = p->active ? p->colorTimer - latest : 0;
    e.simulatedOrigin_ = 0;
    e.simulatedSeconds_ = 0.0;
    e.simulatedTime_ = true;
}

bool EmitterClock::canAdvance(const Emitter& e, double seconds) {
    const double from = e.simulatedTime_ ? e.simulatedSeconds_ : 0.0;
    return (from + seconds) * simulatedTicksPerMs(e) * 1000.0 <= kMaxSimulatedTicks;
}

void EmitterClock::enterReal(Emitter& e) {
    if (!e.simulatedTime_) return;
    const long long simulatedNow = read(e).now;
    e.simulatedTime_ = false;
    e.realOffset_ = simulatedNow - e.realAtLastAdvance_;
}

double subStepCount(double seconds, double maxStep) {
    if (maxStep <= 0.0 || seconds <= maxStep) return 1.0;
    // The quotient is rounded; the fewest steps are the ones whose own length,
    // as the frame computes it, is no longer than maxStep.
    double steps = std::ceil(seconds / maxStep);
    while (steps > 1.0 && seconds / (steps - 1.0) <= maxStep) --steps;
    while (seconds / steps > maxStep) ++steps;
    return steps;
}

}  // namespace Vantrix::detail
