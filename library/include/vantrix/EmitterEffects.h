// The settings behind an emitter's optional forces, colliders, kill zones and
// spawn shapes (Emitter::SetDrag ... Emitter::SetSpawnBox). Kept by value in
// the emitter so that copies carry them. Not part of the interface: its
// members may change; use the Emitter operations.
#ifndef VANTRIX_EMITTER_EFFECTS_H
#define VANTRIX_EMITTER_EFFECTS_H

namespace Vantrix::detail {

constexpr int kMaxColliders = 16;
constexpr int kMaxKillZones = 16;

// A plane (n̂·x = offset, particles on the side n̂·x >= offset) or a solid
// ball (centre, radius) that particles outside it bounce off.
struct Collider {
    bool sphere = false;
    double normal[3] = {0.0, 1.0, 0.0};       // unit
    double givenNormal[3] = {0.0, 1.0, 0.0};  // as passed to AddPlaneCollider, for effect files
    double offset = 0.0;                      // m
    double centre[3] = {};                    // m
    double radius = 0.0;                      // m
    bool planar = false;                      // sphere of a 2D emitter: a disc in the particles' plane, z ignored
    double restitution = 0.0;                 // share of the normal speed kept, reversed
    double friction = 0.0;                    // share of the tangential speed taken
};

// An axis-aligned box (low..high on each axis) or a ball.
struct KillZone {
    bool sphere = false;
    double low[3] = {};   // m
    double high[3] = {};  // m
    double centre[3] = {};
    double radius = 0.0;
    bool planar = false;  // sphere of a 2D emitter: z ignored
};

// Where a reset particle starts: the spawn box (the default), a ball or a disc
// around the centre of the spawn box.
struct SpawnShape {
    enum Kind { box, ball, disc } kind = box;
    double radius = 0.0;                                       // m
    double normal[3] = {0.0, 0.0, 1.0};                        // disc: unit normal
    double givenNormal[3] = {0.0, 0.0, 1.0};                   // disc: as passed to SetSpawnDisc, for effect files
    double across[2][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};  // disc: unit vectors spanning it
};

struct EmitterEffects {
    double drag = 0.0;                       // 1/s; 0 off
    double uniform[3] = {};                  // m/s²; zero off
    double vortexSpin = 0.0;                 // m/s²; 0 off
    double vortexCentre[3] = {};             // m
    double vortexAxis[3] = {0.0, 0.0, 1.0};  // unit
    // As passed to SetVortex: a unit vector normalised again may move by a
    // bit, so an effect file repeats the call rather than the result.
    double vortexGivenAxis[3] = {0.0, 0.0, 1.0};
    double vortexRadius = 1.0;        // m
    double turbulenceStrength = 0.0;  // m/s² RMS; 0 off
    double turbulenceScale = 1.0;     // m
    double speedLimit = 0.0;          // m/s; 0 off
    int colliderCount = 0;
    Collider colliders[kMaxColliders];
    int killZoneCount = 0;
    KillZone killZones[kMaxKillZones];
    SpawnShape spawn;
};

}  // namespace Vantrix::detail

#endif
