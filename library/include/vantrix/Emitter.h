// The particle emitter: configuration, pool, emission, update and drawing.
// Its operations are implemented in several folders of library/;
// library/README.md maps each one to its file.
#ifndef VANTRIX_EMITTER_H
#define VANTRIX_EMITTER_H

#include <atomic>

#include "ColorNode.h"
#include "Constants.h"
#include "EmitterEffects.h"
#include "Export.h"
#include "ForceLink.h"
#include "ParticleInstance.h"
#include "PathNode.h"

namespace Vantrix {

namespace detail {
class BatchedDraw;
struct CopyScratch;
struct EffectAccess;
class PoolStorage;
class UpdateRuntime;
struct EmitterClock;
struct PassSettings;
struct SeededDraws;

// How an emitter draws the velocity of a particle it resets; set through the
// SetVelocity... operations and read by ResetParticles only. Not part of the
// interface: its members may change.
struct VelocityShape {
    bool shaped = false;   // false: the per-axis ranges particleVelocity
    double speed[2] = {};  // least and greatest speed, m/s
    // 3D: the cone's unit axis and two unit vectors completing it to an
    // orthonormal basis; a sphere is the cone of half-angle pi around z.
    double axis[3] = {0.0, 0.0, 1.0};
    double across[2][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    double oneMinusCosHalfAngle = 0.0;  // 1 - cos(half-angle), kept exact for narrow cones
    // 2D: direction of the axis in the x-y plane and the half-angle, radians.
    double planarAxisAngle = 0.0;
    double halfAngle = 0.0;
    // As given to SetVelocityCone (cone true) or SetVelocitySphere, for an
    // effect file to repeat the call exactly.
    bool cone = false;
    double givenAxis[3] = {0.0, 0.0, 1.0};
    double givenHalfAngleDegrees = 180.0;
};
}  // namespace detail

// A particle source. Units are SI throughout: metres, seconds, kilograms,
// coulombs. Every operation returning int reports 0 for success and 1, 2 or 3
// for a refusal, as documented per operation; a refused call changes nothing
// unless stated otherwise. Nothing throws (but a copy, below) and nothing is
// logged.
//
// Order of use: construct, configure and add at least one colour,
// BuildParticles, Join points, ActivateEmitter, then GenerateParticles once
// per frame with the OpenGL context current on the calling thread (or Advance
// on your own time, then DrawParticles).
//
// An emitter is a value: copying makes a deep copy that owns its own pool,
// colour sequence, path samples and links (the links still refer to the same
// client-owned force points). All operations of all emitters are to be called
// from one thread at a time.
class VANTRIX_API Emitter {
public:
    // One particle of the pool.
    struct Particles {
        double mass;             // kg, drawn from particleMass
        double charge;           // C, drawn from particleCharge
        double radius;           // m, half the side of a drawn square
        double velocity[3];      // m/s
        double position[3];      // m
        double life;             // seconds left; exactly -1.0 means infinite life
        double lifeSpan;         // life drawn at the last reset, seconds
        bool active;             // emitted and alive; only active particles are updated
        int threadIndex;         // worker 0..7 that updates this particle; fixed at build
        double colorRate[3];     // change per second of r, g, b
        double color[4];         // current r, g, b, alpha
        int colorStep;           // colour steps taken since the last reset
        ColorNode* colorHead;    // the particle's own copy of the colour sequence
        ColorNode* colorTarget;  // colour of that copy the particle is moving towards
        ColorNode* colorNew;     // record most recently allocated for the copy
        long long colorTimer;    // counter stamp of emission or of the last colour step
        double acceleration[3];  // m/s²
        int type;                // shape 1 point, 2 textured quads, 3 plain quads; 0 no group
        Particles* next;         // next particle of the pool, null at the end
    };

    // mode 2 makes a 2D emitter (z extents and z ranges forced to 0.0); any
    // other value makes a 3D emitter. Reseeds the library's random source from
    // the calendar time, mixed with a count of constructions so that emitters
    // made within the same second draw differently.
    Emitter(int mode = 1);
    // A copy has no code to answer with: when its memory runs out it throws
    // std::bad_alloc, having released whatever it had copied, and a copy
    // assignment then leaves its target as it was. Moves never throw.
    Emitter(const Emitter& other);
    Emitter(Emitter&& other) noexcept;
    Emitter& operator=(const Emitter& other);
    Emitter& operator=(Emitter&& other) noexcept;
    // Releases the pool, colour sequences, links and path samples; never the
    // joined points or the client's texture.
    ~Emitter();

    // ---- Configuration. Values take effect at the next reset of each
    // particle unless noted. Ranges are stored in argument order; a value is
    // drawn as element 1 + (element 0 - element 1) * fraction.

    // Every setter below refuses a NaN or infinite argument (the z values of
    // a 2D emitter too) with a code and changes nothing then.

    // Spawn box centre (m) and full edge lengths (m). sizeZ is stored as 0.0
    // on a 2D emitter. 1: a value NaN or infinite; 2: an edge length
    // negative (checked in that order).
    int CreateEmitter(double x, double y, double z, double sizeX, double sizeY, double sizeZ);
    // kg. 1: an end NaN or infinite; 2: an end negative.
    int SetParticleMass(double first, double second);
    // C, of either sign. 1: an end NaN or infinite.
    int SetParticleCharge(double first, double second);
    // m. 1: an end NaN or infinite; 2: an end negative.
    int SetParticleRadius(double first, double second);
    // m/s per axis; the z range is stored as (0, 0) on a 2D emitter.
    // 1: a value NaN or infinite.
    int SetParticleVelocity(double x0, double x1, double y0, double y1, double z0, double z1);
    // Velocity shapes: while one is set, every particle reset from then on
    // (by BuildParticles, ResetParticles or the end of its life) gets a speed
    // uniform in [minSpeed, maxSpeed] (m/s) along a direction uniform over
    // the shape, in place of the per-axis ranges above. Those ranges stay
    // stored (SetParticleVelocity still sets them) and BuildPathLine keeps
    // using their means. Particles in flight keep their velocity. The last
    // shape set holds; copies and moves of the emitter carry it.
    // A direction uniform over the sphere; over the circle in the x-y plane
    // on a 2D emitter. 1: a speed negative, NaN or infinite, or
    // minSpeed > maxSpeed; nothing changes then.
    int SetVelocitySphere(double minSpeed, double maxSpeed);
    // A direction uniform over the spherical cap within halfAngleDegrees of
    // the axis (any length; 180 is the whole sphere, 0 the axis alone). On a
    // 2D emitter: uniform over the arc of the circle within that angle of
    // (axisX, axisY); axisZ is ignored. Codes, tested in this order: 1: a
    // speed as for SetVelocitySphere; 2: the axis has a NaN or infinite
    // component or is zero (on a 2D emitter: zero in x and y), or the angle
    // is NaN or outside [0, 180]. Nothing changes on a refusal.
    int SetVelocityCone(double axisX, double axisY, double axisZ, double halfAngleDegrees, double minSpeed,
                        double maxSpeed);
    // Back to the per-axis ranges of SetParticleVelocity (the default) for the
    // particles reset from now on. Always 0.
    int SetVelocityRanges();
    // Spawn shapes: where particles reset from now on start, in place of the
    // spawn box of CreateEmitter (whose centre they use), drawn from the same
    // random stream as the rest of a reset (so a seed replays them). The last
    // shape set holds; copies and moves carry it.
    // Uniform in the ball of `radius` m around the centre (the disc in the
    // x-y plane on a 2D emitter); 0 is the centre itself. 1: radius negative,
    // NaN or infinite; nothing changes then.
    int SetSpawnSphere(double radius);
    // Uniform over the disc of `radius` m around the centre facing the normal
    // (any length); on a 2D emitter, uniform over the segment of half-length
    // `radius` across the normal (nx, ny), nz ignored. Codes in this order:
    // 1: radius negative, or any argument NaN or infinite; 2: a zero normal
    // (zero in x and y on a 2D emitter). Nothing changes on a refusal.
    int SetSpawnDisc(double nx, double ny, double nz, double radius);
    // Back to the spawn box (the default). Always 0.
    int SetSpawnBox();
    // m/s² per axis; as SetParticleVelocity, with the same code 1.
    int SetParticleAcceleration(double x0, double x1, double y0, double y1, double z0, double z1);
    // Life range in seconds. (-1, -1) with rate > 0 means infinite life
    // emitted at rate particles/s. Checked in this order: 1: an end <= 0
    // that is not -1; 2: (-1, -1) with rate <= 0 (NaN too); 3: an end NaN,
    // infinite, negative other than -1 or above kLongestTime, or the rate
    // infinite (or NaN) whatever the ends. A finite range after an infinite
    // life is stored, but particles stay immortal.
    int SetParticleLife(double first, double second, double rate);
    // Pool size used by the next BuildParticles; also resets the count not yet
    // given to a group. 1: count negative.
    int SetParticleNumber(int count);
    // Shape (1 point, 2 textured quads, 3 plain quads) and particle count of
    // group 1, 2 or 3; count 0 takes every particle not yet given to a group.
    // Checked in this order: 1: bad shape; 3: count negative; nothing stored
    // on either; 2: more than the unassigned count (the shape is stored all
    // the same, the one refusal that changes something). Takes effect at
    // BuildParticles. The shapes are kShapePoint, kShapeTexturedQuad and
    // kShapeQuad (Constants.h).
    int SetParticleType1(int shape, int count);
    int SetParticleType2(int shape, int count);
    int SetParticleType3(int shape, int count);
    // GL point size of shape-1 particles, read at every draw. 1: size <= 0
    // or NaN; 2: size infinite.
    int SetParticlePointSize(float size);
    // The client's GL texture name for shape-2 particles, read through the
    // pointer at every draw; not owned, null accepted. Always 0.
    int SetParticleTexture(unsigned int* textureName);
    // seconds > 0 enables a fade of that length at the end of life; otherwise
    // disables fading and keeps the stored time. 1: seconds NaN, infinite or
    // above kLongestTime.
    int SetParticleFadeTime(double seconds);
    // Seconds per colour step under infinite life. 1: seconds <= 0 or NaN;
    // 2: seconds above kLongestTime (+inf too).
    int SetParticleColorChangeTime(double seconds);

    // ---- Colour sequence. A component of exactly -1.0 is random: drawn once
    // when the colour is set (shared true) or per particle at each reset.

    // Appends a colour. 1: a component below 0 while none is -1; 2: a
    // component NaN or infinite; 3: no memory for the colour. Checked in
    // that order.
    int SetNextParticleColor(double red, double green, double blue, bool shared);
    // Replaces colour colorIndex (from 0) in place; particles take it at their
    // next reset. Checked in this order: 1: a component below 0 while none
    // is -1; 2: colorIndex < 0; 3: no such colour; 4: a component NaN or
    // infinite.
    int ChangeParticleColor(int colorIndex, double red, double green, double blue, bool shared);
    // Stores six colour components (-1 random) and a flag that nothing else
    // reads; its one effect is fadeEnabled = fade. 1: a component NaN or
    // infinite.
    int SetParticleColor(double r0, double r1, double g0, double g1, double b0, double b1, bool fade, bool flag);

    // ---- Pool.

    // Creates particleNumber inactive particles behind any existing pool and
    // starts the clocks. Adds fadeTime to the life range when fading is on.
    // 1: finite life range with an end <= 0, or group 1 has no shape;
    // 2: a life range with one end -1 whose second end is the greater;
    // 3: no colour in the sequence or particleNumber < 1; 4: the memory for
    // the new records cannot be had (the emitter is left as it was).
    int BuildParticles();
    // Gives a particle of this emitter's pool fresh random properties (drawn
    // from the current ranges, velocity shape and box), its first colour
    // again, and makes it inactive. A null particle is left alone. With a seed
    // (SetRandomSeed) the values come from the stream of this particle's next
    // reset. Always 0.
    int ResetParticles(Particles* particle);

    // ---- Timing.

    // Stores the current counter value in *stamp and the counter frequency in
    // ticksPerMs. 1: no counter available; nothing written. 2: stamp null;
    // nothing written (checked first).
    int StartCounter(long long* stamp);
    // Milliseconds elapsed since *stamp was started; *stamp is unchanged. A
    // null stamp reads nothing and gives 0.
    double GetCounter(long long* stamp);

    // ---- Running.

    int ActivateEmitter();    // 1: already active. Restarts the emission clock.
    int DeactivateEmitter();  // 1: not active.
    int GetEmitterState();    // 1 active, 0 inactive.
    // Bursts of count particles (0: worked out from the pool and mean life)
    // burstsPerSecond times a second. 1: manual bursts on; 3: burstsPerSecond
    // is not a finite number above 0, count < 0, or the count (given or worked
    // out) is larger than the pool (the records built; before the first
    // BuildParticles, particleNumber once set above 0), which a burst, never
    // partial, could never fill; 2: already on (the count is replaced all the same).
    // Checked in that order.
    int EnableAutoBurst(double burstsPerSecond, int count);
    int DisableAutoBurst();  // 1: not on. Emission resumes once no particle is active.
    // Bursts of count particles, one per manualBurst request. 1: automatic
    // bursts on; 3: count < 0; 2: already on. Checked in that order.
    int EnableManualBurst(int count);
    int DisableManualBurst();  // 1: not on. Emission resumes once no particle is active.
    // Requests one manual burst at the next GenerateParticles or Advance. 1: a request is
    // pending, manual bursts are off, or automatic bursts are on.
    int manualBurst();
    // One frame: emission, the update of all active particles by the seconds
    // since the previous frame (a frame longer than SetMaxTimeStep runs as
    // sub-steps, at most SetMaxSubSteps of them: the time beyond is not
    // simulated and the next frame measures from where the steps ended;
    // Advance below says how the two mix), then DrawParticles. A pool of fewer than 4096
    // particles is updated on the calling thread; a larger one in slices on
    // the library's worker threads and the calling thread, and the call
    // returns when all are done. The update reads the counter once: every
    // particle's colour timer measures against that one "now". Every GL call
    // (force lines included) is made on the calling thread, whose context
    // must be current; the frame's force lines come first, all of them in one
    // GL_LINES primitive, leaving the current colour blue. Does nothing on an
    // emitter never built. 0: done (also on an emitter never built); 1: no
    // memory could be had for the update (a first frame, a pool grown since
    // the last one): nothing was emitted or updated, no timer moved, and the
    // particles were drawn where they were; the next frame that has the
    // memory simulates this one's time too.
    int GenerateParticles();

    // ---- Your own time. An emitter is driven either by GenerateParticles
    // (on the library's clock) or by Advance (on the caller's time) followed by
    // DrawParticles.

    // One frame without drawing: the emission of GenerateParticles (regular
    // emission, automatic and manual bursts, drains, the first-call rule),
    // then the update of every active particle by `seconds` (on the worker
    // threads, as GenerateParticles), its colour steps and ageing. Every timer
    // of the emitter (emission interval, burst interval, colour steps) runs on
    // the emitter's own simulated time, which moves by exactly `seconds` per
    // call: real time between calls, or before the first one, counts for
    // nothing. Makes no GL call at all, so it needs no context; in particular
    // the force lines of points in developer mode are not drawn. A frame
    // longer than SetMaxTimeStep is run as sub-steps.
    // Mixing with GenerateParticles: an emitter may switch at any frame. The
    // first Advance after GenerateParticles (or after BuildParticles) carries
    // on from the latest of the emitter's timers, as if no real time had
    // passed since; the first GenerateParticles after Advance steps by the
    // real time since that Advance call. From the first Advance on, the timer
    // members (emissionTimer, updateTimer, colorTimer) are stamps of the
    // emitter's own time, which is 0 at that call, not of StartCounter; an
    // inactive particle's colorTimer is then 0 until it is emitted.
    // 0: done, also for seconds == 0 (nothing happens at all, as when paused)
    // and on an emitter never built (nothing happens); 1: seconds negative,
    // NaN or infinite, nothing changed; 2: the emitter's simulated time (from
    // its first Advance after GenerateParticles or BuildParticles) would pass
    // what its clock holds, about 4e9 s in all (a timestamp passed as a time
    // step, say), nothing changed; 3: the frame needed more sub-steps than
    // SetMaxSubSteps allows: that many steps of SetMaxTimeStep's length ran
    // and stay run, the rest of `seconds` was not simulated; 4: no memory
    // could be had for the update, nothing changed.
    int Advance(double seconds);
    // Longest frame run in one step. A frame (of GenerateParticles or
    // Advance) longer than this runs as the fewest equal sub-steps no longer
    // than it, each a full frame of emission and update, so that a long frame
    // puts the particles where shorter frames would; the cost grows with the
    // number of sub-steps, and a frame is cut at SetMaxSubSteps of them.
    // GenerateParticles still draws once. 0 (the default) turns sub-steps
    // off. 1: negative, NaN or infinite; 2: above 0 but below
    // kShortestMaxTimeStep (1 microsecond). Nothing changed on a refusal.
    int SetMaxTimeStep(double seconds);
    // Most sub-steps one frame (of GenerateParticles or Advance) runs, so that
    // the frame after a long pause (a debugger, a suspended machine) costs a
    // bounded time: kDefaultMaxSubSteps (100) until set, some 0.3 s of one
    // core's update at 10^5 particles on a current x86-64 machine. Time
    // beyond them is not simulated (see Advance's code 3). Copies carry the
    // limit. 1: count < 1, nothing changed.
    int SetMaxSubSteps(int count);
    // From now on (including the next BuildParticles) every random draw of
    // this emitter, by its build, its resets on any thread and its random
    // colours, comes from the emitter's own stream, which depends only on the
    // seed: the same seed, configuration and sequence of Advance calls give
    // bit-identical particles whatever the number of threads. Setting a seed
    // restarts the stream. Copies carry the seed and the stream's position.
    // The first-call rule (one particle emitted at once) applies to the first
    // frame after the seed is set, not to the first of the process, so a
    // seeded run replays the same whatever ran before it. Always 0.
    int SetRandomSeed(unsigned long long seed);

    // ---- Forces, colliders and kill zones. Every one is off until set, and
    // an emitter that never sets them updates exactly as without them. They
    // act from the next update on, on every active particle, and copies and
    // moves of the emitter carry them. On a 2D emitter nothing of them
    // moves a particle out of its plane: z components of accelerations and
    // normals are taken as 0 (noted per operation), so particles keep their
    // z (0 for an emitter centred at z = 0). Codes: 0 done; 1 an argument NaN or
    // infinite, or negative or out of its range where noted; 2 a zero
    // direction; 3 no room left. Checked in that order; a refusal changes
    // nothing.
    // The forces add to each particle's acceleration after the joined points,
    // in this order: drag, uniform acceleration, vortex, turbulence.

    // Linear drag, acceleration -perSecond·velocity (1/s). 0 turns it off.
    // 1: negative, NaN or infinite.
    int SetDrag(double perSecond);
    // A constant acceleration (m/s²) on every particle: wind, or plain
    // gravity for a small scene. (0, 0, 0) turns it off; z is taken as 0 on
    // a 2D emitter. 1: a component NaN or infinite.
    int SetUniformAcceleration(double x, double y, double z);
    // A whirl about the line through (cx, cy, cz) along (ax, ay, az): a
    // particle closer than `radius` m to the line gets an acceleration of
    // `spin` m/s² around it, by the right-hand rule about the axis (a
    // negative spin turns the other way); farther particles, and those on
    // the line itself, get nothing. spin 0 turns it off. On a 2D emitter the
    // line is parallel to z through (cx, cy) and only the sign of az counts.
    // 1: an argument NaN or infinite, or radius <= 0; 2: a zero axis (az == 0
    // on a 2D emitter).
    int SetVortex(double cx, double cy, double cz, double ax, double ay, double az, double spin, double radius);
    // A smooth, divergence-free noise field fixed in space (the curl of a
    // random vector potential): root-mean-square magnitude about `strength`
    // m/s², features about `scale` m across. The field depends only on the
    // seed of SetRandomSeed (seed 0 for an emitter never seeded), strength
    // and scale, and draws nothing from the random stream. On a 2D emitter it
    // lies in the x-y plane. strength 0 turns it off. 1: strength negative,
    // scale <= 0, or either NaN or infinite.
    int SetTurbulence(double strength, double scale);
    // After the motion step of every update no particle is faster than
    // maxSpeed m/s; a faster one keeps its direction. 0 turns it off.
    // 1: negative, NaN or infinite.
    int SetSpeedLimit(double maxSpeed);

    // Colliders, at most kMaxColliders (16). A particle whose motion step
    // would cross a collider is reflected at the crossing point: the normal
    // part of its velocity reversed and scaled by restitution, the tangential
    // part scaled by (1 - friction), and the rest of the step goes on from
    // there. A particle too slow to leave the surface within the step rests
    // on it: it keeps on the surface, its normal velocity 0, and slides
    // under the tangential part of its acceleration scaled by (1 - friction)
    // (so friction 1 holds it still, and since it touches every step its
    // tangential speed is scaled by (1 - friction) at every update). No
    // particle ends an update on the wrong side of a collider, whatever the
    // time step. restitution and friction are in [0, 1].
    // The plane of points x with n̂·x = offset (m), n̂ the unit normal along
    // (nx, ny, nz); particles live where n̂·x >= offset. nz is taken as 0 on a
    // 2D emitter. 1: an argument NaN or infinite, or restitution or friction
    // outside [0, 1]; 2: a zero normal; 3: 16 colliders already.
    int AddPlaneCollider(double nx, double ny, double nz, double offset, double restitution, double friction);
    // A solid ball particles outside it bounce off (on a 2D emitter the disc
    // of that radius about (cx, cy) in the particles' plane; cz ignored). 1: an argument NaN or infinite, radius <= 0,
    // or restitution or friction outside [0, 1]; 3: 16 colliders already.
    int AddSphereCollider(double cx, double cy, double cz, double radius, double restitution, double friction);
    // Removes every collider. Always 0.
    int ClearColliders();

    // Kill zones, at most kMaxKillZones (16). An active particle inside a zone
    // at the end of its update is reset as if its life had run out (inactive,
    // fresh properties, emitted again later). An axis-aligned box, ends of
    // each axis in either order, boundary included (on a 2D emitter its z
    // extent is ignored). 1: an argument NaN or infinite; 3: 16 zones already.
    int AddKillBox(double x0, double x1, double y0, double y1, double z0, double z1);
    // A ball, boundary included (on a 2D emitter the disc about (cx, cy) in
    // the particles' plane; cz ignored). 1: an
    // argument NaN or infinite, or radius <= 0; 3: 16 zones already.
    int AddKillSphere(double cx, double cy, double cz, double radius);
    // Removes every kill zone. Always 0.
    int ClearKillZones();

    // Reset events. While set, callback(before, user) is called once for every
    // particle the update resets (life run out, or a kill zone), with a copy
    // of its record as it was just before the reset (its pointer members point
    // into this emitter's pool and are not to be followed after the call).
    // The calls come on the thread that called GenerateParticles or Advance,
    // after the update pass (after each sub-step's pass), never from a
    // worker, in pool order; for particleThread, on its calling thread after
    // its particles are updated (if memory to hold their records runs out,
    // those held so far come at once, still in pool order, before the rest of
    // its particles are updated: none is lost). The callback may configure
    // and drive other emitters (a dying rocket starting a burst where it
    // died); it must not rebuild, run (GenerateParticles, Advance,
    // particleThread), assign to, move from or destroy the emitter it is
    // called for.
    // nullptr turns the events off; user is passed through, never owned.
    // Always 0.
    using ResetCallback = void (*)(const Particles& before, void* user);
    int SetResetCallback(ResetCallback callback, void* user);

    // ---- Drawing (the GL context must be current on the calling thread).

    // Draws every particle of the pool (only the active ones after
    // SetDrawInactive(false)) with the emitter's draw mode; restores the
    // enables of GL_BLEND, GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_TEXTURE_2D, the
    // point size and the texture attributes. Leaves the blend function (when
    // blending was off), the current colour and texture coordinate changed.
    // Always draws the particles as they are at the call, also after the
    // client changed them by hand. Always 0.
    //
    // kDrawImmediate: one particle after another in pool order, each with its
    // own immediate-mode calls (glBegin/glEnd per point or strip).
    // kDrawBatched: the same particles and look, drawn from client-side vertex
    // arrays (OpenGL 1.1) group by group: all points, all textured quads, all
    // plain quads, then the developer lines, each group in pool order, so
    // where particles of different shapes overlap the blending order differs
    // from the immediate mode. Quads are drawn as GL_QUADS with the corners of
    // the immediate mode's strips. It also restores every client-array enable
    // and pointer (glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT)), and leaves
    // the current colour at the last drawn particle's colour (green in the
    // developer mode), as the immediate mode does. Preconditions of its own:
    // no buffer object bound to GL_ARRAY_BUFFER (the arrays are client memory)
    // and no client array enabled beyond the vertex, colour, texture
    // coordinate, normal, colour index and edge flag arrays (those it
    // disables while it draws). Its vertex arrays belong to the emitter: they
    // grow to the pool once and are reused, so a frame allocates nothing.
    // Inside GenerateParticles the update's threads write the arrays, each
    // slice of the pool into its own part, right after updating it, and the
    // draw is only GL calls (a glDrawArrays per group and slice); a
    // DrawParticles called by the client writes them on the calling thread.
    int DrawParticles();
    // Draw mode of DrawParticles and GenerateParticles: kDrawImmediate (the
    // default) or kDrawBatched; takes effect at the next draw. 1: any other
    // value, nothing changed.
    int SetDrawMode(int mode);
    // Whether particles that are not active (never emitted, or dead and
    // waiting for emission) are drawn; true by default. With false neither
    // mode draws them, and the immediate mode makes no GL call at all for
    // them. Always 0.
    int SetDrawInactive(bool draw);
    // How both draw modes blend: kBlendAlpha (the default) as described for
    // DrawParticles, or kBlendAdditive, source times alpha added to what is
    // there (glBlendFunc(GL_SRC_ALPHA, GL_ONE)), for fire, sparks and glows;
    // blending is then on for the draw whatever the caller had, and the
    // caller's enable and blend function are put back after it. Takes effect
    // at the next draw. 1: any other value, nothing changed.
    int SetBlendMode(int mode);
    // In the batched mode, draws each shape group back to front: farthest
    // first by eye-space depth, taken at each draw from the current modelview
    // matrix (GL_MODELVIEW_MATRIX), particles at equal depth in pool order, so
    // translucent particles of a group blend in the right order. The groups
    // still follow one another (points, textured quads, plain quads), and the
    // draw writes its vertices on the calling thread (not in the update's
    // slices). The immediate mode draws in pool order either way. Off by
    // default. Always 0.
    int SetDrawSorted(bool sorted);
    // Copies the active particles of shape group `shape` (1 round points,
    // 2 textured quads, 3 plain quads) into out[0 .. capacity - 1] as they are
    // at the call, for a renderer of the client's own: in pool order, or with
    // `eye` (a point x, y, z in metres, in the particles' frame) farthest from
    // it first, particles at equal distance in pool order. *count gets the
    // number of such particles however many are written; a null out with
    // capacity 0 asks for the count alone. Reads the pool only and makes no GL
    // call. A pool of 4096 particles or more is read in slices on the
    // library's worker threads and the calling thread, as GenerateParticles
    // updates it, and a sorted copy of 32768 particles or more is sorted and
    // written there too; the call returns when all are done. A sorted copy, and
    // a copy in pool order read in slices, keep their scratch with the
    // emitter (grown to the most particles copied, released with it, not
    // copied), so steady copies allocate nothing; a copy in pool order that
    // cannot have it reads the pool on the calling thread alone.
    // 0: all copied, or the count alone given;
    // 1: out null with capacity > 0, count null, capacity negative, or an eye
    // coordinate NaN or infinite; 2: shape not 1-3; 3: capacity too small: the
    // first `capacity` of that order are written and *count is the whole
    // number; 4: no memory for the sorted order. Nothing is written on 1, 2, 4.
    int CopyParticles(int shape, ParticleInstance* out, int capacity, int* count, const double* eye = nullptr);
    // Draws the spawn box as a white wireframe and leaves the polygon mode at
    // GL_FILL. 1: show is false, nothing drawn.
    int DrawEmitter(bool show);

    // ---- Path line preview.

    // Appends the path of an average particle under the joined gravity points,
    // one sample per 0.0002 s of particleLife[0]. The path holds at most
    // kMaxPathSamples samples (100 s of life, about 64 MB) however many
    // builds append to it. Its start velocity is the mean of the per-axis
    // ranges, also while a velocity shape is set. 0: done; 1: the life needs
    // more samples than the path has room for: the first samples that fit
    // were appended; 2: memory ran out: nothing appended, the path left as it
    // was.
    int BuildPathLine();
    // Draws the path as white segments. 1: show is false; 2: no path built.
    int DrawPathLine(bool show);
    // Releases every sample of the path; DrawPathLine then returns 2 until the
    // next BuildPathLine, which starts a new path from scratch. Always 0.
    int ClearPathLine();

    // ---- State. Members are public, and their order is part of the binary
    // layout that clients may rely on: it does not change within a major
    // version. The initial values are those of a new emitter (is2D from the mode).
    int particleNumber = 0;
    double particleMass[2] = {};
    double particleCharge[2] = {};
    double particleRadius[2] = {};
    double particleVelocity[3][2] = {};
    double particleLife[2] = {};
    double particleColor[3][2] = {};
    double particleAlpha = 1.0;
    int colorCount = 0;
    ColorNode* colorIter = nullptr;
    ColorNode* colorHead = nullptr;
    ColorNode* colorNew = nullptr;
    unsigned int* particleTexture = nullptr;
    double particleAcceleration[3][2] = {};
    bool fadeEnabled = false;
    double fadeTime = 2.0;
    bool colorFlag = false;
    bool colorRandom[3][2] = {};
    int particleType[3] = {};
    int particleTypeCount[3] = {};
    float pointSize = 1.0f;
    double colorChangeTime = 0;
    double emitterPosition[3] = {};
    double emitterSize[3] = {};
    bool emitterActive = false;
    bool devModeVelAccel = false;
    bool is2D = false;
    bool infiniteLife = false;
    double emissionRate = 0;
    double particlesPerSecond = 0;
    double emissionInterval = 0;
    long long emissionTimer = 0;
    // Counter ticks per millisecond. Written by StartCounter and by the
    // frame's update on the calling thread only; atomic because
    // particleThread, which may run on several threads at once, refreshes it.
    std::atomic<double> ticksPerMs{0.0};
    long long updateTimer = 0;
    bool autoBurst = false;
    int autoBurstCount = 0;
    double autoBurstInterval = 0;
    bool manualBurstMode = false;
    int manualBurstCount = 0;
    bool burstRequested = false;
    bool burstDrain = false;
    int unassignedCount = 0;
    Particles* particleHead = nullptr;
    Particles* particleIter = nullptr;
    Particles* particleNew = nullptr;
    PathNode* pathHead = nullptr;
    PathNode* pathIter = nullptr;
    PathNode* pathNew = nullptr;
    PathNode* pathTail = nullptr;
    ForceLink* gravityHead = nullptr;
    ForceLink* gravityIter = nullptr;
    ForceLink* gravityNew = nullptr;
    ForceLink* chargeHead = nullptr;
    ForceLink* chargeIter = nullptr;
    ForceLink* chargeNew = nullptr;

private:
    // DrawParticles; with passWrote, the update pass just wrote the batched
    // draw's vertices and the draw issues only the GL calls.
    void drawFrame(bool passWrote);

    friend struct detail::EmitterClock;
    friend struct detail::PassSettings;
    friend struct detail::SeededDraws;
    friend struct detail::EffectAccess;

    // Whether this frame takes the first-call rule: the first frame of the
    // process, or on a seeded emitter the first since the seed was set.
    bool takeFirstFrameRule();
    // One frame of emission and update on simulated time, `seconds` long.
    void simulatedFrame(double seconds);
    // With writeVertices in the batched mode, the pass's tasks also write the
    // vertices of the draw that follows; returns whether they did (then
    // drawFrame(true) draws them).
    bool runUpdatePass(double seconds, bool writeVertices);
    // Makes the update's runtime and the room its next pass needs, before a
    // frame changes anything; false when the memory cannot be had.
    bool readyForUpdate();
    // The copy and the move (Emitter.cpp says which member each one handles).
    void copyFrom(const Emitter& other);
    void takeFrom(Emitter& other) noexcept;
    void copyValues(const Emitter& other);
    void copyLists(const Emitter& other);
    void copyResetCounts(const Emitter& other);
    void takeOwned(Emitter& other) noexcept;
    void releaseAll() noexcept;
    void forgetLists() noexcept;

    // The blocks holding the particle records and their colour copies.
    detail::PoolStorage* poolStorage_ = nullptr;
    // The update's slices and force line recorders, made on first update; never copied.
    detail::UpdateRuntime* runtime_ = nullptr;
    // Kept after every other member so that the public members keep their
    // offsets; copied and moved with the emitter.
    detail::VelocityShape velocityShape_;
    // Vertex arrays of the batched draw, made at its first draw; never copied.
    detail::BatchedDraw* batch_ = nullptr;
    // Scratch of CopyParticles' farthest-first order, made at its first
    // sorted copy; never copied.
    detail::CopyScratch* copyScratch_ = nullptr;
    int drawMode_ = kDrawImmediate;
    bool drawInactive_ = true;
    int blendMode_ = kBlendAlpha;
    bool drawSorted_ = false;

    // The emitter's time base. On real time its clock is the counter plus
    // realOffset_ (0 unless Advance ran); on simulated time it is
    // simulatedOrigin_ plus simulatedSeconds_ (in counter ticks).
    bool simulatedTime_ = false;
    long long simulatedOrigin_ = 0;
    double simulatedSeconds_ = 0.0;
    long long realOffset_ = 0;
    long long realAtLastAdvance_ = 0;
    double maxTimeStep_ = 0.0;
    int maxSubSteps_ = kDefaultMaxSubSteps;

    // The seeded random stream: draws outside particle resets take stream
    // numbers seedStreams_, seedStreams_ + 1, ...
    bool seeded_ = false;
    unsigned long long seed_ = 0;
    unsigned long long seedStreams_ = 0;
    // A seeded emitter's own first-call rule has been applied since the seed was set.
    bool seededFirstFrameDone_ = false;
    // Forces, colliders, kill zones, spawn shape and reset events; copied
    // and moved with the emitter.
    detail::EmitterEffects effects_;
    ResetCallback resetCallback_ = nullptr;
    void* resetUser_ = nullptr;
    // New members go here, last: the copy in Emitter.cpp checks
    // sizeof(Emitter), which a small member put in padding would not change.
};

// Body of update worker index (0..7): updates the active particles of emitter
// whose threadIndex equals index, by timeStep seconds, against one counter
// reading of its own, and draws their force lines at once (the GL context
// must then be current on the calling thread). Throws nothing; see
// SetResetCallback for when its reset events come.
VANTRIX_API void particleThread(int index, double timeStep, Emitter* emitter);

}  // namespace Vantrix

#endif
