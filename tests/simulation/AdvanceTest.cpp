// Frames on the caller's time: Advance's emission, colour steps and update on
// simulated time, its refusals, its silence towards GL, the rule for mixing
// it with GenerateParticles, and SetMaxTimeStep's sub-steps. The library's
// counter is driven by hand and moved far between calls, to show that real
// time counts for nothing under Advance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "EmissionTestSupport.h"
#include "FakeGL.h"
#include "Fountain.h"

namespace emissiontest {
namespace {

using Vantrix::Emitter;

constexpr double kLongRealPause = 100.0;  // seconds of real time between calls

class AdvanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        spendFirstCallOfProcess();
        fakegl::clearCalls();
    }

    // One Advance after a long stretch of real time.
    int advance(Emitter& e, double seconds) {
        clock.advanceSeconds(kLongRealPause);
        return e.Advance(seconds);
    }

    ManualClock clock;
};

// One step of an emission case: advance by seconds, then expect `active`.
struct Step {
    double seconds;
    int active;
};

struct EmissionCase {
    const char* name;
    std::function<std::unique_ptr<Emitter>()> build;
    // Called between steps: index of the step about to run.
    std::function<void(Emitter&, int)> beforeStep;
    std::vector<Step> steps;
};

void nothing(Emitter&, int) {}

TEST_F(AdvanceTest, EmitsOnSimulatedTime) {
    const std::vector<EmissionCase> cases = {
        {"regular rate: whole intervals of 0.125 s, the leftover dropped",
         [] {
             auto e = buildPool(1024, 128.0);
             e->ActivateEmitter();
             return e;
         },
         nothing,
         {{3.5 * 0.125, 3}, {0.0625, 3}, {0.0625, 4}, {0.125, 5}, {1.0, 13}}},
        {"inactive emitter emits nothing", [] { return buildPool(1024, 128.0); }, nothing, {{1.0, 0}, {5.0, 0}}},
        {"automatic bursts of 5, two a second",
         [] {
             auto e = buildPool(1024, 128.0);
             e->EnableAutoBurst(2.0, 5);
             e->ActivateEmitter();
             return e;
         },
         nothing,
         {{0.25, 0}, {0.25, 5}, {0.375, 5}, {0.125, 10}, {0.25, 10}}},
        {"manual bursts of 7, served once per request",
         [] {
             auto e = buildPool(1024, 128.0);
             e->EnableManualBurst(7);
             return e;
         },
         [](Emitter& e, int step) {
             if (step == 0 || step == 2) e.manualBurst();
         },
         {{0.01, 7}, {5.0, 7}, {0.01, 14}}},
        {"drain after automatic bursts: regular emission counts from the call that finds the pool empty",
         [] {
             // 16 particles living 2 s: regular interval 0.125 s.
             auto e = buildPool(16, 2.0);
             e->EnableAutoBurst(1.0, 4);
             e->ActivateEmitter();
             return e;
         },
         [](Emitter& e, int step) {
             if (step == 1) e.DisableAutoBurst();
         },
         // Burst at 1 s; its particles die 2 s later; the drain ends at the
         // next call and regular emission counts from there.
         {{1.0, 4}, {0.5, 4}, {0.5, 0}, {0.0625, 0}, {0.0625, 0}, {0.0625, 1}}},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = c.build();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            c.beforeStep(*e, static_cast<int>(i));
            ASSERT_EQ(advance(*e, c.steps[i].seconds), 0);
            EXPECT_EQ(countActive(*e), c.steps[i].active);
        }
    }
}

// Four colours, one step a second under infinite life: the steps follow
// simulated time only.
TEST_F(AdvanceTest, ColorStepsOnSimulatedTime) {
    Emitter e;
    e.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    e.SetParticleNumber(4);
    e.SetParticleType1(1, 0);
    ASSERT_EQ(e.SetParticleLife(-1.0, -1.0, 1.0), 0);
    ASSERT_EQ(e.SetParticleColorChangeTime(1.0), 0);
    for (int c = 0; c < 4; ++c) e.SetNextParticleColor(c == 0, c == 1, c == 2, false);
    ASSERT_EQ(e.BuildParticles(), 0);
    ASSERT_EQ(e.EnableManualBurst(1), 0);
    ASSERT_EQ(e.manualBurst(), 0);

    const std::vector<Step> steps = {{0.25, 0}, {0.5, 0}, {0.5, 1}, {0.875, 1}, {0.125, 2}, {5.0, 2}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(advance(e, steps[i].seconds), 0);
        ASSERT_TRUE(e.particleHead->active);
        EXPECT_EQ(e.particleHead->colorStep, steps[i].active);
    }
}

// Everything a refused or empty call must leave alone.
struct Snapshot {
    std::vector<double> values;
    std::vector<long long> stamps;

    explicit Snapshot(const Emitter& e) {
        stamps = {e.emissionTimer, e.updateTimer};
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
            values.insert(values.end(), {p->position[0], p->position[1], p->position[2], p->velocity[1], p->life,
                                         p->color[0], p->color[3], p->active ? 1.0 : 0.0});
            stamps.push_back(p->colorTimer);
        }
    }
    bool operator==(const Snapshot& o) const { return values == o.values && stamps == o.stamps; }
};

TEST_F(AdvanceTest, RefusesBadStepsAndDoesNothingForZero) {
    auto e = buildPool(64, 2.0);
    e->ActivateEmitter();
    ASSERT_EQ(advance(*e, 0.5), 0);
    ASSERT_GT(countActive(*e), 0);
    const Snapshot before(*e);

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double seconds;
        int code;
    };
    for (const Row row : {Row{-0.01, 1}, Row{-inf, 1}, Row{inf, 1}, Row{nan, 1}, Row{0.0, 0}, Row{-0.0, 0}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(advance(*e, row.seconds), row.code);
        EXPECT_TRUE(Snapshot(*e) == before);
    }
    for (const double bad : {-1.0, -inf, inf, nan}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(e->SetMaxTimeStep(bad), 1);
    }
    EXPECT_EQ(e->SetMaxTimeStep(0.0), 0);

    Emitter unbuilt;
    EXPECT_EQ(unbuilt.Advance(1.0), 0);
}

// Force lines and velocity lines are developer drawings: Advance draws none,
// nor anything else.
TEST_F(AdvanceTest, MakesNoGLCall) {
    auto scene = buildDemoScene(5000);
    Vantrix::ChargePoint charge;
    charge.SetCharge(1e-9);
    charge.SetPosition(0.0f, 5.0f, -25.0f);
    ASSERT_EQ(Vantrix::Join(&scene->emitter, nullptr, &charge), 0);
    Vantrix::EnableDevModeForce(&scene->earth);
    Vantrix::EnableDevModeForce(&charge);
    Vantrix::EnableDevModeVelAccel(&scene->emitter);
    fakegl::clearCalls();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(advance(scene->emitter, 0.05), 0);
    ASSERT_GT(countActive(scene->emitter), 0);
    EXPECT_TRUE(fakegl::calls().empty()) << fakegl::calls().size() << " calls, first " << fakegl::calls()[0];

    // GenerateParticles still draws the force lines.
    clock.advanceSeconds(0.05);
    frame(scene->emitter);
    fakegl::clearCalls();
    clock.advanceSeconds(0.05);
    scene->emitter.GenerateParticles();
    EXPECT_GT(fakegl::countOf("glBegin"), 0u);
}

// One particle at x = 0 moving at 1 m/s along x, no force: its x is the sum
// of the frame times it was updated by.
std::unique_ptr<Emitter> buildMovingParticle() {
    auto e = std::make_unique<Emitter>();
    e->CreateEmitter(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    e->SetParticleNumber(1);
    e->SetParticleType1(1, 0);
    e->SetParticleVelocity(1.0, 1.0, 0.0, 0.0, 0.0, 0.0);
    e->SetParticleLife(1000.0, 1000.0, 0.0);
    e->SetNextParticleColor(1.0, 1.0, 1.0, false);
    EXPECT_EQ(e->BuildParticles(), 0);
    EXPECT_EQ(e->EnableManualBurst(1), 0);
    EXPECT_EQ(e->manualBurst(), 0);
    return e;
}

// The rule for an emitter given both: Advance carries on from the previous
// frame as if no real time had passed; GenerateParticles steps by the real
// time since the previous frame of either kind.
TEST_F(AdvanceTest, MixingWithGenerateParticles) {
    auto e = buildMovingParticle();
    clock.advanceSeconds(0.25);
    frame(*e);  // serves the burst: the particle moves by the 0.25 s since the build
    ASSERT_TRUE(e->particleHead->active);
    EXPECT_EQ(e->particleHead->position[0], 0.25);

    clock.advanceSeconds(3.0);  // counts for nothing: the next frame is an Advance
    ASSERT_EQ(e->Advance(0.5), 0);
    EXPECT_EQ(e->particleHead->position[0], 0.75);
    clock.advanceSeconds(7.0);
    ASSERT_EQ(e->Advance(0.125), 0);
    EXPECT_EQ(e->particleHead->position[0], 0.875);

    clock.advanceSeconds(0.0625);  // real time since the last Advance
    frame(*e);
    EXPECT_EQ(e->particleHead->position[0], 0.9375);
    clock.advanceSeconds(0.5);
    frame(*e);
    EXPECT_EQ(e->particleHead->position[0], 1.4375);

    // Regular emission sees the same single time line: 1024 particles living
    // 128 s, one every 0.125 s.
    auto pool = buildPool(1024, 128.0);
    pool->ActivateEmitter();
    clock.advanceSeconds(0.25);
    frame(*pool);
    ASSERT_EQ(countActive(*pool), 2);
    clock.advanceSeconds(60.0);
    pool->Advance(0.125);
    EXPECT_EQ(countActive(*pool), 3);
    clock.advanceSeconds(0.25);
    frame(*pool);
    EXPECT_EQ(countActive(*pool), 5);
}

// A particle thrown up at 20 m/s under the demo's Earth point, 2 s of frames.
struct ThrowResult {
    double y;
    std::vector<double> record;
};

ThrowResult throwUp(double maxStep, double frameSeconds, int frames, bool realClock, ManualClock& clock) {
    Vantrix::GravityPoint earth;
    ConfigureEarth(earth);
    Emitter e;
    e.CreateEmitter(0.0, 0.0, -25.0, 0.0, 0.0, 0.0);
    e.SetParticleNumber(1);
    e.SetParticleType1(1, 0);
    e.SetParticleVelocity(0.0, 0.0, 20.0, 20.0, 0.0, 0.0);
    e.SetParticleLife(100.0, 100.0, 0.0);
    e.SetNextParticleColor(1.0, 1.0, 1.0, false);
    e.SetNextParticleColor(0.0, 0.0, 1.0, false);
    EXPECT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    EXPECT_EQ(e.SetMaxTimeStep(maxStep), 0);
    e.EnableManualBurst(1);
    e.manualBurst();
    for (int i = 0; i < frames; ++i) {
        if (realClock) {
            clock.advanceSeconds(frameSeconds);
            frame(e);
        } else {
            EXPECT_EQ(e.Advance(frameSeconds), 0);
        }
    }
    const Emitter::Particles& p = *e.particleHead;
    EXPECT_TRUE(p.active);
    return {p.position[1],
            {p.position[0], p.position[1], p.position[2], p.velocity[1], p.acceleration[1], p.life, p.color[0],
             p.color[2], static_cast<double>(p.colorStep)}};
}

TEST_F(AdvanceTest, LongFramesWithAMaximumStepLandWhereShortFramesDo) {
    const ThrowResult reference = throwUp(0.0, 0.01, 200, false, clock);
    // Without a maximum, 1 s frames put it metres away.
    EXPECT_GT(std::fabs(throwUp(0.0, 1.0, 2, false, clock).y - reference.y), 1.0);

    struct Row {
        const char* name;
        double maxStep;
        double frameSeconds;
        int frames;
        bool realClock;
    };
    for (const Row row :
         {Row{"Advance, 1 s frames", 0.01, 1.0, 2, false}, Row{"Advance, 0.25 s frames", 0.01, 0.25, 8, false},
          Row{"GenerateParticles, 1 s frames", 0.01, 1.0, 2, true},
          Row{"GenerateParticles, 10 ms frames", 0.01, 0.01, 200, true}}) {
        SCOPED_TRACE(row.name);
        const ThrowResult result = throwUp(row.maxStep, row.frameSeconds, row.frames, row.realClock, clock);
        EXPECT_NEAR(result.y, reference.y, 0.01);
        // Sub-steps are the shorter frames: the same record, bit for bit.
        EXPECT_EQ(result.record, reference.record);
    }

    // A maximum of 1/60 s with 1 s frames lands where 1/60 s frames do.
    const ThrowResult sixtieths = throwUp(0.0, 1.0 / 60.0, 120, false, clock);
    const ThrowResult capped = throwUp(1.0 / 60.0, 1.0, 2, false, clock);
    EXPECT_EQ(capped.record, sixtieths.record);
    // ... and within 1 cm of the 10 ms frames (20.4169 m and 20.4178 m here).
    EXPECT_NEAR(capped.y, reference.y, 0.01);
}

// Sub-steps emit and age exactly as the shorter frames would: regular
// emission, deaths and resets included, on seeded streams.
TEST_F(AdvanceTest, SubStepsEmitAndAgeAsShorterFrames) {
    auto build = [] {
        auto e = std::make_unique<Emitter>();
        e->SetRandomSeed(99);
        e->CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
        e->SetParticleNumber(300);
        e->SetParticleType1(1, 0);
        e->SetParticleVelocity(1.0, -1.0, 3.0, 1.0, 1.0, -1.0);
        e->SetParticleLife(0.7, 0.3, 0.0);  // about 600 emitted a second
        e->SetNextParticleColor(1.0, 0.0, 0.0, false);
        e->SetNextParticleColor(0.0, 1.0, 0.0, false);
        e->SetNextParticleColor(0.0, 0.0, 1.0, false);
        EXPECT_EQ(e->BuildParticles(), 0);
        e->ActivateEmitter();
        return e;
    };
    auto shortFrames = build();
    auto longFrames = build();
    ASSERT_EQ(longFrames->SetMaxTimeStep(0.02), 0);
    for (int i = 0; i < 150; ++i) ASSERT_EQ(shortFrames->Advance(0.02), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(longFrames->Advance(1.0), 0);
    ASSERT_GT(countActive(*shortFrames), 100);
    EXPECT_EQ(activePositions(*longFrames), activePositions(*shortFrames));
    EXPECT_TRUE(Snapshot(*longFrames) == Snapshot(*shortFrames));
}

// Copies and moves take the simulated time, the maximum step and the seeded
// streams along: they go on exactly as the original does.
TEST_F(AdvanceTest, CopiesAndMovesGoOnAsTheOriginal) {
    Emitter original;
    original.SetRandomSeed(4);
    original.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    original.SetParticleNumber(200);
    original.SetParticleType1(1, 0);
    original.SetParticleVelocity(1.0, -1.0, 3.0, 1.0, 1.0, -1.0);
    original.SetParticleLife(0.5, 0.2, 0.0);
    original.SetNextParticleColor(1.0, 0.0, 0.0, false);
    original.SetNextParticleColor(0.0, 0.0, -1.0, false);
    original.SetNextParticleColor(0.0, 1.0, 0.0, false);
    ASSERT_EQ(original.BuildParticles(), 0);
    ASSERT_EQ(original.SetMaxTimeStep(0.01), 0);
    original.ActivateEmitter();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(advance(original, 0.05), 0);

    Emitter copy(original);
    Emitter source(original);
    Emitter moved(std::move(source));
    Emitter assigned;
    assigned = copy;
    for (Emitter* e : {&original, &copy, &moved, &assigned}) {
        for (int i = 0; i < 20; ++i) ASSERT_EQ(advance(*e, 0.05), 0);
    }
    ASSERT_GT(countActive(original), 0);
    EXPECT_TRUE(Snapshot(copy) == Snapshot(original));
    EXPECT_TRUE(Snapshot(moved) == Snapshot(original));
    EXPECT_TRUE(Snapshot(assigned) == Snapshot(original));
}

}  // namespace
}  // namespace emissiontest
