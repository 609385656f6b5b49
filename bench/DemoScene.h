// The demo's emitter and gravity point, for benchmarks.
#pragma once

#include <vantrix/Vantrix.h>

#include <memory>

namespace bench {

struct DemoScene {
    Vantrix::Emitter emitter;
    Vantrix::GravityPoint earth;
};

// The demo's seventeen configuration calls with `particles` particles, built,
// with the Earth-like gravity point joined. When longLived, particle lives are
// long enough that none dies during a benchmark.
std::unique_ptr<DemoScene> makeDemoScene(int particles, bool longLived);

// Configures the demo's emitter up to, but not including, BuildParticles.
void configureDemoEmitter(Vantrix::Emitter& emitter, int particles, bool longLived);

// Emits every particle of the pool, as GenerateParticles would.
void activateAllParticles(Vantrix::Emitter& emitter);

// Places every particle at a fixed pseudo-random point of the cube of
// half-edge `halfEdge` metres around the origin, the same points every run.
void scatterParticles(Vantrix::Emitter& emitter, double halfEdge);

}  // namespace bench
