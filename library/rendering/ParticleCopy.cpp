#include <vantrix/Emitter.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "emitter/FrameMachinery.h"
#include "emitter/PoolStorage.h"
#include "rendering/InstanceStore.h"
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

// Which particles one copy takes, what it makes of each, and whether its
// writes stream past the caches (for room of kStreamInstancesFrom or more).
struct CopyRule {
    int shape;
    float pointSize;
    bool stream;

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
        const detail::InstanceStore store(rule.stream, out);
        const std::size_t limit = room(s);
        std::size_t taken = 0;
        findings[s].asPlanned = slices.walk(s, [&](const Emitter::Particles& p) {
            if (!rule.takes(p)) return;
            if (taken < limit) store.put(out + taken, rule.instance(p));
            ++taken;
        });
        store.finish();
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
            auto& kept = scratch->inPoolOrder;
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
    const detail::InstanceStore store(rule.stream, out);
    int copied = 0;
    detail::forEachInListOrder(pool.head, pool.storage, [&](const Emitter::Particles& p) {
        if (!rule.takes(p)) return;
        if (copied < capacity) store.put(out + copied, rule.instance(p));
        ++copied;
    });
    store.finish();
    return copied;
}

// A sorted copy's particles, as gathered: each run of places holds
// instances in pool order, the runs one after another, with each instance's
// key put in the order at its place.
struct Gathered {
    detail::DepthOrder::Run runs[detail::DepthOrder::kMaxParts];
    int runCount = 0;
};

// Gathers in slices on the worker pool (in one on the calling thread for a
// pool the update would not share out), each slice into the places from that
// of its first record on; false when the walk is to be made as the list runs
// (it cannot be planned, or it is not as planned). May throw std::bad_alloc.
bool gatherAsPlanned(const PoolView& pool, const CopyRule& rule, const double* eye, detail::CopyScratch& scratch,
                     Gathered& gathered) {
    detail::ListSlices slices;
    if (!slices.plan(pool.head, pool.storage)) return false;
    // A pool the update would not share out is read in one slice here.
    detail::WorkerPool* workers = detail::poolForPass(slices.particles());
    slices.cut(detail::slicesOn(workers));
    auto& instances = scratch.inPoolOrder;
    if (instances.size() < slices.particles()) instances.resize(slices.particles());
    detail::DepthOrder& order = scratch.order;
    order.reset(slices.particles());
    gathered.runCount = slices.slices();
    bool asPlanned[kUpdateWorkers];
    auto task = [&](int s) {
        detail::DepthOrder::Run& run = gathered.runs[s];
        run = {};
        run.begin = slices.sliceBegin(s);
        std::size_t place = run.begin;
        ParticleInstance* all = instances.data();
        asPlanned[s] = slices.walk(s, [&](const Emitter::Particles& p) {
            if (!rule.takes(p)) return;
            const ParticleInstance instance = rule.instance(p);
            all[place] = instance;
            run.take(order.put(place, squaredDistance(instance, eye)));
            ++place;
        });
        run.end = place;
    };
    if (gathered.runCount > 1) {
        workers->runBatch(gathered.runCount, task);
    } else {
        task(0);
    }
    return std::all_of(asPlanned, asPlanned + gathered.runCount, [](bool planned) { return planned; });
}

// The same in one run on the calling thread, following the list's links.
// May throw std::bad_alloc.
void gatherAsLinked(const PoolView& pool, const CopyRule& rule, const double* eye, detail::CopyScratch& scratch,
                    Gathered& gathered) {
    auto& instances = scratch.inPoolOrder;
    std::size_t taken = 0;
    detail::forEachInListOrder(pool.head, pool.storage, [&](const Emitter::Particles& p) {
        if (!rule.takes(p)) return;
        if (taken == instances.size()) {
            instances.push_back(rule.instance(p));
        } else {
            instances[taken] = rule.instance(p);
        }
        ++taken;
    });
    detail::DepthOrder& order = scratch.order;
    order.reset(taken);
    detail::DepthOrder::Run& run = gathered.runs[0];
    run = {};
    run.end = taken;
    for (std::size_t i = 0; i < taken; ++i) run.take(order.put(i, squaredDistance(instances[i], eye)));
    gathered.runCount = 1;
}

// The worker pool to sort `keys` keys on beside the calling thread, or none:
// the update's choice for a pass over as many particles (which tests may
// force either way), but none below kSortInPartsFrom keys, for which waking
// the workers at every pass costs more than it saves.
constexpr std::size_t kSortInPartsFrom = 32768;

detail::WorkerPool* poolForSort(std::size_t keys) { return detail::poolForPass(keys >= kSortInPartsFrom ? keys : 0); }

// Sorts the gathered particles farthest first and writes the first
// `capacity` of that order to out; returns how many there are.
std::size_t sortAndWrite(detail::CopyScratch& scratch, const Gathered& gathered, ParticleInstance* out, int capacity) {
    detail::DepthOrder& order = scratch.order;
    std::size_t taken = 0;
    for (int r = 0; r < gathered.runCount; ++r) taken += gathered.runs[r].end - gathered.runs[r].begin;
    // A count alone needs no order.
    if (capacity == 0) return taken;
    detail::WorkerPool* workers = poolForSort(taken);
    const int parts = detail::slicesOn(workers);
    auto runTasks = [&](int count, auto& task) {
        if (parts > 1) {
            workers->runBatch(count, task);
        } else {
            for (int i = 0; i < count; ++i) task(i);
        }
    };
    order.sortFarthestFirst(gathered.runs, gathered.runCount, parts, runTasks);
    const std::size_t written = std::min(taken, static_cast<std::size_t>(capacity));
    const ParticleInstance* instances = scratch.inPoolOrder.data();
    // Each part writes its share of out; the reads jump about the gathered
    // instances, so the ones a few places on are asked for early. Plain
    // stores: streamed ones, waiting beside those scattered reads, made
    // this write slower, not faster.
    auto write = [&](int part) {
        constexpr std::size_t kAhead = 16;
        const std::size_t end = written * static_cast<std::size_t>(part + 1) / parts;
        for (std::size_t i = written * static_cast<std::size_t>(part) / parts; i < end; ++i) {
            if (i + kAhead < end) __builtin_prefetch(instances + order.index(i + kAhead));
            out[i] = instances[order.index(i)];
        }
    };
    runTasks(parts, write);
    return taken;
}

}  // namespace

int Emitter::CopyParticles(int shape, ParticleInstance* out, int capacity, int* count, const double* eye) {
    if (!count || capacity < 0 || (!out && capacity > 0) || (eye && !isFinitePoint(eye))) return 1;
    if (shape < 1 || shape > 3) return 2;
    // A count query is answered, not refused as too small.
    const bool countOnly = !out && capacity == 0;
    const CopyRule rule{shape, pointSize, static_cast<std::size_t>(capacity) >= detail::kStreamInstancesFrom};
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
            Gathered gathered;
            if (!gatherAsPlanned(pool, rule, eye, *copyScratch_, gathered))
                gatherAsLinked(pool, rule, eye, *copyScratch_, gathered);
            copied = static_cast<int>(sortAndWrite(*copyScratch_, gathered, out, capacity));
        } catch (const std::bad_alloc&) {
            return 4;
        }
    *count = copied;
    return copied > capacity && !countOnly ? 3 : 0;
}

}  // namespace Vantrix
