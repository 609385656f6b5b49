// One update pass as the calling thread plans it: one counter reading, one
// snapshot of the settings, and per-task descriptions that the threads doing
// the update only read. Internal to the library.
#ifndef VANTRIX_FRAME_PASS_H
#define VANTRIX_FRAME_PASS_H

#include <vantrix/ChargePoint.h>
#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include <cstddef>
#include <vector>

#include "forces/FieldLaws.h"
#include "forces/ForceLaws.h"

#include "emitter/EmitterClock.h"
#include "simulation/BlockLanes.h"

namespace Vantrix::detail {

class ForceLineRecorder;
class OwedEmission;
struct SliceVertices;

// A joined point as the update's operators apply it, with its constants
// derived once: its position widened to doubles, the strength its law
// takes, and where the force lines keep its force.
struct PointConstants {
    enum class Kind : unsigned char { gravity, chargeFieldOne, chargeFieldTwo };
    PointAt at;       // m
    double strength;  // G·M (m³/s²) of a gravity point, the charge (C) of a charge point
    Kind kind;
    bool drawsLines;  // the point draws force lines
    // Its slot among the first kLanePointsWithLines points that draw force
    // lines (simulation/BlockLanes.h), in the order the lines are issued;
    // -1: its force is not kept in the lanes.
    int lineSlot;
};

// Calls visit(PointConstants) for each joined point, gravity points
// (`gravity`'s list) first, then charge points, each in joining order.
template <class Visit>
void forEachPoint(const ForceLink* gravity, const ForceLink* charge, Visit visit) {
    int drawingLines = 0;
    const auto slotFor = [&drawingLines](bool drawsLines) {
        if (!drawsLines) return -1;
        const int slot = drawingLines++;
        return slot < kLanePointsWithLines ? slot : -1;
    };
    for (const ForceLink* link = gravity; link; link = link->next) {
        const GravityPoint& point = *link->gravityPoint();
        visit(PointConstants{pointAt(point.position), gravityParameter(point.mass), PointConstants::Kind::gravity,
                             point.devModeForce, slotFor(point.devModeForce)});
    }
    for (const ForceLink* link = charge; link; link = link->next) {
        const ChargePoint& point = *link->chargePoint();
        const auto kind =
            point.fieldType == 2 ? PointConstants::Kind::chargeFieldTwo : PointConstants::Kind::chargeFieldOne;
        visit(PointConstants{pointAt(point.position), point.charge, kind, point.devModeForce,
                             slotFor(point.devModeForce)});
    }
}

// A pass with up to this many points (a scene has one or two) has their
// constants in its settings; one with more derives them from the points a
// group at a time.
constexpr int kListedPoints = kLanePointsWithLines;

// The emitter's settings as one pass uses them, with the constants derived
// from them once per pass. Taken on the calling thread; nothing changes them
// while the tasks run.
struct PassSettings {
    PassSettings(const Emitter& emitter, const ClockReading& clock, double timeStep);

    double timeStep;
    double timeStepSquared;
    double fadeTime;
    double colorChangeTime;
    int colorCount;
    bool infiniteLife;
    bool fadeEnabled;
    // Infinite life without a colour change time has no colour timing: the
    // colour holds and no step is taken.
    bool colorFrozen;
    // The time to the next colour is colorChangeTime for every particle
    // (infinite life, or a change time set); otherwise each particle's own.
    bool fixedColorTime;
    double inverseColorChangeTime;  // 1 / colorChangeTime
    // Seconds per counter tick, for the test that rules out a colour step
    // long before it is due; 0 when that test is not to be used.
    double secondsPerTick;
    const ForceLink* gravity;
    const ForceLink* charge;
    bool drawsForceLines;  // some joined point draws force lines
    int linePoints;        // joined points that draw force lines
    // Every joined point, gravity points first, then charge points, each in
    // joining order, when there are at most kListedPoints of them.
    bool pointsListed;
    int pointCount;
    PointConstants points[kListedPoints];
    // The common pass: gravity points only, all listed, none drawing force
    // lines, and no collider, speed limit, field or kill zone. The kernel
    // runs a build of the operators for it with none of the others' tests.
    bool plain;
    // The optional fields, colliders and kill zones: the pass runs an
    // operator of them only when something of it is set, so the operator
    // list of an emitter without them is the one it always had.
    const EmitterEffects* effects;
    FieldForces fields;
    bool collides;                         // some collider
    bool limitsSpeed;                      // a speed limit
    bool killZones;                        // some kill zone
    Emitter::ResetCallback resetCallback;  // null: resets are not reported
    void* resetUser;
};

// Everything the pass's tasks share, immutable while they run. The emitter
// is there for ResetParticles, which writes only the particle it is given.
struct FramePass {
    Emitter* emitter;
    ClockReading clock;  // the pass's "now", read once before any task starts
    PassSettings settings;
};

// What a task met in its slice, for the calling thread once the pass is done.
struct SliceOutcome {
    long long inactiveAtStart = 0;              // particles inactive when the task reached them
    long long emitted = 0;                      // of those, emitted by the task
    long long resets = 0;                       // particles the task reset (left inactive)
    Emitter::Particles* lastEmitted = nullptr;  // the last one emitted, null: none
};

// One task of the pass: the active particles pool[begin, end) of the pool in
// list order (and those the frame's owed emission takes there). A task writes only those particles and its own output
// buffers: `lines`, one force line recorder per worker number (null when no point draws force lines). The slice's place
// in pool order is known, so an output indexed by pool position (vertex data) is cut the same way and needs no sharing;
// further per-task buffers go beside `lines`: `vertices`, the slice's own part of the batched draw's arrays, written
// once the slice is updated (null when the frame's vertices are not written by the pass).
struct SliceTask {
    const FramePass* pass;
    Emitter::Particles* const* pool;
    std::size_t begin;
    std::size_t end;
    ForceLineRecorder* lines;
    SliceVertices* vertices;
    // The records of the slice's particles as they were just before the
    // update reset them, in pool order; null when resets are not reported.
    std::vector<Emitter::Particles>* resets;
    int slice;               // the slice's place in pool order, 0 first
    OwedEmission* emission;  // the frame's emission owed to the pass; null: none
    SliceOutcome* outcome;   // what the task reports back, never null
};

// Updates the task's particles (simulation/BlockUpdate.cpp).
void runSliceTask(const SliceTask& task);

// Calls the pass's reset callback (if any) with each record, in order, on
// the calling thread.
void reportResets(const PassSettings& settings, const std::vector<Emitter::Particles>& resets);

}  // namespace Vantrix::detail

#endif
