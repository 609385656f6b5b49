// What CopyParticles keeps between calls: the scratch of its farthest-first
// order and of its walks in slices. Internal to the library.
#ifndef VANTRIX_PARTICLE_COPY_H
#define VANTRIX_PARTICLE_COPY_H

#include <vantrix/ParticleInstance.h>

#include <cstddef>
#include <new>
#include <vector>

#include "rendering/DepthOrder.h"

namespace Vantrix::detail {

// Memory starting on a cache line: each 32-byte instance then lies in one
// line, so a read of one in the scattered order fetches one line, not two.
template <class T>
struct LineAligned {
    using value_type = T;
    static constexpr std::align_val_t kLine{64};

    LineAligned() = default;
    template <class U>
    LineAligned(const LineAligned<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kLine); }
    template <class U>
    bool operator==(const LineAligned<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const LineAligned<U>&) const {
        return false;
    }
};

// Made at an emitter's first sorted copy or copy in slices and kept, so that
// steady copies allocate nothing; never copied with the emitter.
struct CopyScratch {
    // The instances in pool order, each slice's from the place of its first
    // record on: of the sorted copy (every slice, or one from place 0 when
    // gathered on the calling thread), or of the slices after the first in a
    // copy in pool order.
    std::vector<ParticleInstance, LineAligned<ParticleInstance>> inPoolOrder;
    DepthOrder order;
};

}  // namespace Vantrix::detail

#endif
