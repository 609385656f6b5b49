/*
 * Gives each test its own GLX window and decides whether a missing one skips or fails the test.
 * The pixel fixture adds a one-unit-per-pixel projection, a black clear and a check for GL errors
 * at the end.
 */
#include "RealGL.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace realgl {

bool skipWithoutDisplay() {
    const char* value = std::getenv("VANTRIX_SKIP_REALGL");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void RealGLTest::SetUp() {
    auto window = std::make_unique<GlxWindow>(kWindowSize, kWindowSize);
    if (!window->ok()) {
        if (skipWithoutDisplay()) {
            GTEST_SKIP() << "no OpenGL window (" << window->error() << "); skipped because VANTRIX_SKIP_REALGL=1";
        }
        FAIL() << "cannot open an OpenGL window: " << window->error()
               << " (set VANTRIX_SKIP_REALGL=1 to skip real-GL tests)";
    }
    window_ = std::move(window);
}

void RealGLTest::TearDown() { window_.reset(); }

void PixelGLTest::SetUp() {
    RealGLTest::SetUp();
    // A skip or failure in the base SetUp returns only from that function, so it is tested here
    // before the window is used.
    if (IsSkipped() || HasFatalFailure()) return;
    window().usePixelProjection();
    window().clear(0, 0, 0);
}

void PixelGLTest::TearDown() {
    if (!IsSkipped()) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Comes last because glGetError needs the context that this destroys.
    RealGLTest::TearDown();
}

}  // namespace realgl
