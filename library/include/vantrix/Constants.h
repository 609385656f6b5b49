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

// Draw modes of an emitter (see Emitter::SetDrawMode).
constexpr int kDrawImmediate = 0;  // per-particle immediate-mode calls; the default
constexpr int kDrawBatched = 1;    // a few vertex-array draws per shape group

// Blend modes of an emitter's draw (see Emitter::SetBlendMode).
constexpr int kBlendAlpha = 0;     // source times alpha over what is there; the default
constexpr int kBlendAdditive = 1;  // source times alpha added to what is there

}  // namespace Vantrix

#endif
