/*
 * Drives the demo's scene through its key handler and checks what each key does to the demo's own
 * flags and to the library objects behind them. The fixture replaces the global emitter and force
 * points, clears the flags and runs SetupScene before each test, so key presses from one test
 * don't reach the next. Tests then press keys and read the globals directly, draw against a fake
 * GL that records calls, or reset the particles to measure the velocities they are given.
 */
#include "FakeGL.h"
#include "Keys.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The demo's scene lives in globals; each test starts from a fresh scene
// built the way the demo builds it.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override { rebuild(500); }

    // Puts back by hand every global that a key press may have changed, and only then calls
    // SetupScene, which fills the new objects. Tests also call it between cases to start again
    // with another count or with all toggles off.
    void rebuild(int particleCount) {
        myEmitter = Vantrix::Emitter(1);
        myGravityPoint = Vantrix::GravityPoint(1);
        myChargePoint = Vantrix::ChargePoint(1);
        autoBurstToggle = velAccelToggle = chargeForceToggle = gravityForceToggle = manualBurstToggle =
            batchedDrawToggle = false;
        fountainVelocity = FountainVelocity::ranges;
        ASSERT_EQ(SetupScene(particleCount, &texture), 0);
    }

    void press(SDLKey key) { ASSERT_EQ(HandleKeyDown(key, &done), 0); }

    // Copies the colour values in list order, so a result taken before a key press can be compared
    // with one taken after it.
    std::vector<std::vector<double>> colors() const {
        std::vector<std::vector<double>> result;
        for (const Vantrix::ColorNode* c = myEmitter.colorHead; c; c = c->next)
            result.push_back({c->rgb[0], c->rgb[1], c->rgb[2]});
        return result;
    }

    // The emitter keeps a pointer to this record's textureName, so the record has to outlive any
    // drawing the test does.
    TextureImage texture;
    bool done = false;
};

int countOfShape(int shape) {
    int count = 0;
    for (const Vantrix::Emitter::Particles* p = myEmitter.particleHead; p; p = p->next) count += (p->type == shape);
    return count;
}

TEST_F(DemoScene, BuildsTheFountainUnderOneJoinedEarth) {
    struct Case {
        int particleCount;
        int texturedQuads;  // shape 2
        int points;         // shape 1
    };
    // The textured quads stay at 250 and points take up the rest: 1000 gives 750 points, 251 just
    // one.
    for (const Case& c : {Case{500, 250, 250}, Case{1000, 250, 750}, Case{251, 250, 1}}) {
        SCOPED_TRACE("particle count " + std::to_string(c.particleCount));
        rebuild(c.particleCount);
        EXPECT_EQ(countOfShape(2), c.texturedQuads);
        EXPECT_EQ(countOfShape(1), c.points);
        EXPECT_EQ(countOfShape(0) + countOfShape(3), 0);
    }
    // From here on the checks see the scene of the last case, the one with 251 particles.
    EXPECT_EQ(myEmitter.GetEmitterState(), 1);
    EXPECT_EQ(colors(), (std::vector<std::vector<double>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // The emitter reads the name through the pointer, so a texture loaded (or
    // not) into the record is what gets drawn.
    EXPECT_EQ(myEmitter.particleTexture, &texture.textureName);
    EXPECT_EQ(texture.textureName, 0u);

    ASSERT_NE(myEmitter.gravityHead, nullptr);
    EXPECT_EQ(myEmitter.gravityHead->gravityPoint(), &myGravityPoint);
    EXPECT_EQ(myEmitter.gravityHead->next, nullptr);
    EXPECT_EQ(myEmitter.chargeHead, nullptr);
    EXPECT_DOUBLE_EQ(myGravityPoint.mass, 5.972e24);
    EXPECT_FLOAT_EQ(myGravityPoint.position[1], -6378100.0f);
    EXPECT_FLOAT_EQ(myGravityPoint.position[2], -25.0f);
}

TEST_F(DemoScene, EachToggleKeyStartsWithOnAndAlternates) {
    struct Case {
        const char* name;
        SDLKey key;
        bool* toggle;
        // Asks the library rather than the demo's flag, so a flag that flips without its effect
        // reaching the library is caught.
        std::function<bool()> libraryState;
    };
    const std::vector<Case> cases = {
        {"b", SDLK_b, &autoBurstToggle, [] { return myEmitter.autoBurst; }},
        {"m", SDLK_m, &manualBurstToggle, [] { return myEmitter.manualBurstMode; }},
        {"v", SDLK_v, &velAccelToggle, [] { return myEmitter.devModeVelAccel; }},
        {"g", SDLK_g, &gravityForceToggle, [] { return myGravityPoint.devModeForce; }},
        {"c", SDLK_c, &chargeForceToggle, [] { return myChargePoint.devModeForce; }},
        // The batched draw is the one that draws from arrays.
        {"a", SDLK_a, &batchedDrawToggle,
         [] {
             // Forgets earlier GL calls, so that the counts below belong to this one draw.
             fakegl::clearCalls();
             myEmitter.DrawParticles();
             return fakegl::countOf("glDrawArrays") > 0 && fakegl::countOf("glBegin") == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.name);
        // Toggles can block one another (with automatic bursts on, manual mode is refused), so
        // each key gets a scene with everything off.
        rebuild(500);
        // The third press shows that the key goes on alternating after it has been switched off
        // once.
        for (bool expected : {true, false, true}) {
            press(c.key);
            EXPECT_EQ(*c.toggle, expected);
            EXPECT_EQ(c.libraryState(), expected);
        }
        EXPECT_FALSE(done);
    }
}

TEST_F(DemoScene, AutoBurstIsFiftyParticlesThreeTimesEveryFourSeconds) {
    press(SDLK_b);
    EXPECT_EQ(myEmitter.autoBurstCount, 50);
    // A burst every 1 / 0.75 = 1.333 seconds makes three in four seconds.
    EXPECT_DOUBLE_EQ(myEmitter.autoBurstInterval, 1.0 / 0.75);
}

// The demo's flag flips on every press even when the library refuses: with
// automatic bursts on, manual mode is refused but m still flips its flag.
TEST_F(DemoScene, ToggleFlagsFollowKeyPressesNotLibraryAnswers) {
    press(SDLK_b);
    press(SDLK_m);
    EXPECT_TRUE(manualBurstToggle);
    EXPECT_FALSE(myEmitter.manualBurstMode);
    press(SDLK_m);
    EXPECT_FALSE(manualBurstToggle);
}

TEST_F(DemoScene, NRequestsAManualBurstOnlyInManualMode) {
    // Pressed before manual mode is on, n must leave no request behind.
    press(SDLK_n);
    EXPECT_FALSE(myEmitter.burstRequested);
    press(SDLK_m);
    EXPECT_EQ(myEmitter.manualBurstCount, 50);
    press(SDLK_n);
    EXPECT_TRUE(myEmitter.burstRequested);
}

TEST_F(DemoScene, DSwitchesTheEmitterOffAndOn) {
    press(SDLK_d);
    EXPECT_EQ(myEmitter.GetEmitterState(), 0);
    press(SDLK_d);
    EXPECT_EQ(myEmitter.GetEmitterState(), 1);
}

TEST_F(DemoScene, UGivesAllThreeColorsNewRandomComponentsAtEachPress) {
    const auto original = colors();
    press(SDLK_u);
    const auto first = colors();
    press(SDLK_u);
    const auto second = colors();

    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    for (const auto* drawn : {&first, &second}) {
        for (const auto& color : *drawn) {
            for (double component : color) {
                EXPECT_GE(component, 0.0);
                EXPECT_LT(component, 1.0);
            }
        }
    }
    // Whole colours are compared, so a single component that happens to come out the same doesn't
    // fail the test.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("colour " + std::to_string(i));
        EXPECT_NE(first[i], original[i]);
        EXPECT_NE(second[i], first[i]);
    }
}

// What the particles reset from now on fly with: every one is reset once and
// its speed and angle from straight up are taken.
struct Spread {
    // Starting values that the first particle's speed replaces, the least from far above and the
    // greatest from zero.
    double leastSpeed = 1e9, greatestSpeed = 0.0;
    double widestAngleFromUp = 0.0;  // degrees
    bool outsideTheRangesBox = false;
};

// Overwrites the velocity of every particle in the pool, so each call measures only the velocity
// setting in force at that moment.
Spread spreadOfResets() {
    Spread s;
    for (Vantrix::Emitter::Particles* p = myEmitter.particleHead; p; p = p->next) {
        myEmitter.ResetParticles(p);
        const double* v = p->velocity;
        const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        s.leastSpeed = std::min(s.leastSpeed, speed);
        s.greatestSpeed = std::max(s.greatestSpeed, speed);
        // The y component over the speed is the cosine of the angle from straight up: velocity (3,
        // 4, 0) has speed 5 and gives acos(0.8), about 36.9 degrees, while straight down gives
        // 180.
        s.widestAngleFromUp = std::max(s.widestAngleFromUp, std::acos(v[1] / speed) * 180.0 / 3.14159265358979);
        if (std::fabs(v[0]) > 3.0 || v[1] < -3.0 || v[1] > 13.0 || std::fabs(v[2]) > 10.0) {
            s.outsideTheRangesBox = true;
        }
    }
    return s;
}

// s cycles the fountain's velocity: ranges, a cone about straight up, a
// sphere, and the ranges again.
TEST_F(DemoScene, SCyclesTheFountainVelocityThroughConeAndSphere) {
    const Spread ranges = spreadOfResets();
    EXPECT_FALSE(ranges.outsideTheRangesBox);
    // More than 90 degrees means that at least one particle starts downwards, which the box allows
    // with y down to -3 and which the cone below rules out.
    EXPECT_GT(ranges.widestAngleFromUp, 90.0);

    press(SDLK_s);
    EXPECT_EQ(fountainVelocity, FountainVelocity::cone);
    const Spread cone = spreadOfResets();
    EXPECT_GE(cone.leastSpeed, 8.0);
    EXPECT_LE(cone.greatestSpeed, 13.0);
    // The small allowance absorbs rounding in the square root and arc cosine for a particle right
    // at the cone's edge.
    EXPECT_LE(cone.widestAngleFromUp, 25.0 + 1e-9);

    press(SDLK_s);
    EXPECT_EQ(fountainVelocity, FountainVelocity::sphere);
    const Spread sphere = spreadOfResets();
    EXPECT_GE(sphere.leastSpeed, 6.0);
    EXPECT_LE(sphere.greatestSpeed, 10.0);
    // Only directions close to straight down pass 150 degrees. At the least speed of 6 such a
    // particle has a y velocity below -5.1, under the box's limit of -3, so the next check holds
    // as well.
    EXPECT_GT(sphere.widestAngleFromUp, 150.0);
    EXPECT_TRUE(sphere.outsideTheRangesBox);

    press(SDLK_s);
    EXPECT_EQ(fountainVelocity, FountainVelocity::ranges);
    EXPECT_FALSE(spreadOfResets().outsideTheRangesBox);
    EXPECT_FALSE(done);
}

TEST_F(DemoScene, EscapeEndsTheLoopAndOtherKeysDoNothing) {
    for (SDLKey key : {SDLK_x, SDLK_SPACE, SDLK_RETURN, SDLK_q, SDLK_LSHIFT}) {
        // press also asserts that the handler returns 0, so a key without a function must not
        // count as an error.
        press(key);
    }
    EXPECT_FALSE(done);
    EXPECT_FALSE(autoBurstToggle || velAccelToggle || chargeForceToggle || gravityForceToggle || manualBurstToggle ||
                 batchedDrawToggle);
    EXPECT_EQ(myEmitter.GetEmitterState(), 1);
    EXPECT_EQ(colors(), (std::vector<std::vector<double>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));

    // The wish to quit arrives through done, while the handler's return value stays 0 as for other
    // keys.
    press(SDLK_ESCAPE);
    EXPECT_TRUE(done);
}

}  // namespace
