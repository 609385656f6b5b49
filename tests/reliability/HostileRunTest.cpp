// Hostile configurations built and run: each scenario spoils one part of a
// sound configuration, builds the pool, joins a gravity and a charge point,
// builds and draws the path line, and runs 320 frames on the hand-driven
// counter and the recording GL while cycling through every mode the demo's
// keys reach. Whatever the values, the build answers with its code, the pool
// keeps its size, no particle is active beyond it, GL calls come only from
// the calling thread, every glBegin is closed, the GL state is put back and
// no GL error is raised. Scenarios whose values keep the physics finite must
// also leave every particle with a finite position and velocity; the others
// print how many particles went non-finite.

#include "ReliabilitySupport.h"

#include "FakeGL.h"
#include "NonFinite.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>

namespace {

using reliability::BurstSettings;
using reliability::ManualClock;
using reliability::ModeCycle;
using reliability::takeCensus;
using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::GravityPoint;

constexpr int kPool = 48;
// 320 frames are 320 / 40 = 8 phases of the mode cycle, and 320 / 60 = 5.3 seconds at the default
// frame length. Lowering this without kPhaseFrames leaves the last phases out.
constexpr long kFrames = 320;
constexpr long kPhaseFrames = 40;  // every mode of the cycle within the run

using Configure = std::function<void(Emitter&, GravityPoint&, ChargePoint&)>;

// One row of the run: what to spoil and what to expect. Rows are written as positional aggregates,
// so the order of the fields matters, and a row that sets a late field has to spell out the ones
// before it.
struct Scenario {
    const char* name;
    Configure configure;
    // What BuildParticles must return. A value other than 0 also means that the pool must hold no
    // records, though the frames still run.
    int buildCode = 0;
    // False turns the final check for finite particles into a printed count; the checks of pool
    // size and GL state stay.
    bool staysFinite = true;
    double frameSeconds = 1.0 / 60.0;
    // Handed to ModeCycle unchanged. The rows give the automatic rate, the automatic count and the
    // manual count, in this order; they describe an automatic count of 0 as worked out.
    BurstSettings bursts = {};
    int mode = 1;
};

// A sound configuration in the demo's spirit, small enough for many runs,
// with all three shapes: the Earth below, a charge beside the spawn box.
void configureSound(Emitter& e, GravityPoint& gravity, ChargePoint& charge, unsigned int* texture) {
    e.CreateEmitter(0.0, 0.0, -25.0, 1.0, 1.0, 1.0);
    e.SetParticleTexture(texture);
    e.SetParticleMass(15.0, 10.0);
    e.SetParticleCharge(-1.6e-19, 1.6e-19);
    e.SetParticleLife(2.0, 1.0, 0.0);
    e.SetParticleNumber(kPool);
    // Groups 1 and 2 ask for 48 / 3 = 16 particles each, 32 of the 48; group 3 is given 0, which
    // leaves 16 that no count covers.
    e.SetParticleType1(2, kPool / 3);
    e.SetParticleType2(1, kPool / 3);
    e.SetParticleType3(3, 0);
    e.SetParticleRadius(0.05, 0.02);
    e.SetNextParticleColor(1.0, 0.0, 0.0, true);
    e.SetNextParticleColor(-1.0, 1.0, 0.0, false);
    e.SetNextParticleColor(0.0, 0.0, 1.0, true);
    e.SetParticleFadeTime(1.0);
    e.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    e.SetParticleAcceleration(0.0, 0.0, -1.0, 1.0, 0.0, 0.0);
    reliability::configureEarth(gravity);
    charge.SetCharge(1e-6);
    charge.SetFieldType(1);
    charge.SetPosition(2.0f, 0.0f, -25.0f);
}

// Each row changes only what differs from configureSound, which has already run on the same three
// objects. Rows named as refused expect code 0 and finite particles, because a refused value has
// to leave the sound one in force.
std::vector<Scenario> scenarios() {
    // The smallest positive double, about 4.9e-324; 1.0 / tiny overflows to infinity. The lambdas
    // capture it by value because they outlive this function.
    const double tiny = std::numeric_limits<double>::denorm_min();
    return {
        {"the sound configuration", [](Emitter&, GravityPoint&, ChargePoint&) {}},
        {"pool of 1", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleNumber(1); }},
        {"pool of 1 left in a group of 16",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             e.SetParticleNumber(1);
             e.SetParticleType1(2, 1);
         }},
        {"pool of 0", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleNumber(0); }, 3},
        {"pool of -5, refused", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleNumber(-5); }},
        {"pool of INT_MIN, refused", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleNumber(INT_MIN); }},
        {"negative and INT_MIN group counts",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             // The pool stays at 48 and only the counts are spoiled. -5 + INT_MIN already lies
             // below the range of int, so a plain int sum of the counts would overflow.
             e.SetParticleNumber(kPool);
             e.SetParticleType1(2, -5);
             e.SetParticleType2(1, INT_MIN);
             e.SetParticleType3(3, INT_MIN);
         }},
        {"group 1 counted at INT_MAX, groups 2 and 3 near INT_MIN",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             // The pool is raised for the one call that asks for INT_MAX and lowered again
             // afterwards. The three counts asked for add up to 2147483647 - 4000000000 =
             // -1852516353, which fits an int, but groups 2 and 3 alone give -4000000000, which
             // does not.
             e.SetParticleNumber(INT_MAX);
             e.SetParticleType1(2, INT_MAX);
             e.SetParticleNumber(kPool);
             e.SetParticleType2(1, -2000000000);
             e.SetParticleType3(3, -2000000000);
         }},
        {"group counts above the pool",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             // 600000 + 400000 fills the raised pool exactly; the last call then shrinks the pool
             // to 48 under those counts, so the order of the calls is what makes this row.
             e.SetParticleNumber(1000000);
             e.SetParticleType1(2, 600000);
             e.SetParticleType2(1, 400000);
             e.SetParticleNumber(kPool);
         }},
        {"no group shape under an infinite life",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             // As if no SetParticleType call had been made.
             for (int g = 0; g < 3; ++g) e.particleType[g] = e.particleTypeCount[g] = 0;
             e.SetParticleLife(-1.0, -1.0, 30.0);
             e.SetParticleColorChangeTime(0.5);
         }},
        {"zero-sized box at the gravity point",
         [](Emitter& e, GravityPoint& g, ChargePoint& c) {
             // With no extent and no velocity, particles start at (0, 0, -25), where both points
             // are moved as well, so the distance to each is 0 at first. The row must stay finite,
             // which an unguarded division by that distance would break.
             e.CreateEmitter(0.0, 0.0, -25.0, 0.0, 0.0, 0.0);
             e.SetParticleVelocity(0, 0, 0, 0, 0, 0);
             g.SetPosition(0.0f, 0.0f, -25.0f);
             c.SetPosition(0.0f, 0.0f, -25.0f);
         }},
        {"NaN box, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.CreateEmitter(kNaN, 0, kNaN, 1, kNaN, 1); }},
        {"infinite box, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.CreateEmitter(0, 0, -25, kInf, 1, -kInf); }},
        {"box of DBL_MAX edges",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.CreateEmitter(0, 0, -25, DBL_MAX, DBL_MAX, DBL_MAX); }, 0,
         false},
        {"box of 1e300 edges with a centre at -1e300",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.CreateEmitter(-1e300, 0, -25, 1e300, 1, 1); }},
        {"negative box edges", [](Emitter& e, GravityPoint&, ChargePoint&) { e.CreateEmitter(0, 0, -25, -4, -4, -4); }},
        {"NaN velocity, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleVelocity(kNaN, 0, 0, 0, 0, 0); }},
        {"infinite velocity, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleVelocity(kInf, kInf, 0, 0, 0, 0); }},
        {"velocity of DBL_MAX",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleVelocity(DBL_MAX, -DBL_MAX, 0, 0, 0, 0); }, 0,
         false},
        {"reversed and huge velocity ranges",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleVelocity(1e10, -1e10, -1e12, 1e12, 5, -5); }},
        {"NaN acceleration, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleAcceleration(0, 0, kNaN, kNaN, 0, 0); }},
        {"infinite acceleration, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleAcceleration(-kInf, -kInf, 0, 0, 0, 0); }},
        {"massless particles under the charge",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleMass(0.0, 0.0); }},
        {"negative and NaN masses, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleMass(-15.0, kNaN); }},
        {"infinite charges, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleCharge(kInf, -kInf); }},
        {"huge charges", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleCharge(1.0, -1.0); }},
        {"NaN, negative and infinite radii",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             e.SetParticleRadius(kNaN, -1.0);
             e.SetParticleType3(3, 0);
         }},
        {"radius of +inf", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleRadius(kInf, kInf); }},
        {"NaN life", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(kNaN, kNaN, 0.0); }},
        {"infinite life bounds", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(kInf, kInf, 0.0); }},
        {"life of DBL_MAX", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(DBL_MAX, DBL_MAX, 0); }},
        {"life of (3, -1)", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(3.0, -1.0, 0.0); }},
        {"life of (-1, 3)", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(-1.0, 3.0, 0.0); }, 2},
        {"subnormal life without fade",
         [tiny](Emitter& e, GravityPoint&, ChargePoint&) {
             // Quotients such as 1.0 / life and 1.0 / fade time are both infinite here; the fade
             // time of 0 replaces the 1.0 that configureSound set.
             e.SetParticleLife(tiny, tiny, 0.0);
             e.SetParticleFadeTime(0.0);
         }},
        {"infinite life at an infinite rate",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             e.SetParticleLife(-1.0, -1.0, kInf);
             e.SetParticleColorChangeTime(0.25);
         }},
        {"infinite life at a subnormal rate",
         [tiny](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(-1.0, -1.0, tiny); }},
        {"infinite life without a colour change time",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleLife(-1.0, -1.0, 100.0); }},
        {"infinite life with a subnormal colour change time",
         [tiny](Emitter& e, GravityPoint&, ChargePoint&) {
             e.SetParticleLife(-1.0, -1.0, 100.0);
             e.SetParticleColorChangeTime(tiny);
         }},
        {"infinite fade time", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleFadeTime(kInf); }},
        {"fade time of DBL_MAX", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleFadeTime(DBL_MAX); }},
        {"colour change time of +inf and a finite life",
         [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleColorChangeTime(kInf); }},
        {"NaN and infinite colours",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             e.ChangeParticleColor(0, kNaN, kInf, -1.0, false);
             e.ChangeParticleColor(2, DBL_MAX, -1.0, -kInf, true);
             e.SetParticleColor(kNaN, kInf, -kInf, -1.0, DBL_MAX, 0.0, true, true);
         }},
        {"point size of +inf", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticlePointSize(HUGE_VALF); }},
        {"no texture", [](Emitter& e, GravityPoint&, ChargePoint&) { e.SetParticleTexture(nullptr); }},
        {"gravity point of infinite mass, refused", [](Emitter&, GravityPoint& g, ChargePoint&) { g.SetMass(kInf); }},
        {"gravity point of DBL_MAX mass close by",
         [](Emitter&, GravityPoint& g, ChargePoint&) {
             // The mass is finite, so it is not among the refused values, and the point is moved
             // to 1 unit from the centre of the box. The pull may overflow, so this row only
             // prints its non-finite count.
             g.SetMass(DBL_MAX);
             g.SetPosition(0.0f, -1.0f, -25.0f);
         },
         0, false},
        {"gravity point at NaN, refused",
         [](Emitter&, GravityPoint& g, ChargePoint&) { g.SetPosition(NAN, 0.0f, -25.0f); }},
        {"charge point of infinite charge, field type 2, refused",
         [](Emitter&, GravityPoint&, ChargePoint& c) {
             c.SetCharge(kInf);
             c.SetFieldType(2);
         }},
        {"charge point at infinity, refused",
         [](Emitter&, GravityPoint&, ChargePoint& c) { c.SetPosition(HUGE_VALF, 0.0f, 0.0f); }},
        {"automatic bursts at a NaN rate, worked-out count", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true,
         1.0 / 60.0, BurstSettings{kNaN, 0, 50}},
        {"automatic bursts at rate 0, worked-out count", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true,
         1.0 / 60.0, BurstSettings{0.0, 0, 50}},
        {"automatic bursts at a negative rate and count", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true,
         1.0 / 60.0, BurstSettings{-1.0, -1, 50}},
        {"automatic bursts at an infinite rate of INT_MAX", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true,
         1.0 / 60.0, BurstSettings{kInf, INT_MAX, 50}},
        {"automatic bursts at a subnormal rate, worked-out count", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0,
         true, 1.0 / 60.0, BurstSettings{tiny, 0, 50}},
        {"automatic bursts of INT_MIN, manual bursts of INT_MIN", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true,
         1.0 / 60.0, BurstSettings{0.75, INT_MIN, INT_MIN}},
        {"manual bursts of INT_MAX", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true, 1.0 / 60.0,
         BurstSettings{0.75, 50, INT_MAX}},
        {"manual bursts of 0, automatic bursts of 1", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true, 1.0 / 60.0,
         BurstSettings{0.75, 1, 0}},
        {"frames of no time", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true, 0.0},
        {"frames a million seconds long", [](Emitter&, GravityPoint&, ChargePoint&) {}, 0, true, 1e6},
        {"2D emitter with hostile z values, refused",
         [](Emitter& e, GravityPoint&, ChargePoint&) {
             // Only the z arguments are spoiled; those for x and y are sound. The row needs mode
             // 2, the last field, and so spells out the defaults before it.
             e.CreateEmitter(0.0, 0.0, kNaN, 1.0, 1.0, kInf);
             e.SetParticleVelocity(1, -1, 1, -1, kNaN, kInf);
             e.SetParticleAcceleration(0, 0, 0, 0, -kInf, kNaN);
         },
         0, true, 1.0 / 60.0, BurstSettings{}, 2},
    };
}

// One frame; the call log is cleared so that long runs do not pile it up.
void runFrame(Emitter& emitter, ManualClock& clock, double seconds) {
    clock.advanceSeconds(seconds);
    emitter.GenerateParticles();
    fakegl::clearCalls();
}

class HostileRunTest : public testing::Test {
protected:
    // The fake's state is shared by the whole process, so without this a test would start with
    // what the one before it left.
    void SetUp() override { fakegl::reset(); }
};

// Expects GL's defaults: nothing enabled, point size 1 and no bound texture. It therefore fits
// only a test that starts from fakegl::reset() and makes no lasting GL change itself.
void expectGLStateLeftAlone() {
    EXPECT_FALSE(fakegl::insideBeginEnd());
    EXPECT_EQ(fakegl::attribStackDepth(), 0u);
    EXPECT_EQ(fakegl::clientAttribStackDepth(), 0u);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(fakegl::isClientArrayEnabled(array)) << "client array 0x" << std::hex << array << " left enabled";
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_TEXTURE_2D})
        EXPECT_FALSE(fakegl::isEnabled(cap)) << "capability 0x" << std::hex << cap << " left enabled";
    EXPECT_EQ(fakegl::pointSize(), 1.0f);
    EXPECT_EQ(fakegl::boundTexture2D(), 0u);
    const std::vector<fakegl::RaisedError> errors = fakegl::raisedErrors();
    // The message is evaluated only when the check fails, so front() is not reached with an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.size() << " GL errors, the first from " << errors.front().call;
}

TEST_F(HostileRunTest, EveryScenarioBuildsRunsAndDrawsWithinItsPool) {
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        // SetUp resets once per test, not once per scenario; without this, GL state left by one
        // scenario would fail the ones after it.
        fakegl::reset();
        ManualClock clock;
        unsigned int texture = 3;
        Emitter emitter(scenario.mode);
        GravityPoint gravity;
        ChargePoint charge;
        configureSound(emitter, gravity, charge, &texture);
        // Comes after configureSound so that its values win, and before the build so that the pool
        // is made from them.
        scenario.configure(emitter, gravity, charge);

        EXPECT_EQ(emitter.BuildParticles(), scenario.buildCode);
        const long long records = takeCensus(emitter).records;
        // particleNumber is read back from the emitter because scenarios change it: 1 for a pool
        // of 1, and for a refused -5 the 48 set before. After a failed build the pool must be
        // empty.
        EXPECT_EQ(records, scenario.buildCode == 0 ? emitter.particleNumber : 0);
        // Joining, drawing and the frames follow a failed build too: an empty pool has to take the
        // rest of the run without an error.
        EXPECT_EQ(Vantrix::Join(&emitter, &gravity, nullptr), 0);
        EXPECT_EQ(Vantrix::Join(&emitter, nullptr, &charge), 0);
        emitter.ActivateEmitter();
        EXPECT_EQ(emitter.BuildPathLine(), 0);
        emitter.DrawPathLine(true);
        emitter.DrawEmitter(true);

        ModeCycle cycle(emitter, gravity, charge, kPhaseFrames, scenario.bursts);
        bool drawnOffTheCallingThread = false;
        for (long frame = 0; frame < kFrames; ++frame) {
            cycle.beforeFrame(frame);
            // Both draw modes, with and without the inactive particles, in turn.
            EXPECT_EQ(emitter.SetDrawMode(frame % 2 == 0 ? Vantrix::kDrawImmediate : Vantrix::kDrawBatched), 0);
            // Frames 0 and 1 draw with the inactive particles, immediate then batched; frames 2
            // and 3 leave them out in the same two modes, so four frames cover the four pairs.
            EXPECT_EQ(emitter.SetDrawInactive(frame % 4 < 2), 0);
            clock.advanceSeconds(scenario.frameSeconds);
            EXPECT_EQ(emitter.GenerateParticles(), 0);
            // Read before clearCalls empties the log and kept across frames, so one stray call in
            // a single frame is enough to fail the scenario.
            drawnOffTheCallingThread = drawnOffTheCallingThread || !fakegl::callsOffMainThread().empty();
            fakegl::clearCalls();
            const reliability::PoolCensus census = takeCensus(emitter);
            // A failed ASSERT leaves the test function, so later scenarios do not run; with EXPECT
            // one broken pool could report 320 times. The yardstick is the count after the build,
            // which is 0 when the build is meant to fail.
            ASSERT_EQ(census.records, records) << "frame " << frame;
            ASSERT_LE(census.active, records) << "frame " << frame;
        }
        EXPECT_FALSE(drawnOffTheCallingThread);
        expectGLStateLeftAlone();
        // Counted once, after the last frame, so a value that went non-finite and was replaced in
        // between does not show.
        const long long nonFinite = takeCensus(emitter).nonFinite;
        if (scenario.staysFinite)
            EXPECT_EQ(nonFinite, 0) << "particles with a non-finite position or velocity";
        else
            std::cout << "[ observed ] " << scenario.name << ": " << nonFinite << " of " << records
                      << " particles non-finite after " << kFrames << " frames\n";
    }
}

// Follows the list from pathHead to the null link; an empty path gives 0.
long long countSamples(const Emitter& emitter) {
    long long samples = 0;
    for (const Vantrix::PathNode* node = emitter.pathHead; node; node = node->next) ++samples;
    return samples;
}

// However long the life, the path holds at most kMaxPathSamples samples (the
// first 100 s of the path) and a build says when it cut the path there; a
// life longer than any int count of samples (set by hand past the setter) too.
TEST_F(HostileRunTest, PathLineOfALongLifeIsCutAtItsBound) {
    struct Row {
        double life;
        int code;
        long long samples;
    };
    // A life of 1 s gives 5000 samples, so 100 s ask for 500000, just the bound: the path is full
    // but nothing is cut, hence code 0. 3600 s would ask for 18000000 and are cut, hence code 1.
    // NaN and -1.0 give no samples, and that is not reported as a cut.
    const Row rows[] = {
        {kInf, 1, Vantrix::kMaxPathSamples},
        {DBL_MAX, 1, Vantrix::kMaxPathSamples},
        {1e6, 1, Vantrix::kMaxPathSamples},
        {3600.0, 1, Vantrix::kMaxPathSamples},
        {100.0, 0, Vantrix::kMaxPathSamples},
        {1.0, 0, 5000},
        {kNaN, 0, 0},
        {-1.0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(reliability::describe(row.life));
        Emitter emitter;
        emitter.particleLife[0] = row.life;
        EXPECT_EQ(emitter.BuildPathLine(), row.code);
        EXPECT_EQ(countSamples(emitter), row.samples);
        // The draw call tells the two cases apart: 2 when the path has no samples, 0 otherwise.
        EXPECT_EQ(emitter.DrawPathLine(true), row.samples > 0 ? 0 : 2);
        fakegl::clearCalls();
        // A second build goes on from the path that is there instead of starting over. The 100 s
        // row shows it best: its first build returns 0 and its second 1, with the same number of
        // samples.
        if (row.samples == Vantrix::kMaxPathSamples) {
            EXPECT_EQ(emitter.BuildPathLine(), 1) << "a full path takes no more";
            EXPECT_EQ(countSamples(emitter), row.samples);
        }
    }
}

// A pool far larger than any scene, built and run for a few frames: the
// records are all there and the emission fills the pool without passing it.
TEST_F(HostileRunTest, LargePoolBuildsAndRuns) {
    constexpr int kLargePool = 200000;
    ManualClock clock;
    unsigned int texture = 1;
    Emitter emitter;
    ASSERT_EQ(reliability::configureDemoEmitter(emitter, &texture, kLargePool), 0);
    GravityPoint earth;
    reliability::configureEarth(earth);
    Vantrix::Join(&emitter, &earth, nullptr);
    EXPECT_EQ(takeCensus(emitter).records, kLargePool);

    for (int frame = 0; frame < 4; ++frame) runFrame(emitter, clock, 1.0);  // a third of the pool per second
    const reliability::PoolCensus census = takeCensus(emitter);
    EXPECT_EQ(census.records, kLargePool);
    // At a third of the pool per second, four frames can ask for about 266667 particles, more than
    // the 200000 records, so the upper bound is put to the test; passing 100000 shows that the
    // emission took place.
    EXPECT_GT(census.active, kLargePool / 2);
    EXPECT_LE(census.active, kLargePool);
    EXPECT_EQ(census.nonFinite, 0);
    expectGLStateLeftAlone();
}

}  // namespace
