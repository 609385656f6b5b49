#include <vantrix/Emitter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "emitter/FrameMachinery.h"
#include "emitter/PoolStorage.h"
#include "rendering/ListSlices.h"
#include "rendering/ParticleCopy.h"
#include "simulation/UpdateRuntime.h"
#include "simulation/WorkerPool.h"

namespace Vantrix {
namespace detail {

void releaseCopyScratch(CopyScratch* scratch) noexcept { delete scratch; }

}  // namespace detail

namespace {

constexpr int kPointShape = 1;

ParticleInstance instanceOf(const Emitter::Particles& p, float size) {
    return {{static_cast<float>(p.position[0]), static_cast<float>(p.position[1]), static_cast<float>(p.position[2])},
            size,
            {static_cast<float>(p.color[0]), static_cast<float>(p.color[1]), static_cast<float>(p.color[2]),
             static_cast<float>(p.color[3])}};
}

// Which particles one copy takes, and what it makes of each.
struct CopyRule {
    int shape;
    float pointSize;

    bool takes(const Emitter::Particles& p) const { return p.active && p.type == shape; }
    ParticleInstance instance(const Emitter::Particles& p) const {
        return instanceOf(p, shape == kPointShape ? pointSize : static_cast<float>(p.radius));
    }
};

// The emitter's pool as a copy walks it.
struct PoolView {
    const Emitter::Particles* head;
    const detail::PoolStorage* storage;
};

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

// What one slice's task found.
struct SliceFinding {
    std::size_t taken = 0;  // particles of the copy in the slice
    bool asPlanned = false;
};

// Plans a walk of the pool in slices, one per thread of the worker pool that
// serves a pool of its size; false when it is to be walked on the calling
// thread (a small pool, one thread, or a list that cannot be planned).
bool planSlices(const PoolView& pool, detail::ListSlices& slices, detail::WorkerPool** workers) {
    if (!slices.plan(pool.head, pool.storage)) return false;
    *workers = detail::poolForPass(slices.particles());
    const int count = detail::slicesOn(*workers);
    if (!*workers || count < 2) return false;
    slices.cut(count);
    return true;
}

// Runs the slices' tasks on the worker pool: task s writes the instances of
// slice s to target(s), at most room(s) of them, and counts them all.
// False when some slice found the list not running as planned.
template <class Target, class Room>
bool takeInSlices(const detail::ListSlices& slices, detail::WorkerPool& workers, const CopyRule& rule, int count,
                  Target target, Room room, SliceFinding* findings) {
    auto task = [&](int s) {
        ParticleInstance* out = target(s);
        const std::size_t limit = room(s);
        std::size_t taken = 0;
        findings[s].asPlanned = slices.walk(s, [&](const Emitter::Particles& p) {
            if (!rule.takes(p)) return;
            if (taken < limit) out[taken] = rule.instance(p);
            ++taken;
        });
        findings[s].taken = taken;
    };
    workers.runBatch(count, task);
    return std::all_of(findings, findings + count, [](const SliceFinding& f) { return f.asPlanned; });
}

// The instances in pool order on several threads: the first slice writes to
// out directly, each later one to the scratch from the place of its first
// record on, moved behind the slices before it once all are counted. The
// first slice stops where its walk finds the list relinked, so whatever it
// wrote is the start of what the walk on one thread writes again.
bool copyInSlices(const PoolView& pool, detail::CopyScratch*& scratch, const CopyRule& rule, ParticleInstance* out,
                  int capacity, int* copied) {
    detail::ListSlices slices;
    detail::WorkerPool* workers = nullptr;
    if (!planSlices(pool, slices, &workers)) return false;
    const int count = slices.slices();
    const std::size_t firstLater = slices.sliceBegin(1);
    const std::size_t limit = static_cast<std::size_t>(capacity);
    // With no room at all the later slices only count.
    ParticleInstance* later = nullptr;
    if (limit > 0) {
        try {
            if (!scratch) scratch = new detail::CopyScratch();
            std::vector<ParticleInstance>& kept = scratch->inPoolOrder;
            if (kept.size() < slices.particles() - firstLater) kept.resize(slices.particles() - firstLater);
            later = kept.data();
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    SliceFinding findings[kUpdateWorkers];
    auto target = [&](int s) {
        if (s == 0) return out;
        return later ? later + (slices.sliceBegin(s) - firstLater) : nullptr;
    };
    auto room = [&](int s) -> std::size_t {
        if (s == 0) return limit;
        return later ? slices.sliceBegin(s + 1) - slices.sliceBegin(s) : 0;
    };
    if (!takeInSlices(slices, *workers, rule, count, target, room, findings)) return false;
    std::size_t total = findings[0].taken;
    for (int s = 1; s < count; ++s) {
        if (total < limit) {
            const std::size_t moved = std::min(findings[s].taken, limit - total);
            std::memcpy(out + total, target(s), moved * sizeof(ParticleInstance));
        }
        total += findings[s].taken;
    }
    *copied = static_cast<int>(total);
    return true;
}

int copyOnCallingThread(const PoolView& pool, const CopyRule& rule, ParticleInstance* out, int capacity) {
    int copied = 0;
    detail::forEachInListOrder(pool.head, pool.storage, [&](const Emitter::Particles& p) {
        if (!rule.takes(p)) return;
        if (copied < capacity) out[copied] = rule.instance(p);
        ++copied;
    });
    return copied;
}

// The instances in pool order into gathered[0 .. returned count); grows
// gathered as needed, never shrinks it (may throw std::bad_alloc).
std::size_t gatherInPoolOrder(const PoolView& pool, const CopyRule& rule, std::vector<ParticleInstance>& gathered) {
    detail::ListSlices slices;
    detail::WorkerPool* workers = nullptr;
    if (planSlices(pool, slices, &workers)) {
        if (gathered.size() < slices.particles()) gathered.resize(slices.particles());
        const int count = slices.slices();
        SliceFinding findings[kUpdateWorkers];
        ParticleInstance* all = gathered.data();
        auto target = [&](int s) { return all + slices.sliceBegin(s); };
        auto room = [&](int s) { return slices.sliceBegin(s + 1) - slices.sliceBegin(s); };
        if (takeInSlices(slices, *workers, rule, count, target, room, findings)) {
            // Slice by slice, each moved towards the start, never over a
            // slice not yet moved.
            std::size_t total = findings[0].taken;
            for (int s = 1; s < count; ++s) {
                std::memmove(all + total, target(s), findings[s].taken * sizeof(ParticleInstance));
                total += findings[s].taken;
            }
            return total;
        }
    }
    std::size_t total = 0;
    detail::forEachInListOrder(pool.head, pool.storage, [&](const Emitter::Particles& p) {
        if (!rule.takes(p)) return;
        if (total == gathered.size()) {
            gathered.push_back(rule.instance(p));
        } else {
            gathered[total] = rule.instance(p);
        }
        ++total;
    });
    return total;
}

}  // namespace

int Emitter::CopyParticles(int shape, ParticleInstance* out, int capacity, int* count, const double* eye) {
    if (!count || capacity < 0 || (!out && capacity > 0) || (eye && !isFinitePoint(eye))) return 1;
    if (shape < 1 || shape > 3) return 2;
    // A count query is answered, not refused as too small.
    const bool countOnly = !out && capacity == 0;
    const CopyRule rule{shape, pointSize};
    const PoolView pool{particleHead, poolStorage_};
    int copied = 0;
    if (!eye) {
        if (!copyInSlices(pool, copyScratch_, rule, out, capacity, &copied))
            copied = copyOnCallingThread(pool, rule, out, capacity);
    } else
        try {
            // Gathered in pool order first: the sort then moves small keys, and
            // the records, several cache lines each, are read once in order.
            if (!copyScratch_) copyScratch_ = new detail::CopyScratch();
            std::vector<ParticleInstance>& gathered = copyScratch_->inPoolOrder;
            const std::size_t taken = gatherInPoolOrder(pool, rule, gathered);
            detail::DepthOrder& order = copyScratch_->order;
            order.reset(taken);
            for (std::size_t i = 0; i < taken; ++i) order.put(i, squaredDistance(gathered[i], eye));
            order.sortFarthestFirst();
            copied = static_cast<int>(taken);
            const int written = copied < capacity ? copied : capacity;
            for (int i = 0; i < written; ++i) out[i] = gathered[order.index(static_cast<std::size_t>(i))];
        } catch (const std::bad_alloc&) {
            return 4;
        }
    *count = copied;
    return copied > capacity && !countOnly ? 3 : 0;
}

}  // namespace Vantrix
