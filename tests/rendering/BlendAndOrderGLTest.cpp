// Blend modes and the sorted batched draw through Mesa: where two additive
// particles overlap the pixel is the sum of what each gives alone, on both
// draw paths; with the sorted draw the nearer of two translucent particles
// dominates their overlap whichever comes first in the pool, and without it
// the pool order decides. The caller's blending state is put back.
#include "RealGL.h"
#include "TestPool.h"

#include <vantrix/Emitter.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using realgl::Rgba;
using rendering_test::buildLooks;
using rendering_test::ParticleLook;

// Two plain squares of a 2D emitter, 12 pixels across, overlapping in the
// middle of the window around pixel (32, 32).
ParticleLook plainSquare(double x, double z, const rendering_test::Rgba& color) {
    return {3, {x, 32.0, z}, 6.0, color};
}

class BlendAndOrderGLTest : public realgl::RealGLTest {
protected:
    Rgba drawAndRead(Vantrix::Emitter& emitter, int x, int y) {
        window().usePixelProjection();
        window().clear(0, 0, 0);
        emitter.DrawParticles();
        return window().pixel(x, y);
    }
};

bool near(const Rgba& a, int r, int g, int b) {
    return std::abs(a.r - r) <= 1 && std::abs(a.g - g) <= 1 && std::abs(a.b - b) <= 1;
}

TEST_F(BlendAndOrderGLTest, AdditiveOverlapIsTheSumOfBoth) {
    const rendering_test::Rgba red{0.8, 0.1, 0.0, 0.5};
    const rendering_test::Rgba green{0.1, 0.6, 0.2, 1.0};
    for (const int mode : {Vantrix::kDrawImmediate, Vantrix::kDrawBatched}) {
        SCOPED_TRACE(mode == Vantrix::kDrawBatched ? "batched" : "immediate");
        auto pixelOf = [&](const std::vector<ParticleLook>& looks) {
            Vantrix::Emitter emitter(2);
            buildLooks(emitter, looks);
            EXPECT_EQ(emitter.SetDrawMode(mode), 0);
            EXPECT_EQ(emitter.SetBlendMode(Vantrix::kBlendAdditive), 0);
            return drawAndRead(emitter, 32, 32);
        };
        const Rgba a = pixelOf({plainSquare(28, 0, red)});
        const Rgba b = pixelOf({plainSquare(36, 0, green)});
        const Rgba both = pixelOf({plainSquare(28, 0, red), plainSquare(36, 0, green)});
        EXPECT_TRUE(near(a, 102, 13, 0)) << a;  // source times alpha
        EXPECT_TRUE(near(both, a.r + b.r, a.g + b.g, a.b + b.b)) << both << " from " << a << " and " << b;
        // Alpha blending of the same pair lets the second cover the first.
        Vantrix::Emitter over(2);
        buildLooks(over, {plainSquare(28, 0, red), plainSquare(36, 0, green)});
        over.SetDrawMode(mode);
        EXPECT_TRUE(near(drawAndRead(over, 32, 32), b.r, b.g, b.b));
    }
}

TEST_F(BlendAndOrderGLTest, CallersBlendingIsPutBack) {
    const struct {
        const char* name;
        bool blendOn;
    } rows[] = {{"blending off", false}, {"blending on", true}};
    for (const auto& row : rows) {
        for (const int mode : {Vantrix::kDrawImmediate, Vantrix::kDrawBatched}) {
            SCOPED_TRACE(row.name);
            Vantrix::Emitter emitter(2);
            buildLooks(emitter, {plainSquare(32, 0, {1, 1, 1, 0.5})});
            emitter.SetDrawMode(mode);
            ASSERT_EQ(emitter.SetBlendMode(Vantrix::kBlendAdditive), 0);
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
            if (row.blendOn)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            drawAndRead(emitter, 32, 32);
            GLint src = 0, dst = 0;
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_EQ(src, GL_ONE_MINUS_DST_COLOR);
            EXPECT_EQ(dst, GL_ZERO);
            EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, row.blendOn);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }
}

TEST_F(BlendAndOrderGLTest, SortedDrawPutsTheNearerOverTheFarther) {
    // Under an identity modelview the eye looks down -z: z 0.5 is nearer.
    const rendering_test::Rgba farRed{1.0, 0.0, 0.0, 0.5};
    const rendering_test::Rgba nearGreen{0.0, 1.0, 0.0, 0.5};
    const ParticleLook farLook = plainSquare(30, -0.5, farRed);
    const ParticleLook nearLook = plainSquare(34, 0.5, nearGreen);
    // Red first, then green over it: green (255 * 0.5) over red halved.
    const int greenOverRed[3] = {64, 128, 0};
    const int redOverGreen[3] = {128, 64, 0};
    const struct {
        const char* name;
        bool farFirstInPool;
        bool sorted;
        const int* expected;
    } rows[] = {
        {"sorted, far first in the pool", true, true, greenOverRed},
        {"sorted, near first in the pool", false, true, greenOverRed},
        {"unsorted, far first in the pool", true, false, greenOverRed},
        {"unsorted, near first in the pool", false, false, redOverGreen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Vantrix::Emitter emitter(2);
        buildLooks(emitter, row.farFirstInPool ? std::vector<ParticleLook>{farLook, nearLook}
                                               : std::vector<ParticleLook>{nearLook, farLook});
        ASSERT_EQ(emitter.SetDrawMode(Vantrix::kDrawBatched), 0);
        ASSERT_EQ(emitter.SetDrawSorted(row.sorted), 0);
        const Rgba p = drawAndRead(emitter, 32, 32);
        EXPECT_TRUE(near(p, row.expected[0], row.expected[1], row.expected[2])) << p;
    }
    // The modelview decides: turned half a turn about y, the other is nearer.
    Vantrix::Emitter emitter(2);
    buildLooks(emitter, {farLook, nearLook});
    emitter.SetDrawMode(Vantrix::kDrawBatched);
    emitter.SetDrawSorted(true);
    window().usePixelProjection();
    window().clear(0, 0, 0);
    glTranslated(32, 0, 0);
    glScaled(-1, 1, -1);  // a half turn about y
    glTranslated(-32, 0, 0);
    emitter.DrawParticles();
    EXPECT_TRUE(near(window().pixel(32, 32), redOverGreen[0], redOverGreen[1], redOverGreen[2]))
        << window().pixel(32, 32);
}

// The update pass writes pool-ordered vertices; a sorted emitter's
// GenerateParticles must still draw in depth order.
TEST_F(BlendAndOrderGLTest, SortedDrawInsideGenerateParticles) {
    Vantrix::Emitter emitter(2);
    buildLooks(emitter, {plainSquare(34, 0.5, {0, 1, 0, 0.5}), plainSquare(30, -0.5, {1, 0, 0, 0.5})});
    for (Vantrix::Emitter::Particles* p = emitter.particleHead; p; p = p->next) {
        p->active = true;
        p->life = -1.0;
        p->lifeSpan = 1.0e6;
        emitter.StartCounter(&p->colorTimer);
        for (double& v : p->velocity) v = 0.0;
        for (double& a : p->acceleration) a = 0.0;
    }
    emitter.SetParticleAcceleration(0, 0, 0, 0, 0, 0);
    emitter.SetDrawMode(Vantrix::kDrawBatched);
    emitter.SetDrawSorted(true);
    window().usePixelProjection();
    window().clear(0, 0, 0);
    emitter.GenerateParticles();
    const Rgba p = window().pixel(32, 32);
    EXPECT_GT(p.g, p.r) << p;
}

}  // namespace
