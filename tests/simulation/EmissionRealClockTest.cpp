// Smoke test on the real counter: the demo's emitter, run frame after frame
// as fast as the machine allows, fills its pool at no more than its rate and
// then holds about rate x mean life particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

using Seconds = std::chrono::duration<double>;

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

TEST(RealClock, DemoEmitterFillsItsPoolAtItsRateAndHoldsIt) {
    constexpr double kFillCheck = 1.0;       // s: well inside the first life
    constexpr double kSteadyFrom = 3.5;      // s: the first lives have ended
    constexpr double kRunFor = 4.5;          // s
    constexpr double kMeanLife = 3.0;        // s: 2 s life plus the 1 s fade

    spendFirstCallOfProcess();
    auto scene = buildDemoScene();
    Vantrix::Emitter& e = scene->emitter;
    const auto start = std::chrono::steady_clock::now();
    const double nominalRate = e.particlesPerSecond;
    ASSERT_DOUBLE_EQ(nominalRate, 500.0 / kMeanLife);

    EmissionCounter counter(e);
    int frames = 0, maxActive = 0, fillFrames = 0, activeAtFill = 0;
    double fillSeconds = 0.0, steadySum = 0.0, elapsed = 0.0;
    int steadyFrames = 0;
    while (elapsed < kRunFor) {
        frame(e);
        ++frames;
        elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
        counter.observe(e);
        const int active = countActive(e);
        maxActive = std::max(maxActive, active);
        if (fillFrames == 0 && elapsed >= kFillCheck) {
            fillFrames = frames;
            fillSeconds = elapsed;
            activeAtFill = active;
        }
        if (elapsed >= kSteadyFrom) {
            steadySum += active;
            ++steadyFrames;
        }
    }
    ASSERT_GT(fillFrames, 0);
    ASSERT_GT(steadyFrames, 0);

    const double measuredRate = static_cast<double>(counter.emitted()) / elapsed;
    const double fillRate = activeAtFill / fillSeconds;
    const double steadyActive = steadySum / steadyFrames;
    std::printf(
        "frames: %d in %.3f s (%.2f ms per frame)\n"
        "active after %d frames (%.3f s): %d, %.1f per s\n"
        "emitted: %ld in %.3f s, %.1f per s against particlesPerSecond %.1f (%.0f%%)\n"
        "active from %.1f s on: mean %.1f over %d frames; measured rate x mean life %.1f; "
        "particlesPerSecond x mean life %.1f\n"
        "most active in any frame: %d of %d\n",
        frames, elapsed, 1000.0 * elapsed / frames, fillFrames, fillSeconds, activeAtFill, fillRate,
        counter.emitted(), elapsed, measuredRate, nominalRate, 100.0 * measuredRate / nominalRate, kSteadyFrom,
        steadyActive, steadyFrames, measuredRate * kMeanLife, nominalRate * kMeanLife, maxActive,
        e.particleNumber);

    // Whole intervals only: every emission uses up at least its share of
    // time, so the rate can fall short of the nominal one but not exceed it.
    // It stays above half of it, which a frame just short of two intervals gives.
    EXPECT_LE(activeAtFill, nominalRate * fillSeconds + 1.0);
    EXPECT_GE(activeAtFill, 0.45 * nominalRate * fillSeconds);
    EXPECT_LE(measuredRate, nominalRate * (1.0 + 1.0 / (nominalRate * elapsed)));
    EXPECT_GE(measuredRate, 0.45 * nominalRate);
    // Each particle is active for about its life, so the pool holds about
    // rate x mean life of them, never more than there are.
    EXPECT_GE(steadyActive, 0.8 * measuredRate * kMeanLife);
    EXPECT_LE(steadyActive, 1.05 * measuredRate * kMeanLife + 1.0);
    EXPECT_LE(maxActive, e.particleNumber);
}

}  // namespace
}  // namespace emissiontest
