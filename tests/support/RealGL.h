// GoogleTest fixture for tests that draw through the real OpenGL
// implementation: each test gets a fresh 64 x 64 GLX window whose context is
// current on the test's thread.
//
// Without a usable X display the test fails with the reason, since the test
// command always provides one (Xvfb); set VANTRIX_SKIP_REALGL=1 to skip such
// tests instead where no display can be had.
#pragma once

#include "realgl/GlxWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace realgl {

class RealGLTest : public ::testing::Test {
protected:
    static constexpr int kWindowSize = 64;

    void SetUp() override;
    void TearDown() override;

    // The test's window; valid from SetUp to TearDown.
    GlxWindow& window() { return *window_; }

private:
    std::unique_ptr<GlxWindow> window_;
};

// A RealGLTest whose window shows one unit a pixel (usePixelProjection) and
// starts black; a test that leaves a GL error pending fails.
class PixelGLTest : public RealGLTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// True when VANTRIX_SKIP_REALGL is set to 1.
bool skipWithoutDisplay();

}  // namespace realgl
