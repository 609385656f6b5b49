// The block loop: every update of particles, the frame pass's slices and the
// public worker body particleThread alike, takes its active particles a
// block at a time. It copies their fields into the block's lanes, runs the
// pass's operators over the lanes (UpdateKernel), writes the fields back,
// then takes the rare events of the block particle by particle in pool
// order: a colour step, the force lines, a reset with its random draws. So
// every draw and step happens in the order of updating one particle after
// another. In the batched draw mode the slice's vertices are written block
// by block last, while the block is still in the first-level cache.
#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include <new>
#include <vector>

#include "forces/ForceLaws.h"
#include "forces/ForceLine.h"
#include "rendering/BatchVertices.h"
#include "simulation/BlockLanes.h"
#include "simulation/ForceLineRecorder.h"
#include "simulation/LaneCopy.h"
#include "simulation/OwedEmission.h"
#include "simulation/FramePass.h"
#include "simulation/UpdateKernel.h"

namespace Vantrix {
namespace detail {
namespace {

using Particle = Emitter::Particles;

// What the lanes of a partial block beyond its particles hold: defined
// values whose results are not used.
Particle idleRecord() {
    Particle p{};
    p.mass = 1.0;
    p.life = p.lifeSpan = 1.0;
    return p;
}

// The exact colour-step test, for a particle the lanes could not rule out.
// Every particle of a pass measures against the pass's one counter reading.
void stepColorWhenDue(const FramePass& pass, Particle& p) {
    const PassSettings& s = pass.settings;
    const ClockReading& clock = pass.clock;
    ColorNode* next = p.colorTarget->next;
    if (!next) return;
    const double sinceLastStep = static_cast<double>(clock.now - p.colorTimer) / clock.ticksPerMs / 1000.0;
    const double stepTime =
        s.infiniteLife ? s.colorChangeTime : p.lifeSpan / static_cast<double>(s.colorCount - p.colorStep);
    if (sinceLastStep >= stepTime) {
        p.colorTarget = next;
        ++p.colorStep;
        // Like StartCounter: a timer is left alone when no counter is available.
        if (clock.running) p.colorTimer = clock.now;
    }
}

// Where a walk's force lines go: the recorder of the particle's worker, or
// straight to GL when the update runs on the thread holding the context
// (particleThread).
struct LineSink {
    ForceLineRecorder* recorders;
    void issue(const Particle& p, const PointPull& force) const {
        const ForceLine line = forceLine(p.position, force);
        if (recorders) {
            recorders[p.threadIndex].record(line);
        } else {
            drawForceLine(line);
        }
    }
};

// The lines of the points beyond the lanes' kLanePointsWithLines, by the
// same laws, for a block of one.
[[gnu::noinline, gnu::cold]] void issueLinesBeyondLanes(const PassSettings& s, const Particle& p, LineSink sink) {
    int point = 0;
    const double* at = p.position;
    for (const ForceLink* link = s.gravity; link; link = link->next) {
        const GravityPoint& g = *link->gravityPoint();
        if (!g.devModeForce || point++ < kLanePointsWithLines) continue;
        const PointPull pull = gravityPull(pointAt(g.position), gravityParameter(g.mass), at[0], at[1], at[2]);
        if (pull.adds) sink.issue(p, forceFromAcceleration(pull, p.mass));
    }
    for (const ForceLink* link = s.charge; link; link = link->next) {
        const ChargePoint& c = *link->chargePoint();
        if (!c.devModeForce || point++ < kLanePointsWithLines) continue;
        const PointPull force = chargePush(c.fieldType, pointAt(c.position), c.charge, at[0], at[1], at[2], p.charge);
        if (force.adds) sink.issue(p, force);
    }
}

[[gnu::noinline, gnu::cold]] void issueLines(const PassSettings& s, const BlockLanes& l, int j, const Particle& p,
                                             LineSink sink) {
    for (int point = 0; point < l.linePoints; ++point) {
        if (l.lineDrawn[point][j] != kNo) {
            sink.issue(p, PointPull{l.lineX[point][j], l.lineY[point][j], l.lineZ[point][j], true});
        }
    }
    if (s.linePoints > kLanePointsWithLines) issueLinesBeyondLanes(s, p, sink);
}

// One walk over particles (a slice, or a worker's particles): its block,
// and where its lines go.
class BlockWalk {
public:
    // With `resets`, the record of every particle it resets goes there first.
    BlockWalk(const FramePass& pass, ForceLineRecorder* recorders, std::vector<Particle>* resets)
        : pass_(pass),
          sink_{recorders},
          lines_(pass.settings.drawsForceLines),
          massAndCharge_(pass.settings.charge || pass.settings.drawsForceLines),
          resets_(resets) {}

    // Adds an active particle; a full block is updated at once. The block's
    // update reads each record's runs a square of records at a time; the
    // record's cache lines are asked for now, as the walk meets it, so that
    // their misses overlap with the walk instead of queueing in the update.
    void add(Particle* p) {
        const char* r = reinterpret_cast<const char*>(p);
        __builtin_prefetch(r);
        __builtin_prefetch(r + 64);
        __builtin_prefetch(r + 128);
        __builtin_prefetch(r + 192);
        __builtin_prefetch(r + sizeof(Particle) - 1);
        lanecopy::copyDerived(*p, pass_.settings.colorCount, pass_.clock.now, lanes_, count_);
        block_[count_++] = p;
        if (count_ == kBlockLanes) finishBlock();
    }

    // Updates the particles added since the last full block.
    void finishBlock() {
        if (count_ == 0) return;
        if (count_ < kBlockLanes) {
            idle_ = idleRecord();
            for (int j = count_; j < kBlockLanes; ++j) {
                block_[j] = &idle_;
                lanecopy::copyDerived(idle_, pass_.settings.colorCount, pass_.clock.now, lanes_, j);
            }
        }
        const bool rare =
            updateBlock(BlockRecords{block_, pass_.clock.now, massAndCharge_}, lanes_, pass_.settings, lines_);
        if (rare || lines_) {
            for (int j = 0; j < count_; ++j) takeRareEvents(j, *block_[j]);
        }
        count_ = 0;
    }

    // Particles reset so far (each left inactive).
    long long resets() const { return resetCount_; }

private:
    void takeRareEvents(int j, Particle& p) {
        if (lanes_.colorStepMaybeDue[j] != kNo) stepColorWhenDue(pass_, p);
        if (lines_) issueLines(pass_.settings, lanes_, j, p, sink_);
        if (lanes_.lifeEnded[j] != kNo) reset(p);
    }

    [[gnu::noinline, gnu::cold]] void reset(Particle& p) {
        ++resetCount_;
        if (resets_) hold(p);
        pass_.emitter->ResetParticles(&p);
    }

    // A pass's slices have room for every reset reserved beforehand, so only
    // particleThread's records grow here. Growing must not throw out of the
    // library on the client's thread: without memory the records held so far
    // and this one are reported at once, in pool order, so none is lost (the
    // calls then come before the rest of the walk is updated).
    void hold(const Particle& before) {
        if (resets_->size() == resets_->capacity() && !grow(*resets_)) {
            reportResets(pass_.settings, *resets_);
            resets_->clear();
            pass_.settings.resetCallback(before, pass_.settings.resetUser);
            return;
        }
        resets_->push_back(before);
    }

    static bool grow(std::vector<Particle>& records) {
        try {
            records.reserve(records.capacity() < 16 ? 16 : 2 * records.capacity());
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    const FramePass& pass_;
    LineSink sink_;
    bool lines_;  // the pass draws force lines
    bool massAndCharge_;
    std::vector<Particle>* resets_;
    long long resetCount_ = 0;
    int count_ = 0;
    Particle* block_[kBlockLanes];
    Particle idle_;  // the record of the idle lanes of a partial block
    BlockLanes lanes_;
};

}  // namespace

// The slice's particles in pool order: the active ones, and the inactive ones
// the frame's owed emission takes, each emitted just before it is updated as
// emission before the pass would have left it.
class SliceParticles {
public:
    explicit SliceParticles(const SliceTask& task) : task_(task) {}

    // Whether the particle is to be updated, after emitting it when owed.
    bool takes(Particle& p) { return p.active || takesInactive(p); }

    void finish(const BlockWalk& walk) {
        outcome().resets = walk.resets();
        if (task_.emission) task_.emission->finishSlice(task_.slice, outcome().inactiveAtStart);
    }

private:
    [[gnu::noinline]] bool takesInactive(Particle& p) {
        const long long inactiveBefore = outcome().inactiveAtStart++;
        if (!task_.emission || !task_.emission->takes(task_.slice, inactiveBefore, inactiveBeforeSlice_)) {
            return false;
        }
        p.active = true;
        task_.pass->clock.restart(p.colorTimer);
        ++outcome().emitted;
        outcome().lastEmitted = &p;
        return true;
    }

    SliceOutcome& outcome() { return *task_.outcome; }

    const SliceTask& task_;
    long long inactiveBeforeSlice_ = -1;  // not yet known
};

void runSliceTask(const SliceTask& task) {
    *task.outcome = SliceOutcome{};
    BlockWalk walk(*task.pass, task.lines, task.resets);
    SliceParticles particles(task);
    Particle* const* pool = task.pool;
    if (!task.vertices) {
        for (std::size_t i = task.begin; i < task.end; ++i) {
            if (particles.takes(*pool[i])) walk.add(pool[i]);
        }
        walk.finishBlock();
        particles.finish(walk);
        return;
    }
    // The vertices of the pool up to the last updated block are written once
    // that block is done: inactive particles are drawn too, and a reset
    // particle is drawn as reset.
    SliceVertexWriter writer(*task.vertices);
    std::size_t unwritten = task.begin;
    int inBlock = 0;
    for (std::size_t i = task.begin; i < task.end; ++i) {
        if (!particles.takes(*pool[i])) continue;
        walk.add(pool[i]);
        if (++inBlock == kBlockLanes) {
            writer.write(pool + unwritten, i + 1 - unwritten);
            unwritten = i + 1;
            inBlock = 0;
        }
    }
    walk.finishBlock();
    particles.finish(walk);
    writer.write(pool + unwritten, task.end - unwritten);
    writer.finish(pool + task.begin, task.end - task.begin);
}

}  // namespace detail

void particleThread(int index, double timeStep, Emitter* emitter) {
    const detail::ClockReading clock = detail::EmitterClock::read(*emitter);
    const detail::FramePass pass{emitter, clock, detail::PassSettings(*emitter, clock, timeStep)};
    std::vector<Emitter::Particles> resets;
    detail::BlockWalk walk(pass, nullptr, pass.settings.resetCallback ? &resets : nullptr);
    // threadIndex before active: a worker reads the flags of its own particles only.
    for (Emitter::Particles* p = emitter->particleHead; p; p = p->next) {
        if (p->threadIndex != index) continue;
        if (!p->active) continue;
        walk.add(p);
    }
    walk.finishBlock();
    detail::reportResets(pass.settings, resets);
}

}  // namespace Vantrix
