// Checks that the real-GL window draws where a test expects and reads back
// what was drawn, and that a missing display is reported clearly.
#include "RealGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using realgl::Rgba;

class RealGLSelfTest : public realgl::RealGLTest {};

TEST_F(RealGLSelfTest, ClearColorIsReadBackInEveryPixel) {
    struct Row {
        float r, g, b;
        Rgba expected;
    };
    const Row rows[] = {
        {1.0f, 0.0f, 0.0f, {255, 0, 0, 255}},
        {0.0f, 1.0f, 0.0f, {0, 255, 0, 255}},
        {0.0f, 0.0f, 1.0f, {0, 0, 255, 255}},
        {0.2f, 0.6f, 1.0f, {51, 153, 255, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.expected));
        window().clear(row.r, row.g, row.b);
        EXPECT_EQ(window().pixel(0, 0), row.expected);
        EXPECT_EQ(window().pixel(63, 63), row.expected);
        EXPECT_EQ(window().countPixelsOtherThan(row.expected), 0u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The positions are asymmetric and include the corners, so a swapped x/y,
// a flipped row order or an off-by-one projection lights a different pixel.
TEST_F(RealGLSelfTest, PointOfSizeOneLightsExactlyItsPixel) {
    struct Row {
        int x, y;
    };
    const Row rows[] = {{10, 20}, {0, 0}, {63, 0}, {0, 63}, {63, 63}, {40, 5}};
    const Rgba black{0, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    window().usePixelProjection();
    glPointSize(1.0f);
    glDisable(GL_POINT_SMOOTH);
    for (const Row& row : rows) {
        SCOPED_TRACE("pixel (" + std::to_string(row.x) + ", " + std::to_string(row.y) + ")");
        window().clear(0, 0, 0);
        glColor3f(0.0f, 1.0f, 0.0f);
        glBegin(GL_POINTS);
        glVertex3d(row.x + 0.5, row.y + 0.5, 0.0);
        glEnd();
        EXPECT_EQ(window().pixel(row.x, row.y), green);
        EXPECT_EQ(window().countPixelsOtherThan(black), 1u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Without a display the window must say why, so that the fixture's failure
// message points at the cause.
class MissingDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* display = std::getenv("DISPLAY")) {
            saved_ = display;
        }
    }
    void TearDown() override {
        if (saved_) {
            setenv("DISPLAY", saved_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(MissingDisplayTest, WindowReportsWhyItCouldNotOpen) {
    unsetenv("DISPLAY");
    realgl::GlxWindow unset(64, 64);
    EXPECT_FALSE(unset.ok());
    EXPECT_NE(unset.error().find("DISPLAY is not set"), std::string::npos) << unset.error();

    setenv("DISPLAY", ":4093", 1);  // no server listens there
    realgl::GlxWindow unreachable(64, 64);
    EXPECT_FALSE(unreachable.ok());
    EXPECT_NE(unreachable.error().find("cannot open X display ':4093'"), std::string::npos) << unreachable.error();
}

}  // namespace
