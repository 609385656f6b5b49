#include <vantrix/Attachment.h>
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "FakeGL.h"
#include "common/ListAppend.h"
#include "ForceTestSupport.h"
#include "AllocationCounter.h"

using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::GravityPoint;
using Vantrix::PathNode;
using namespace forcetest;

namespace {

std::vector<const PathNode*> nodesOf(const Emitter& emitter) {
    std::vector<const PathNode*> nodes;
    for (const PathNode* node = emitter.pathHead; node; node = node->next) nodes.push_back(node);
    return nodes;
}

// prev mirrors next, and the tail, newest and cursor members sit on the last
// node after a build.
void expectWellLinked(const Emitter& emitter) {
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ASSERT_EQ(nodes[i]->prev, i == 0 ? nullptr : nodes[i - 1]) << "node " << i;
    }
    const PathNode* last = nodes.empty() ? nullptr : nodes.back();
    EXPECT_EQ(emitter.pathTail, last);
    EXPECT_EQ(emitter.pathNew, last);
    EXPECT_EQ(emitter.pathIter, last);
}

bool sameSample(const PathNode& a, const PathNode& b) {
    const std::size_t values = offsetof(PathNode, next);
    return std::memcmp(&a, &b, values) == 0;
}

class PathLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakegl::reset();
        emitter.CreateEmitter(kEmitterPosition[0], kEmitterPosition[1], kEmitterPosition[2], 1.0, 1.0, 1.0);
    }

    void joinEarth() {
        earth.SetMass(kEarthMass);
        earth.SetPosition(kEarthPosition[0], kEarthPosition[1], kEarthPosition[2]);
        ASSERT_EQ(Vantrix::Join(&emitter, &earth, nullptr), 0);
    }

    // Builds the path of a particle rising at 5 m/s for 0.8 ms: four
    // samples, with no point joined.
    void buildFourSampleRise() {
        emitter.SetParticleLife(0.0008, 0.0008, 0.0);
        emitter.SetParticleVelocity(0.0, 0.0, 5.0, 5.0, 0.0, 0.0);
        emitter.BuildPathLine();
    }

    Emitter emitter;
    GravityPoint earth;
};

// One sample per 0.0002 s of the first life bound, truncated; none for the
// infinite life, zero, or less than one interval.
TEST_F(PathLineTest, SampleCountFollowsTheFirstLifeBound) {
    struct Row {
        double life[2];
        std::size_t samples;
    } rows[] = {
        {{2.0, 3.0}, 10000}, {{1.0, 0.5}, 5000}, {{0.001, 9.0}, 5},     {{0.0002, 0.0002}, 1}, {{0.00039, 1.0}, 1},
        {{-1.0, -1.0}, 0},   {{0.0, 0.0}, 0},    {{0.0001, 0.0001}, 0}, {{-5.0, 1.0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.life[0]);
        fakegl::reset();
        Emitter e;
        e.particleLife[0] = row.life[0];  // stored directly: SetParticleLife refuses 0 and -5
        e.particleLife[1] = row.life[1];
        EXPECT_EQ(e.BuildPathLine(), 0);
        EXPECT_EQ(nodesOf(e).size(), row.samples);
        expectWellLinked(e);
        EXPECT_EQ(e.DrawPathLine(true), row.samples == 0 ? 2 : 0);
        EXPECT_EQ(fakegl::countOf("glBegin"), row.samples == 0 ? 0u : row.samples - 1);
    }
}

TEST_F(PathLineTest, InfiniteLifeSetThroughTheSetterMakesNoPath) {
    ASSERT_EQ(emitter.SetParticleLife(-1.0, -1.0, 10.0), 0);
    EXPECT_EQ(emitter.BuildPathLine(), 0);
    EXPECT_EQ(emitter.pathHead, nullptr);
    EXPECT_EQ(emitter.pathTail, nullptr);
    EXPECT_EQ(emitter.DrawPathLine(true), 2);
    EXPECT_TRUE(fakegl::calls().empty());
}

// The first sample sits at the emitter with no step; from it on each velocity
// component is a magnitude, so a negative mean velocity still moves forward.
TEST_F(PathLineTest, FirstSampleIsAtTheEmitterWithTheAbsoluteMeanVelocity) {
    emitter.CreateEmitter(1.0, 2.0, 3.0, 1.0, 1.0, 1.0);
    emitter.SetParticleLife(0.001, 0.001, 0.0);
    emitter.SetParticleVelocity(-3.0, -5.0, 0.0, 0.0, 2.0, 4.0);     // means (-4, 0, 3)
    emitter.SetParticleAcceleration(1.0, 3.0, -1.0, 1.0, 0.0, 0.0);  // means (2, 0, 0)
    emitter.BuildPathLine();
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 5u);
    const PathNode& first = *nodes[0];
    for (int k = 0; k < 3; ++k) EXPECT_EQ(first.step[k], 0.0) << "axis " << k;
    EXPECT_EQ(first.position[0], 1.0);
    EXPECT_EQ(first.position[1], 2.0);
    EXPECT_EQ(first.position[2], 3.0);
    EXPECT_EQ(first.velocity[0], 4.0);
    EXPECT_EQ(first.velocity[1], 0.0);
    EXPECT_EQ(first.velocity[2], 3.0);
    EXPECT_EQ(first.acceleration[0], 2.0);
    EXPECT_EQ(first.acceleration[1], 0.0);
    EXPECT_GT(nodes[1]->position[0], 1.0);
    for (const PathNode* node : nodes) {
        for (int k = 0; k < 3; ++k) EXPECT_GE(node->velocity[k], 0.0);
    }
}

// The step uses the time since the start of the path: 5·t with t = i·0.0002
// gives positions 0, 1, 3 and 6 thousandths above the emitter.
TEST_F(PathLineTest, StepGrowsWithTheTimeSinceTheStart) {
    buildFourSampleRise();
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 4u);
    const double expected[4] = {0.0, 0.001, 0.003, 0.006};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(nodes[i]->position[1] - kEmitterPosition[1], expected[i], 1e-15);
        EXPECT_NEAR(nodes[i]->step[1], 5.0 * 0.0002 * i, 1e-15);
        EXPECT_EQ(nodes[i]->position[0], kEmitterPosition[0]);
        EXPECT_EQ(nodes[i]->position[2], kEmitterPosition[2]);
        EXPECT_EQ(nodes[i]->velocity[1], 5.0);
    }
}

// The running acceleration is never reset: every sample adds the pull again.
TEST_F(PathLineTest, GravityPointsAccumulateIntoTheRunningAcceleration) {
    joinEarth();
    EnableDevModeForce(&earth);  // the path never draws force lines
    emitter.SetParticleLife(0.01, 0.01, 0.0);
    emitter.BuildPathLine();
    EXPECT_TRUE(fakegl::calls().empty());
    EXPECT_EQ(emitter.gravityIter, nullptr);
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 50u);
    const double pull = earthPullAtEmitter();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes[i]->acceleration[0], 0.0);
        EXPECT_NEAR(nodes[i]->acceleration[1], -pull * (i + 1), 1e-9 * pull * (i + 1));
        EXPECT_EQ(nodes[i]->acceleration[2], 0.0);
    }
    EXPECT_NEAR(nodes[0]->acceleration[1], -9.79, 0.005);
    EXPECT_NEAR(nodes[1]->acceleration[1], -19.58, 0.01);
    EXPECT_NEAR(nodes[2]->acceleration[1], -29.38, 0.01);
    // The first velocity is worked out before any pull: the second sample
    // falls by the first sample's acceleration only.
    EXPECT_NEAR(nodes[1]->step[1], 0.5 * -pull * 0.0002 * 0.0002, 1e-18);
}

TEST_F(PathLineTest, ChargePointsLeaveThePathUnchanged) {
    Emitter withCharge;
    GravityPoint gravity;
    gravity.SetMass(1e12);
    gravity.SetPosition(3.0f, 1.0f, -20.0f);
    ChargePoint charge;
    charge.SetCharge(1.0);
    charge.SetPosition(0.0f, 0.5f, -25.0f);
    EnableDevModeForce(&charge);
    for (Emitter* e : {&emitter, &withCharge}) {
        e->CreateEmitter(0.0, 0.0, -25.0, 1.0, 1.0, 1.0);
        e->SetParticleLife(0.01, 0.01, 0.0);
        e->SetParticleVelocity(1.0, 2.0, 3.0, 4.0, -1.0, 0.0);
        e->SetParticleAcceleration(0.0, 0.0, -2.0, -2.0, 0.0, 0.0);
        Vantrix::Join(e, &gravity, nullptr);
    }
    Vantrix::Join(&withCharge, nullptr, &charge);
    emitter.BuildPathLine();
    withCharge.BuildPathLine();
    EXPECT_TRUE(fakegl::calls().empty());
    const std::vector<const PathNode*> plain = nodesOf(emitter);
    const std::vector<const PathNode*> charged = nodesOf(withCharge);
    ASSERT_EQ(plain.size(), 50u);
    ASSERT_EQ(charged.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(sameSample(*plain[i], *charged[i])) << "sample " << i;
    }
}

// A second build appends a whole new path, starting again at the emitter, and
// leaves the samples already made alone even when the configuration changed.
TEST_F(PathLineTest, SecondBuildAppendsAPathOfTheSameLength) {
    emitter.SetParticleLife(0.002, 0.002, 0.0);
    emitter.SetParticleVelocity(1.0, 1.0, 2.0, 2.0, 0.0, 0.0);
    emitter.BuildPathLine();
    std::vector<PathNode> firstPath;
    for (const PathNode* node : nodesOf(emitter)) firstPath.push_back(*node);
    ASSERT_EQ(firstPath.size(), 10u);

    emitter.SetParticleVelocity(-7.0, -7.0, 0.0, 0.0, 0.0, 0.0);
    emitter.BuildPathLine();
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 20u);
    expectWellLinked(emitter);
    for (std::size_t i = 0; i < firstPath.size(); ++i) {
        EXPECT_TRUE(sameSample(*nodes[i], firstPath[i])) << "sample " << i;
    }
    const PathNode& restart = *nodes[10];
    EXPECT_EQ(restart.prev, nodes[9]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(restart.position[k], kEmitterPosition[k]) << "axis " << k;
    EXPECT_EQ(restart.velocity[0], 7.0);

    // 19 segments, one of them joining the end of the first path to the
    // start of the second.
    EXPECT_EQ(emitter.DrawPathLine(true), 0);
    EXPECT_EQ(fakegl::countOf("glBegin"), 19u);
}

// Clearing releases every sample: the emitter is as if no path had been
// built (DrawPathLine answers 2 and draws nothing), and the next build starts
// a path of its own from the emitter, from the configuration of that moment.
TEST_F(PathLineTest, ClearReleasesThePathAndTheNextBuildStartsAfresh) {
    EXPECT_EQ(emitter.ClearPathLine(), 0) << "nothing built yet";
    joinEarth();
    emitter.SetParticleLife(0.002, 0.002, 0.0);
    emitter.SetParticleVelocity(1.0, 1.0, 2.0, 2.0, 0.0, 0.0);
    const long long liveBefore = VantrixTest::liveAllocations();
    emitter.BuildPathLine();
    emitter.BuildPathLine();
    ASSERT_EQ(nodesOf(emitter).size(), 20u);
    EXPECT_EQ(VantrixTest::liveAllocations(), liveBefore + 20);

    EXPECT_EQ(emitter.ClearPathLine(), 0);
    EXPECT_EQ(VantrixTest::liveAllocations(), liveBefore);
    EXPECT_EQ(emitter.pathHead, nullptr);
    EXPECT_EQ(emitter.pathIter, nullptr);
    EXPECT_EQ(emitter.pathNew, nullptr);
    EXPECT_EQ(emitter.pathTail, nullptr);
    fakegl::reset();
    EXPECT_EQ(emitter.DrawPathLine(true), 2);
    EXPECT_TRUE(fakegl::calls().empty());
    EXPECT_EQ(emitter.ClearPathLine(), 0) << "twice";

    emitter.SetParticleVelocity(-7.0, -7.0, 0.0, 0.0, 0.0, 0.0);
    emitter.BuildPathLine();
    Emitter fresh;
    fresh.CreateEmitter(kEmitterPosition[0], kEmitterPosition[1], kEmitterPosition[2], 1.0, 1.0, 1.0);
    fresh.SetParticleLife(0.002, 0.002, 0.0);
    fresh.SetParticleVelocity(-7.0, -7.0, 0.0, 0.0, 0.0, 0.0);
    Vantrix::Join(&fresh, &earth, nullptr);
    fresh.BuildPathLine();
    const std::vector<const PathNode*> rebuilt = nodesOf(emitter);
    const std::vector<const PathNode*> expected = nodesOf(fresh);
    ASSERT_EQ(rebuilt.size(), 10u);
    ASSERT_EQ(expected.size(), 10u);
    expectWellLinked(emitter);
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        EXPECT_TRUE(sameSample(*rebuilt[i], *expected[i])) << "sample " << i;
    }
    fakegl::reset();
    EXPECT_EQ(emitter.DrawPathLine(true), 0);
    EXPECT_EQ(fakegl::countOf("glBegin"), 9u) << "no segment back to the cleared path";
}

// A velocity shape is for the particles; the path keeps the mean of the
// per-axis ranges.
TEST_F(PathLineTest, PathKeepsThePerAxisRangesUnderAVelocityShape) {
    emitter.SetParticleLife(0.002, 0.002, 0.0);
    emitter.SetParticleVelocity(1.0, 3.0, 2.0, 2.0, -4.0, 0.0);
    emitter.BuildPathLine();
    std::vector<PathNode> plain;
    for (const PathNode* node : nodesOf(emitter)) plain.push_back(*node);
    ASSERT_EQ(emitter.ClearPathLine(), 0);
    ASSERT_EQ(emitter.SetVelocityCone(1.0, 0.0, 0.0, 10.0, 50.0, 60.0), 0);
    emitter.BuildPathLine();
    const std::vector<const PathNode*> shaped = nodesOf(emitter);
    ASSERT_EQ(shaped.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(sameSample(*shaped[i], plain[i])) << "sample " << i;
    }
    EXPECT_EQ(shaped[0]->velocity[0], 2.0);
}

// Each segment is its own GL_LINES pair from the previous sample to the next.
TEST_F(PathLineTest, DrawsOneWhiteSegmentPerConsecutivePair) {
    buildFourSampleRise();
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 4u);
    fakegl::reset();

    EXPECT_EQ(emitter.DrawPathLine(true), 0);
    std::vector<fakegl::Call> expected = {{"glColor3f", {1, 1, 1}}};
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const double* from = nodes[i - 1]->position;
        const double* to = nodes[i]->position;
        expected.push_back({"glBegin", {GL_LINES}});
        expected.push_back({"glVertex3d", {from[0], from[1], from[2]}});
        expected.push_back({"glVertex3d", {to[0], to[1], to[2]}});
        expected.push_back({"glEnd"});
    }
    EXPECT_EQ(fakegl::calls(), expected);
    EXPECT_EQ(emitter.pathIter, nullptr);
    EXPECT_TRUE(fakegl::raisedErrors().empty());

    // Drawing changes nothing but the cursor: a second draw is identical.
    fakegl::reset();
    EXPECT_EQ(emitter.DrawPathLine(true), 0);
    EXPECT_EQ(fakegl::calls(), expected);
}

TEST_F(PathLineTest, SingleSampleDrawsNoSegmentButSetsWhite) {
    emitter.SetParticleLife(0.0002, 0.0002, 0.0);
    emitter.BuildPathLine();
    ASSERT_EQ(nodesOf(emitter).size(), 1u);
    EXPECT_EQ(emitter.DrawPathLine(true), 0);
    EXPECT_EQ(fakegl::calls(), (std::vector<fakegl::Call>{{"glColor3f", {1, 1, 1}}}));
    EXPECT_EQ(fakegl::currentColor().b, 1.0);
}

TEST_F(PathLineTest, HiddenPathReturnsOneAndMakesNoGLCall) {
    EXPECT_EQ(emitter.DrawPathLine(false), 1);  // also without a path
    emitter.SetParticleLife(0.001, 0.001, 0.0);
    emitter.BuildPathLine();
    EXPECT_EQ(emitter.DrawPathLine(false), 1);
    EXPECT_TRUE(fakegl::calls().empty());
}

// v² + 2·a·s is (v + a·t)² in exact arithmetic, so it goes below zero only by
// rounding where the speed of an axis reaches 0. That axis then stops at 0
// instead of turning the rest of the path into NaN.
TEST_F(PathLineTest, NegativeRadicandStopsTheAxisAndThePathStaysFinite) {
    const double v = 3.5, a = -1750.0;
    emitter.SetParticleLife(0.01, 0.01, 0.0);
    emitter.SetParticleVelocity(0.0, 0.0, v, v, 0.0, 0.0);
    emitter.SetParticleAcceleration(0.0, 0.0, a, a, 0.0, 0.0);
    emitter.BuildPathLine();
    const std::vector<const PathNode*> nodes = nodesOf(emitter);
    ASSERT_EQ(nodes.size(), 50u);

    int negativeRadicands = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const double radicand = nodes[i - 1]->velocity[1] * nodes[i - 1]->velocity[1] + (2.0 * a) * nodes[i]->step[1];
        if (radicand < 0.0) {
            ++negativeRadicands;
            EXPECT_EQ(nodes[i]->velocity[1], 0.0) << "sample " << i;
        }
    }
    ASSERT_GT(negativeRadicands, 0) << "the configuration no longer reaches a negative radicand";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(nodes[i]->position[k])) << "sample " << i;
            EXPECT_TRUE(std::isfinite(nodes[i]->velocity[k])) << "sample " << i;
            EXPECT_TRUE(std::isfinite(nodes[i]->step[k])) << "sample " << i;
        }
    }
}

// A copy owns its own samples, linked both ways among themselves.
TEST_F(PathLineTest, CopiedEmitterOwnsACopyOfThePath) {
    joinEarth();
    emitter.SetParticleLife(0.002, 0.002, 0.0);
    emitter.SetParticleVelocity(1.0, 1.0, 0.0, 0.0, 0.0, 0.0);
    emitter.BuildPathLine();
    Emitter copy(emitter);
    Emitter assigned;
    assigned = emitter;
    const std::vector<const PathNode*> original = nodesOf(emitter);
    for (Emitter* e : {&copy, &assigned}) {
        const std::vector<const PathNode*> nodes = nodesOf(*e);
        ASSERT_EQ(nodes.size(), original.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_NE(nodes[i], original[i]);
            EXPECT_TRUE(sameSample(*nodes[i], *original[i])) << "sample " << i;
        }
        expectWellLinked(*e);
        e->BuildPathLine();
        EXPECT_EQ(nodesOf(*e).size(), 2 * original.size());
        expectWellLinked(*e);
    }
    EXPECT_EQ(nodesOf(emitter).size(), original.size());
    EXPECT_EQ(emitter.pathTail, original.back());
    EXPECT_EQ(original.back()->next, nullptr);
}

// Appending within a build takes constant time: a build walks the list once,
// to find its end, however many samples it appends, and the draw makes one
// glBegin per segment. Counted rather than timed, so that no load or
// sanitizer can fail it; a walk per sample would step over some 5e9 records
// in the longer path.
TEST_F(PathLineTest, LongPathsBuildInOneWalkAndDrawInOnePass) {
    using Vantrix::detail::recordsWalked;
    joinEarth();
    Emitter e;
    e.SetParticleLife(2.0, 2.0, 0.0);
    Vantrix::Join(&e, &earth, nullptr);
    fakegl::reset();
    unsigned long long before = recordsWalked;
    e.BuildPathLine();
    EXPECT_EQ(recordsWalked - before, 0u);
    e.DrawPathLine(true);
    EXPECT_EQ(nodesOf(e).size(), 10000u);
    EXPECT_EQ(fakegl::countOf("glBegin"), 9999u);

    Emitter longer;
    longer.SetParticleLife(20.0, 20.0, 0.0);
    before = recordsWalked;
    longer.BuildPathLine();
    EXPECT_EQ(recordsWalked - before, 0u);
    EXPECT_EQ(nodesOf(longer).size(), 100000u);
    // A second path goes after the first: one walk over the first path.
    before = recordsWalked;
    longer.BuildPathLine();
    EXPECT_EQ(recordsWalked - before, 100000u - 1u);
    EXPECT_EQ(nodesOf(longer).size(), 200000u);
}

}  // namespace
