// The block loop: every update of particles, the frame pass's slices and the
// public worker body particleThread alike, takes its active particles a
// block at a time. It copies their fields into the block's lanes, runs the
// pass's operators over the lanes (UpdateKernel), writes the fields back,
// issues the block's force lines from the forces the lanes kept, then takes
// the rare events of the block particle by particle in pool order: a colour
// step, a reset with its random draws. So the lines come out, and every draw
// and step happens, in the order of updating one particle after another. In
// the batched draw mode the slice's vertices are written block by block
// last, while the block is still in the first-level cache.
#include <vantrix/Emitter.h>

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

// Where a walk's force lines go: the recorder of each particle's worker
// (a frame's slice tasks), or straight to GL when the update runs on the
// thread holding the context (particleThread). takes(p) tells whether the
// particle's lines have anywhere to go: a worker number set outside 0..7 by
// hand since the pool was listed belongs to no worker, whose lines no one
// draws (as particleThread would never reach that particle).
struct RecordedLines {
    ForceLineRecorder* recorders;
    static bool takes(const Particle& p) {
        return static_cast<unsigned>(p.threadIndex) < static_cast<unsigned>(kUpdateWorkers);
    }
    void issue(const Particle& p, const ForceLine& line) const { recorders[p.threadIndex].record(line); }
};

struct DrawnLines {
    static bool takes(const Particle&) { return true; }
    void issue(const Particle&, const ForceLine& line) const { drawForceLine(line); }
};

// The lines of the points beyond the lanes' kLanePointsWithLines, by the
// same laws, for a block of one.
template <class LineSink>
[[gnu::noinline, gnu::cold]] void issueLinesBeyondLanes(const PassSettings& s, const Particle& p, LineSink sink) {
    const double* at = p.position;
    forEachPoint(s.gravity, s.charge, [&](const PointConstants& point) {
        if (!point.drawsLines || point.lineSlot >= 0) return;  // no lines, or drawn from the lanes
        if (point.kind == PointConstants::Kind::gravity) {
            const PointPull pull = gravityPull(point.at, point.strength, at[0], at[1], at[2]);
            if (pull.adds) sink.issue(p, forceLine(at, forceFromAcceleration(pull, p.mass)));
            return;
        }
        const int fieldType = point.kind == PointConstants::Kind::chargeFieldTwo ? 2 : 1;
        const PointPull force = chargePush(fieldType, point.at, point.strength, at[0], at[1], at[2], p.charge);
        if (force.adds) sink.issue(p, forceLine(at, force));
    });
}

// The force lines of a block's first `count` particles, in pool order, each
// particle's in the order its points issue them. They are issued before the
// block's rare events: a reset moves the particle the lines start from.
template <class LineSink>
void issueLines(const PassSettings& s, const BlockLanes& l, Particle* const* block, int count, LineSink sink) {
    // Read once: the lines written below could alias the settings and lanes.
    const bool pointsBeyondLanes = s.linePoints > kLanePointsWithLines;
    const int points = pointsBeyondLanes ? kLanePointsWithLines : s.linePoints;
    for (int j = 0; j < count; ++j) {
        const Particle& p = *block[j];
        if (!sink.takes(p)) continue;
        for (int point = 0; point < points; ++point) {
            if (l.lineDrawn[point][j] != kNo) {
                const auto& to = l.lineTo[point];
                sink.issue(p, ForceLine{{l.lineFrom[0][j], l.lineFrom[1][j], l.lineFrom[2][j]},
                                        {to[0][j], to[1][j], to[2][j]}});
            }
        }
        if (pointsBeyondLanes) issueLinesBeyondLanes(s, p, sink);
    }
}

// One walk over particles (a slice, or a worker's particles): its block,
// and where its lines go.
class BlockWalk {
public:
    // With `resets`, the record of every particle it resets goes there first.
    BlockWalk(const FramePass& pass, ForceLineRecorder* recorders, std::vector<Particle>* resets)
        : pass_(pass),
          recorders_(recorders),
          lines_(pass.settings.drawsForceLines),
          massAndCharge_(pass.settings.charge || pass.settings.drawsForceLines),
          resets_(resets) {}

    // Adds an active particle to the block, whose particles the caller
    // counts in `waiting` (kept by the caller, so that it stays in a
    // register through the walk); a full block is updated at once, and
    // returns true. The block's update reads each record's runs a square of
    // records at a time; the record's cache lines are asked for now, as the
    // walk meets it, so that their misses overlap with the walk instead of
    // queueing in the update.
    bool add(Particle* p, int& waiting) {
        const char* r = reinterpret_cast<const char*>(p);
        __builtin_prefetch(r);
        __builtin_prefetch(r + 64);
        __builtin_prefetch(r + 128);
        __builtin_prefetch(r + 192);
        __builtin_prefetch(r + sizeof(Particle) - 1);
        block_[waiting++] = p;
        if (waiting < kBlockLanes) return false;
        waiting = 0;
        update(kBlockLanes);
        return true;
    }

    // Updates the `waiting` particles added since the last full block.
    void finishBlock(int waiting) {
        if (waiting == 0) return;
        idle_ = idleRecord();
        for (int j = waiting; j < kBlockLanes; ++j) block_[j] = &idle_;
        update(waiting);
    }

    // Particles reset so far (each left inactive).
    long long resets() const { return resetCount_; }

private:
    // The block's first `count` particles are its own; the lanes beyond
    // point at the idle record.
    void update(int count) {
        const bool rare = kernel_(BlockRecords{block_, pass_.clock.now, massAndCharge_}, lanes_, pass_.settings);
        if (lines_) issueBlockLines(count);
        if (rare) {
            for (int j = 0; j < count; ++j) takeRareEvents(j, *block_[j]);
        }
    }

    void issueBlockLines(int count) const {
        if (recorders_) {
            issueLines(pass_.settings, lanes_, block_, count, RecordedLines{recorders_});
        } else {
            issueLines(pass_.settings, lanes_, block_, count, DrawnLines{});
        }
    }

    void takeRareEvents(int j, Particle& p) {
        if (lanes_.colorStepMaybeDue[j] != kNo) stepColorWhenDue(pass_, p);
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
    const BlockKernel kernel_ = blockKernel();
    ForceLineRecorder* recorders_;  // null: the lines are drawn at once
    bool lines_;                    // the pass draws force lines
    bool massAndCharge_;
    std::vector<Particle>* resets_;
    long long resetCount_ = 0;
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

namespace {

void walkSlice(const SliceTask& task) {
    *task.outcome = SliceOutcome{};
    BlockWalk walk(*task.pass, task.lines, task.resets);
    SliceParticles particles(task);
    Particle* const* pool = task.pool;
    int waiting = 0;
    if (!task.vertices) {
        for (std::size_t i = task.begin; i < task.end; ++i) {
            if (particles.takes(*pool[i])) walk.add(pool[i], waiting);
        }
        walk.finishBlock(waiting);
        particles.finish(walk);
        return;
    }
    // The vertices of the pool up to the last updated block are written once
    // that block is done: inactive particles are drawn too, and a reset
    // particle is drawn as reset.
    SliceVertexWriter writer(*task.vertices);
    std::size_t unwritten = task.begin;
    for (std::size_t i = task.begin; i < task.end; ++i) {
        if (particles.takes(*pool[i]) && walk.add(pool[i], waiting)) {
            writer.write(pool + unwritten, i + 1 - unwritten);
            unwritten = i + 1;
        }
    }
    walk.finishBlock(waiting);
    particles.finish(walk);
    writer.write(pool + unwritten, task.end - unwritten);
    writer.finish(pool + task.begin, task.end - task.begin);
}

}  // namespace

void runSliceTask(const SliceTask& task) {
    walkSlice(task);
    if (task.lines) publishRecordedLines();
}

}  // namespace detail

void particleThread(int index, double timeStep, Emitter* emitter) {
    const detail::ClockReading clock = detail::EmitterClock::read(*emitter);
    const detail::FramePass pass{emitter, clock, detail::PassSettings(*emitter, clock, timeStep)};
    std::vector<Emitter::Particles> resets;
    detail::BlockWalk walk(pass, nullptr, pass.settings.resetCallback ? &resets : nullptr);
    int waiting = 0;
    // threadIndex before active: a worker reads the flags of its own particles only.
    for (Emitter::Particles* p = emitter->particleHead; p; p = p->next) {
        if (p->threadIndex != index) continue;
        if (!p->active) continue;
        walk.add(p, waiting);
    }
    walk.finishBlock(waiting);
    detail::reportResets(pass.settings, resets);
}

}  // namespace Vantrix
