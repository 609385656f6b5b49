// A burst of equal speeds drawn through the real OpenGL driver: a velocity
// sphere lights a ring (a disc seen face-on in 3D) around the emitter in
// every direction; per-axis ranges light a square, corners and all.
#include "RealGL.h"

#include <vantrix/Emitter.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCentre = 32.0;  // emitter, in window pixels
constexpr double kReach = 24.0;   // pixels flown in the one second of flight
constexpr int kSectors = 16;

bool lit(const realgl::Rgba& pixel) { return pixel.r != 0 || pixel.g != 0 || pixel.b != 0; }

struct LitPixels {
    double nearest = 1e9;   // distance of the nearest lit pixel's centre from the emitter
    double farthest = 0.0;  // and of the farthest
    // Of kSectors equal turns about the emitter, those with a lit pixel at
    // least kReach - 3 away.
    int sectorsReachedNearRim = 0;
};

struct BurstCase {
    const char* name;
    int mode;
    std::function<void(Vantrix::Emitter&)> velocity;
    bool ring;    // nothing lit well inside kReach
    bool square;  // corners lit well beyond kReach
};

class BurstShapeGLTest : public realgl::RealGLTest {
protected:
    // Builds a burst of white points at the window's centre, flies every one
    // of them for one second with no force, and draws it.
    void drawBurst(const BurstCase& c) {
        // Depth range wide enough for 3D particles flown along z.
        window().useOrtho(0, 64, 0, 64, -100, 100);
        window().clear(0, 0, 0);
        Vantrix::Emitter emitter(c.mode);
        emitter.CreateEmitter(kCentre, kCentre, 0.0, 0.0, 0.0, 0.0);
        emitter.SetNextParticleColor(1.0, 1.0, 1.0, false);
        emitter.SetParticleLife(10.0, 10.0, 0.0);
        emitter.SetParticleNumber(2000);
        emitter.SetParticleType1(1, 0);
        c.velocity(emitter);
        ASSERT_EQ(emitter.BuildParticles(), 0);
        for (auto* p = emitter.particleHead; p; p = p->next) p->active = true;
        for (int worker = 0; worker < Vantrix::kUpdateWorkers; ++worker) {
            Vantrix::particleThread(worker, 1.0, &emitter);
        }
        ASSERT_EQ(emitter.DrawParticles(), 0);
    }

    LitPixels survey() {
        LitPixels out;
        std::vector<bool> sectorNearRim(kSectors, false);
        const std::vector<realgl::Rgba> all = window().pixels();
        for (int row = 0; row < window().height(); ++row) {
            for (int col = 0; col < window().width(); ++col) {
                if (!lit(all[row * window().width() + col])) continue;
                const double dx = col + 0.5 - kCentre, dy = row + 0.5 - kCentre;
                const double distance = std::hypot(dx, dy);
                out.nearest = std::min(out.nearest, distance);
                out.farthest = std::max(out.farthest, distance);
                const int s = static_cast<int>((std::atan2(dy, dx) + kPi) / (2.0 * kPi) * kSectors) % kSectors;
                if (distance >= kReach - 3.0) sectorNearRim[s] = true;
            }
        }
        for (int s = 0; s < kSectors; ++s) {
            out.sectorsReachedNearRim += sectorNearRim[s];
        }
        return out;
    }
};

TEST_F(BurstShapeGLTest, SphereBurstLightsARingNotASquare) {
    const BurstCase cases[] = {
        {"2D sphere: a ring", 2, [](Vantrix::Emitter& e) { ASSERT_EQ(e.SetVelocitySphere(kReach, kReach), 0); }, true,
         false},
        {"3D sphere: a disc seen face-on", 1,
         [](Vantrix::Emitter& e) { ASSERT_EQ(e.SetVelocitySphere(kReach, kReach), 0); }, false, false},
        {"per-axis ranges: a square", 2,
         [](Vantrix::Emitter& e) { e.SetParticleVelocity(22.0, -22.0, 22.0, -22.0, 0.0, 0.0); }, false, true},
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.name);
        drawBurst(c);
        ASSERT_FALSE(HasFatalFailure());
        const LitPixels burst = survey();
        // Smoothed points may shade a neighbouring pixel: 2 pixels of slack.
        EXPECT_EQ(burst.sectorsReachedNearRim, kSectors) << "some direction is dark";
        if (c.square) {
            EXPECT_GT(burst.farthest, kReach + 4.0) << "the corners of the square are dark";
        } else {
            EXPECT_LE(burst.farthest, kReach + 2.0);
        }
        if (c.ring) {
            EXPECT_GE(burst.nearest, kReach - 2.0);
        }
    }
}

}  // namespace
