// The pass's list of operators over one block's lanes, and the one place
// where the build of it that runs is chosen: AVX-512 where the processor
// has it, else AVX2, else the x86-64 baseline the library is built for.
// Internal to the library.
#ifndef VANTRIX_UPDATE_KERNEL_H
#define VANTRIX_UPDATE_KERNEL_H

#include <vantrix/Emitter.h>

#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"

namespace Vantrix::detail {

// The records of one block: kBlockLanes of them, the lanes beyond a partial
// block pointing at a spare record (whose results are not used), and what
// the copy into the lanes needs besides.
struct BlockRecords {
    Emitter::Particles* const* particles;
    long long now;       // the pass's counter reading
    bool massAndCharge;  // the pass reads mass and charge (charge points or force lines)
};

// A build of the block update. Updates one block, a group of lanes one
// vector wide at a time (simulation/LaneGroup.h): copies the fields the
// operators read from the group's records into its lanes
// (simulation/LaneCopy.h), runs every operator of the pass over them, and
// writes the fields they change back to the records. The colour's steps
// come first (colour, fade, colour-step test), then the motion (among the
// colliders, then the speed limit, where set), the points (gravity, then
// charge, each in joining order), the fields where set (drag, uniform,
// vortex, turbulence), ageing and the kill zones where set. The colour's
// steps read nothing the others change and the others nothing they change,
// so each particle ends as its update taking the steps in its own order
// (motion first) leaves it. The block's lanes keep the flags of the rare
// events for the caller; returns whether any lane has one (a colour step
// maybe due, a reset). The forces of the first kLanePointsWithLines points
// that draw force lines are kept in the block's lanes. The common pass
// (PassSettings::plain) runs a build of the same operators without the
// tests of the steps it lacks.
using BlockKernel = bool (*)(const BlockRecords& records, BlockLanes& lanes, const PassSettings& settings);

// The build of the block update in use. A walk over particles reads it once
// and runs it on each of its blocks, so a change of build (testing::
// useKernel) takes effect at the next walk.
BlockKernel blockKernel();

#if VANTRIX_AVX512_KERNEL
// The AVX-512 build, eight lanes per instruction, in a source of its own
// compiled for those instructions (UpdateKernelAvx512.cpp): a vector type
// must be declared under them for the compiler to keep its lanes'
// comparisons in vector form. Run only where the processor has them.
bool avx512Kernel(const BlockRecords& records, BlockLanes& lanes, const PassSettings& settings);
#endif

namespace testing {
// The build of the operators that runs. The first use reads the environment
// variable VANTRIX_KERNEL ("baseline", "avx2" or "avx512"; anything else, or
// unset: automatic). A kernel the processor lacks is not chosen: useKernel
// returns false and changes nothing.
enum class Kernel { automatic, baseline, avx2, avx512 };
bool useKernel(Kernel kernel);
Kernel kernelInUse();  // baseline, avx2 or avx512
}  // namespace testing

}  // namespace Vantrix::detail

#endif
