// Soak: the demo's scene run for 20,000 frames of 1/60 s on the hand-driven
// counter and a GL without a display (SoakGL.h), cycling through everything its keys do
// (bursts, drains, deactivation, reactivation, the developer visuals, new
// random colours). Throughout, the pool keeps exactly its records and never
// has more particles active than it holds, every particle stays finite, and
// GL is used soundly; the resident size after the first full cycle of
// modes and at the end are printed, and the end may exceed the first by only
// a small margin.

#include "ReliabilitySupport.h"

#include "SoakGL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using reliability::ManualClock;
using reliability::ModeCycle;
using reliability::PoolCensus;
using reliability::takeCensus;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr long kPhaseFrames = 250;  // about 4 s of scene time per mode
constexpr long kWarmUpFrames = kPhaseFrames * ModeCycle::kPhases;
// Growth allowed between the end of the first cycle and the end of the run.
constexpr long kResidentMarginKilobytes = 4096;

// VANTRIX_SOAK_FRAMES shortens (or lengthens) the run, for a quick look.
long soakFrames() {
    const char* frames = std::getenv("VANTRIX_SOAK_FRAMES");
    return frames != nullptr && std::atol(frames) > 0 ? std::atol(frames) : 20000;
}

void soak(int particles) {
    soakgl::reset();
    ManualClock clock;
    unsigned int texture = 1;
    Vantrix::Emitter emitter;
    Vantrix::GravityPoint earth;
    Vantrix::ChargePoint charge;  // never joined, as in the demo; only its visual is switched
    ASSERT_EQ(reliability::configureDemoEmitter(emitter, &texture, particles), 0);
    reliability::configureEarth(earth);
    ASSERT_EQ(Vantrix::Join(&emitter, &earth, nullptr), 0);
    ASSERT_EQ(takeCensus(emitter).records, particles);

    const long frames = soakFrames();
    ModeCycle cycle(emitter, earth, charge, kPhaseFrames);
    long residentAfterWarmUp = -1;
    long long mostActive = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) {
        cycle.beforeFrame(frame);
        clock.advanceSeconds(kFrameSeconds);
        emitter.GenerateParticles();
        soakgl::endFrame();
        const PoolCensus census = takeCensus(emitter);
        ASSERT_EQ(census.records, particles) << "frame " << frame;
        ASSERT_LE(census.active, particles) << "frame " << frame;
        ASSERT_EQ(census.nonFinite, 0) << "frame " << frame;
        if (census.active > mostActive) mostActive = census.active;
        if (frame + 1 == kWarmUpFrames) residentAfterWarmUp = reliability::residentKilobytes();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long residentAtEnd = reliability::residentKilobytes();

    std::cout << "[ soak     ] " << particles << " particles on the " << soakgl::name() << ", " << frames
              << " frames in " << seconds << " s; most active " << mostActive << "; VmRSS after warm-up "
              << residentAfterWarmUp << " kB, at the end " << residentAtEnd << " kB\n";
    EXPECT_GT(mostActive, particles / 2) << "the scene never got going";
    EXPECT_EQ(soakgl::problems(), "");
    if (frames >= kWarmUpFrames) {
        ASSERT_GT(residentAfterWarmUp, 0) << "VmRSS unreadable";
        EXPECT_LE(residentAtEnd, residentAfterWarmUp + kResidentMarginKilobytes)
            << "resident size grew by " << residentAtEnd - residentAfterWarmUp << " kB after the warm-up";
    }
}

TEST(SoakTest, DemoSceneOf500Particles) { soak(500); }

TEST(SoakTest, DemoSceneOf100000Particles) { soak(100000); }

}  // namespace
