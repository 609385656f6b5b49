// Helpers shared by the emission tests: a hand-driven counter, small pools
// built for exact counts, the demo's scene, and frame stepping.
#pragma once

#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include "ManualClock.h"

#include <memory>
#include <vector>

namespace emissiontest {

using vantrix_test::ManualClock;

// A built pool of `particles` round points, one colour, life (life, life)
// seconds, no fade: emitted at particles / life per second. Inactive.
std::unique_ptr<Vantrix::Emitter> buildPool(int particles, double life);

// A built pool whose particles never die, emitted at `rate` per second.
std::unique_ptr<Vantrix::Emitter> buildImmortalPool(int particles, double rate);

// The demo's scene: its seventeen configuration calls (500 particles, life
// 2 s plus a 1 s fade, active) and the Earth-mass gravity point below it.
struct DemoScene {
    unsigned int textureName = 1;
    Vantrix::Emitter emitter;
    Vantrix::GravityPoint earth;
};
std::unique_ptr<DemoScene> buildDemoScene(int particles = 500);

// One GenerateParticles call; clears the recorded GL calls afterwards so
// long runs do not pile up the fake's log.
int frame(Vantrix::Emitter& emitter);

int countActive(const Vantrix::Emitter& emitter);
// List positions (from 0) of the active particles, in list order.
std::vector<int> activePositions(const Vantrix::Emitter& emitter);
Vantrix::Emitter::Particles* particleAt(const Vantrix::Emitter& emitter, int position);
// Positions first, first + 1, ..., first + count - 1.
std::vector<int> positionRange(int first, int count);

// Uses up the process-wide first-call emission on a throwaway emitter, so
// that the tests of an executable see only the per-frame emission rules.
void spendFirstCallOfProcess();

// Fixture of the emission tests: the first call of the process spent, the
// counter driven by hand.
class EmissionTest : public ::testing::Test {
protected:
    void SetUp() override { spendFirstCallOfProcess(); }

    ManualClock clock;
};

}  // namespace emissiontest
