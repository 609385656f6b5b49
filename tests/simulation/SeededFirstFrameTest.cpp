// A seeded run replays the same whatever ran before it in the process: the
// first-call rule (one particle emitted at once) belongs to a seeded
// emitter's own first frame, while unseeded emitters keep the rule of the
// process's first frame. Runs in a process of its own, so that its first run
// is the process's first frame.
#include <gtest/gtest.h>

#include <vector>

#include "EmissionTestSupport.h"
#include "ParticleRecords.h"

namespace emissiontest {
namespace {

using Vantrix::Emitter;

// A seeded pool of 8 living 4 s (one emitted every 0.5 s), a few frames.
std::vector<unsigned char> seededRun(int* activeAfterFirstFrame) {
    Emitter e;
    e.SetRandomSeed(7);
    e.SetParticleNumber(8);
    e.SetParticleType1(Vantrix::kShapePoint, 0);
    e.SetParticleVelocity(1.0, -1.0, 2.0, 1.0, 0.5, -0.5);
    e.SetParticleLife(4.0, 4.0, 0.0);
    e.SetNextParticleColor(1.0, 0.0, 0.0, false);
    e.SetNextParticleColor(0.0, 0.0, 1.0, false);
    EXPECT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(e.ActivateEmitter(), 0);
    EXPECT_EQ(e.Advance(0.25), 0);
    *activeAfterFirstFrame = countActive(e);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(e.Advance(0.3), 0);
    return VantrixTest::particleRecordBytes(e);
}

TEST(SeededFirstFrame, ASeededRunIsTheSameFirstInTheProcessAndAfterOthers) {
    ManualClock clock;
    int firstActive = 0;
    int secondActive = 0;
    const std::vector<unsigned char> first = seededRun(&firstActive);
    const std::vector<unsigned char> second = seededRun(&secondActive);
    EXPECT_EQ(firstActive, 1) << "the seeded emitter's own first frame emits one at once";
    EXPECT_EQ(secondActive, 1);
    EXPECT_TRUE(first == second) << "the two runs differ";

    // Setting the seed again starts a new run with a first frame of its own.
    // An unseeded emitter keeps the process's rule, spent by the first run.
    auto unseeded = buildPool(8, 4.0);
    ASSERT_EQ(unseeded->ActivateEmitter(), 0);
    ASSERT_EQ(unseeded->Advance(0.25), 0);
    EXPECT_EQ(countActive(*unseeded), 0);
}

}  // namespace
}  // namespace emissiontest
