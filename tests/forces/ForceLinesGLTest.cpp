// A frame's force lines through the real OpenGL driver: every line from its
// particle along the force, in blue, and nothing drawn between the lines of
// different particles.
#include "RealGL.h"
#include "rendering/TestPool.h"

#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using realgl::Rgba;
using rendering_test::ParticleLook;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

class ForceLinesGLTest : public realgl::PixelGLTest {};

// Three particles of 1000 kg in a column at x = 20.5, their rows 20 pixels
// apart, and a gravity point far off to the right that pulls each with
// about 20 N: three level lines about 20 pixels long, one per particle, each
// its worker's only line, so the frame's primitive is made of three runs.
// The particles are of type 0 (no shape), so the lines are all that is drawn.
TEST_F(ForceLinesGLTest, EachLineRunsFromItsParticleAlongTheForce) {
    const double kX = 20.5;
    const std::vector<double> rows = {12.5, 32.5, 52.5};
    Vantrix::Emitter emitter(1);
    std::vector<ParticleLook> looks;
    for (double y : rows) looks.push_back(ParticleLook{0, {kX, y, 0.0}, 1.0, {1, 1, 1, 1}});
    rendering_test::buildLooks(emitter, looks);
    ASSERT_FALSE(HasFatalFailure());
    for (Vantrix::Emitter::Particles* p : rendering_test::records(emitter)) {
        p->active = true;
        p->mass = 1000.0;
    }
    emitter.DeactivateEmitter();  // the three particles alone

    // G·M / r² = 0.02 m/s² at r = 9980 m: 20 N on 1000 kg.
    const double r = 10000.5 - kX;
    Vantrix::GravityPoint point;
    ASSERT_EQ(point.SetMass(0.02 * r * r / 6.67e-11), 0);
    point.SetPosition(10000.5f, 32.5f, 0.0f);
    ASSERT_EQ(Vantrix::Join(&emitter, &point, nullptr), 0);
    ASSERT_EQ(Vantrix::EnableDevModeForce(&point), 0);

    emitter.StartCounter(&emitter.updateTimer);
    ASSERT_EQ(emitter.GenerateParticles(), 0);

    for (double y : rows) {
        const int row = static_cast<int>(y);
        SCOPED_TRACE("the line of the particle in row " + std::to_string(row));
        for (int x : {22, 30, 38}) EXPECT_EQ(window().pixel(x, row), kBlue) << "x " << x;
        EXPECT_EQ(window().pixel(17, row), kBlack);  // before the particle
        EXPECT_EQ(window().pixel(43, row), kBlack);  // past one metre per newton
        // Nothing between this particle's line and the next one's.
        for (int x : {20, 30}) EXPECT_EQ(window().pixel(x, row + 10), kBlack) << "x " << x;
    }
    const std::size_t lit = window().countPixelsOtherThan(kBlack);
    EXPECT_GE(lit, 3u * 19u);
    EXPECT_LE(lit, 3u * 21u);
}

}  // namespace
