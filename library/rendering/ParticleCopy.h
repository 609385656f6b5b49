// What CopyParticles keeps between calls: the scratch of its farthest-first
// order and of its walks in slices. Internal to the library.
#ifndef VANTRIX_PARTICLE_COPY_H
#define VANTRIX_PARTICLE_COPY_H

#include <vantrix/ParticleInstance.h>

#include <vector>

#include "rendering/DepthOrder.h"

namespace Vantrix::detail {

// Made at an emitter's first sorted copy or copy in slices and kept, so that
// steady copies allocate nothing; never copied with the emitter.
struct CopyScratch {
    // The instances in pool order, each slice's from the place of its first
    // record on: of the sorted copy (every slice, or one from place 0 when
    // gathered on the calling thread), or of the slices after the first in a
    // copy in pool order.
    std::vector<ParticleInstance> inPoolOrder;
    DepthOrder order;
};

}  // namespace Vantrix::detail

#endif
