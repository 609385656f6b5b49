// The batched draw through the real OpenGL driver (Mesa): for a pool of one
// shape it must put exactly the immediate mode's pixels into the frame
// buffer; for a pool of mixed shapes, where only the blending order may
// differ, it must light the same pixels.
#include "RealGL.h"
#include "realgl/Texture.h"
#include "TestPool.h"

#include <vantrix/Emitter.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using realgl::Rgba;
using rendering_test::buildLooks;
using rendering_test::ParticleLook;

// A fixed pseudo-random scene: particles at fractional positions all over
// the window, every radius from a tenth of a pixel to several, translucent
// colours, and velocity and acceleration lines of all directions.
std::vector<ParticleLook> scene(const std::vector<int>& shapes, int count, unsigned seed, bool opaque = false) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> position(-4.0, 68.0), radius(0.1, 6.0), unit(0.0, 1.0), vector(-20.0, 20.0);
    std::vector<ParticleLook> looks;
    for (int i = 0; i < count; ++i) {
        ParticleLook look{shapes[i % shapes.size()],
                          {position(random), position(random), unit(random) * 8 - 4},
                          radius(random),
                          {unit(random), unit(random), unit(random), opaque ? 1.0 : 0.2 + 0.8 * unit(random)}};
        look.velocity = {vector(random), vector(random), vector(random)};
        look.acceleration = {vector(random), vector(random), vector(random)};
        looks.push_back(look);
    }
    return looks;
}

class BatchedDrawingGLTest : public realgl::RealGLTest {
protected:
    void SetUp() override {
        realgl::RealGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A 4 x 4 texture of distinct texels, so that any shift of the
        // texture coordinates changes pixels.
        std::vector<unsigned char> texels;
        for (int i = 0; i < 16; ++i) {
            texels.insert(texels.end(),
                          {static_cast<unsigned char>(40 + 13 * i), static_cast<unsigned char>(250 - 11 * i),
                           static_cast<unsigned char>(i % 2 ? 220 : 30), 200});
        }
        texture_ = realgl::makeRgbaTexture(4, 4, texels.data(), GL_LINEAR);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            glDeleteTextures(1, &texture_);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        realgl::RealGLTest::TearDown();
    }

    // The view: one unit a pixel; a 3D emitter's view is turned so that all
    // three squares of a particle face it at an angle.
    void setView(bool is2D) {
        window().usePixelProjection();
        if (!is2D) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, 64, 0, 64, -100, 100);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslated(32, 32, 0);
            glRotated(35, 1, 0, 0);
            glRotated(-28, 0, 1, 0);
            glTranslated(-32, -32, 0);
        }
    }

    std::vector<Rgba> draw(Vantrix::Emitter& emitter, int mode) {
        setView(emitter.is2D);
        window().clear(0, 0, 0);
        EXPECT_EQ(emitter.SetDrawMode(mode), 0);
        emitter.DrawParticles();
        return window().pixels();
    }

    GLuint texture_ = 0;
};

int differingPixels(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

bool lit(const Rgba& p) { return p.r != 0 || p.g != 0 || p.b != 0; }

struct OneShapeCase {
    const char* name;
    int shape;
    bool is2D;
    bool devLines;
};

TEST_F(BatchedDrawingGLTest, OneShapePoolDrawsTheImmediateImagePixelForPixel) {
    const OneShapeCase cases[] = {
        {"points 2D", 1, true, false},
        {"points 3D", 1, false, false},
        {"textured quads 2D", 2, true, false},
        {"textured quads 3D", 2, false, false},
        {"plain quads 2D", 3, true, false},
        {"plain quads 3D", 3, false, false},
        {"developer lines, opaque particles", 0, false, true},
    };
    for (const OneShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vantrix::Emitter emitter(c.is2D ? 2 : 1);
        buildLooks(emitter, scene({c.shape}, 200, 7, c.devLines));
        emitter.SetParticlePointSize(5.0f);
        emitter.SetParticleTexture(&texture_);
        emitter.devModeVelAccel = c.devLines;
        const std::vector<Rgba> immediate = draw(emitter, Vantrix::kDrawImmediate);
        const std::vector<Rgba> batched = draw(emitter, Vantrix::kDrawBatched);
        int litCount = 0;
        for (const Rgba& p : immediate) litCount += lit(p);
        EXPECT_GT(litCount, 400) << "the scene must cover much of the window to prove anything";
        EXPECT_EQ(differingPixels(immediate, batched), 0);
    }
}

// glColor3f sets alpha to 1, so the developer lines are opaque. Mesa's
// immediate mode here keeps the alpha of the glColor4d before it instead, from
// the second particle of a draw on (one particle alone gets opaque lines): the
// immediate lines of translucent particles come out blended, the batched ones
// opaque as GL says (about 2500 of 2525 lit pixels differ in colour in this
// scene). Which pixels the lines light is the same.
TEST_F(BatchedDrawingGLTest, DeveloperLinesOfTranslucentParticlesLightTheSamePixels) {
    Vantrix::Emitter emitter(1);
    buildLooks(emitter, scene({0}, 200, 7));
    emitter.devModeVelAccel = true;
    const std::vector<Rgba> immediate = draw(emitter, Vantrix::kDrawImmediate);
    const std::vector<Rgba> batched = draw(emitter, Vantrix::kDrawBatched);
    int litDiffer = 0, litCount = 0;
    for (std::size_t i = 0; i < immediate.size(); ++i) {
        litDiffer += lit(immediate[i]) != lit(batched[i]);
        litCount += lit(immediate[i]);
    }
    EXPECT_GT(litCount, 400);
    EXPECT_EQ(litDiffer, 0);
}

// Between shapes the order of drawing differs, and so may the blended
// colour where they overlap; which pixels are lit may not.
TEST_F(BatchedDrawingGLTest, MixedPoolLightsTheSamePixels) {
    for (bool is2D : {true, false}) {
        SCOPED_TRACE(is2D ? "2D" : "3D");
        Vantrix::Emitter emitter(is2D ? 2 : 1);
        buildLooks(emitter, scene({1, 2, 3, 0}, 240, 11));
        emitter.SetParticlePointSize(2.0f);
        emitter.SetParticleTexture(&texture_);
        emitter.devModeVelAccel = true;
        const std::vector<Rgba> immediate = draw(emitter, Vantrix::kDrawImmediate);
        const std::vector<Rgba> batched = draw(emitter, Vantrix::kDrawBatched);
        int litDiffer = 0;
        for (std::size_t i = 0; i < immediate.size(); ++i) litDiffer += lit(immediate[i]) != lit(batched[i]);
        EXPECT_EQ(litDiffer, 0);
    }
}

}  // namespace
