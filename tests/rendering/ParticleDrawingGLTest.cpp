// DrawParticles through the real OpenGL driver: what lands in the frame
// buffer, and the state the driver reports afterwards.
#include "RealGL.h"
#include "realgl/Texture.h"
#include "TestPool.h"

#include <vantrix/Emitter.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using realgl::Rgba;
using rendering_test::buildLooks;
using rendering_test::ParticleLook;

const Rgba kBlack{0, 0, 0, 255};

// Blended and antialiased results may differ from the exact value by a step
// or two of rounding between drivers.
::testing::AssertionResult closeTo(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    const int diffs[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
    for (int d : diffs) {
        if (std::abs(d) > tolerance) {
            return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

bool lit(const Rgba& pixel) { return pixel.r != 0 || pixel.g != 0 || pixel.b != 0; }

class ParticleDrawingGLTest : public realgl::PixelGLTest {
protected:
    // Pixels not black more than `reach` pixels (in x or y) away from (x, y).
    int litPixelsFartherThan(int x, int y, int reach) {
        const std::vector<Rgba> all = window().pixels();
        int count = 0;
        for (int row = 0; row < window().height(); ++row) {
            for (int col = 0; col < window().width(); ++col) {
                const bool far = std::abs(col - x) > reach || std::abs(row - y) > reach;
                if (far && lit(all[row * window().width() + col])) ++count;
            }
        }
        return count;
    }
};

struct PointCase {
    const char* name;
    int x, y;  // pixel whose centre the point sits on
    double rgba[4];
    Rgba expected;  // over the black background, blended by alpha
};

TEST_F(ParticleDrawingGLTest, PointLightsItsPixelInItsColor) {
    const PointCase cases[] = {
        {"opaque red", 10, 20, {1, 0, 0, 1}, {255, 0, 0, 255}},
        {"opaque green near a corner", 60, 3, {0, 1, 0, 1}, {0, 255, 0, 255}},
        {"opaque mixed colour", 33, 47, {0.2, 0.6, 1.0, 1}, {51, 153, 255, 255}},
        {"half-transparent white blends over black", 25, 40, {1, 1, 1, 0.5}, {128, 128, 128, 255}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        window().clear(0, 0, 0);
        Vantrix::Emitter emitter(2);
        buildLooks(emitter, {{1, {c.x + 0.5, c.y + 0.5, 0}, 1.0, {c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]}}});
        ASSERT_FALSE(HasFatalFailure());

        EXPECT_EQ(emitter.DrawParticles(), 0);  // at the default point size, 1

        EXPECT_TRUE(closeTo(window().pixel(c.x, c.y), c.expected));
        // Smoothing may shade the neighbours faintly, never anything further.
        EXPECT_EQ(litPixelsFartherThan(c.x, c.y, 1), 0);
    }
}

struct PointSizeCase {
    float size;
    int reach;   // pixels from the centre that must be lit
    int beyond;  // pixels from the centre that must stay dark
};

TEST_F(ParticleDrawingGLTest, PointIsDrawnAtTheEmitterPointSize) {
    const PointSizeCase cases[] = {{1.0f, 0, 2}, {9.0f, 3, 6}, {17.0f, 7, 10}};
    for (const PointSizeCase& c : cases) {
        SCOPED_TRACE("point size " + std::to_string(c.size));
        window().clear(0, 0, 0);
        Vantrix::Emitter emitter(2);
        buildLooks(emitter, {{1, {32.5, 32.5, 0}, 1.0, {1, 1, 0, 1}}});
        ASSERT_FALSE(HasFatalFailure());
        emitter.SetParticlePointSize(c.size);

        emitter.DrawParticles();

        EXPECT_TRUE(lit(window().pixel(32, 32)));
        EXPECT_TRUE(lit(window().pixel(32 + c.reach, 32)));
        EXPECT_TRUE(lit(window().pixel(32, 32 - c.reach)));
        EXPECT_FALSE(lit(window().pixel(32 + c.beyond, 32)));
        EXPECT_FALSE(lit(window().pixel(32, 32 - c.beyond)));
    }
}

struct QuadCase {
    const char* name;
    int mode;
    double x, y;  // centre, on a pixel corner
    double radius;
};

// A plain quad fills the square of side 2r around the particle and nothing
// else. In 3D the two other squares stand edge-on to the view and add no pixel.
TEST_F(ParticleDrawingGLTest, PlainQuadCoversItsSquare) {
    const QuadCase cases[] = {
        {"2D, radius 8", 2, 32, 32, 8},
        {"2D, radius 3 off centre", 2, 12, 50, 3},
        {"3D, radius 8", 1, 32, 32, 8},
        {"3D, radius 5 off centre", 1, 45, 20, 5},
    };
    const Rgba cyan{0, 255, 255, 255};
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth range wide enough for the 3D squares' z extent.
        window().useOrtho(0, 64, 0, 64, -100, 100);
        window().clear(0, 0, 0);
        Vantrix::Emitter emitter(c.mode);
        buildLooks(emitter, {{3, {c.x, c.y, 0}, c.radius, {0, 1, 1, 1}}});
        ASSERT_FALSE(HasFatalFailure());

        emitter.DrawParticles();

        const int side = static_cast<int>(2 * c.radius);
        const int left = static_cast<int>(c.x - c.radius), bottom = static_cast<int>(c.y - c.radius);
        EXPECT_EQ(window().countPixelsOtherThan(kBlack), static_cast<std::size_t>(side * side));
        EXPECT_EQ(window().pixel(left, bottom), cyan);
        EXPECT_EQ(window().pixel(left + side - 1, bottom + side - 1), cyan);
        EXPECT_EQ(window().pixel(left + side / 2, bottom + side / 2), cyan);
        EXPECT_FALSE(lit(window().pixel(left - 1, bottom)));
        EXPECT_FALSE(lit(window().pixel(left + side, bottom + side - 1)));
    }
}

// Texture coordinate (0, 0) sits at the quad's lower-left corner and (1, 1)
// at its upper-right one, so a 2 x 2 texture shows the right way up.
TEST_F(ParticleDrawingGLTest, TexturedQuadShowsTheTextureTheRightWayUp) {
    const unsigned char texels[] = {
        255, 0, 0,   255, /* (0, 0) */ 0,   255, 0,   255, /* (1, 0) */
        0,   0, 255, 255, /* (0, 1) */ 255, 255, 255, 255, /* (1, 1) */
    };
    GLuint texture = realgl::makeRgbaTexture(2, 2, texels, GL_NEAREST);

    Vantrix::Emitter emitter(2);
    buildLooks(emitter, {{2, {32, 32, 0}, 10, {1, 1, 1, 1}}});
    emitter.SetParticleTexture(&texture);

    emitter.DrawParticles();

    EXPECT_EQ(window().pixel(25, 25), (Rgba{255, 0, 0, 255}));      // lower left
    EXPECT_EQ(window().pixel(38, 25), (Rgba{0, 255, 0, 255}));      // lower right
    EXPECT_EQ(window().pixel(25, 38), (Rgba{0, 0, 255, 255}));      // upper left
    EXPECT_EQ(window().pixel(38, 38), (Rgba{255, 255, 255, 255}));  // upper right
    EXPECT_EQ(window().countPixelsOtherThan(kBlack), 400u);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteTextures(1, &texture);
}

// With the caller's depth test on, particles are drawn over nearer geometry.
TEST_F(ParticleDrawingGLTest, ParticlesAreNotHiddenByTheDepthBuffer) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);  // near blue square over the whole window (z = 0.5 is near here)
    glVertex3d(0, 0, 0.5);
    glVertex3d(64, 0, 0.5);
    glVertex3d(64, 64, 0.5);
    glVertex3d(0, 64, 0.5);
    glEnd();

    Vantrix::Emitter emitter(2);
    buildLooks(emitter, {{3, {32, 32, -0.5}, 4, {1, 0, 0, 1}}, {1, {10.5, 10.5, -0.5}, 1, {0, 1, 0, 1}}});
    emitter.SetParticlePointSize(3.0f);

    emitter.DrawParticles();

    EXPECT_EQ(window().pixel(32, 32), (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(closeTo(window().pixel(10, 10), {0, 255, 0, 255}));
    EXPECT_EQ(window().pixel(50, 50), (Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

struct DriverStateCase {
    const char* name;
    bool blend, depth, smooth, texture;
    float pointSize;
    bool bindTexture;
    GLenum blendSrc, blendDst;
};

// A pool with every shape, drawn in developer mode, leaves the state the
// driver reports exactly as the caller set it (the blend function excepted
// when blending was off).
TEST_F(ParticleDrawingGLTest, DriverReportsTheCallersStateAfterwards) {
    const DriverStateCase cases[] = {
        {"defaults", false, false, false, false, 1.0f, false, GL_ONE, GL_ZERO},
        {"everything on, own blend function", true, true, true, true, 4.0f, true, GL_ONE, GL_ONE},
        {"texture bound but off, point size 2.5", false, false, false, false, 2.5f, true, GL_ONE, GL_ZERO},
        {"smoothing and depth on", false, true, true, false, 7.0f, false, GL_ONE, GL_ZERO},
    };
    GLuint callerTexture = 0, particleTexture = 0;
    glGenTextures(1, &callerTexture);
    glGenTextures(1, &particleTexture);
    for (const DriverStateCase& c : cases) {
        for (int mode : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (mode == 2 ? ", 2D" : ", 3D"));
            auto setCap = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
            setCap(GL_BLEND, c.blend);
            setCap(GL_DEPTH_TEST, c.depth);
            setCap(GL_POINT_SMOOTH, c.smooth);
            setCap(GL_TEXTURE_2D, c.texture);
            glBlendFunc(c.blendSrc, c.blendDst);
            glPointSize(c.pointSize);
            glBindTexture(GL_TEXTURE_2D, c.bindTexture ? callerTexture : 0);
            Vantrix::Emitter emitter(mode);
            std::vector<ParticleLook> looks;
            for (int i = 0; i < 8; ++i) {
                looks.push_back({i % 4, {8.0 * i + 4, 32, 0}, 3, {1, 0.5, 0.25, 0.75}, {2, 3, 0}, {-1, 4, 0}});
            }
            buildLooks(emitter, looks);
            ASSERT_FALSE(HasFatalFailure());
            emitter.SetParticleTexture(&particleTexture);
            emitter.SetParticlePointSize(11.0f);
            emitter.devModeVelAccel = true;

            EXPECT_EQ(emitter.DrawParticles(), 0);

            EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blend);
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depth);
            EXPECT_EQ(glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE, c.smooth);
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, c.texture);
            GLfloat size = 0;
            glGetFloatv(GL_POINT_SIZE, &size);
            EXPECT_FLOAT_EQ(size, c.pointSize);
            GLint bound = -1, stackDepth = -1, src = -1, dst = -1;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(GLuint(bound), c.bindTexture ? callerTexture : 0u);
            glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &stackDepth);
            EXPECT_EQ(stackDepth, 0);
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_EQ(GLenum(src), c.blend ? c.blendSrc : GLenum(GL_SRC_ALPHA));
            EXPECT_EQ(GLenum(dst), c.blend ? c.blendDst : GLenum(GL_ONE_MINUS_SRC_ALPHA));
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }
    glDeleteTextures(1, &callerTexture);
    glDeleteTextures(1, &particleTexture);
}

}  // namespace
