#include <vantrix/Emitter.h>

#include <cmath>
#include <new>

#include "emitter/FrameMachinery.h"
#include "emitter/PoolStorage.h"
#include "rendering/ParticleCopy.h"

namespace Vantrix {
namespace detail {

void releaseCopyScratch(CopyScratch* scratch) noexcept { delete scratch; }

}  // namespace detail

namespace {

constexpr int kPointShape = 1;

bool isCopied(const Emitter::Particles& p, int shape) { return p.active && p.type == shape; }

ParticleInstance instanceOf(const Emitter::Particles& p, float size) {
    return {{static_cast<float>(p.position[0]), static_cast<float>(p.position[1]), static_cast<float>(p.position[2])},
            size,
            {static_cast<float>(p.color[0]), static_cast<float>(p.color[1]), static_cast<float>(p.color[2]),
             static_cast<float>(p.color[3])}};
}

float squaredDistance(const ParticleInstance& instance, const double eye[3]) {
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double d = instance.position[axis] - eye[axis];
        sum += d * d;
    }
    return static_cast<float>(sum);
}

bool isFinitePoint(const double* point) {
    return std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]);
}

}  // namespace

int Emitter::CopyParticles(int shape, ParticleInstance* out, int capacity, int* count, const double* eye) {
    if (!count || capacity < 0 || (!out && capacity > 0) || (eye && !isFinitePoint(eye))) return 1;
    if (shape < 1 || shape > 3) return 2;
    // A count query is answered, not refused as too small.
    const bool countOnly = !out && capacity == 0;
    const float pointSize = this->pointSize;
    const bool isPoint = shape == kPointShape;
    int copied = 0;
    if (!eye) {
        detail::forEachInListOrder(particleHead, poolStorage_, [&](const Particles& p) {
            if (!isCopied(p, shape)) return;
            if (copied < capacity) out[copied] = instanceOf(p, isPoint ? pointSize : static_cast<float>(p.radius));
            ++copied;
        });
    } else
        try {
            // Gathered in pool order first: the sort then moves small keys, and
            // the records, several cache lines each, are read once in order.
            if (!copyScratch_) copyScratch_ = new detail::CopyScratch();
            std::vector<ParticleInstance>& gathered = copyScratch_->inPoolOrder;
            gathered.clear();
            detail::forEachInListOrder(particleHead, poolStorage_, [&](const Particles& p) {
                if (isCopied(p, shape))
                    gathered.push_back(instanceOf(p, isPoint ? pointSize : static_cast<float>(p.radius)));
            });
            detail::DepthOrder& order = copyScratch_->order;
            order.reset(gathered.size());
            for (std::size_t i = 0; i < gathered.size(); ++i) order.put(i, squaredDistance(gathered[i], eye));
            order.sortFarthestFirst();
            copied = static_cast<int>(gathered.size());
            const int written = copied < capacity ? copied : capacity;
            for (int i = 0; i < written; ++i) out[i] = gathered[order.index(static_cast<std::size_t>(i))];
        } catch (const std::bad_alloc&) {
            return 4;
        }
    *count = copied;
    return copied > capacity && !countOnly ? 3 : 0;
}

}  // namespace Vantrix
