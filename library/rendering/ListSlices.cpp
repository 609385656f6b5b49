/*
 * Finds the stretches of storage the list runs through, reading one link per stretch, and records
 * where each begins in list order.
 */
#include "rendering/ListSlices.h"

namespace Vantrix::detail {

bool ListSlices::plan(const Emitter::Particles* head, const PoolStorage* storage) {
    stretchCount_ = 0;
    particles_ = 0;
    slices_ = 1;
    if (!storage) return false;
    for (const Emitter::Particles* p = head; p;) {
        const Emitter::Particles* end = storage->blockEnd(p);
        if (!end || stretchCount_ == kMaxStretches) return false;
        const std::size_t count = static_cast<std::size_t>(end - p);
        stretches_[stretchCount_++] = Stretch{p, count, particles_};
        particles_ += count;
        // The next stretch may begin inside a block; a null next ends the plan.
        p = end[-1].next;
    }
    return true;
}

}  // namespace Vantrix::detail
