// The update of a slice in blocks, for the common pass where gravity points
// alone act and no force line is drawn. Internal to the library.
#ifndef VANTRIX_BLOCKED_UPDATE_H
#define VANTRIX_BLOCKED_UPDATE_H

#include "simulation/FramePass.h"

namespace Vantrix::detail {

// True when the slice's particles may be updated in blocks: no charge point
// acts and no line is drawn or recorded.
bool blockedUpdateApplies(const SliceTask& task);

// Updates the active particles of the slice with exactly the results of
// updating them one at a time: each particle still takes its own steps in
// its own order, and resets (with their random draws) come in pool order.
// What changes is that the divisions and square roots of a block are taken
// side by side (BlockLanes).
void updateSliceInBlocks(const SliceTask& task);

}  // namespace Vantrix::detail

#endif
