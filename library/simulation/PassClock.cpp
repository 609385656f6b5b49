#include "simulation/PassClock.h"

#include "simulation/PlatformCounter.h"

namespace Vantrix::detail {

PassClock PassClock::start(Emitter& emitter) {
    PassClock clock;
    long long frequency = 0;
    clock.running_ = queryCounterFrequency(&frequency);
    if (clock.running_) {
        // As StartCounter does; the frequency is fixed, so only a new value is stored.
        const double perMs = static_cast<double>(frequency) / 1000.0;
        if (emitter.ticksPerMs.load(std::memory_order_relaxed) != perMs) {
            emitter.ticksPerMs.store(perMs, std::memory_order_relaxed);
        }
    }
    clock.ticksPerMs_ = emitter.ticksPerMs.load(std::memory_order_relaxed);
    clock.now_ = queryCounter();
    return clock;
}

}  // namespace Vantrix::detail
