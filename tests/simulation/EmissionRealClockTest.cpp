// Smoke test on the real counter: the demo's emitter, run frame after frame
// as fast as the machine allows, fills its pool at no more than its rate and
// then holds about rate x mean life particles. Every time is read from the
// emitter's own timer stamps, the times it emitted and updated by, so that
// however long the machine keeps this thread waiting between a frame and
// the test's look at it, the checks stay exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

// Counts emissions as inactive-to-active changes between frames. A particle
// lives 3 s, far longer than a frame, so it cannot be emitted and die in one.
class EmissionCounter {
public:
    explicit EmissionCounter(const Vantrix::Emitter& e) : wasActive_(e.particleNumber, false) {}

    void observe(const Vantrix::Emitter& e) {
        std::size_t i = 0;
        for (const Vantrix::Emitter::Particles* p = e.particleHead; p; p = p->next, ++i) {
            if (p->active && !wasActive_[i]) ++emitted_;
            wasActive_[i] = p->active;
        }
    }
    long emitted() const { return emitted_; }

private:
    std::vector<bool> wasActive_;
    long emitted_ = 0;
};

// Emitted so far after each frame, with the time the frame's update ran at
// and the time of the latest emission, in seconds on the emitter's clock.
struct FrameRecord {
    double endedAt;
    double emittedAt;
    long emittedSoFar;
};

// Seconds on the emitter's clock from `origin` to `stamp`, both timer stamps.
double secondsBetween(const Vantrix::Emitter& e, long long origin, long long stamp) {
    return static_cast<double>(stamp - origin) / e.ticksPerMs.load() / 1000.0;
}

// A particle emitted in frame j is updated in that frame by the time since
// frame j - 1, so it is still active in frame k while frame j - 1 ended less
// than one life before frame k.
long emittedWithinOneLife(const std::vector<FrameRecord>& records, std::size_t k, double life) {
    std::size_t j = 1;
    while (j < k && records[j - 1].endedAt <= records[k].endedAt - life) ++j;
    return records[k].emittedSoFar - records[j - 1].emittedSoFar;
}

TEST(RealClock, DemoEmitterFillsItsPoolAtItsRateAndHoldsIt) {
    constexpr double kFillCheck = 1.0;   // s: well inside the first life
    constexpr double kSteadyFrom = 3.5;  // s: the first lives have ended
    constexpr double kRunFor = 4.5;      // s
    constexpr double kMeanLife = 3.0;    // s: 2 s life plus the 1 s fade

    spendFirstCallOfProcess();
    auto scene = buildDemoScene();
    Vantrix::Emitter& e = scene->emitter;
    const long long updateOrigin = e.updateTimer;
    const long long emissionOrigin = e.emissionTimer;
    const double nominalRate = e.particlesPerSecond;
    ASSERT_DOUBLE_EQ(nominalRate, 500.0 / kMeanLife);

    // Frame 0 stands for the build and the activation, which start the
    // frame and emission clocks.
    std::vector<FrameRecord> records{{0.0, 0.0, 0}};
    std::vector<int> activeAfter{0};
    EmissionCounter counter(e);
    long mostInOneFrame = 0;
    while (records.back().endedAt < kRunFor) {
        frame(e);
        counter.observe(e);
        records.push_back({secondsBetween(e, updateOrigin, e.updateTimer),
                           secondsBetween(e, emissionOrigin, e.emissionTimer), counter.emitted()});
        activeAfter.push_back(countActive(e));
        const long emittedNow = records.back().emittedSoFar - records[records.size() - 2].emittedSoFar;
        mostInOneFrame = std::max(mostInOneFrame, emittedNow);
    }
    const std::size_t frames = records.size() - 1;
    const double elapsed = records.back().endedAt;

    std::size_t fillFrame = 1;
    while (records[fillFrame].emittedAt < kFillCheck) ++fillFrame;
    const double fillSeconds = records[fillFrame].emittedAt;
    const int activeAtFill = activeAfter[fillFrame];

    int maxActive = 0, steadyFrames = 0;
    double steadySum = 0.0;
    long worstMismatch = 0;
    for (std::size_t k = 1; k <= frames; ++k) {
        maxActive = std::max(maxActive, activeAfter[k]);
        if (records[k].endedAt < kSteadyFrom) continue;
        steadySum += activeAfter[k];
        ++steadyFrames;
        const long expected = emittedWithinOneLife(records, k, kMeanLife);
        worstMismatch = std::max(worstMismatch, std::labs(activeAfter[k] - expected));
    }
    ASSERT_GT(steadyFrames, 0);

    const double emittingFor = records.back().emittedAt;
    const double measuredRate = static_cast<double>(counter.emitted()) / emittingFor;
    const double steadyActive = steadySum / steadyFrames;
    std::printf(
        "frames: %zu in %.3f s (%.2f ms per frame)\n"
        "active after %zu frames (%.3f s): %d, %.1f per s\n"
        "emitted: %ld in %.3f s, %.1f per s against particlesPerSecond %.1f (%.0f%%); at most %ld in a frame\n"
        "active from %.1f s on: mean %.1f over %d frames (rate x mean life: measured %.1f, nominal %.1f); "
        "differs from the emissions of the last life by at most %ld\n"
        "most active in any frame: %d of %d\n",
        frames, elapsed, 1000.0 * elapsed / frames, fillFrame, fillSeconds, activeAtFill, activeAtFill / fillSeconds,
        counter.emitted(), emittingFor, measuredRate, nominalRate, 100.0 * measuredRate / nominalRate, mostInOneFrame,
        kSteadyFrom, steadyActive, steadyFrames, measuredRate * kMeanLife, nominalRate * kMeanLife, worstMismatch,
        maxActive, e.particleNumber);

    // Whole intervals only: every emission uses up at least its share of
    // time, so the rate can fall short of the nominal one but not exceed it.
    // It stays above half of it, which a frame just short of two intervals
    // gives, however long the frames are.
    EXPECT_LE(activeAtFill, nominalRate * fillSeconds + 1.0);
    EXPECT_GE(activeAtFill, 0.45 * nominalRate * fillSeconds);
    EXPECT_LE(measuredRate, nominalRate + 1.0 / emittingFor);
    EXPECT_GE(measuredRate, 0.45 * nominalRate);
    // Once the first lives have ended, the pool holds what was emitted in
    // the last mean life; a particle's age and the window differ by up to a
    // frame at each end.
    EXPECT_LE(worstMismatch, 2 * mostInOneFrame + 1);
    EXPECT_GE(steadyActive, 0.45 * nominalRate * kMeanLife);
    EXPECT_LE(maxActive, e.particleNumber);
}

}  // namespace
}  // namespace emissiontest
