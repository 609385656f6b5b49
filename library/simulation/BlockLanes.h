// The divisions and square roots of a block of particles, taken side by side
// so that they overlap (and run in vector registers where the processor has
// them) instead of each particle waiting on its own. Every lane computes
// exactly what the update of one particle computes, operation for operation,
// so the results are the same to the last bit. Internal to the library.
#ifndef VANTRIX_BLOCK_LANES_H
#define VANTRIX_BLOCK_LANES_H

#include "simulation/FramePass.h"

namespace Vantrix::detail {

// Particles per block: enough lanes to keep the dividers busy, few enough
// that the block's records stay in the first-level cache between the passes.
constexpr int kBlockLanes = 16;

struct BlockLanes {
    // Which of the divisions below the block needs: a pass whose colour time
    // is fixed has no colour pace of its own, and only a fading particle has
    // a fade pace.
    bool needsColorPace;
    bool needsFadePace;
    // In: what a particle's steps would divide by, after its motion step.
    alignas(64) double x[kBlockLanes];  // position, m
    alignas(64) double y[kBlockLanes];
    alignas(64) double z[kBlockLanes];
    alignas(64) double colorSegmentsLeft[kBlockLanes];
    alignas(64) double lifeBeforeFade[kBlockLanes];  // s
    alignas(64) double alpha[kBlockLanes];
    alignas(64) double life[kBlockLanes];  // s
    alignas(64) double ticksSinceColorStep[kBlockLanes];  // counter ticks since the colour timer
    alignas(64) double lifeSpan[kBlockLanes];             // s
    // Out: the inputs' quotients (where needed) and the gravity points' pull.
    alignas(64) double colorPace[kBlockLanes];   // segments left / life before fade, 1/s
    alignas(64) double fadePace[kBlockLanes];    // (0 - alpha) / life, 1/s
    alignas(64) double stepNotDue[kBlockLanes];  // 1 where stepCertainlyNotDue holds, else 0
    alignas(64) double ax[kBlockLanes];          // m/s²
    alignas(64) double ay[kBlockLanes];
    alignas(64) double az[kBlockLanes];
};

// Fills the outputs of every lane from its inputs, as the update of one
// particle computes them with the pass's settings, adding the pass's gravity
// points in list order.
void computeBlockLanes(BlockLanes& lanes, const PassSettings& settings);

// Gives lanes [from, kBlockLanes) of a partial block defined inputs; their
// outputs are not used.
void neutralLanes(BlockLanes& lanes, int from);

}  // namespace Vantrix::detail

#endif
