// Automatic and manual bursts, their switches, and the drain back to regular
// emission, with the counter driven by hand.
#include <gtest/gtest.h>

#include <functional>

#include "EmissionTestSupport.h"

namespace emissiontest {
namespace {

// Adds nothing to EmissionTest. Each test builds its own emitters and moves the inherited clock by
// hand, so an expected count follows from the steps taken before it.
class Bursts : public EmissionTest {};

// 64 particles living 8 s: regular emission every 0.125 s. Steps of 0.125 s
// keep every life and elapsed time exact.
constexpr int kPool = 64;
// Tied to kPool and kStep: 8 s / 64 particles = 0.125 s, one regular emission per step. Changing
// one of the three alone breaks the call counts and remaining lives worked out below.
constexpr double kLife = 8.0;
constexpr double kStep = 0.125;

// Every member the burst switches may touch.
struct BurstState {
    bool autoBurst;
    int autoBurstCount;
    double autoBurstInterval;
    bool manualBurstMode;
    int manualBurstCount;
    bool burstRequested;
    bool burstDrain;
    long long emissionTimer;

    // Copies the values, so a snapshot still shows the old state after the emitter has changed.
    explicit BurstState(const Vantrix::Emitter& e)
        : autoBurst(e.autoBurst),
          autoBurstCount(e.autoBurstCount),
          autoBurstInterval(e.autoBurstInterval),
          manualBurstMode(e.manualBurstMode),
          manualBurstCount(e.manualBurstCount),
          burstRequested(e.burstRequested),
          burstDrain(e.burstDrain),
          emissionTimer(e.emissionTimer) {}

    // Compares the doubles exactly: a refused call must leave the interval as it was, not merely
    // close to it.
    bool operator==(const BurstState& o) const {
        return autoBurst == o.autoBurst && autoBurstCount == o.autoBurstCount &&
               autoBurstInterval == o.autoBurstInterval && manualBurstMode == o.manualBurstMode &&
               manualBurstCount == o.manualBurstCount && burstRequested == o.burstRequested &&
               burstDrain == o.burstDrain && emissionTimer == o.emissionTimer;
    }
};

// The count comes from pool size, burst rate and mean life, truncated to an int. Both life values
// are checked first because the expected 222 rests on them.
TEST_F(Bursts, AutomaticCountOnTheDemoPoolIsOnePoolPerMeanLife) {
    auto scene = buildDemoScene();
    Vantrix::Emitter& e = scene->emitter;
    ASSERT_EQ(e.particleLife[0], 3.0);
    ASSERT_EQ(e.particleLife[1], 3.0);

    ASSERT_EQ(e.EnableAutoBurst(0.75, 0), 0);
    EXPECT_EQ(e.autoBurstCount, 222);  // 500 / 0.75 / 3.0 = 222.2
    EXPECT_EQ(e.autoBurstInterval, 1.0 / 0.75);

    // 1/0.75 s is 1333333333.3 ticks: one tick short emits nothing.
    for (int burst = 1; burst <= 2; ++burst) {
        SCOPED_TRACE(burst);
        clock.advanceTicks(1333333333);
        frame(e);
        EXPECT_EQ(countActive(e), 222 * (burst - 1));
        clock.advanceTicks(1);
        frame(e);
        // The second burst comes about 2.67 s after the start, when the first 222 particles still
        // have about 1.67 s to live. They keep positions 0 to 221, so the new ones take 222 to 443
        // of the 500.
        EXPECT_EQ(activePositions(e), positionRange(0, 222 * burst));
        // The burst restarts the timer at the current clock, dropping the fraction of a tick it
        // was late. The next round therefore needs its full 1333333334 ticks again.
        EXPECT_EQ(e.emissionTimer, clock.now());
    }
}

// The call numbers follow from a frame that emits first and ages the particles afterwards. The
// lone particle ages 0.125 s and then 1.75 s, leaving 6.125 s; the fourteen age only 1.75 s,
// leaving 6.25 s.
TEST_F(Bursts, AutomaticBurstNeverPartialAndRetriedUntilItFits) {
    auto e = buildPool(kPool, kLife);
    ASSERT_EQ(e->ActivateEmitter(), 0);
    // One particle, then fourteen a little later: 49 free, and the lone
    // particle dies one step before the others.
    clock.advanceSeconds(kStep);
    frame(*e);
    clock.advanceSeconds(14 * kStep);
    frame(*e);
    ASSERT_EQ(countActive(*e), 15);
    const long long lastEmission = clock.now();

    ASSERT_EQ(e->EnableAutoBurst(4.0, 50), 0);
    // The lone particle has 6.125 s left: it dies in the update of call 49.
    for (int call = 1; call <= 48; ++call) {
        SCOPED_TRACE(call);
        clock.advanceSeconds(kStep);
        frame(*e);
        ASSERT_EQ(countActive(*e), 15);
        // The burst is due from call 2 on (0.25 s) but finds only 49 free. An unmoved timer keeps
        // it due, so it is tried again every frame instead of one interval later. It also shows
        // that regular emission stays off meanwhile.
        ASSERT_EQ(e->emissionTimer, lastEmission);
    }
    clock.advanceSeconds(kStep);
    frame(*e);
    // Call 49 still saw 49 free when it tried to emit; position 0 was freed only by the update
    // that followed, so the burst has to wait for call 50.
    ASSERT_EQ(activePositions(*e), positionRange(1, 14));

    // 50 free: the burst takes the first 50 in list order; the fourteen
    // die in the update of the same call.
    clock.advanceSeconds(kStep);
    frame(*e);
    // Position 0 plus the 49 positions from 15 to 63 make up the 50. Positions 1 to 14 were still
    // occupied when the burst chose its particles.
    std::vector<int> expected{0};
    for (int position : positionRange(15, 49)) expected.push_back(position);
    EXPECT_EQ(activePositions(*e), expected);
    EXPECT_EQ(e->emissionTimer, clock.now());
}

TEST_F(Bursts, AutomaticBurstWaitsWhileTheEmitterIsInactive) {
    auto e = buildPool(kPool, kLife);
    ASSERT_EQ(e->EnableAutoBurst(4.0, 10), 0);
    const long long started = e->emissionTimer;
    // 0.5 s is two full burst intervals, so a burst is overdue and only the inactive state holds
    // it back.
    clock.advanceSeconds(4 * kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 0);
    EXPECT_EQ(e->emissionTimer, started);

    // Activation restarts the clock: the burst comes a full interval later.
    ASSERT_EQ(e->ActivateEmitter(), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 10);
}

// Enabling leaves the timer alone. The 0.25 s since activation already equals the interval of four
// bursts per second, so the frame right after enabling emits, with no further clock movement.
TEST_F(Bursts, FirstAutomaticBurstCountsFromTheLastRestartNotFromEnabling) {
    auto e = buildPool(kPool, kLife);
    ASSERT_EQ(e->ActivateEmitter(), 0);
    clock.advanceSeconds(2 * kStep);
    ASSERT_EQ(e->EnableAutoBurst(1.0 / (2 * kStep), 10), 0);
    frame(*e);
    EXPECT_EQ(countActive(*e), 10);
}

// The rows run on one emitter, one after the other. A repeated call answers 2 yet still takes the
// new count, while the interval stays at 1 / 2.0 = 0.5 s from the first call.
TEST_F(Bursts, ReenablingAutomaticBurstsReplacesTheCountAndKeepsTheInterval) {
    auto e = buildPool(100, 4.0);
    ASSERT_EQ(e->EnableAutoBurst(2.0, 10), 0);
    const long long started = e->emissionTimer;
    struct Row {
        double burstsPerSecond;
        int count;
        int expectedCount;
    };
    const Row rows[] = {
        {8.0, 30, 30},
        {8.0, 0, 3},  // 100 / 8 / 4 = 3.125
        {0.5, 7, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.burstsPerSecond << ", " << row.count);
        EXPECT_EQ(e->EnableAutoBurst(row.burstsPerSecond, row.count), 2);
        EXPECT_TRUE(e->autoBurst);
        // A computed count uses the rate passed in this call, not the one behind the kept
        // interval: 8.0 gives 3, where the original 2.0 would give 100 / 2 / 4 = 12.
        EXPECT_EQ(e->autoBurstCount, row.expectedCount);
        EXPECT_EQ(e->autoBurstInterval, 0.5);
        EXPECT_EQ(e->emissionTimer, started);
    }
}

TEST_F(Bursts, RatesTooLowForAnyBurstGiveACountOfZero) {
    // The computed count would not fit an int: converting it would be
    // undefined, so the count is 0 and no burst ever emits. (A rate of 0 is
    // refused; see the hostile-setter tests.)
    for (double burstsPerSecond : {1e-300, 1e-200}) {
        SCOPED_TRACE(burstsPerSecond);
        auto e = buildPool(kPool, kLife);
        ASSERT_EQ(e->ActivateEmitter(), 0);
        EXPECT_EQ(e->EnableAutoBurst(burstsPerSecond, 0), 0);
        EXPECT_EQ(e->autoBurstCount, 0);
        // One step is enough for regular emission to owe a particle, so the empty pool below also
        // shows that automatic mode replaces regular emission even when its count is 0.
        clock.advanceSeconds(kStep);
        EXPECT_EQ(frame(*e), 0);
        EXPECT_EQ(countActive(*e), 0);
    }
}

// The expected codes separate two refusals: 2 means manual mode is already on, 1 covers a conflict
// with the other mode, a mode that is off, or a request already pending.
TEST_F(Bursts, RefusedSwitchesChangeNothing) {
    using Action = std::function<int(Vantrix::Emitter&)>;
    struct Row {
        const char* name;
        Action setUp;
        Action call;
        int expected;
    };
    using E = Vantrix::Emitter;
    // Returns 0 so that rows without preparation pass the same set-up assertion as the others.
    const Action nothing = [](E&) { return 0; };
    const Action autoOn = [](E& e) { return e.EnableAutoBurst(2.0, 10); };
    const Action manualOn = [](E& e) { return e.EnableManualBurst(5); };
    const Action manualRequested = [](E& e) { return e.EnableManualBurst(5) + e.manualBurst(); };
    const Row rows[] = {
        {"manual bursts while automatic are on", autoOn, [](E& e) { return e.EnableManualBurst(7); }, 1},
        {"automatic bursts while manual are on", manualOn, [](E& e) { return e.EnableAutoBurst(4.0, 20); }, 1},
        {"computed automatic bursts while manual are on", manualOn, [](E& e) { return e.EnableAutoBurst(4.0, 0); }, 1},
        {"manual bursts again", manualOn, [](E& e) { return e.EnableManualBurst(9); }, 2},
        {"disable automatic when off", nothing, [](E& e) { return e.DisableAutoBurst(); }, 1},
        {"disable manual when off", nothing, [](E& e) { return e.DisableManualBurst(); }, 1},
        {"request with manual off", nothing, [](E& e) { return e.manualBurst(); }, 1},
        {"request with automatic on", autoOn, [](E& e) { return e.manualBurst(); }, 1},
        {"request while one is pending", manualRequested, [](E& e) { return e.manualBurst(); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto e = buildPool(kPool, kLife);
        ASSERT_EQ(row.setUp(*e), 0);
        // Moves the clock off the stamp left by the set-up, so a refused call that restarted
        // emissionTimer would show in the comparison.
        clock.advanceSeconds(kStep);
        const BurstState before(*e);
        EXPECT_EQ(row.call(*e), row.expected);
        EXPECT_TRUE(BurstState(*e) == before);
    }
}

// Manual bursts need a request but no activation, unlike automatic ones, which wait until the
// emitter is active.
TEST_F(Bursts, ManualBurstIsServedByAnInactiveEmitter) {
    auto e = buildPool(20, kLife);
    ASSERT_EQ(e->GetEmitterState(), 0);
    ASSERT_EQ(e->EnableManualBurst(15), 0);
    const long long started = e->emissionTimer;
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 0) << "emitted without a request";

    ASSERT_EQ(e->manualBurst(), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(activePositions(*e), positionRange(0, 15));
    EXPECT_FALSE(e->burstRequested);
    // A manual burst leaves emissionTimer where it was, whereas an automatic burst sets it to the
    // current time.
    EXPECT_EQ(e->emissionTimer, started);

    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 15) << "one request served twice";
}

// The opposite of the automatic rule: a manual request gets one try, and lack of room uses it up
// instead of keeping it for a later frame.
TEST_F(Bursts, ManualBurstThatCannotBeServedIsDropped) {
    auto e = buildPool(20, kLife);
    ASSERT_EQ(e->EnableManualBurst(15), 0);
    ASSERT_EQ(e->manualBurst(), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    ASSERT_EQ(countActive(*e), 15);

    // 5 free: nothing is emitted and the request is gone.
    ASSERT_EQ(e->manualBurst(), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 15);
    EXPECT_FALSE(e->burstRequested);
    // A pending request would make this return 1, so the 0 confirms that the dropped one no longer
    // blocks new requests.
    EXPECT_EQ(e->manualBurst(), 0);
}

// Disabling manual mode does not clear burstRequested. The request sleeps while the mode is off,
// and the last frame serves it without another manualBurst call.
TEST_F(Bursts, RequestPendingWhenManualModeEndsIsServedAfterReenabling) {
    auto e = buildPool(20, kLife);
    ASSERT_EQ(e->EnableManualBurst(5), 0);
    ASSERT_EQ(e->manualBurst(), 0);
    ASSERT_EQ(e->DisableManualBurst(), 0);
    EXPECT_TRUE(e->burstRequested);
    EXPECT_EQ(e->manualBurst(), 1);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 0);

    ASSERT_EQ(e->EnableManualBurst(5), 0);
    clock.advanceSeconds(kStep);
    frame(*e);
    EXPECT_EQ(countActive(*e), 5);
}

TEST_F(Bursts, DrainWaitsForAnEmptyPoolThenRegularEmissionCountsFromThere) {
    struct Row {
        const char* mode;
        std::function<void(Vantrix::Emitter&)> burstTen;
        std::function<int(Vantrix::Emitter&)> disable;
        // Disabling manual bursts restarts emissionTimer; disabling automatic ones keeps the stamp
        // of the last burst.
        bool disableRestartsTimer;
    };
    const Row rows[] = {
        {"automatic", [](Vantrix::Emitter& e) { e.EnableAutoBurst(1.0 / kStep, 10); },
         [](Vantrix::Emitter& e) { return e.DisableAutoBurst(); }, false},
        {"manual",
         [](Vantrix::Emitter& e) {
             e.EnableManualBurst(10);
             e.manualBurst();
         },
         [](Vantrix::Emitter& e) { return e.DisableManualBurst(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        auto e = buildPool(kPool, kLife);
        ASSERT_EQ(e->ActivateEmitter(), 0);
        row.burstTen(*e);
        clock.advanceSeconds(kStep);
        frame(*e);
        ASSERT_EQ(countActive(*e), 10);

        // Separates the current time from the burst's stamp, so the timer check after the disable
        // can tell a restart from an untouched timer.
        clock.advanceSeconds(kStep);
        const long long timerBefore = e->emissionTimer;
        ASSERT_EQ(row.disable(*e), 0);
        EXPECT_TRUE(e->burstDrain);
        EXPECT_EQ(e->emissionTimer, row.disableRestartsTimer ? clock.now() : timerBefore);

        // The ten have 7.875 s left at the disable: they die in the update
        // of call 63, long after many emission intervals have passed.
        for (int call = 1; call <= 62; ++call) {
            SCOPED_TRACE(call);
            frame(*e);
            ASSERT_EQ(countActive(*e), 10);
            clock.advanceSeconds(kStep);
        }
        frame(*e);
        ASSERT_EQ(countActive(*e), 0);
        // Call 63 looked for an empty pool before its update killed the ten, so the drain is
        // noticed only by the next frame.
        EXPECT_TRUE(e->burstDrain);

        clock.advanceSeconds(kStep);
        frame(*e);
        EXPECT_EQ(countActive(*e), 0) << "emission made up for the drain";
        EXPECT_FALSE(e->burstDrain);
        // Ending the drain restarts the timer. Counted from the old stamp, more than 60 intervals
        // would be owed and would nearly or wholly fill the pool at once.
        EXPECT_EQ(e->emissionTimer, clock.now());

        clock.advanceSeconds(kStep);
        frame(*e);
        // One interval of 0.125 s after the drain ended, regular emission is back at its normal
        // pace.
        EXPECT_EQ(countActive(*e), 1);
    }
}

}  // namespace
}  // namespace emissiontest
