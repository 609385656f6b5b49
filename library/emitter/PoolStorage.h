// Storage of an emitter's particle records and their colour copies: one
// block per build (or copy), records in list order, released with the
// emitter. Walking the pool then runs through memory in order, and a build
// pays two allocations instead of one per record. Internal to the library.
#ifndef VANTRIX_POOL_STORAGE_H
#define VANTRIX_POOL_STORAGE_H

#include <vantrix/Emitter.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Vantrix::detail {

class PoolStorage {
public:
    // Value-initialised records, owned by this storage.
    Emitter::Particles* allocateParticles(std::size_t count);
    ColorNode* allocateColors(std::size_t count);

private:
    std::vector<std::unique_ptr<Emitter::Particles[]>> particleBlocks_;
    std::vector<std::unique_ptr<ColorNode[]>> colorBlocks_;
};

}  // namespace Vantrix::detail

#endif
