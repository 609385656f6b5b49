// The batched draw without memory for its vertex arrays: the frame is drawn
// the immediate way, which needs none, so GL gets exactly the immediate
// mode's calls and nothing throws; with memory again the arrays are used.
// Its own executable, since it replaces the global allocation functions
// (AllocationCounter).
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "FakeGL.h"
#include "FakeGLExpect.h"
#include "ManualClock.h"
#include "TestPool.h"

namespace {

using namespace rendering_test;
using Stream = std::vector<fakegl::Call>;

constexpr int kParticles = 600;
// Allocations above this fail: the arrays of the pool need more, while the
// GL fake's call records (a name and a few arguments) need less.
constexpr unsigned long long kLargestAllocation = 2048;

std::vector<ParticleLook> mixedShapes(bool is2D) {
    std::vector<ParticleLook> looks;
    for (int i = 0; i < kParticles; ++i) {
        looks.push_back({1 + i % 3,
                         {0.01 * i, -0.02 * i, is2D ? 0.0 : 0.5 - 0.001 * i},
                         0.05 + 0.001 * (i % 7),
                         {(i % 5) / 4.0, (i % 3) / 2.0, 0.25, 0.5 + (i % 2) / 2.0}});
    }
    return looks;
}

class BatchedDrawOutOfMemoryTest : public testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }
    void TearDown() override { VantrixTest::failAllocationsAbove(0); }

    void build(Vantrix::Emitter& emitter, bool is2D) {
        buildLooks(emitter, mixedShapes(is2D));
        for (Particle* p : records(emitter)) p->life = -1.0;  // every frame draws the same set
        emitter.SetParticleTexture(&textureName_);
    }

    // One call of `draw` with the large allocations failing: its code, and
    // the calls GL got. The log was cleared just before, which keeps its
    // room, so recording a stream no longer than before needs no large block.
    template <class Draw>
    int withoutLargeBlocks(Draw draw, Stream& calls) {
        fakegl::clearCalls();
        VantrixTest::failAllocationsAbove(kLargestAllocation);
        int code = -1;
        EXPECT_NO_THROW(code = draw());
        VantrixTest::failAllocationsAbove(0);
        calls = fakegl::calls();
        return code;
    }

    static bool drewFromArrays() { return fakegl::countOf("glBegin") == 0 && !fakegl::arrayDraws().empty(); }

private:
    GLuint textureName_ = 9;
};

TEST_F(BatchedDrawOutOfMemoryTest, DrawParticlesWithoutMemoryDrawsTheImmediateWay) {
    for (bool is2D : {false, true}) {
        SCOPED_TRACE(is2D ? "2D" : "3D");
        Vantrix::Emitter emitter(is2D ? Vantrix::kMode2D : Vantrix::kMode3D);
        build(emitter, is2D);
        ASSERT_FALSE(HasFatalFailure());
        fakegl::clearCalls();
        ASSERT_EQ(emitter.DrawParticles(), 0);
        const Stream immediate = fakegl::calls();

        ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
        Stream calls;
        EXPECT_EQ(withoutLargeBlocks([&] { return emitter.DrawParticles(); }, calls), 0);
        EXPECT_TRUE(fakegl::sameCalls(calls, immediate));

        fakegl::clearCalls();
        EXPECT_EQ(emitter.DrawParticles(), 0);
        EXPECT_TRUE(drewFromArrays());
    }
}

// A frame whose update pass cannot have room for the arrays either: the
// particles are still updated, and drawn as an immediate-mode twin draws them.
TEST_F(BatchedDrawOutOfMemoryTest, FrameWithoutMemoryForTheArraysIsDrawnLikeTheImmediateMode) {
    vantrix_test::ManualClock clock;
    Vantrix::Emitter subject, twin;
    build(subject, false);
    build(twin, false);
    ASSERT_FALSE(HasFatalFailure());
    // A first frame with memory, so that the update's own listing of the
    // pool is made; then the frame under test, the first batched one.
    for (Vantrix::Emitter* e : {&subject, &twin}) ASSERT_EQ(e->GenerateParticles(), 0);
    ASSERT_EQ(subject.SetDrawMode(Vantrix::kDrawBatched), 0);
    clock.advanceSeconds(1.0 / 32.0);

    fakegl::clearCalls();
    ASSERT_EQ(twin.GenerateParticles(), 0);
    const Stream immediate = fakegl::calls();
    Stream calls;
    EXPECT_EQ(withoutLargeBlocks([&] { return subject.GenerateParticles(); }, calls), 0);
    EXPECT_TRUE(fakegl::sameCalls(calls, immediate));

    clock.advanceSeconds(1.0 / 32.0);
    fakegl::clearCalls();
    EXPECT_EQ(subject.GenerateParticles(), 0);
    EXPECT_TRUE(drewFromArrays());
}

}  // namespace
