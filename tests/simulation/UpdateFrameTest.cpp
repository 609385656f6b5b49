// Whole frames through GenerateParticles: the eight workers, the frame time
// from the counter, and the drawing after the joins through the GL recorder.
#include "ReferenceUpdate.h"
#include "UpdateTestSupport.h"

#include "EveryKernel.h"
#include "simulation/UpdateRuntime.h"

#include "FakeGL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace update_test;

class UpdateFrameTest : public ::testing::Test {
protected:
    // The pools here are small; serve them from the worker pool all the same,
    // so that the threaded path is what these tests (and TSan) exercise.
    void SetUp() override {
        fakegl::reset();
        Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::pool);
    }
    void TearDown() override {
        Vantrix::detail::testing::serveUpdatesWith(Vantrix::detail::testing::UpdateThreads::automatic);
    }

    // Builds an inactive emitter, so that GenerateParticles emits nothing and
    // the test decides which particles fly.
    void build(const PoolSetup& setup) { build(e, pool, setup); }
    static void build(Vantrix::Emitter& emitter, std::vector<Particle*>& records, const PoolSetup& setup) {
        buildPool(emitter, setup);
        if (HasFatalFailure()) return;
        records = update_test::records(emitter);
    }

    // One frame of `seconds`, as measured by the emitter's update timer.
    std::vector<std::string> frame(double seconds) { return frame(e, seconds); }
    static std::vector<std::string> frame(Vantrix::Emitter& emitter, double seconds) {
        emitter.StartCounter(&emitter.updateTimer);
        seam::advanceCounterSeconds(seconds);
        fakegl::reset();
        EXPECT_EQ(emitter.GenerateParticles(), 0);
        EXPECT_EQ(fakegl::callsOffMainThread(), std::vector<fakegl::Call>{});
        return fakegl::callStrings();
    }

    // With a charge point, with gravity points alone, or with more points
    // than the lanes keep force lines for (gravity points and charge points
    // of both field types); with or without force lines.
    enum class Points { gravityAndCharge, gravityOnly, many };
    static void expectFrameGivesWhatTheReferenceGives(Points points, bool lines);
    static void expectFrameGivesWhatTheWorkersGiveInTurn() {
        for (bool lines : {false, true}) {
            for (Points points : {Points::gravityAndCharge, Points::gravityOnly, Points::many}) {
                SCOPED_TRACE(points == Points::gravityOnly ? "gravity points only"
                             : points == Points::many      ? "six points"
                                                           : "gravity and charge points");
                SCOPED_TRACE(lines ? "force lines" : "no force lines");
                expectFrameGivesWhatTheReferenceGives(points, lines);
            }
        }
    }
    static void expectForceLinesAfterTheJoinsWorkerByWorker();

    // What `drawLines` draws for a copy of each particle of `pool` as it is
    // now, worker 0's particles first, each worker's in pool order.
    template <class DrawLines>
    static std::vector<std::string> linesWorkerByWorker(const std::vector<Particle*>& pool, DrawLines drawLines) {
        fakegl::reset();
        for (int worker = 0; worker < 8; ++worker) {
            for (const Particle* p : pool) {
                if (p->threadIndex != worker) continue;
                Particle scratch = *p;
                drawLines(scratch);
            }
        }
        return fakegl::callStrings();
    }

    // A frame draws all its force lines as one GL_LINES primitive in blue:
    // the calls of `oneByOne`, lines drawn one at a time (each its colour,
    // its begin, its two ends and its end), as that primitive draws them.
    static std::vector<std::string> asOnePrimitive(const std::vector<std::string>& oneByOne) {
        if (oneByOne.empty()) return {};
        EXPECT_EQ(oneByOne.size() % 5, 0u);
        std::vector<std::string> merged = {"glColor3f(0, 0, 1)", "glBegin(1)"};  // GL_LINES
        for (std::size_t i = 0; i + 5 <= oneByOne.size(); i += 5) {
            EXPECT_EQ(oneByOne[i], "glColor3f(0, 0, 1)");
            EXPECT_EQ(oneByOne[i + 1], "glBegin(1)");
            EXPECT_EQ(oneByOne[i + 4], "glEnd()");
            merged.push_back(oneByOne[i + 2]);
            merged.push_back(oneByOne[i + 3]);
        }
        merged.push_back("glEnd()");
        return merged;
    }

    // What DrawParticles alone draws for the emitter as it is now.
    static std::vector<std::string> drawnPool(Vantrix::Emitter& emitter) {
        fakegl::reset();
        EXPECT_EQ(emitter.DrawParticles(), 0);
        return fakegl::callStrings();
    }

    ControlledTime time;
    Vantrix::Emitter e;
    std::vector<Particle*> pool;
};

// Particles in flight, each in a different state: moving, stepping colour,
// fading, at the end of life; under the points of `points`. The frame must
// come out as the reference update of one particle after another, worker by
// worker, draws it, lines and all.
void UpdateFrameTest::expectFrameGivesWhatTheReferenceGives(Points points, bool lines) {
    Vantrix::Emitter e;
    std::vector<Particle*> pool;
    PoolSetup setup;
    setup.count = 40;
    setup.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    setup.life = 3.0;
    setup.fadeEnabled = true;
    setup.fadeTime = 1.0;
    setup.mass = 2.0;
    setup.charge = -1e-9;
    build(e, pool, setup);
    ASSERT_FALSE(HasFatalFailure());
    Vantrix::GravityPoint earth = gravityPoint(5.972e24, 0.0f, -6378100.0f, -25.0f);
    Vantrix::ChargePoint charge = chargePoint(1e-3, 0.0f, 5.0f, -25.0f);
    Vantrix::GravityPoint moon = gravityPoint(7.3e22, 0.0f, 384400000.0f, -25.0f);
    Vantrix::GravityPoint near = gravityPoint(1e13, 1.5f, 2.0f, -24.0f);
    Vantrix::ChargePoint potential;
    ASSERT_EQ(potential.SetCharge(2e-3), 0);
    ASSERT_EQ(potential.SetFieldType(2), 0);
    ASSERT_EQ(potential.SetPosition(-3.0f, 1.0f, -20.0f), 0);
    Vantrix::ChargePoint far = chargePoint(5e-4, 30.0f, 1.0f, -20.0f);
    ASSERT_EQ(Vantrix::Join(&e, &earth, nullptr), 0);
    if (points != Points::gravityOnly) {
        ASSERT_EQ(Vantrix::Join(&e, nullptr, &charge), 0);
    }
    if (points != Points::gravityAndCharge) {
        ASSERT_EQ(Vantrix::Join(&e, &moon, nullptr), 0);
    }
    if (points == Points::many) {
        ASSERT_EQ(Vantrix::Join(&e, nullptr, &potential), 0);
        ASSERT_EQ(Vantrix::Join(&e, &near, nullptr), 0);
        ASSERT_EQ(Vantrix::Join(&e, nullptr, &far), 0);
    }
    for (auto* point : {&earth, &moon, &near}) {
        ASSERT_EQ(lines ? Vantrix::EnableDevModeForce(point) : Vantrix::DisableDevModeForce(point), lines ? 0 : 1);
    }
    for (auto* point : {&charge, &potential, &far}) {
        ASSERT_EQ(lines ? Vantrix::EnableDevModeForce(point) : Vantrix::DisableDevModeForce(point), lines ? 0 : 1);
    }

    for (int i = 0; i < 36; ++i) {  // the last four stay inactive
        Particle& p = *pool[i];
        emit(e, p);
        place(p, {0.1 * i, 0.2 * i, -25.0}, {1.0, 0.5 * i, -0.25 * i}, {0.0, -9.8, 0.01 * i});
        p.life = 0.3 + 0.1 * i;        // a few end in this frame, a few are fading
        p.color[3] = 1.0 - 0.015 * i;  // some faded in earlier frames
    }
    // The point at a particle's own position: its law adds nothing there.
    place(*pool[9], {1.5, 2.0, -24.0}, {0, 0, 0}, {0, 0, 0});
    // Particles without a colour target keep the rates a client wrote; the
    // shapes beside the fields an update writes are left as they are.
    for (int i : {4, 17, 30}) {
        pool[i]->colorTarget = nullptr;
        for (int c = 0; c < 3; ++c) pool[i]->colorRate[c] = 0.25 * (c + 1) - 0.5;
    }
    for (int i = 0; i < 40; ++i) pool[i]->type = i % 4;
    seam::advanceCounterSeconds(1.0);  // colour steps due for every emitted particle
    Vantrix::Emitter expected = e;

    const std::vector<std::string> drawn = frame(e, 0.4);

    fakegl::reset();
    reference::updateAll(expected, 0.4);
    std::vector<std::string> expectedCalls = asOnePrimitive(fakegl::callStrings());
    EXPECT_EQ(expectedCalls.empty(), !lines);
    int particle = 0;
    int ended = 0;
    for (const Particle* p = expected.particleHead; p; p = p->next, ++particle) {
        SCOPED_TRACE("particle " + std::to_string(particle));
        expectSameParticle(*pool[particle], *p);
        if (particle < 36 && !p->active) ++ended;
    }
    EXPECT_EQ(particle, 40);
    EXPECT_GE(ended, 1);
    // The lines, then the pool drawn once, after the update, as it then is.
    const std::vector<std::string> pooled = drawnPool(expected);
    expectedCalls.insert(expectedCalls.end(), pooled.begin(), pooled.end());
    EXPECT_EQ(drawn, expectedCalls);
}

TEST_F(UpdateFrameTest, FrameGivesWhatTheEightWorkersGiveOneAfterAnother) {
    expectFrameGivesWhatTheWorkersGiveInTurn();
}

// The baseline build of the operators and the AVX2 one (where the processor
// has it) give the same frames.
TEST_F(UpdateFrameTest, FrameIsTheSameOnEveryBuildOfTheOperators) {
    VantrixTest::onEveryKernel([] { expectFrameGivesWhatTheWorkersGiveInTurn(); });
}

// With force lines on and no particle to draw them for, the frame draws no
// line and no empty primitive either.
TEST_F(UpdateFrameTest, FrameWithNothingInFlightChangesNothingAndStillDraws) {
    PoolSetup setup;
    setup.count = 16;
    build(setup);
    ASSERT_FALSE(HasFatalFailure());
    Vantrix::GravityPoint point = gravityPoint(1e12, 0.0f, -100.0f, 0.0f);
    ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&point), 0);
    std::vector<Particle> before;
    for (const Particle* p : pool) before.push_back(*p);

    const std::vector<std::string> drawn = frame(0.5);

    for (std::size_t i = 0; i < pool.size(); ++i) {
        SCOPED_TRACE("particle " + std::to_string(i));
        expectSameParticle(*pool[i], before[i]);
    }
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, drawnPool(e));
}

// Force lines are issued on the workers, which hold no GL context: they reach
// GL on the calling thread after the last join, in one primitive, worker 0's
// first, each particle's in the order of its points (gravity points, then
// charge points, each in joining order), and the pool is drawn after them.
void UpdateFrameTest::expectForceLinesAfterTheJoinsWorkerByWorker() {
    Vantrix::Emitter e;
    std::vector<Particle*> pool;
    PoolSetup setup;
    setup.count = 16;
    setup.mass = 2.0;
    setup.charge = -1e-6;
    build(e, pool, setup);
    ASSERT_FALSE(HasFatalFailure());
    Vantrix::GravityPoint g1 = gravityPoint(1e12, 0.0f, -100.0f, 0.0f);
    Vantrix::GravityPoint g2 = gravityPoint(3e12, 100.0f, 0.0f, 0.0f);
    Vantrix::ChargePoint c1 = chargePoint(1e-3, 0.0f, 0.0f, 100.0f);
    ASSERT_EQ(Vantrix::Join(&e, &g1, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&e, nullptr, &c1), 0);
    ASSERT_EQ(Vantrix::Join(&e, &g2, nullptr), 0);
    for (auto* point : {&g1, &g2}) ASSERT_EQ(Vantrix::EnableDevModeForce(point), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&c1), 0);
    for (int i = 0; i < 16; ++i) {
        emit(e, *pool[i]);
        place(*pool[i], {double(i), 2.0 * i, -3.0 * i}, {1, 1, 1}, {0, 0, 0});
    }

    Vantrix::ForceLink* const gravityIter = e.gravityIter;
    Vantrix::ForceLink* const chargeIter = e.chargeIter;
    Vantrix::ColorNode* const colorIter = e.colorIter;

    const std::vector<std::string> drawn = frame(e, 0.125);

    // The workers walk the lists with cursors of their own.
    EXPECT_EQ(e.gravityIter, gravityIter);
    EXPECT_EQ(e.chargeIter, chargeIter);
    EXPECT_EQ(e.colorIter, colorIter);

    // Expected: each point's own line for each particle as it stands after the
    // frame (lines are issued after the particle has moved), in one primitive.
    std::vector<std::string> expected = asOnePrimitive(linesWorkerByWorker(pool, [&](Particle& scratch) {
        g1.UpdateParticleTrajectory(&e, &scratch);
        g2.UpdateParticleTrajectory(&e, &scratch);
        c1.UpdateParticleTrajectory(&e, &scratch);
    }));
    ASSERT_EQ(expected.size(), 3u + 16u * 3u * 2u);
    // The three lines of one particle differ, so their order is seen.
    EXPECT_NE(expected[3], expected[5]);
    EXPECT_NE(expected[5], expected[7]);
    EXPECT_NE(expected[3], expected[7]);
    const std::vector<std::string> pooled = drawnPool(e);
    expected.insert(expected.end(), pooled.begin(), pooled.end());

    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(drawn[0], "glColor3f(0, 0, 1)");
    EXPECT_EQ(drawn[1], "glBegin(1)");  // GL_LINES
}

TEST_F(UpdateFrameTest, ForceLinesAreDrawnAfterTheJoinsWorkerByWorkerBeforeThePool) {
    expectForceLinesAfterTheJoinsWorkerByWorker();
}

// Whichever threads serve the eight workers (the calling thread alone, as
// when no pool thread could be started, or the worker pool), the frame's
// outcome and its drawing stay the same.
TEST_F(UpdateFrameTest, FrameIsTheSameWhicheverThreadsServeTheWorkers) {
    using Vantrix::detail::testing::UpdateThreads;
    for (UpdateThreads threads : {UpdateThreads::callingThreadOnly, UpdateThreads::automatic, UpdateThreads::pool}) {
        SCOPED_TRACE("update threads mode " + std::to_string(static_cast<int>(threads)));
        Vantrix::detail::testing::serveUpdatesWith(threads);
        expectFrameGivesWhatTheWorkersGiveInTurn();
        expectForceLinesAfterTheJoinsWorkerByWorker();
    }
}

// A particle's worker number is fixed at build, but the record is the
// client's: one changed by hand after a frame still has its lines drawn as
// its new worker would draw them, however many particles that worker now
// has, and a number outside 0..7 belongs to no worker, whose lines no one
// draws. The frame must neither write past the room it planned nor draw a
// line in another worker's place.
TEST_F(UpdateFrameTest, ForceLinesFollowWorkerNumbersChangedByHand) {
    struct Case {
        const char* name;
        std::vector<int> workers;  // the new worker number of each particle, in pool order
    };
    const std::vector<int> allOnWorkerZero(16, 0);
    const std::vector<int> someOutsideTheWorkers = {3, -1, 0, 9, 5, 5, 5, 5, 8, 2, 2, 2, 2, 2, 1, 7};
    for (const Case& c : {Case{"every particle on worker 0", allOnWorkerZero},
                          Case{"some particles on no worker", someOutsideTheWorkers}}) {
        SCOPED_TRACE(c.name);
        Vantrix::Emitter e;
        std::vector<Particle*> pool;
        PoolSetup setup;
        setup.count = 16;
        setup.mass = 2.0;
        build(e, pool, setup);
        ASSERT_FALSE(HasFatalFailure());
        Vantrix::GravityPoint point = gravityPoint(1e12, 0.0f, -100.0f, 0.0f);
        ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
        ASSERT_EQ(Vantrix::EnableDevModeForce(&point), 0);
        for (int i = 0; i < 16; ++i) {
            emit(e, *pool[i]);
            place(*pool[i], {double(i), 2.0 * i, -3.0 * i}, {1, 1, 1}, {0, 0, 0});
        }
        frame(e, 0.125);  // plans the frame's room for the workers as built
        for (int i = 0; i < 16; ++i) pool[i]->threadIndex = c.workers[i];

        const std::vector<std::string> drawn = frame(e, 0.125);

        std::vector<std::string> expected = asOnePrimitive(
            linesWorkerByWorker(pool, [&](Particle& scratch) { point.UpdateParticleTrajectory(&e, &scratch); }));
        const std::vector<std::string> pooled = drawnPool(e);
        expected.insert(expected.end(), pooled.begin(), pooled.end());
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(UpdateFrameTest, LinesOfOneFrameAreNotDrawnAgainInTheNext) {
    PoolSetup setup;
    setup.count = 8;
    build(setup);
    ASSERT_FALSE(HasFatalFailure());
    Vantrix::GravityPoint point = gravityPoint(1e12, 0.0f, -100.0f, 0.0f);
    ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&point), 0);
    emit(e, *pool[3]);

    const std::vector<std::string> first = frame(0.1);
    EXPECT_EQ(fakegl::countOf("glColor3f"), 1u);

    ASSERT_EQ(Vantrix::DisableDevModeForce(&point), 0);
    const std::vector<std::string> second = frame(0.1);
    EXPECT_EQ(fakegl::countOf("glColor3f"), 0u);
    EXPECT_EQ(second, drawnPool(e));
}

// Resets on the workers draw from the library's own random source, all eight
// at once; ThreadSanitizer builds check that this, the colour timers and the
// recorded force lines are free of races.
TEST_F(UpdateFrameTest, ResetsOnAllWorkersAtOnceDrawFreshLives) {
    seam::restoreRandomSource();
    PoolSetup setup;
    setup.count = 64;
    setup.colors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    setup.mass = 1.0;
    setup.charge = 1e-9;
    build(setup);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(e.SetParticleLife(1.5, 0.5, 0.0), 0);
    Vantrix::GravityPoint point;
    ASSERT_EQ(point.SetMass(1e12), 0);
    Vantrix::ChargePoint charge = chargePoint(1e-6, 3.0f, 3.0f, 3.0f);
    ASSERT_EQ(Vantrix::Join(&e, &point, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&e, nullptr, &charge), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&point), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&charge), 0);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("frame " + std::to_string(round));
        for (std::size_t i = 0; i < pool.size(); ++i) {
            emit(e, *pool[i]);
            place(*pool[i], {1.0 + i, 2.0, 3.0}, {0, 1, 0}, {0, 0, 0});
            pool[i]->life = 0.1;
        }
        seam::advanceCounterSeconds(5.0);
        frame(0.2);

        EXPECT_EQ(fakegl::countOf("glVertex3f"), 2u * 2u * 64u);  // one line per point and particle
        EXPECT_EQ(fakegl::countOf("glColor3f"), 1u);              // one primitive for all of them
        int distinct = 0;
        for (const Particle* p : pool) {
            EXPECT_FALSE(p->active);
            EXPECT_GE(p->life, 0.5);
            EXPECT_LE(p->life, 1.5);
            EXPECT_EQ(p->lifeSpan, p->life);
            if (p->life != pool[0]->life) ++distinct;
        }
        EXPECT_GT(distinct, 0);
    }
}

}  // namespace
