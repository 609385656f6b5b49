// DrawEmitter through the real OpenGL driver: a white outline of the spawn
// box, and the driver back in fill mode afterwards.
#include "RealGL.h"

#include <vantrix/Emitter.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using realgl::Rgba;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

class EmitterMarkerGLTest : public realgl::PixelGLTest {
protected:
    void fillSquare(double left, double bottom, double side) {
        glBegin(GL_QUADS);
        glVertex3d(left, bottom, 0);
        glVertex3d(left + side, bottom, 0);
        glVertex3d(left + side, bottom + side, 0);
        glVertex3d(left, bottom + side, 0);
        glEnd();
    }
};

// The box's edges run through pixel centres, so each edge lights one
// column or row of pixels and the inside stays dark.
TEST_F(EmitterMarkerGLTest, OutlinesTheSpawnBoxInWhite) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "2D" : "3D");
        window().clear(0, 0, 0);
        Vantrix::Emitter emitter(mode);
        // x from 12.5 to 42.5, y from 22.5 to 52.5, z within the depth range.
        emitter.CreateEmitter(27.5, 37.5, 0, 30, 30, 1);

        EXPECT_EQ(emitter.DrawEmitter(true), 0);

        EXPECT_EQ(window().pixel(12, 37), kWhite);  // left edge
        EXPECT_EQ(window().pixel(42, 37), kWhite);  // right edge
        EXPECT_EQ(window().pixel(27, 22), kWhite);  // bottom edge
        EXPECT_EQ(window().pixel(27, 52), kWhite);  // top edge
        EXPECT_EQ(window().pixel(27, 37), kBlack);  // inside
        EXPECT_EQ(window().pixel(11, 37), kBlack);  // outside
        EXPECT_EQ(window().pixel(43, 37), kBlack);
        // About four edges of 30 pixels each, never a filled box.
        const std::size_t litCount = window().countPixelsOtherThan(kBlack);
        EXPECT_GE(litCount, 4u * 29u);
        EXPECT_LE(litCount, 4u * 31u);
    }
}

struct PolygonModeCase {
    const char* name;
    GLenum front, back;
};

TEST_F(EmitterMarkerGLTest, DriverIsLeftInFillMode) {
    const PolygonModeCase cases[] = {
        {"fill", GL_FILL, GL_FILL},
        {"line", GL_LINE, GL_LINE},
        {"point", GL_POINT, GL_POINT},
        {"point in front, line at the back", GL_POINT, GL_LINE},
    };
    for (const PolygonModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        window().clear(0, 0, 0);
        glPolygonMode(GL_FRONT, c.front);
        glPolygonMode(GL_BACK, c.back);
        glEnable(GL_BLEND);
        Vantrix::Emitter emitter(1);
        emitter.CreateEmitter(10.5, 10.5, 0, 10, 10, 1);

        emitter.DrawEmitter(true);

        GLint modes[2] = {-1, -1};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(GLenum(modes[0]), GLenum(GL_FILL));
        EXPECT_EQ(GLenum(modes[1]), GLenum(GL_FILL));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLfloat color[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_EQ(color[0], 1.0f);
        EXPECT_EQ(color[1], 1.0f);
        EXPECT_EQ(color[2], 1.0f);
        // A quad drawn next really is filled.
        fillSquare(40, 40, 10);
        EXPECT_EQ(window().pixel(45, 45), kWhite);
        glDisable(GL_BLEND);
    }
}

TEST_F(EmitterMarkerGLTest, HiddenMarkerDrawsNothingAndKeepsThePolygonMode) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    Vantrix::Emitter emitter(1);
    emitter.CreateEmitter(32, 32, 0, 20, 20, 1);

    EXPECT_EQ(emitter.DrawEmitter(false), 1);

    EXPECT_EQ(window().countPixelsOtherThan(kBlack), 0u);
    GLint modes[2] = {-1, -1};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GLenum(modes[0]), GLenum(GL_LINE));
    EXPECT_EQ(GLenum(modes[1]), GLenum(GL_LINE));
}

}  // namespace
