// Memory running out: every allocation an operation makes may fail, and the
// operation then answers with its code and leaves the emitter as it was.
// Failures are injected by the test's operator new (AllocationCounter), so
// they happen the same way on every machine and under the sanitizers.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>

#include "AllocationCounter.h"

namespace {

using Vantrix::Emitter;

// Whatever a build sets, compared before and after a refused one.
struct BuildState {
    long long records = 0;
    double life[2] = {};
    double particlesPerSecond = 0.0, emissionInterval = 0.0;
    int typeCount[3] = {};
    const Emitter::Particles* head = nullptr;
    const Emitter::Particles* newest = nullptr;

    explicit BuildState(const Emitter& e)
        : life{e.particleLife[0], e.particleLife[1]},
          particlesPerSecond(e.particlesPerSecond),
          emissionInterval(e.emissionInterval),
          typeCount{e.particleTypeCount[0], e.particleTypeCount[1], e.particleTypeCount[2]},
          head(e.particleHead),
          newest(e.particleNew) {
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next) ++records;
    }
    void expectSame(const BuildState& o) const {
        EXPECT_EQ(records, o.records);
        EXPECT_EQ(life[0], o.life[0]);
        EXPECT_EQ(life[1], o.life[1]);
        EXPECT_EQ(particlesPerSecond, o.particlesPerSecond);
        EXPECT_EQ(emissionInterval, o.emissionInterval);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(typeCount[g], o.typeCount[g]);
        EXPECT_EQ(head, o.head);
        EXPECT_EQ(newest, o.newest);
    }
};

void configure(Emitter& e, int pool) {
    e.SetParticleNumber(pool);
    e.SetParticleType1(Vantrix::kShapePoint, 0);
    e.SetParticleLife(2.0, 1.0, 0.0);
    e.SetParticleFadeTime(0.5);
    e.SetNextParticleColor(1.0, 0.0, 0.0, false);
    e.SetNextParticleColor(0.0, 1.0, 0.0, false);
}

class OutOfMemoryTest : public testing::Test {
protected:
    void TearDown() override {
        VantrixTest::failAllocationsAbove(0);
        VantrixTest::failAllocationNumber(0);
    }
};

// The pool of INT_MAX particles needs some 700 GB; this machine is made to
// refuse any block above 1 GiB, as a real one refuses the 700 GB.
TEST_F(OutOfMemoryTest, PoolOfIntMaxParticlesIsRefusedWithNothingChanged) {
    Emitter emitter;
    configure(emitter, 10);
    ASSERT_EQ(emitter.BuildParticles(), 0);
    ASSERT_EQ(emitter.SetParticleNumber(INT_MAX), 0);
    const BuildState before(emitter);
    VantrixTest::failAllocationsAbove(1ULL << 30);
    int code = -1;
    EXPECT_NO_THROW(code = emitter.BuildParticles());
    EXPECT_EQ(code, 4);
    before.expectSame(BuildState(emitter));
    VantrixTest::failAllocationsAbove(0);

    ASSERT_EQ(emitter.SetParticleNumber(20), 0);
    EXPECT_EQ(emitter.BuildParticles(), 0);
    EXPECT_EQ(BuildState(emitter).records, 30);
}

// Each allocation of a build failing in turn, on a first build and on one
// behind an existing pool: 4 and nothing changed, until the build needs no
// more allocations than the failing one and succeeds.
TEST_F(OutOfMemoryTest, EveryAllocationOfABuildMayFail) {
    for (const bool existingPool : {false, true}) {
        int failures = 0;
        for (long long ordinal = 1;; ++ordinal) {
            SCOPED_TRACE(std::string(existingPool ? "behind a pool, " : "first build, ") + "allocation " +
                         std::to_string(ordinal));
            Emitter emitter;
            configure(emitter, 10);
            if (existingPool) {
                ASSERT_EQ(emitter.BuildParticles(), 0);
            }
            const BuildState before(emitter);
            VantrixTest::failAllocationNumber(ordinal);
            int code = -1;
            EXPECT_NO_THROW(code = emitter.BuildParticles());
            const bool failed = VantrixTest::allocationsSinceArmed() >= ordinal;
            VantrixTest::failAllocationNumber(0);
            if (!failed) {
                EXPECT_EQ(code, 0);
                EXPECT_EQ(BuildState(emitter).records, existingPool ? 20 : 10);
                break;
            }
            ++failures;
            EXPECT_EQ(code, 4);
            before.expectSame(BuildState(emitter));
            EXPECT_EQ(emitter.BuildParticles(), 0) << "a later build with memory works";
        }
        EXPECT_GE(failures, existingPool ? 4 : 5) << "records, reset counts, colours and their two lists";
    }
}

TEST_F(OutOfMemoryTest, PathLineOutOfMemoryLeavesThePathAsItWas) {
    Emitter emitter;
    emitter.SetParticleLife(0.01, 0.01, 0.0);  // 50 samples a build
    ASSERT_EQ(emitter.BuildPathLine(), 0);
    const Vantrix::PathNode* head = emitter.pathHead;
    const Vantrix::PathNode* tail = emitter.pathTail;
    const Vantrix::PathNode* newest = emitter.pathNew;
    for (const long long ordinal : {1LL, 2LL, 25LL, 50LL}) {
        SCOPED_TRACE(ordinal);
        VantrixTest::failAllocationNumber(ordinal);
        EXPECT_EQ(emitter.BuildPathLine(), 2);
        VantrixTest::failAllocationNumber(0);
        EXPECT_EQ(emitter.pathHead, head);
        EXPECT_EQ(emitter.pathTail, tail);
        EXPECT_EQ(emitter.pathNew, newest);
        EXPECT_EQ(emitter.pathTail->next, nullptr);
        long long samples = 0;
        for (const Vantrix::PathNode* node = emitter.pathHead; node; node = node->next) ++samples;
        EXPECT_EQ(samples, 50);
    }
    Emitter fresh;
    fresh.SetParticleLife(0.01, 0.01, 0.0);
    VantrixTest::failAllocationNumber(30);
    EXPECT_EQ(fresh.BuildPathLine(), 2);
    VantrixTest::failAllocationNumber(0);
    EXPECT_EQ(fresh.pathHead, nullptr);
    EXPECT_EQ(fresh.pathTail, nullptr);
    EXPECT_EQ(fresh.DrawPathLine(true), 2);
}

TEST_F(OutOfMemoryTest, ColourOutOfMemoryIsRefusedWithNothingChanged) {
    Emitter emitter;
    ASSERT_EQ(emitter.SetNextParticleColor(0.1, 0.2, 0.3, false), 0);
    const Vantrix::ColorNode* head = emitter.colorHead;
    VantrixTest::failAllocationNumber(1);
    int code = -1;
    EXPECT_NO_THROW(code = emitter.SetNextParticleColor(0.4, 0.5, 0.6, false));
    VantrixTest::failAllocationNumber(0);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(emitter.colorCount, 1);
    EXPECT_EQ(emitter.colorHead, head);
    EXPECT_EQ(emitter.colorHead->next, nullptr);
    EXPECT_EQ(emitter.colorNew, head);
}

// A copy has no code to answer with: when its memory runs out it throws
// std::bad_alloc, having released whatever it had copied, and an assignment
// leaves its target as it was. Each allocation of the copy fails in turn.
TEST_F(OutOfMemoryTest, ACopyWithoutMemoryThrowsAndAnAssignmentLeavesItsTargetAsItWas) {
    Emitter source;
    configure(source, 10);
    ASSERT_EQ(source.BuildParticles(), 0);
    Vantrix::GravityPoint point;
    ASSERT_EQ(Vantrix::Join(&source, &point, nullptr), 0);
    ASSERT_EQ(source.SetParticleLife(0.01, 0.01, 0.0), 0);
    ASSERT_EQ(source.BuildPathLine(), 0);
    Emitter target;
    configure(target, 5);
    ASSERT_EQ(target.BuildParticles(), 0);

    int failures = 0;
    for (long long ordinal = 1;; ++ordinal) {
        SCOPED_TRACE("allocation " + std::to_string(ordinal));
        const BuildState before(target);
        const Vantrix::ColorNode* colors = target.colorHead;
        const long long live = VantrixTest::liveAllocations();
        VantrixTest::failAllocationNumber(ordinal);
        bool threw = false;
        try {
            Emitter copy(source);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failed = VantrixTest::allocationsSinceArmed() >= ordinal;
        VantrixTest::failAllocationNumber(0);
        EXPECT_EQ(threw, failed);
        EXPECT_EQ(VantrixTest::liveAllocations(), live) << "the failed copy released what it had copied";

        VantrixTest::failAllocationNumber(ordinal);
        threw = false;
        try {
            target = source;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        VantrixTest::failAllocationNumber(0);
        EXPECT_EQ(threw, failed);
        if (!failed) {
            EXPECT_EQ(BuildState(target).records, 10);
            break;
        }
        ++failures;
        before.expectSame(BuildState(target));
        EXPECT_EQ(target.colorHead, colors);
        EXPECT_EQ(VantrixTest::liveAllocations(), live) << "the target kept its records and nothing leaked";
    }
    EXPECT_GE(failures, 5) << "pool, colour sequence, link and path samples";
}

}  // namespace
