// The setters of forces, colliders, kill zones, reset events and spawn
// shapes: every refusal changes nothing a run can see, every acceptance
// does; copies carry the settings; a 2D emitter keeps z at 0.
#include <vantrix/Emitter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "ParticleRecords.h"
#include "NonFinite.h"

using Vantrix::Emitter;

namespace {

// A seeded scene whose particles die and are reset during the run, so that
// every setting (spawn shapes included) shows in the records.
void buildScene(Emitter& e) {
    // Each emitter gets the same seed, which makes two runs comparable frame by frame. A failed
    // ASSERT leaves only this function; the calling test carries on.
    ASSERT_EQ(e.SetRandomSeed(77), 0);
    e.CreateEmitter(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    e.SetParticleVelocity(-3.0, 3.0, 2.0, 6.0, -3.0, 3.0);
    e.SetNextParticleColor(1.0, 1.0, 1.0, false);
    // Both ends are well below the 1.5 that the 90 steps of 1/60 in runScene add up to, so
    // particles are reset within the run.
    e.SetParticleLife(0.6, 0.2, 0.0);
    e.SetParticleNumber(200);
    // Count 0 gives the group all the unassigned particles, here 200. It must follow
    // SetParticleNumber: before it, there would be nothing to take.
    e.SetParticleType1(1, 0);
    ASSERT_EQ(e.BuildParticles(), 0);
    ASSERT_EQ(e.ActivateEmitter(), 0);
}

// The fingerprints of the records after every frame: a particle that
// touched a collider may be dead by the end.
std::vector<std::uint64_t> runScene(Emitter& e) {
    std::vector<std::uint64_t> frames;
    for (int i = 0; i < 90; ++i) {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function returns one.
        EXPECT_EQ(e.Advance(1.0 / 60.0), 0);
        // One number per frame stands for all record bytes of that frame, so comparing two runs is
        // comparing two vectors of 90 entries.
        frames.push_back(VantrixTest::fingerprint(VantrixTest::particleRecordBytes(e)));
    }
    return frames;
}

// One of every setting, so that a refused call has something to leave alone.
void setEverything(Emitter& e) {
    // Leaves two colliders and two kill zones, the number from which fillColliders and
    // fillKillZones go on counting. Adding another here would make those helpers overrun the limit
    // of 16.
    ASSERT_EQ(e.SetDrag(0.3), 0);
    ASSERT_EQ(e.SetUniformAcceleration(0.5, -9.8, 0.25), 0);
    ASSERT_EQ(e.SetVortex(0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 4.0, 3.0), 0);
    ASSERT_EQ(e.SetTurbulence(2.0, 1.5), 0);
    ASSERT_EQ(e.SetSpeedLimit(4.0), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.0, 1.0, 0.0, -0.3, 0.6, 0.1), 0);
    ASSERT_EQ(e.AddSphereCollider(0.5, 2.5, 0.0, 0.4, 0.9, 0.0), 0);
    ASSERT_EQ(e.AddKillBox(1.5, 3.0, -5.0, 5.0, -5.0, 5.0), 0);
    ASSERT_EQ(e.AddKillSphere(-2.0, 0.0, 0.0, 0.5), 0);
    ASSERT_EQ(e.SetSpawnSphere(0.3), 0);
}

// Adds 14 planes to the two from setEverything, which makes the 16 that are accepted. The next
// collider of either kind gets code 3.
void fillColliders(Emitter& e) {
    for (int i = 2; i < 16; ++i) ASSERT_EQ(e.AddPlaneCollider(0.0, 1.0, 0.0, -10.0 - i, 0.5, 0.0), 0);
}
// The same count for kill zones. The spheres sit at x from 102 to 115 with radius 1, far from the
// box around the origin where the scene spawns, so they fill the places without killing anything
// nearby.
void fillKillZones(Emitter& e) {
    for (int i = 2; i < 16; ++i) ASSERT_EQ(e.AddKillSphere(100.0 + i, 0.0, 0.0, 1.0), 0);
}
// For rows that need nothing beyond setEverything. An empty std::function would throw when called.
void noSetup(Emitter&) {}

struct SetterCase {
    const char* name;
    int mode;  // 2: 2D emitter
    // Runs on both emitters of the comparison, so what it changes cannot itself make the runs
    // differ.
    std::function<void(Emitter&)> setup;
    // Runs on one emitter only and returns the status code.
    std::function<int(Emitter&)> call;
    int code;
};

// An accepted row must ask for something other than setEverything did, such as turbulence scale
// 0.7 after 1.5; repeating a value would leave the run the same and fail the test. The codes have
// an order: bad numbers (1) come before a zero direction and before a full list (3), as in the
// rows marked "1 first". On a 2D emitter a direction along z alone counts as zero and gives 2. A
// kill box with its ends reversed is accepted.
const SetterCase kCases[] = {
    {"drag negative", 1, noSetup, [](Emitter& e) { return e.SetDrag(-0.1); }, 1},
    {"drag NaN", 1, noSetup, [](Emitter& e) { return e.SetDrag(kNaN); }, 1},
    {"drag infinite", 1, noSetup, [](Emitter& e) { return e.SetDrag(kInf); }, 1},
    {"drag off", 1, noSetup, [](Emitter& e) { return e.SetDrag(0.0); }, 0},
    {"uniform NaN", 1, noSetup, [](Emitter& e) { return e.SetUniformAcceleration(0.0, kNaN, 0.0); }, 1},
    {"uniform infinite", 1, noSetup, [](Emitter& e) { return e.SetUniformAcceleration(0.0, 0.0, -kInf); }, 1},
    {"uniform off", 1, noSetup, [](Emitter& e) { return e.SetUniformAcceleration(0.0, 0.0, 0.0); }, 0},
    {"vortex radius 0", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 0, 1, 0, 1.0, 0.0); }, 1},
    {"vortex radius negative", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 0, 1, 0, 1.0, -2.0); }, 1},
    {"vortex centre NaN", 1, noSetup, [](Emitter& e) { return e.SetVortex(kNaN, 0, 0, 0, 1, 0, 1.0, 1.0); }, 1},
    {"vortex spin infinite", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 0, 1, 0, kInf, 1.0); }, 1},
    {"vortex axis infinite", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 0, kInf, 0, 1.0, 1.0); }, 1},
    {"vortex zero axis", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 0, 0, 0, 1.0, 1.0); }, 2},
    {"vortex 2D with az 0", 2, noSetup, [](Emitter& e) { return e.SetVortex(0, 0, 0, 1, 1, 0, 1.0, 1.0); }, 2},
    {"vortex other way", 1, noSetup, [](Emitter& e) { return e.SetVortex(0, 1, 0, 0, 0, 1, -4.0, 3.0); }, 0},
    {"turbulence strength negative", 1, noSetup, [](Emitter& e) { return e.SetTurbulence(-1.0, 1.0); }, 1},
    {"turbulence scale 0", 1, noSetup, [](Emitter& e) { return e.SetTurbulence(1.0, 0.0); }, 1},
    {"turbulence scale NaN", 1, noSetup, [](Emitter& e) { return e.SetTurbulence(1.0, kNaN); }, 1},
    {"turbulence strength infinite", 1, noSetup, [](Emitter& e) { return e.SetTurbulence(kInf, 1.0); }, 1},
    {"turbulence other scale", 1, noSetup, [](Emitter& e) { return e.SetTurbulence(2.0, 0.7); }, 0},
    {"speed limit negative", 1, noSetup, [](Emitter& e) { return e.SetSpeedLimit(-1.0); }, 1},
    {"speed limit NaN", 1, noSetup, [](Emitter& e) { return e.SetSpeedLimit(kNaN); }, 1},
    {"speed limit off", 1, noSetup, [](Emitter& e) { return e.SetSpeedLimit(0.0); }, 0},
    {"plane restitution above 1", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(0, 1, 0, 0, 1.1, 0); }, 1},
    {"plane friction negative", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(0, 1, 0, 0, 0.5, -0.1); }, 1},
    {"plane offset NaN", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(0, 1, 0, kNaN, 0.5, 0); }, 1},
    {"plane normal infinite", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(kInf, 1, 0, 0, 0.5, 0); }, 1},
    {"plane zero normal", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(0, 0, 0, 0, 0.5, 0); }, 2},
    {"plane 2D normal along z only", 2, noSetup, [](Emitter& e) { return e.AddPlaneCollider(0, 0, 1, 0, 0.5, 0); }, 2},
    {"plane zero normal and bad restitution: 1 first", 1, noSetup,
     [](Emitter& e) { return e.AddPlaneCollider(0, 0, 0, 0, 2.0, 0); }, 1},
    {"plane 17th", 1, fillColliders, [](Emitter& e) { return e.AddPlaneCollider(0, 1, 0, 0.5, 0.5, 0); }, 3},
    {"plane accepted", 1, noSetup, [](Emitter& e) { return e.AddPlaneCollider(1, 0, 0, -0.4, 0.5, 0); }, 0},
    {"sphere radius 0", 1, noSetup, [](Emitter& e) { return e.AddSphereCollider(0, 0, 0, 0.0, 0.5, 0); }, 1},
    {"sphere friction above 1", 1, noSetup, [](Emitter& e) { return e.AddSphereCollider(0, 0, 0, 1, 0.5, 1.5); }, 1},
    {"sphere centre NaN", 1, noSetup, [](Emitter& e) { return e.AddSphereCollider(0, kNaN, 0, 1, 0.5, 0); }, 1},
    {"sphere 17th", 1, fillColliders, [](Emitter& e) { return e.AddSphereCollider(0, 3, 0, 1, 0.5, 0); }, 3},
    {"sphere 17th with bad radius: 1 first", 1, fillColliders,
     [](Emitter& e) { return e.AddSphereCollider(0, 3, 0, -1, 0.5, 0); }, 1},
    {"clear colliders", 1, noSetup, [](Emitter& e) { return e.ClearColliders(); }, 0},
    {"kill box NaN", 1, noSetup, [](Emitter& e) { return e.AddKillBox(0, 1, kNaN, 1, 0, 1); }, 1},
    {"kill box infinite", 1, noSetup, [](Emitter& e) { return e.AddKillBox(0, 1, 0, 1, 0, kInf); }, 1},
    {"kill box 17th", 1, fillKillZones, [](Emitter& e) { return e.AddKillBox(-1, 1, -1, 1, -1, 1); }, 3},
    {"kill box ends reversed", 1, noSetup, [](Emitter& e) { return e.AddKillBox(1, -1, 1.5, 0.5, 1, -1); }, 0},
    {"kill sphere radius negative", 1, noSetup, [](Emitter& e) { return e.AddKillSphere(0, 0, 0, -1.0); }, 1},
    {"kill sphere radius 0", 1, noSetup, [](Emitter& e) { return e.AddKillSphere(0, 0, 0, 0.0); }, 1},
    {"kill sphere centre infinite", 1, noSetup, [](Emitter& e) { return e.AddKillSphere(-kInf, 0, 0, 1.0); }, 1},
    {"kill sphere 17th", 1, fillKillZones, [](Emitter& e) { return e.AddKillSphere(0, 1, 0, 0.5); }, 3},
    {"clear kill zones", 1, noSetup, [](Emitter& e) { return e.ClearKillZones(); }, 0},
    {"spawn sphere negative", 1, noSetup, [](Emitter& e) { return e.SetSpawnSphere(-0.1); }, 1},
    {"spawn sphere NaN", 1, noSetup, [](Emitter& e) { return e.SetSpawnSphere(kNaN); }, 1},
    {"spawn sphere other radius", 1, noSetup, [](Emitter& e) { return e.SetSpawnSphere(0.8); }, 0},
    {"spawn disc radius negative", 1, noSetup, [](Emitter& e) { return e.SetSpawnDisc(0, 1, 0, -1.0); }, 1},
    {"spawn disc normal NaN", 1, noSetup, [](Emitter& e) { return e.SetSpawnDisc(kNaN, 1, 0, 1.0); }, 1},
    {"spawn disc zero normal", 1, noSetup, [](Emitter& e) { return e.SetSpawnDisc(0, 0, 0, 1.0); }, 2},
    {"spawn disc 2D normal along z only", 2, noSetup, [](Emitter& e) { return e.SetSpawnDisc(0, 0, 1, 1.0); }, 2},
    {"spawn disc", 1, noSetup, [](Emitter& e) { return e.SetSpawnDisc(0, 1, 0, 0.5); }, 0},
    {"spawn box", 1, noSetup, [](Emitter& e) { return e.SetSpawnBox(); }, 0},
};

// Two emitters set up alike, one given the call: a refused call leaves its
// run bit-identical to the other's, an accepted one changes it.
TEST(EffectSettings, RefusalsChangeNothingAndAcceptedSettingsTakeEffect) {
    // The process's first frame emits at once: spend it on neither emitter.
    Emitter first;
    buildScene(first);
    runScene(first);
    for (const SetterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Emitter called(c.mode);
        Emitter untouched(c.mode);
        // Both emitters get exactly the same preparation, so the single call below is the only
        // difference between them.
        for (Emitter* e : {&called, &untouched}) {
            setEverything(*e);
            c.setup(*e);
        }
        // Made after setEverything, so that a refused call has stored values it could damage, and
        // before the pool is built, so that an accepted one is in place when the run starts.
        EXPECT_EQ(c.call(called), c.code);
        buildScene(called);
        buildScene(untouched);
        // The runs follow one another in this process, so they can only be equal if each emitter
        // draws from its own seeded state. A difference in one frame is enough to make them
        // unequal.
        const bool same = runScene(called) == runScene(untouched);
        if (c.code == 0) {
            EXPECT_FALSE(same) << "accepted, but the run is the same";
        } else {
            EXPECT_TRUE(same) << "refused, but the run changed";
        }
    }
}

// Checks the return codes only: no frame is advanced, so the callback is not exercised here. The
// second call pairs a null callback with a non-null user pointer.
TEST(EffectSettings, TheResetCallbackIsAlwaysAccepted) {
    Emitter e;
    EXPECT_EQ(e.SetResetCallback([](const Emitter::Particles&, void*) {}, nullptr), 0);
    EXPECT_EQ(e.SetResetCallback(nullptr, &e), 0);
}

// Copy construction, copy assignment and move carry every setting: the
// copies run as the original does.
TEST(EffectSettings, CopiesAndMovesCarryEverySetting) {
    // This run takes the first frame of the process here as well, so the test also holds when it
    // is run on its own.
    Emitter first;
    buildScene(first);
    runScene(first);
    Emitter original;
    setEverything(original);
    // Takes the colliders up to 16, so the copies have to carry a full list and not just its first
    // entries.
    fillColliders(original);
    Emitter copied(original);
    Emitter assigned;
    // Assigned to an emitter that already exists, so that copy assignment runs; an initialisation
    // would be copy construction again.
    assigned = original;
    // The move takes from a copy, because original still has to run as the reference.
    Emitter source(original);
    Emitter moved(std::move(source));
    Emitter plain;
    // The pools are built only after copying and moving. What was carried is therefore settings
    // alone, and a run that differs points to a lost setting, not to a lost record.
    buildScene(original);
    buildScene(copied);
    buildScene(assigned);
    buildScene(moved);
    buildScene(plain);
    const std::vector<std::uint64_t> expected = runScene(original);
    EXPECT_EQ(runScene(copied), expected);
    EXPECT_EQ(runScene(assigned), expected);
    EXPECT_EQ(runScene(moved), expected);
    // Guards the three checks above: if the settings had no visible effect, equal runs would prove
    // nothing.
    EXPECT_NE(runScene(plain), expected);
}

// Every z argument that would take a particle out of the plane is taken as
// 0 on a 2D emitter.
TEST(EffectSettings, ATwoDimensionalEmitterKeepsEveryParticleAtZZero) {
    // The calls pass a z of 5 for the acceleration, 3 for the vortex centre, 4 for the sphere
    // centre, and 1 for the axis and both normals. All must be accepted, because each direction
    // keeps a part in the plane; one along z alone is refused with 2.
    Emitter e(2);
    ASSERT_EQ(e.SetUniformAcceleration(0.0, -9.8, 5.0), 0);
    ASSERT_EQ(e.SetVortex(0.0, 1.0, 3.0, 1.0, 1.0, 1.0, 6.0, 4.0), 0);
    ASSERT_EQ(e.SetTurbulence(5.0, 1.0), 0);
    ASSERT_EQ(e.SetDrag(0.2), 0);
    ASSERT_EQ(e.AddPlaneCollider(0.0, 1.0, 1.0, -1.0, 0.7, 0.2), 0);
    ASSERT_EQ(e.AddSphereCollider(0.5, 2.0, 4.0, 0.5, 0.9, 0.0), 0);
    ASSERT_EQ(e.SetSpawnDisc(1.0, 1.0, 1.0, 0.5), 0);
    // Adds two more sources of depth: a z velocity range of -3 to 3 and a spawn box of depth 1.
    buildScene(e);
    for (int i = 0; i < 90; ++i) {
        ASSERT_EQ(e.Advance(1.0 / 60.0), 0);
        // Walks the list after every frame and not just at the end, since a particle that left the
        // plane could have been reset by then. The ASSERTs stop at the first one found.
        for (const Emitter::Particles* p = e.particleHead; p; p = p->next) {
            ASSERT_EQ(p->position[2], 0.0);
            ASSERT_EQ(p->velocity[2], 0.0);
        }
    }
}

}  // namespace
