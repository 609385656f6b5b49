// What CopyParticles keeps between calls: the scratch of its farthest-first
// order. Internal to the library.
#ifndef VANTRIX_PARTICLE_COPY_H
#define VANTRIX_PARTICLE_COPY_H

#include <vantrix/ParticleInstance.h>

#include <vector>

#include "rendering/DepthOrder.h"

namespace Vantrix::detail {

// Made at an emitter's first sorted copy and kept, so that steady copies
// allocate nothing; never copied with the emitter.
struct CopyScratch {
    std::vector<ParticleInstance> inPoolOrder;
    DepthOrder order;
};

}  // namespace Vantrix::detail

#endif
