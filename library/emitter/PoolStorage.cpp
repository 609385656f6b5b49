#include "emitter/PoolStorage.h"

namespace Vantrix::detail {

Emitter::Particles* PoolStorage::allocateParticles(std::size_t count) {
    particleBlocks_.emplace_back(new Emitter::Particles[count]());
    return particleBlocks_.back().get();
}

ColorNode* PoolStorage::allocateColours(std::size_t count) {
    colourBlocks_.emplace_back(new ColorNode[count]());
    return colourBlocks_.back().get();
}

}  // namespace Vantrix::detail
