// Regular emission from a pool the last update left full, where the frame's
// emission is taken by the update pass: the particles emitted must still be
// the first inactive ones in list order as the client left them, including
// particles made inactive by hand (the `active` field, or ResetParticles)
// between frames, on one thread and on several slices.
#include <gtest/gtest.h>

#include <vector>

#include "EmissionTestSupport.h"
#include "simulation/UpdateRuntime.h"
#include "simulation/WorkerPool.h"
#include "simulation/WorkerThreads.h"

namespace emissiontest {
namespace {

using Threads = Vantrix::detail::testing::UpdateThreads;

// Large enough for the update to be cut into slices; particles never die,
// one emitted per millisecond.
constexpr int kPool = 8192;
constexpr double kRate = 1000.0;
constexpr long long kIntervalTicks = 1000000;
// A fraction of an interval added to each advance, so that no elapsed time
// lands on a whole number of intervals (over fewer than ten frames).
constexpr long long kOffsetTicks = 300000;

// The rule, kept by hand: at each frame floor(elapsed / interval) particles,
// the first inactive ones in list order; the clock restarts when any was.
class EmissionModel {
public:
    std::vector<bool> active = std::vector<bool>(kPool, false);
    long long sinceRestart = 0;

    // The positions emitted by a frame `ticks` after the last one.
    std::vector<int> frame(long long ticks) {
        sinceRestart += ticks;
        long long due = sinceRestart / kIntervalTicks;
        std::vector<int> emitted;
        for (int i = 0; i < kPool && due > 0; ++i) {
            if (active[i]) continue;
            active[i] = true;
            emitted.push_back(i);
            --due;
        }
        if (!emitted.empty()) sinceRestart = 0;
        return emitted;
    }
};

struct Step {
    const char* what;
    std::vector<int> madeInactiveByHand;
    std::vector<int> resetByHand;  // ResetParticles, which leaves them inactive
    long long intervals;           // whole intervals the clock moves (plus the offset)
};

std::vector<int> allPositions() { return positionRange(0, kPool); }

class FullPoolEmission : public ::testing::TestWithParam<Threads> {
protected:
    void SetUp() override { spendFirstCallOfProcess(); }
    void TearDown() override {
        Vantrix::detail::testing::serveUpdatesWith(Threads::automatic);
        Vantrix::detail::WorkerPool::replaceShared(Vantrix::detail::defaultWorkerThreads() - 1);
    }

    ManualClock clock;
};

TEST_P(FullPoolEmission, EmitsTheFirstInactiveParticlesAsTheClientLeftThem) {
    // Eight slices where the pool serves the update, so that particles made
    // inactive by hand fall in the first, middle and last slices.
    Vantrix::detail::WorkerPool::replaceShared(Vantrix::kUpdateWorkers - 1);
    Vantrix::detail::testing::serveUpdatesWith(GetParam());
    auto e = buildImmortalPool(kPool, kRate);
    ASSERT_EQ(e->emissionInterval, 1.0 / kRate);
    ASSERT_EQ(e->ActivateEmitter(), 0);

    const std::vector<Step> steps = {
        {"fills the pool", {}, {}, 9000},
        {"full: nothing to emit", {}, {}, 1},
        {"early and late particles freed by hand, two due", {7000, 12, 4100, 300, 8191}, {}, 1},
        {"one due, from a pool the last pass saw with free particles", {}, {}, 1},
        {"more due than free", {}, {}, 5},
        {"the whole pool freed by hand", allPositions(), {}, 3},
        {"fills the pool again", {}, {}, 9000},
        {"one freed in the last slice, four due", {6000}, {}, 4},
        {"freed by ResetParticles", {}, {5000, 2}, 1},
        {"the last one freed, two due", {}, {}, 2},
        {"freed in the middle slices only, three due", {3000, 3001, 5200, 5300}, {}, 3},
    };
    EmissionModel model;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (int position : step.madeInactiveByHand) {
            particleAt(*e, position)->active = false;
            model.active[position] = false;
        }
        for (int position : step.resetByHand) {
            ASSERT_EQ(e->ResetParticles(particleAt(*e, position)), 0);
            model.active[position] = false;
        }
        const long long ticks = step.intervals * kIntervalTicks + kOffsetTicks;
        const std::vector<int> emitted = model.frame(ticks);
        clock.advanceTicks(ticks);
        frame(*e);

        std::vector<int> expectedActive;
        for (int i = 0; i < kPool; ++i) {
            if (model.active[i]) expectedActive.push_back(i);
        }
        ASSERT_EQ(activePositions(*e), expectedActive);
        for (int position : emitted) {
            ASSERT_EQ(particleAt(*e, position)->colorTimer, clock.now()) << position;
        }
        if (!emitted.empty()) {
            EXPECT_EQ(e->emissionTimer, clock.now());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfServingTheUpdate, FullPoolEmission,
                         ::testing::Values(Threads::callingThreadOnly, Threads::pool, Threads::automatic));

}  // namespace
}  // namespace emissiontest
