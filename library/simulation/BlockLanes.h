// The lanes of a block of up to kBlockLanes particles that outlive the
// kernel's work on a group of them (simulation/LaneGroup.h), one array per
// field: what the operators leave for the rare events and the force lines
// taken after the block. Internal to the library.
#ifndef VANTRIX_BLOCK_LANES_H
#define VANTRIX_BLOCK_LANES_H

namespace Vantrix::detail {

// Particles per block: few enough that the block's records stay in the
// first-level cache from the copy into the lanes to the rare events and the
// vertex writing.
constexpr int kBlockLanes = 16;

// One field of every lane of a block.
using Lane = double[kBlockLanes];

// Truth values are kept as 1.0 or 0.0, the width of the other lanes, so
// that loops mixing them stay vector code.
constexpr double kYes = 1.0;
constexpr double kNo = 0.0;

// Up to this many points of a pass draw force lines from the lanes; each
// keeps its force on every lane of the block. The lines of the points beyond
// it are drawn by the same laws one particle at a time.
constexpr int kLanePointsWithLines = 4;

struct BlockLanes {
    // Set by the operators: the rare events each lane's particle has next.
    alignas(64) Lane colorStepMaybeDue;  // kYes: the exact colour-step test is to decide
    alignas(64) Lane lifeEnded;          // kYes: the particle is reset (life run out, or in a kill zone)
    // The force lines of the first points that draw them (up to
    // kLanePointsWithLines of the pass's PassSettings::linePoints), in the
    // order the lines are issued (gravity points, then charge points, each in
    // joining order): the ends as ForceLine holds them, the particle's end
    // shared by its lines. Written only in a pass that draws them.
    alignas(64) float lineFrom[3][kBlockLanes];                      // x, y, z
    alignas(64) float lineTo[kLanePointsWithLines][3][kBlockLanes];  // x, y, z
    alignas(64) Lane lineDrawn[kLanePointsWithLines];                // kYes where the law adds something
};

}  // namespace Vantrix::detail

#endif
