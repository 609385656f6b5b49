// The library's counter under a test's control: while a ManualClock lives,
// the counter stands where the test puts it and moves only when the test
// moves it; afterwards the real clock is back and the frequency query
// answers again. Ticks are nanoseconds (1e9 per second), so binary fractions
// of a second reach GetCounter without rounding.
#pragma once

#include "common/PlatformCounter.h"

namespace vantrix_test {

class ManualClock {
public:
    // Far from 0, so that a stamp never written cannot pass for a fresh one.
    static constexpr long long kStart = 1000LL * 1000000000LL;

    explicit ManualClock(long long start = kStart) {
        Vantrix::detail::testing::setCounter(start);
        Vantrix::detail::testing::useManualCounter(true);
    }
    ~ManualClock() {
        Vantrix::detail::testing::failFrequencyQuery(false);
        Vantrix::detail::testing::useManualCounter(false);
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void advanceTicks(long long ticks) { Vantrix::detail::testing::advanceCounter(ticks); }
    // Rounds to the nearest tick.
    void advanceSeconds(double seconds) { Vantrix::detail::testing::advanceCounterSeconds(seconds); }
    long long now() const { return Vantrix::detail::queryCounter(); }
};

}  // namespace vantrix_test
