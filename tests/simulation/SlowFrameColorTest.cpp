// Colours at slow frames: a frame longer than the time left to a particle's
// next colour must not carry its colour past that colour.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outside {
    int active = 0;
    int outside = 0;  // active particles with a component outside [0, 1]
};

// Three colours inside [0, 1], lives of 1.5 to 2.5 s with a 0.5 s fade,
// driven by Advance steps of `step` seconds for ten seconds.
Outside colorsAfterTenSeconds(double step) {
    Vantrix::Emitter e;
    EXPECT_EQ(e.SetRandomSeed(22), 0);
    EXPECT_EQ(e.CreateEmitter(0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(e.SetParticleNumber(20000), 0);
    EXPECT_EQ(e.SetParticleType1(1, 0), 0);
    EXPECT_EQ(e.SetParticleLife(1.5, 2.5, 0.0), 0);
    EXPECT_EQ(e.SetParticleFadeTime(0.5), 0);
    EXPECT_EQ(e.SetNextParticleColor(1.0, 0.2, 0.0, false), 0);
    EXPECT_EQ(e.SetNextParticleColor(0.0, 1.0, 0.3, false), 0);
    EXPECT_EQ(e.SetNextParticleColor(0.2, 0.3, 1.0, false), 0);
    EXPECT_EQ(e.BuildParticles(), 0);
    EXPECT_EQ(e.ActivateEmitter(), 0);
    for (double t = 0.0; t < 10.0; t += step) EXPECT_EQ(e.Advance(step), 0);
    Outside result;
    for (const Vantrix::Emitter::Particles* p = e.particleHead; p; p = p->next) {
        if (!p->active) continue;
        ++result.active;
        bool outside = false;
        for (int c = 0; c < 3; ++c) outside = outside || !(p->color[c] >= 0.0 && p->color[c] <= 1.0);
        if (outside) ++result.outside;
    }
    return result;
}

TEST(SlowFrameColorTest, ColoursStayBetweenTheColoursOfTheSequenceAtAnyFrameTime) {
    for (double step : {0.45, 0.25, 1.0 / 60.0}) {
        SCOPED_TRACE("steps of " + std::to_string(step) + " s");
        const Outside result = colorsAfterTenSeconds(step);
        EXPECT_GT(result.active, 10000);
        EXPECT_EQ(result.outside, 0);
    }
}

}  // namespace
