// The pass's list of operators over one block's lanes, and the one place
// where the build of it that runs is chosen: AVX2 where the processor has
// it, else the x86-64 baseline the library is built for. Internal to the
// library.
#ifndef VANTRIX_UPDATE_KERNEL_H
#define VANTRIX_UPDATE_KERNEL_H

#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"

namespace Vantrix::detail {

// Runs every operator of the pass over all kBlockLanes lanes, in the order a
// particle's update takes its steps: motion (among the colliders, then the
// speed limit, where set), colour, colour-step test, fade, the points
// (gravity, then charge, each in joining order), the fields where set (drag,
// uniform, vortex, turbulence), ageing and the kill zones where set. With
// `keepLines`, the forces of the first kLanePointsWithLines points that draw
// force lines are kept in the lanes. Lanes beyond a partial block must hold
// defined values (their results are not used).
void runOperators(BlockLanes& lanes, const PassSettings& settings, bool keepLines);

namespace testing {
// The build of the operators that runs. The first use reads the environment
// variable VANTRIX_KERNEL ("baseline" or "avx2"; anything else, or unset:
// automatic). A kernel the processor lacks is not chosen: useKernel returns
// false and changes nothing.
enum class Kernel { automatic, baseline, avx2 };
bool useKernel(Kernel kernel);
Kernel kernelInUse();  // baseline or avx2
}  // namespace testing

}  // namespace Vantrix::detail

#endif
