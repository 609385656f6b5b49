#include <vantrix/Emitter.h>

#include "simulation/PlatformCounter.h"

namespace Vantrix {

int Emitter::StartCounter(long long* stamp) {
    long long li = 0;
    if (!detail::queryCounterFrequency(&li)) return 1;
    // Workers restart their particles' timers concurrently; the frequency is
    // fixed, so the store only happens when the value is new.
    const double frequencyPerMs = static_cast<double>(li) / 1000.0;
    if (ticksPerMs.load(std::memory_order_relaxed) != frequencyPerMs) {
        ticksPerMs.store(frequencyPerMs, std::memory_order_relaxed);
    }
    *stamp = detail::queryCounter();
    return 0;
}

double Emitter::GetCounter(long long* stamp) {
    const long long li = detail::queryCounter();
    return static_cast<double>(li - *stamp) / ticksPerMs.load(std::memory_order_relaxed);
}

}  // namespace Vantrix
