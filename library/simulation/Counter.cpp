#include <vantrix/Emitter.h>

#include "emitter/EmitterClock.h"
#include "common/PlatformCounter.h"

namespace Vantrix {

int Emitter::StartCounter(long long* stamp) {
    if (!stamp) return 2;
    if (!detail::EmitterClock::refreshTicksPerMs(*this)) return 1;
    *stamp = detail::queryCounter();
    return 0;
}

double Emitter::GetCounter(long long* stamp) {
    // No time has passed since nothing: 0 keeps a caller's sums of frame
    // times finite, where NaN would spread through them.
    if (!stamp) return 0.0;
    const long long now = detail::queryCounter();
    return static_cast<double>(now - *stamp) / ticksPerMs.load(std::memory_order_relaxed);
}

}  // namespace Vantrix
