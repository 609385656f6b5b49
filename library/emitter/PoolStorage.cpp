#include "emitter/PoolStorage.h"

namespace Vantrix::detail {

Emitter::Particles* PoolStorage::allocateParticles(std::size_t count) {
    particleBlocks_.emplace_back(new Emitter::Particles[count]());
    return particleBlocks_.back().get();
}

ColorNode* PoolStorage::allocateColors(std::size_t count) {
    colorBlocks_.emplace_back(new ColorNode[count]());
    return colorBlocks_.back().get();
}

}  // namespace Vantrix::detail
