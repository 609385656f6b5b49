// Pool construction (BuildParticles) and particle reset (ResetParticles).
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ListHelpers.h"
#include "ManualClock.h"
#include "RandomScript.h"
#include "emitter/ParticlePool.h"
#include "common/PlatformCounter.h"

using Vantrix::ColorNode;
using Vantrix::Emitter;
using VantrixTest::RandomScript;
using VantrixTest::records;
using Particle = Emitter::Particles;

namespace {

// One colour, a finite life, group 1 with the whole pool: the least an
// emitter needs to build.
void configureBuildable(Emitter& e, int count) {
    e.SetNextParticleColor(0.5, 0.5, 0.5, false);
    e.SetParticleLife(2.0, 2.0, 0.0);
    e.SetParticleNumber(count);
    e.SetParticleType1(1, 0);
}

// ---- Refusals.

struct BuildCase {
    // Reported through SCOPED_TRACE, so a failing row can be told from its neighbours.
    const char* name;
    // Run on a fresh Emitter for each row, so no row inherits settings from the one before it.
    std::function<void(Emitter&)> configure;
    // Value BuildParticles must return: 0 for a build that goes through, 1 to 3 for the refusals
    // in the first table.
    int code;
};

// Each row takes a snapshot of what a build would change, runs the refused build and compares. A
// check in BuildParticles therefore has to come before the first write, not merely before the pool
// is linked in.
TEST(BuildParticles, RefusalsReturnTheirCodeAndChangeNothing) {
    const BuildCase cases[] = {
        {"fresh emitter: life (0, 0)", [](Emitter&) {}, 1},
        {"life (0, 0) with colour, pool and group",
         [](Emitter& e) {
             configureBuildable(e, 10);
             // Written straight into the fields, so that colour, pool and group 1 stay valid and
             // the life (0, 0) is the one thing left to refuse.
             e.particleLife[0] = e.particleLife[1] = 0.0;
         },
         1},
        {"finite life without a shape for group 1",
         [](Emitter& e) {
             e.SetNextParticleColor(0.5, 0.5, 0.5, false);
             e.SetParticleLife(2.0, 2.0, 0.0);
             e.SetParticleNumber(10);
             // Group 2 has a shape and group 1 has none. Under a finite life a shape in another
             // group does not make up for that.
             e.SetParticleType2(1, 0);
         },
         1},
        {"life (-1, 3)",
         [](Emitter& e) {
             configureBuildable(e, 10);
             // The order of the ends matters: (-1, 3) is refused with 2, while (3, -1) passes in
             // the next test.
             e.SetParticleLife(-1.0, 3.0, 0.0);
         },
         2},
        {"life (-1, 3) without groups",
         [](Emitter& e) {
             // Group 1 has no shape here either, yet the answer is 2 and not the 1 that a finite
             // life without that shape gets.
             e.SetNextParticleColor(0.5, 0.5, 0.5, false);
             e.SetParticleNumber(10);
             e.SetParticleLife(-1.0, 3.0, 0.0);
         },
         2},
        {"no colour, with fading on",
         [](Emitter& e) {
             e.SetParticleLife(2.0, 2.0, 0.0);
             e.SetParticleNumber(10);
             e.SetParticleType1(1, 0);
             // The fade is added to the life during a build. If the colour check came after that
             // step, particleLife would read (3, 3) instead of (2, 2) and the comparison below
             // would fail.
             e.SetParticleFadeTime(1.0);
         },
         3},
        {"no colour under infinite life",
         [](Emitter& e) {
             // An infinite life needs no shape for group 1, so the missing colour is what decides
             // the code here.
             e.SetParticleLife(-1.0, -1.0, 20.0);
             e.SetParticleNumber(10);
             e.SetParticleFadeTime(1.0);
         },
         3},
        {"empty pool",
         [](Emitter& e) {
             configureBuildable(e, 0);
             e.SetParticleFadeTime(1.0);
         },
         3},
        {"negative pool size (set by hand: the setter refuses it)",
         [](Emitter& e) {
             configureBuildable(e, 10);
             e.particleNumber = -5;
         },
         3},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter e;
        c.configure(e);
        // Four distinct marker values. A refused build that still started a clock or worked out
        // the emission rate would overwrite one of them, and the failure would show which.
        e.updateTimer = 11;
        e.emissionTimer = 22;
        e.particlesPerSecond = 33.0;
        e.emissionInterval = 44.0;
        const double life[2] = {e.particleLife[0], e.particleLife[1]};
        const int counts[3] = {e.particleTypeCount[0], e.particleTypeCount[1], e.particleTypeCount[2]};
        ColorNode* const colorIter = e.colorIter;
        // This counter is shared by all emitters, so a refused build that advanced it would shift
        // the worker numbers of later pools.
        const int nextIndex = Vantrix::detail::nextThreadIndex;

        // Installed after the configuration so that it counts the build's draws alone. Zero draws
        // at the end means no particle was reset before the refusal.
        RandomScript draws(0);
        EXPECT_EQ(e.BuildParticles(), c.code);
        EXPECT_EQ(e.particleHead, nullptr);
        EXPECT_EQ(e.particleIter, nullptr);
        EXPECT_EQ(e.particleNew, nullptr);
        EXPECT_EQ(e.particleLife[0], life[0]);
        EXPECT_EQ(e.particleLife[1], life[1]);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(e.particleTypeCount[g], counts[g]);
        EXPECT_EQ(e.colorIter, colorIter);
        EXPECT_EQ(e.updateTimer, 11);
        EXPECT_EQ(e.emissionTimer, 22);
        EXPECT_EQ(e.particlesPerSecond, 33.0);
        EXPECT_EQ(e.emissionInterval, 44.0);
        EXPECT_EQ(Vantrix::detail::nextThreadIndex, nextIndex);
        EXPECT_EQ(draws.draws(), 0u);
    }
}

TEST(BuildParticles, LifeRangesThatPassTheChecks) {
    const BuildCase cases[] = {
        {"life (3, -1)",
         [](Emitter& e) {
             configureBuildable(e, 10);
             // The mean of 3 and -1 is 1, so the emission rate still comes out positive; the rate
             // test below has the same row.
             e.SetParticleLife(3.0, -1.0, 0.0);
         },
         0},
        {"infinite life without any group",
         [](Emitter& e) {
             e.SetNextParticleColor(0.5, 0.5, 0.5, false);
             e.SetParticleLife(-1.0, -1.0, 20.0);
             e.SetParticleNumber(10);
         },
         0},
        {"infinite life with group 2 only",
         [](Emitter& e) {
             e.SetNextParticleColor(0.5, 0.5, 0.5, false);
             e.SetParticleLife(-1.0, -1.0, 20.0);
             e.SetParticleNumber(10);
             // Group 1 stays without a shape. With a finite life the same groups are refused with
             // 1.
             e.SetParticleType2(3, 0);
         },
         0},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter e;
        c.configure(e);
        EXPECT_EQ(e.BuildParticles(), c.code);
        EXPECT_EQ(records(e.particleHead).size(), 10u);
    }
}

// ---- Emission rate and the fade.

TEST(BuildParticles, FadeJoinsTheLifeAndSetsTheEmissionRate) {
    Emitter e;
    configureBuildable(e, 500);
    e.SetParticleFadeTime(1.0);
    ASSERT_EQ(e.BuildParticles(), 0);
    // 2.0 of life plus 1.0 of fade. The sum is written back into the emitter's own particleLife,
    // and the particles draw their lives from it.
    EXPECT_EQ(e.particleLife[0], 3.0);
    EXPECT_EQ(e.particleLife[1], 3.0);
    // The rate divides the pool by the life with the fade included: 500 / 3 particles a second, or
    // one every 0.006 seconds.
    EXPECT_DOUBLE_EQ(e.particlesPerSecond, 500 / 3.0);
    EXPECT_DOUBLE_EQ(e.emissionInterval, 3.0 / 500);
    for (const Particle* p : records(e.particleHead)) {
        // Both ends of the range are 3.0, so the value is exact whatever the random source
        // returns.
        ASSERT_EQ(p->life, 3.0);
        ASSERT_EQ(p->lifeSpan, 3.0);
    }

    // A second build adds the fade again and works the rate out anew.
    ASSERT_EQ(e.BuildParticles(), 0);
    // Because the first build stored 3.0, the second starts from there and reaches 4.0. Setting
    // the life again before a rebuild avoids the build-up.
    EXPECT_EQ(e.particleLife[0], 4.0);
    EXPECT_EQ(e.particleLife[1], 4.0);
    EXPECT_DOUBLE_EQ(e.particlesPerSecond, 500 / 4.0);
}

// Finite rows expect pool / mean life after the fade: (1, 3) with a fade of 0.5 becomes (1.5,
// 3.5), mean 2.5, so 100 particles give 40 a second. Infinite rows expect the rate handed to
// SetParticleLife.
TEST(BuildParticles, EmissionRateFollowsTheMeanLifeOrTheInfiniteRate) {
    struct Row {
        const char* name;
        // The first three are the arguments of SetParticleLife; rate counts when the life is
        // infinite. A fade of 0 leaves SetParticleFadeTime uncalled.
        double first, second, rate, fade;
        // Range stored after the build. The last row shows the fade added to -1 as well, -1 + 1.5
        // = 0.5, while the rate stays at 50, so the rate must not be worked out from the stored
        // life there.
        double life[2];
        double perSecond;
    };
    const Row rows[] = {
        {"uneven finite life", 1.0, 3.0, 0.0, 0.0, {1.0, 3.0}, 100 / 2.0},
        {"finite life with fade", 1.0, 3.0, 0.0, 0.5, {1.5, 3.5}, 100 / 2.5},
        {"life (3, -1)", 3.0, -1.0, 0.0, 0.0, {3.0, -1.0}, 100 / 1.0},
        {"infinite life", -1.0, -1.0, 50.0, 0.0, {-1.0, -1.0}, 50.0},
        {"infinite life with fade", -1.0, -1.0, 50.0, 1.5, {0.5, 0.5}, 50.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter e;
        configureBuildable(e, 100);
        ASSERT_EQ(e.SetParticleLife(row.first, row.second, row.rate), 0);
        if (row.fade > 0.0) e.SetParticleFadeTime(row.fade);
        ASSERT_EQ(e.BuildParticles(), 0);
        EXPECT_DOUBLE_EQ(e.particleLife[0], row.life[0]);
        EXPECT_DOUBLE_EQ(e.particleLife[1], row.life[1]);
        EXPECT_DOUBLE_EQ(e.particlesPerSecond, row.perSecond);
        EXPECT_DOUBLE_EQ(e.emissionInterval, 1.0 / row.perSecond);
    }
}

TEST(BuildParticles, StartsBothClocksAtTheEndOfTheBuild) {
    // A fixed counter value lets the two timers be compared exactly, which a running clock would
    // not allow.
    vantrix_test::ManualClock counter(123456789);
    Emitter e;
    configureBuildable(e, 20);
    ASSERT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(e.updateTimer, 123456789);
    EXPECT_EQ(e.emissionTimer, 123456789);
    // The counter frequency is in ticks per second, hence the division by 1000.
    EXPECT_DOUBLE_EQ(e.ticksPerMs.load(), Vantrix::detail::testing::counterFrequency() / 1000.0);
}

// ---- Worker numbers.

std::vector<int> threadIndices(const Emitter& e) {
    std::vector<int> indices;
    for (const Particle* p : records(e.particleHead)) indices.push_back(p->threadIndex);
    return indices;
}

TEST(BuildParticles, WorkerNumbersRunRoundRobinAcrossEmittersAndBuilds) {
    // The counter outlives a test, so it is set to a known start before the sequences below are
    // spelled out.
    Vantrix::detail::nextThreadIndex = 0;
    Emitter first;
    configureBuildable(first, 10);
    ASSERT_EQ(first.BuildParticles(), 0);
    // Numbers run from 0 to 7 and wrap, so ten particles end on 1 and the next emitter begins at
    // 2.
    EXPECT_EQ(threadIndices(first), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));

    Emitter second;
    configureBuildable(second, 3);
    ASSERT_EQ(second.BuildParticles(), 0);
    EXPECT_EQ(threadIndices(second), (std::vector<int>{2, 3, 4}));

    ASSERT_EQ(second.BuildParticles(), 0);
    // The first three particles keep their numbers. The appended ones take 5, 6 and 7, after which
    // the counter wraps to 0.
    EXPECT_EQ(threadIndices(second), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Vantrix::detail::nextThreadIndex, 0);

    // Constructing with 2 does not shorten the cycle: nine particles still run through 0 to 7
    // before wrapping.
    Emitter third(2);
    configureBuildable(third, 9);
    ASSERT_EQ(third.BuildParticles(), 0);
    EXPECT_EQ(threadIndices(third), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(Vantrix::detail::nextThreadIndex, 1);
}

// ---- The lists after a build.

TEST(BuildParticles, PoolAndColorCopiesFollowTheListRule) {
    Emitter e;
    ASSERT_EQ(e.SetNextParticleColor(1.0, 0.0, 0.0, false), 0);
    ASSERT_EQ(e.SetNextParticleColor(0.0, -1.0, 0.0, true), 0);
    ASSERT_EQ(e.SetNextParticleColor(0.0, 0.0, 1.0, false), 0);
    // The cursor stands on the last colour before the build, so finding it on the head afterwards
    // is the work of the build.
    ASSERT_EQ(e.colorIter, e.colorNew);
    e.SetParticleLife(1.0, 2.0, 0.0);
    e.SetParticleNumber(7);
    e.SetParticleType1(3, 0);
    ASSERT_EQ(e.BuildParticles(), 0);

    const auto pool = records(e.particleHead);
    ASSERT_EQ(pool.size(), 7u);
    EXPECT_EQ(e.particleIter, pool.back());
    EXPECT_EQ(e.particleNew, pool.back());
    EXPECT_EQ(e.colorIter, e.colorHead) << "the copy walk leaves the cursor on the head";
    const auto colors = records(e.colorHead);
    for (const Particle* p : pool) {
        const auto copy = records(p->colorHead);
        ASSERT_EQ(copy.size(), colors.size());
        for (std::size_t i = 0; i < copy.size(); ++i) {
            EXPECT_NE(copy[i], colors[i]) << "a particle owns its copy";
            for (int c = 0; c < 3; ++c) EXPECT_EQ(copy[i]->rgb[c], colors[i]->rgb[c]);
            EXPECT_EQ(copy[i]->randomG, colors[i]->randomG);
            EXPECT_EQ(copy[i]->sharedRandom, colors[i]->sharedRandom);
        }
        EXPECT_EQ(p->colorNew, copy.back());
        // A new particle shows its first colour and heads for the second, so the target is the
        // second node of its own copy, not a node of the emitter's list.
        EXPECT_EQ(p->colorTarget, copy[1]);
        EXPECT_FALSE(p->active);
        EXPECT_EQ(p->colorStep, 0);
        EXPECT_EQ(p->type, 3);
    }

    // A second build appends a second pool behind the first and shapes only it.
    e.SetParticleNumber(4);
    e.SetParticleType1(2, 0);
    ASSERT_EQ(e.BuildParticles(), 0);
    const auto both = records(e.particleHead);
    ASSERT_EQ(both.size(), 11u);
    // Compares addresses: the first seven nodes must be the same objects in the same order.
    // Pointers held to older particles survive a later build.
    EXPECT_TRUE(std::equal(pool.begin(), pool.end(), both.begin()));
    EXPECT_EQ(e.particleIter, both.back());
    EXPECT_EQ(e.particleNew, both.back());
    // The second build changed group 1 to shape 2, but the group pass must start behind the first
    // pool, so positions 0 to 6 keep shape 3.
    for (std::size_t i = 0; i < both.size(); ++i) EXPECT_EQ(both[i]->type, i < 7 ? 3 : 2) << i;
}

// ---- The group pass.

struct GroupSetup {
    // Selects the setter in applyGroupSetup; anything other than 0, 1 or 2 goes to
    // SetParticleType3.
    int group;  // 1, 2, 3; 0 for SetParticleNumber(count)
    // Ignored when group is 0.
    int shape;
    int count;
};

// The calls run in the listed order, and the order is part of the case: a later SetParticleNumber
// can put the pool below a count already given, as in the row with 150 for a pool of 100.
struct GroupPassCase {
    const char* name;
    std::vector<GroupSetup> calls;
    int pool;
    int perShape[4];    // particles of type 0, 1, 2, 3 after the build
    int groupOneCount;  // particleTypeCount[0] after the fix-up
};

// The setters' results are dropped here. The check of particleNumber before the build shows
// whether the calls left the pool size that the case names.
void applyGroupSetup(Emitter& e, const GroupSetup& call) {
    switch (call.group) {
    case 0: e.SetParticleNumber(call.count); break;
    case 1: e.SetParticleType1(call.shape, call.count); break;
    case 2: e.SetParticleType2(call.shape, call.count); break;
    default: e.SetParticleType3(call.shape, call.count); break;
    }
}

// Positions in the pool of the particles with the given shape.
std::vector<int> positionsOfShape(const Emitter& e, int shape) {
    std::vector<int> positions;
    int i = 0;
    for (const Particle* p = e.particleHead; p; p = p->next, ++i) {
        if (p->type == shape) positions.push_back(i);
    }
    return positions;
}

// Counts that do not fill the pool are topped up in group 1: 10 + 20 + 30 of 100 leaves 40 over,
// so group 1 ends with 50. Counts that exceed the pool are served in group order: 60 + 60 of 100
// gives 60 and 40.
TEST(BuildParticles, GroupPassGivesEachGroupItsCountSpreadThroughThePool) {
    const GroupPassCase cases[] = {
        {"demo split 250 + 250 of 500", {{0, 0, 500}, {1, 2, 250}, {2, 1, 0}}, 500, {0, 250, 250, 0}, 250},
        {"30 + 70 of 100", {{0, 0, 100}, {1, 1, 30}, {2, 3, 70}}, 100, {0, 30, 0, 70}, 30},
        {"70 + 30 of 100", {{0, 0, 100}, {1, 1, 70}, {2, 3, 30}}, 100, {0, 70, 0, 30}, 70},
        {"three groups 3 + 4 + 3 of 10", {{0, 0, 10}, {1, 1, 3}, {2, 2, 4}, {3, 3, 3}}, 10, {0, 3, 4, 3}, 3},
        {"group 3 without group 2", {{0, 0, 12}, {1, 2, 4}, {3, 3, 8}}, 12, {0, 0, 4, 8}, 4},
        {"counts 0, 0, 0: group 1 takes the pool", {{1, 1, 0}, {0, 0, 100}}, 100, {0, 100, 0, 0}, 100},
        {"30, 0, 0 with groups 2 and 3 unset", {{0, 0, 100}, {1, 2, 30}}, 100, {0, 0, 100, 0}, 100},
        {"groups short of the pool: group 1 takes the rest",
         {{0, 0, 100}, {1, 1, 10}, {2, 2, 20}, {3, 3, 30}},
         100,
         {0, 50, 20, 30},
         50},
        {"60 + 60 of 100: the second group gets what is left",
         {{0, 0, 100}, {1, 1, 60}, {0, 0, 100}, {2, 3, 60}},
         100,
         {0, 60, 0, 40},
         60},
        {"group 1 larger than the pool takes all of it",
         {{0, 0, 200}, {1, 2, 150}, {0, 0, 100}},
         100,
         {0, 0, 100, 0},
         150},
        {"group 2 larger than the pool takes what group 1 leaves",
         {{0, 0, 300}, {1, 1, 50}, {2, 3, 200}, {0, 0, 100}},
         100,
         {0, 50, 0, 50},
         50},
        {"one particle, two groups", {{0, 0, 1}, {1, 1, 1}, {0, 0, 1}, {2, 2, 1}}, 1, {0, 1, 0, 0}, 1},
        {"seven of 8 then one", {{0, 0, 8}, {1, 3, 7}, {2, 1, 1}}, 8, {0, 1, 0, 7}, 7},
    };
    for (const GroupPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter e;
        e.SetNextParticleColor(0.5, 0.5, 0.5, false);
        e.SetParticleLife(1.0, 1.0, 0.0);
        for (const GroupSetup& call : c.calls) applyGroupSetup(e, call);
        ASSERT_EQ(e.particleNumber, c.pool);
        ASSERT_EQ(e.BuildParticles(), 0);
        EXPECT_EQ(e.particleTypeCount[0], c.groupOneCount);
        for (int shape = 0; shape <= 3; ++shape) {
            SCOPED_TRACE("shape " + std::to_string(shape));
            // Shape 0 is counted too, so a particle that the group pass skipped shows up as a
            // surplus there.
            EXPECT_EQ(positionsOfShape(e, shape).size(), static_cast<std::size_t>(c.perShape[shape]));
        }
        // Group 1 comes first and is spread at exactly its spacing.
        const int spacing = c.groupOneCount > 0 ? c.pool / c.groupOneCount : 0;
        // Integer division: 30 of 100 gives a spacing of 3, so members sit three positions apart.
        // For 70 of 100 it gives 1 and for 150 of 100 it gives 0, and neither leaves a gap to
        // measure.
        if (spacing > 1) {
            // Members are found by shape, which works as long as no other group in the same case
            // uses group 1's shape. Keep the shapes distinct when adding a row.
            const auto positions = positionsOfShape(e, e.particleType[0]);
            for (std::size_t i = 1; i < positions.size(); ++i) {
                EXPECT_EQ(positions[i] - positions[i - 1], spacing) << "between members " << i - 1 << " and " << i;
            }
        }
    }
}

TEST(BuildParticles, InfiniteLifeWithoutGroupsLeavesEveryParticleUnshaped) {
    Emitter e;
    e.SetNextParticleColor(0.5, 0.5, 0.5, false);
    e.SetParticleLife(-1.0, -1.0, 10.0);
    e.SetParticleNumber(25);
    ASSERT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(positionsOfShape(e, 0).size(), 25u);
}

// ---- ResetParticles.

// Distinct ends for every range so that a value shows which end it came from.
class Reset : public ::testing::Test {
protected:
    void SetUp() override {
        // Centre, then full size. A coordinate lies within half the size of its centre: x from 9
        // to 11, y from 18 to 22, z from 27 to 33.
        e_.CreateEmitter(10.0, 20.0, 30.0, 2.0, 4.0, 6.0);
        e_.SetParticleMass(5.0, 1.0);
        e_.SetParticleCharge(-2.0, 2.0);
        e_.SetParticleRadius(0.3, 0.1);
        e_.SetParticleVelocity(1.0, -1.0, 8.0, 4.0, -3.0, 3.0);
        e_.SetParticleAcceleration(0.5, 0.25, -9.0, -10.0, 100.0, 0.0);
        e_.SetParticleLife(5.0, 3.0, 0.0);
        // Two particles are enough to show that a build resets them one after the other, each
        // continuing where the other's draws stopped.
        e_.SetParticleNumber(2);
        e_.SetParticleType1(1, 0);
        // Differs from the 1.0 that an emitter starts with, so a reset that did not copy
        // particleAlpha into the colour would be noticed.
        e_.particleAlpha = 0.75;
        RandomScript setDraws(4321);  // the shared random green: 0.4321
        // A component of -1 is random. Without sharing it is drawn at each reset, so the first
        // colour costs two draws per particle and the third costs three; the second is shared and
        // was drawn once, here.
        e_.SetNextParticleColor(-1.0, 0.5, -1.0, false);
        e_.SetNextParticleColor(0.2, -1.0, 0.3, true);
        e_.SetNextParticleColor(-1.0, -1.0, -1.0, false);
    }

    Emitter e_;
};

// A draw of 0 lands on the second value given for a range and 32767 on the first, whichever is
// larger: charge (-2, 2) gives 2 for draw 0 and -2 for draw 32767. Colour components take the draw
// modulo 10000 instead, so 32767 gives 0.2767.
TEST_F(Reset, EveryDrawAtAnExtremePutsEachPropertyAtTheMatchingEnd) {
    struct Row {
        int draw;
        double mass, charge, radius, velocity[3], position[3], life, acceleration[3], randomComponent;
    };
    const Row rows[] = {
        {0, 1.0, 2.0, 0.1, {-1.0, 4.0, 3.0}, {9.0, 18.0, 27.0}, 3.0, {0.25, -10.0, 0.0}, 0.0},
        {32767, 5.0, -2.0, 0.3, {1.0, 8.0, -3.0}, {11.0, 22.0, 33.0}, 5.0, {0.5, -9.0, 100.0}, 0.2767},
    };
    {
        // Building from a middle draw leaves the ranged properties away from both ends, so one
        // that the reset forgot to write cannot match a row by accident.
        RandomScript draws(16000);
        ASSERT_EQ(e_.BuildParticles(), 0);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.draw);
        RandomScript draws(row.draw);
        for (Particle* p = e_.particleHead; p; p = p->next) {
            ASSERT_EQ(e_.ResetParticles(p), 0);
            EXPECT_DOUBLE_EQ(p->mass, row.mass);
            EXPECT_DOUBLE_EQ(p->charge, row.charge);
            EXPECT_DOUBLE_EQ(p->radius, row.radius);
            for (int k = 0; k < 3; ++k) {
                EXPECT_DOUBLE_EQ(p->velocity[k], row.velocity[k]);
                EXPECT_DOUBLE_EQ(p->position[k], row.position[k]);
                EXPECT_DOUBLE_EQ(p->acceleration[k], row.acceleration[k]);
            }
            EXPECT_DOUBLE_EQ(p->life, row.life);
            EXPECT_DOUBLE_EQ(p->lifeSpan, row.life);
            const auto copy = records(p->colorHead);
            ASSERT_EQ(copy.size(), 3u);
            // Row by row the particle's three colours. Only the 0.4321 in the second was random
            // and stays put, since it was shared and fixed in SetUp.
            const double expected[3][3] = {{row.randomComponent, 0.5, row.randomComponent},
                                           {0.2, 0.4321, 0.3},
                                           {row.randomComponent, row.randomComponent, row.randomComponent}};
            for (int i = 0; i < 3; ++i) {
                for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(copy[i]->rgb[c], expected[i][c]) << i << "," << c;
            }
            for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(p->color[c], expected[0][c]);
            EXPECT_EQ(p->color[3], 0.75);
            EXPECT_EQ(p->colorTarget, copy[1]);
        }
    }
}

// Draw k of the script returns 100 + 1000 k, so every value shows which draw
// it was made from.
int scripted(int k) { return 100 + 1000 * k; }
double fraction(int k) { return scripted(k) / 32767.0; }
// Mirrors the reset's mapping: the second end plus a share of the difference. For mass (5, 1) and
// draw 0, which returns 100, this is 1 + 4 * 100 / 32767, about 1.012.
double fromRange(const double range[2], int k) { return range[1] + (range[0] - range[1]) * fraction(k); }
// Four decimal digits of the draw: 12100 becomes 2100 / 10000 = 0.21.
double component(int k) { return (scripted(k) % 10000) / 10000.0; }

std::vector<int> script(int n) {
    std::vector<int> values;
    for (int k = 0; k < n; ++k) values.push_back(scripted(k));
    return values;
}

// Checks one particle reset from draws first, first + 1, ... in the order
// mass, charge, radius, velocity, position, life (unless infinite), the
// per-particle random colour components, acceleration. Returns the next draw.
int expectResetFromDraws(const Emitter& e, const Particle& p, int first) {
    // The EXPECT macros evaluate an argument once, so each k++ below stands for one draw. Moving a
    // statement shifts the expected value of all that follow it.
    int k = first;
    EXPECT_DOUBLE_EQ(p.mass, fromRange(e.particleMass, k++));
    EXPECT_DOUBLE_EQ(p.charge, fromRange(e.particleCharge, k++));
    EXPECT_DOUBLE_EQ(p.radius, fromRange(e.particleRadius, k++));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(p.velocity[i], fromRange(e.particleVelocity[i], k++)) << i;
    for (int i = 0; i < 3; ++i) {
        const double low = e.emitterPosition[i] - e.emitterSize[i] / 2.0;
        // Compared exactly, so the order of operations counts: multiply by the size first, then
        // divide. Using fraction(k) here could differ in the last bit.
        EXPECT_EQ(p.position[i], low + scripted(k++) * e.emitterSize[i] / 32767.0) << i;
    }
    if (e.infiniteLife) {
        EXPECT_EQ(p.life, -1.0);
    } else {
        EXPECT_DOUBLE_EQ(p.life, fromRange(e.particleLife, k++));
    }
    EXPECT_EQ(p.lifeSpan, p.life);
    const auto copy = records(p.colorHead);
    // From here on the expectations are tied to the three colours of SetUp: two draws for the
    // first, none for the second, three for the third.
    EXPECT_DOUBLE_EQ(copy[0]->rgb[0], component(k++));
    EXPECT_DOUBLE_EQ(copy[0]->rgb[1], 0.5);
    EXPECT_DOUBLE_EQ(copy[0]->rgb[2], component(k++));
    EXPECT_DOUBLE_EQ(copy[1]->rgb[1], 0.4321) << "shared: no draw";
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(copy[2]->rgb[c], component(k++)) << c;
    for (int i = 0; i < 3; ++i) {
        // Single precision fraction, widened before the multiplication.
        const float f = static_cast<float>(scripted(k++)) / 32767.0f;
        const double range0 = e.particleAcceleration[i][0];
        const double range1 = e.particleAcceleration[i][1];
        EXPECT_DOUBLE_EQ(p.acceleration[i], range1 + (range0 - range1) * static_cast<double>(f)) << i;
    }
    // The first draw not used, so a caller can check the total or continue with the next particle.
    return k;
}

TEST_F(Reset, DrawsComeInTheDocumentedOrder) {
    {
        RandomScript draws(0);
        ASSERT_EQ(e_.BuildParticles(), 0);
    }
    // Forty values cover the 36 draws of a two-particle build, the longest use of the script here.
    RandomScript draws(script(40), 0);
    ASSERT_EQ(e_.ResetParticles(e_.particleHead), 0);
    // 3 for mass, charge and radius, 3 for velocity, 3 for position, 1 for life, 5 for colours and
    // 3 for acceleration.
    EXPECT_EQ(draws.draws(), 18u);
    EXPECT_EQ(expectResetFromDraws(e_, *e_.particleHead, 0), 18);
}

TEST_F(Reset, BuildResetsEachParticleInPoolOrder) {
    RandomScript draws(script(40), 0);
    ASSERT_EQ(e_.BuildParticles(), 0);
    // Exactly twice the 18 draws of one reset, so building the pool and assigning shapes draw
    // nothing themselves.
    EXPECT_EQ(draws.draws(), 36u);
    const int next = expectResetFromDraws(e_, *e_.particleHead, 0);
    EXPECT_EQ(expectResetFromDraws(e_, *e_.particleHead->next, next), 36);
}

TEST_F(Reset, InfiniteLifeMakesNoLifeDraw) {
    ASSERT_EQ(e_.SetParticleLife(-1.0, -1.0, 5.0), 0);
    {
        RandomScript draws(0);
        ASSERT_EQ(e_.BuildParticles(), 0);
    }
    RandomScript draws(script(40), 0);
    ASSERT_EQ(e_.ResetParticles(e_.particleHead), 0);
    // One fewer than with a finite life. A draw made and thrown away would shift the colours and
    // acceleration of every later check.
    EXPECT_EQ(draws.draws(), 17u);
    EXPECT_EQ(e_.particleHead->life, -1.0);
    EXPECT_EQ(e_.particleHead->lifeSpan, -1.0);
    EXPECT_EQ(expectResetFromDraws(e_, *e_.particleHead, 0), 17);
}

TEST_F(Reset, AccelerationUsesASinglePrecisionFraction) {
    // The large range magnifies the rounding of a float fraction until it can be told from a
    // double one.
    e_.SetParticleAcceleration(1e9, 0.0, 1e9, 0.0, 1e9, 0.0);
    {
        RandomScript draws(0);
        ASSERT_EQ(e_.BuildParticles(), 0);
    }
    const int r = 12345;
    const double single = 1e9 * static_cast<double>(static_cast<float>(r) / 32767.0f);
    const double twice = 1e9 * (r / 32767.0);
    // Near 3.8e8, EXPECT_DOUBLE_EQ tolerates about 2.4e-7, so a gap above 1e-6 is enough for the
    // last check to reject the double precision result.
    ASSERT_GT(std::abs(single - twice), 1e-6) << "the row must tell the two apart";
    RandomScript draws(r);
    e_.ResetParticles(e_.particleHead);
    for (double a : e_.particleHead->acceleration) EXPECT_DOUBLE_EQ(a, single);
}

TEST_F(Reset, RestoresTheStartOfLifeAndLeavesTheRest) {
    RandomScript draws(0);
    ASSERT_EQ(e_.BuildParticles(), 0);
    Particle& p = *e_.particleHead;
    Particle* const next = p.next;
    const int threadIndex = p.threadIndex;
    const auto copy = records(p.colorHead);
    // Everything set from here on differs from what a build leaves. The active flag, colour step,
    // target and alpha must be put back; the colour timer, the rates and the shape must survive.
    p.active = true;
    p.colorStep = 2;
    p.colorTarget = copy[2];
    p.color[3] = 0.1;
    p.colorTimer = 987654321;
    p.colorRate[0] = 1.0;
    p.colorRate[1] = 2.0;
    p.colorRate[2] = 3.0;
    p.type = 3;

    ASSERT_EQ(e_.ResetParticles(&p), 0);
    EXPECT_FALSE(p.active);
    EXPECT_EQ(p.colorStep, 0);
    EXPECT_EQ(p.colorTarget, copy[1]);
    EXPECT_EQ(p.color[3], 0.75);
    // The vectors hold node addresses, so equality means that the reset reused the nodes and
    // replaced none.
    EXPECT_EQ(records(p.colorHead), copy) << "the copy is refreshed in place";
    EXPECT_EQ(p.colorTimer, 987654321);
    EXPECT_EQ(p.colorRate[0], 1.0);
    EXPECT_EQ(p.colorRate[1], 2.0);
    EXPECT_EQ(p.colorRate[2], 3.0);
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.threadIndex, threadIndex);
    EXPECT_EQ(p.next, next);
    EXPECT_EQ(e_.colorIter, e_.colorHead) << "a reset moves no emitter cursor";
}

TEST(ResetParticles, ANullParticleIsIgnored) {
    Emitter e;
    configureBuildable(e, 2);
    ASSERT_EQ(e.BuildParticles(), 0);
    // Installed after the build, so that the count covers the null call alone.
    RandomScript draws(0);
    EXPECT_EQ(e.ResetParticles(nullptr), 0);
    EXPECT_EQ(draws.draws(), 0u);
}

TEST(ResetParticles, OneColorIsBothStartAndTarget) {
    Emitter e;
    configureBuildable(e, 3);
    ASSERT_EQ(e.BuildParticles(), 0);
    for (const Particle* p : records(e.particleHead)) {
        // With a single node there is no second colour to head for, so the target falls back to
        // the particle's own head.
        EXPECT_EQ(p->colorTarget, p->colorHead);
        EXPECT_NE(p->colorHead, e.colorHead);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(p->color[c], 0.5);
        EXPECT_EQ(p->color[3], 1.0);
    }
}

// ---- The colour copy refresh.

TEST(ResetParticles, UnsharedRandomComponentsDifferPerParticleAndSharedOnesAgree) {
    Emitter e;
    e.SetNextParticleColor(-1.0, 0.5, 0.5, false);
    e.SetNextParticleColor(0.1, -1.0, 0.2, true);
    e.SetParticleLife(1.0, 1.0, 0.0);
    e.SetParticleNumber(300);
    e.SetParticleType1(1, 0);
    ASSERT_EQ(e.BuildParticles(), 0);
    // The shared value is stored in the emitter's list when the colour is set, and each reset
    // copies it from there.
    const double sharedGreen = e.colorHead->next->rgb[1];
    std::set<double> reds;
    for (const Particle* p : records(e.particleHead)) {
        const double red = p->colorHead->rgb[0];
        ASSERT_GE(red, 0.0);
        ASSERT_LT(red, 1.0);
        // A random component is a whole number of ten-thousandths, so scaling by 10000 must land
        // on an integer apart from rounding.
        ASSERT_NEAR(red * 10000.0, std::round(red * 10000.0), 1e-6);
        EXPECT_EQ(p->color[0], red);
        reds.insert(red);
        EXPECT_EQ(p->colorHead->next->rgb[1], sharedGreen);
    }
    // This test runs on the real random source. Among 300 draws from 10000 possible values about 4
    // or 5 repeats are expected, so 200 leaves a wide margin while still failing when particles
    // share their reds.
    EXPECT_GT(reds.size(), 200u) << "each particle draws its own red";
}

TEST(ResetParticles, ColorChangesReachAParticleAtItsNextReset) {
    Emitter e;
    e.SetNextParticleColor(0.1, 0.1, 0.1, false);
    e.SetNextParticleColor(0.2, 0.2, 0.2, false);
    e.SetParticleLife(1.0, 1.0, 0.0);
    e.SetParticleNumber(2);
    e.SetParticleType1(1, 0);
    ASSERT_EQ(e.BuildParticles(), 0);
    Particle* const first = e.particleHead;
    Particle* const second = first->next;

    // The shared change below takes the first three values, giving 0.1111, 0.2222 and 0.3333. The
    // unshared random green of the second colour is not drawn until a reset.
    RandomScript draws({1111, 2222, 3333, 4444, 5555, 6666}, 0);
    ASSERT_EQ(e.ChangeParticleColor(0, -1.0, -1.0, -1.0, true), 0);
    ASSERT_EQ(e.ChangeParticleColor(1, 0.9, -1.0, 0.7, false), 0);
    ASSERT_EQ(e.SetNextParticleColor(0.3, 0.3, 0.3, false), 0);
    // The change went into the emitter's list, while the particle still reads its own copy.
    EXPECT_EQ(first->colorHead->rgb[0], 0.1) << "no change before the reset";
    EXPECT_EQ(first->color[0], 0.1);

    draws.resetCount();
    e.ResetParticles(first);
    const auto copy = records(first->colorHead);
    // A reset refreshes the nodes made at build time and adds none, so the copy stays at two while
    // the emitter counts three.
    ASSERT_EQ(copy.size(), 2u) << "a colour appended after the build never reaches the particle";
    EXPECT_EQ(e.colorCount, 3);
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(copy[0]->rgb[c], 0.1111 * (c + 1)) << "shared: drawn once";
    EXPECT_DOUBLE_EQ(first->color[0], 0.1111);
    EXPECT_DOUBLE_EQ(copy[1]->rgb[0], 0.9);
    EXPECT_DOUBLE_EQ(copy[1]->rgb[2], 0.7);
    EXPECT_EQ(second->colorHead->rgb[0], 0.1) << "the other particle waits for its own reset";
    EXPECT_EQ(second->colorHead->next->rgb[1], 0.2);
}

}  // namespace
