#include <vantrix/Emitter.h>

#include "emitter/EmitterClock.h"
#include "common/PlatformCounter.h"

namespace Vantrix {

int Emitter::StartCounter(long long* stamp) {
    if (!detail::EmitterClock::refreshTicksPerMs(*this)) return 1;
    *stamp = detail::queryCounter();
    return 0;
}

double Emitter::GetCounter(long long* stamp) {
    const long long now = detail::queryCounter();
    return static_cast<double>(now - *stamp) / ticksPerMs.load(std::memory_order_relaxed);
}

}  // namespace Vantrix
