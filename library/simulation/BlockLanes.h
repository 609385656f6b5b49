// The lanes of a block: the fields of up to kBlockLanes particles that an
// update pass reads or writes, one array per field, so that each operator
// (simulation/Operators.h) is a loop over the lanes that the compiler turns
// into vector code. simulation/LaneCopy.h moves them from and to the
// records. Internal to the library.
#ifndef VANTRIX_BLOCK_LANES_H
#define VANTRIX_BLOCK_LANES_H

namespace Vantrix::detail {

// Particles per block: enough lanes to keep the dividers busy, few enough
// that the block's records stay in the first-level cache from the copy into
// the lanes to the rare events and the vertex writing.
constexpr int kBlockLanes = 16;

// One field of every lane of a block.
using Lane = double[kBlockLanes];

// Truth values are kept as 1.0 or 0.0, the width of the other lanes, so
// that loops mixing them stay vector code.
constexpr double kYes = 1.0;
constexpr double kNo = 0.0;

// Up to this many points of a pass draw force lines from the lanes; each
// keeps its force on every lane of the block. The lines of the points beyond
// it are drawn by the same laws one particle at a time.
constexpr int kLanePointsWithLines = 4;

struct BlockLanes {
    // Copied from the particles (and written back where the update changes them).
    alignas(64) Lane x, y, z;     // position, m
    alignas(64) Lane vx, vy, vz;  // velocity, m/s
    alignas(64) Lane ax, ay, az;  // acceleration, m/s²; the motion reads the last update's
    alignas(64) Lane red, green, blue, alpha;
    alignas(64) Lane redRate, greenRate, blueRate;  // change per second
    alignas(64) Lane life;                          // seconds left, kInfiniteLife for ever
    alignas(64) Lane lifeSpan;                      // s
    // Copied only for a pass with charge points or force lines, which alone read them.
    alignas(64) Lane mass;    // kg
    alignas(64) Lane charge;  // C
    // Derived from the particles when copied.
    alignas(64) Lane hasTarget;                           // kYes when the particle has a colour target
    alignas(64) Lane targetRed, targetGreen, targetBlue;  // that target's colour
    alignas(64) Lane colorSegmentsLeft;                   // colours still ahead, colorCount - colorStep
    alignas(64) Lane ticksSinceColorStep;                 // counter ticks since the colour timer
    // Set by the operators before the motion of a pass with colliders: the
    // start of the step, from which a lane that may meet a collider takes
    // its step again among them.
    alignas(64) Lane startX, startY, startZ;
    alignas(64) Lane startVx, startVy, startVz;
    alignas(64) Lane mayCollide;  // kYes: the step may meet a collider
    // Set by the operators: the rare events each lane's particle has next.
    alignas(64) Lane colorStepMaybeDue;  // kYes: the exact colour-step test is to decide
    alignas(64) Lane lifeEnded;          // kYes: the particle is reset (life run out, or in a kill zone)
    // The forces of the first points that draw force lines, in the order the
    // lines are issued (gravity points, then charge points, each in joining
    // order); written only in a pass that draws them.
    int linePoints;
    alignas(64) Lane lineX[kLanePointsWithLines], lineY[kLanePointsWithLines], lineZ[kLanePointsWithLines];  // N
    alignas(64) Lane lineDrawn[kLanePointsWithLines];  // kYes where the law adds something
};

}  // namespace Vantrix::detail

#endif
