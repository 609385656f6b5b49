// The emitter's time base: the one place that says what "now" is for an
// emitter's timers (emission, bursts, colour steps, frame time). Internal to
// the library.
#ifndef VANTRIX_EMITTER_CLOCK_H
#define VANTRIX_EMITTER_CLOCK_H

#include <vantrix/Emitter.h>

namespace Vantrix::detail {

// One reading of an emitter's clock, a plain value. An update pass takes one
// before any task starts and nothing in the pass reads the clock again, so
// every colour timer of a pass measures against the same instant.
struct ClockReading {
    long long now = 0;        // counter ticks
    double ticksPerMs = 0.0;  // the emitter's, after the reading
    // False when no counter is available on real time: timers are then left
    // alone, as StartCounter leaves them.
    bool running = false;

    // Milliseconds from stamp to this reading, as GetCounter would give.
    double millisecondsSince(long long stamp) const { return static_cast<double>(now - stamp) / ticksPerMs; }
    void restart(long long& stamp) const {
        if (running) stamp = now;
    }
};

struct EmitterClock {
    // Real time: the counter (plus the offset left by earlier Advance calls),
    // refreshing ticksPerMs. Simulated time: the emitter's own clock, which
    // only Advance and sub-steps move. particleThread, which may run on
    // several threads at once, reads it too: ticksPerMs is atomic for that.
    static ClockReading read(Emitter& e);
    // Stores the counter's ticks per millisecond in e.ticksPerMs (only a new
    // value: the frequency is fixed); false, storing nothing, when no counter
    // is available. What every timer start and real-time reading does.
    static bool refreshTicksPerMs(Emitter& e);

    // Switches to simulated time, carrying on from the latest timer stamp, so
    // that the real time since then counts for nothing.
    static void enterSimulated(Emitter& e);
    // Back to real time: the clock goes on from the simulated time of the last
    // Advance plus the real time since that call.
    static void enterReal(Emitter& e);
    // Whether simulated time can move on by seconds (from 0 when the emitter
    // is on real time) and stay within what a stamp can hold.
    static bool canAdvance(const Emitter& e, double seconds);
    // Moves simulated time by seconds.
    static void advanceSimulated(Emitter& e, double seconds) { e.simulatedSeconds_ += seconds; }
    // Runs frame(stepSeconds) for each of the fewest equal steps no longer
    // than the emitter's maximum time step that make up `seconds`, advancing
    // the simulated clock before each. Where they would be more than the
    // emitter's sub-step limit, runs that many steps of the maximum length
    // only and returns false: the rest of `seconds` is not simulated.
    template <class Frame>
    static bool runSteps(Emitter& e, double seconds, Frame frame);
};

// Number of equal steps no longer than maxStep that make up seconds (1 when
// sub-steps are off or not needed).
double subStepCount(double seconds, double maxStep);

template <class Frame>
bool EmitterClock::runSteps(Emitter& e, double seconds, Frame frame) {
    double steps = subStepCount(seconds, e.maxTimeStep_);
    double step = seconds / steps;
    const bool whole = steps <= e.maxSubSteps_;
    if (!whole) {
        steps = e.maxSubSteps_;
        step = e.maxTimeStep_;
    }
    for (double i = 0; i < steps; ++i) {
        advanceSimulated(e, step);
        frame(step);
    }
    return whole;
}

}  // namespace Vantrix::detail

#endif
