// The least an emitter needs to build: one colour, a finite life, one particle.
#pragma once

#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

namespace VantrixTest {

inline void buildOne(Vantrix::Emitter& e) {
    ASSERT_EQ(e.SetNextParticleColor(0.5, 0.5, 0.5, false), 0);
    ASSERT_EQ(e.SetParticleLife(2.0, 2.0, 0.0), 0);
    ASSERT_EQ(e.SetParticleNumber(1), 0);
    ASSERT_EQ(e.SetParticleType1(1, 0), 0);
    ASSERT_EQ(e.BuildParticles(), 0);
}

}  // namespace VantrixTest
