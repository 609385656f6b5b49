// The README's minimal frame loop, compiled as it stands there (the build
// copies it out of README.md) and run in a real window: it must show red
// particles that turn blue. The names the README leaves to the program
// (width, height, running, swapBuffers) are this test's.
#include <GL/gl.h>
#include <GL/glu.h>
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <chrono>

#include "realgl/GlxWindow.h"

namespace {

struct Seen {
    int frames = 0;
    int mostRed = 0;   // clearly red pixels in the reddest frame
    int mostBlue = 0;  // clearly blue pixels in the bluest frame
};

bool clearly(int channel, int other1, int other2) {
    return channel >= 100 && channel > 2 * other1 && channel > 2 * other2;
}

void countFrame(const realgl::GlxWindow& window, Seen* seen) {
    int red = 0, blue = 0;
    for (const realgl::Rgba& p : window.pixels()) {
        if (clearly(p.r, p.g, p.b)) ++red;
        if (clearly(p.b, p.r, p.g)) ++blue;
    }
    ++seen->frames;
    seen->mostRed = std::max(seen->mostRed, red);
    seen->mostBlue = std::max(seen->mostBlue, blue);
}

// Particles are red when emitted and blue from about 1.5 s of age on, so both
// show within 3 s of real time; a loaded machine may draw few frames in that
// time, so the loop goes on until both have shown. Its limit only ends a run
// that would otherwise never stop: no machine that draws at all needs it. A
// few hundred particles are in view at a time: 40 pixels of a colour are a
// dozen 4-pixel points at the least.
constexpr int kEnough = 40;
constexpr double kGiveUpSeconds = 600.0;

TEST(ReadmeFrameLoop, ShowsRedParticlesThatTurnBlue) {
    realgl::GlxWindow window(200, 150);
    ASSERT_TRUE(window.ok()) << window.error();
    const int width = window.width();
    const int height = window.height();
    Seen seen;
    const auto start = std::chrono::steady_clock::now();
    auto keepRunning = [&] {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return elapsed < kGiveUpSeconds && (seen.mostRed < kEnough || seen.mostBlue < kEnough);
    };
    auto swapAndCount = [&] {
        countFrame(window, &seen);
        window.swapBuffers();
    };
#define running keepRunning()
#define swapBuffers() swapAndCount()
#include "readme_frame_loop.inc"
#undef running
#undef swapBuffers
    EXPECT_GE(seen.mostRed, kEnough) << "over " << seen.frames << " frames";
    EXPECT_GE(seen.mostBlue, kEnough) << "over " << seen.frames << " frames";
}

}  // namespace
