// Values with a fixed meaning across the library's interface.
#ifndef VANTRIX_CONSTANTS_H
#define VANTRIX_CONSTANTS_H

namespace Vantrix {

// A colour component given as exactly this value is random (see
// SetNextParticleColor).
constexpr double kRandomComponent = -1.0;

// A life, or a life range end, of exactly this value is infinite (see
// SetParticleLife and Emitter::Particles::life).
constexpr double kInfiniteLife = -1.0;

// The number of update workers: every particle's threadIndex is one of
// 0 .. kUpdateWorkers - 1, and particleThread serves one of them.
constexpr int kUpdateWorkers = 8;

// Modes of Emitter, GravityPoint and ChargePoint construction: kMode2D makes
// a 2D object (in the x-y plane); kMode3D, like any other value, a 3D one.
constexpr int kMode3D = 1;
constexpr int kMode2D = 2;

// Shapes of a particle group (see SetParticleType1..3).
constexpr int kShapePoint = 1;         // a round GL point of the emitter's point size
constexpr int kShapeTexturedQuad = 2;  // a square of the particle's radius with the client's texture
constexpr int kShapeQuad = 3;          // a plain square of the particle's radius

// The longest time in seconds (about 31.7 years) that a particle life, a
// fade time or a colour change time may be: a longer one could never be
// reached by the emitter's clock (see SetParticleLife).
constexpr double kLongestTime = 1.0e9;

// The shortest maximum time step in seconds that SetMaxTimeStep accepts.
constexpr double kShortestMaxTimeStep = 1.0e-6;

// Sub-steps per frame of an emitter until SetMaxSubSteps says otherwise.
constexpr int kDefaultMaxSubSteps = 100;

// Samples one BuildPathLine call appends at most: 100 s of life at one
// sample per 0.0002 s, about 64 MB of heap.
constexpr int kMaxPathSamples = 500000;

// Draw modes of an emitter (see Emitter::SetDrawMode).
constexpr int kDrawImmediate = 0;  // per-particle immediate-mode calls; the default
constexpr int kDrawBatched = 1;    // a few vertex-array draws per shape group

// Blend modes of an emitter's draw (see Emitter::SetBlendMode).
constexpr int kBlendAlpha = 0;     // source times alpha over what is there; the default
constexpr int kBlendAdditive = 1;  // source times alpha added to what is there

}  // namespace Vantrix

#endif
