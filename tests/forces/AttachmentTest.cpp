/*
 * Checks how gravity and charge points are attached to an emitter through its two linked lists,
 * and what the attached points then do to particles. Join and Unjoin are tested first on the lists
 * themselves: order, return codes, and the cursor and newest-link members beside each head. Their
 * effect is then read from particle accelerations, path samples and the glVertex3f calls that the
 * fake GL records, two for each force line. Updates run either directly through particleThread
 * with a zero time step or as whole frames through GenerateParticles. Recorded calls accumulate,
 * so tests reset the fake just before the update they count.
 */
#include <vantrix/Attachment.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "FakeGL.h"
#include "ForceTestSupport.h"
#include "simulation/UpdateRuntime.h"

using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::ForceLink;
using Vantrix::GravityPoint;
using namespace forcetest;

namespace {

// Lists the addresses in link order and keeps repeats, so one comparison covers order, count and
// identity.
std::vector<void*> pointsOf(const ForceLink* head) {
    std::vector<void*> points;
    for (const ForceLink* link = head; link; link = link->next) points.push_back(link->point);
    return points;
}

// Returns null for an empty list, which is also what the cursor of an empty list is compared with.
const ForceLink* lastLink(const ForceLink* head) {
    while (head && head->next) head = head->next;
    return head;
}

// One call of Join or Unjoin and the code it should return.
struct CallRow {
    const char* name;
    // Null in any of the three pointers means that the argument is left out of the call.
    Emitter* emitter;
    GravityPoint* gravity;
    ChargePoint* charge;
    int code;
};

// Each list is the one link given (or empty for null), with its cursor and
// newest-link members on it.
void expectListsHeldOnly(const Emitter& emitter, const ForceLink* gravity, const ForceLink* charge) {
    EXPECT_EQ(emitter.gravityHead, gravity);
    EXPECT_EQ(emitter.gravityIter, gravity);
    EXPECT_EQ(emitter.gravityNew, gravity);
    EXPECT_EQ(emitter.chargeHead, charge);
    EXPECT_EQ(emitter.chargeIter, charge);
    EXPECT_EQ(emitter.chargeNew, charge);
    for (const ForceLink* link : {gravity, charge}) {
        if (link) {
            // Together with the head check this shows that the list is exactly one link long.
            EXPECT_EQ(link->next, nullptr);
        }
    }
}

class AttachmentTest : public ::testing::Test {
protected:
    // Clears the calls recorded by an earlier test, so that counts start from zero.
    void SetUp() override { fakegl::reset(); }

    // A one-particle pool whose particle is active at the origin, to be
    // updated directly on this thread with a zero time step.
    static Emitter::Particles* buildOneParticle(Emitter& emitter) {
        emitter.SetParticleNumber(1);
        emitter.SetParticleType1(1, 0);
        // With mass and charge fixed at 1, the acceleration equals the force in number, and
        // expected values need only the point's own strength and distance.
        emitter.SetParticleMass(1.0, 1.0);
        emitter.SetParticleCharge(1.0, 1.0);
        emitter.SetParticleLife(2.0, 2.0, 0.0);
        emitter.SetNextParticleColor(1.0, 1.0, 1.0, false);
        // An ASSERT macro needs a function returning void, so this one uses EXPECT and hands back
        // null when there is no particle. Callers must check for that.
        EXPECT_EQ(emitter.BuildParticles(), 0);
        Emitter::Particles* particle = emitter.particleHead;
        if (!particle) return nullptr;
        // Set by hand, so that the update works on the particle without waiting for it to be
        // emitted.
        particle->active = true;
        for (int k = 0; k < 3; ++k) particle->position[k] = 0.0;
        return particle;
    }
};

TEST_F(AttachmentTest, JoinRefusesWithoutChangingTheLists) {
    Emitter emitter;
    GravityPoint gravity;
    ChargePoint charge;
    // The emitter is judged first: without one the code is 1 whatever the points are. With an
    // emitter, no point gives 2 and two points give 3, since one call joins a single point.
    const CallRow rows[] = {
        {"no emitter, no point", nullptr, nullptr, nullptr, 1},
        {"no emitter, gravity", nullptr, &gravity, nullptr, 1},
        {"no emitter, charge", nullptr, nullptr, &charge, 1},
        {"no emitter, both", nullptr, &gravity, &charge, 1},
        {"no point", &emitter, nullptr, nullptr, 2},
        {"both points", &emitter, &gravity, &charge, 3},
    };
    for (const CallRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Vantrix::Join(row.emitter, row.gravity, row.charge), row.code);
        // The rows share one emitter, so this also shows that no earlier refusal left a link
        // behind.
        expectListsHeldOnly(emitter, nullptr, nullptr);
    }
}

TEST_F(AttachmentTest, JoinAppendsEachPointToTheListOfItsKindInJoiningOrder) {
    Emitter emitter;
    GravityPoint g1, g2;
    ChargePoint c1;
    EXPECT_EQ(Vantrix::Join(&emitter, &g1, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&emitter, nullptr, &c1), 0);
    // Joined after the charge point, to show that the two kinds do not disturb each other's order.
    EXPECT_EQ(Vantrix::Join(&emitter, &g2, nullptr), 0);

    EXPECT_EQ(pointsOf(emitter.gravityHead), (std::vector<void*>{&g1, &g2}));
    EXPECT_EQ(pointsOf(emitter.chargeHead), (std::vector<void*>{&c1}));
    EXPECT_EQ(emitter.gravityHead->gravityPoint(), &g1);
    EXPECT_EQ(emitter.chargeHead->chargePoint(), &c1);
    // Cursor and newest record are left on the link just made.
    EXPECT_EQ(emitter.gravityIter, lastLink(emitter.gravityHead));
    EXPECT_EQ(emitter.gravityNew, lastLink(emitter.gravityHead));
    EXPECT_EQ(emitter.chargeIter, emitter.chargeHead);
    EXPECT_EQ(emitter.chargeNew, emitter.chargeHead);
}

// With every point's force lines on, a direct update on this thread draws them
// at once, in the order the points act: g1, g2, then c1.
TEST_F(AttachmentTest, UpdateAppliesGravityPointsInOrderThenChargePoints) {
    Emitter emitter;
    Emitter::Particles* particle = buildOneParticle(emitter);
    ASSERT_NE(particle, nullptr);
    GravityPoint g1, g2;
    ChargePoint c1;
    g1.SetMass(1e10);
    g1.SetPosition(0.0f, 1.0f, 0.0f);
    g2.SetMass(1e10);
    g2.SetPosition(1.0f, 0.0f, 0.0f);
    c1.SetCharge(1e-12);
    c1.SetPosition(0.0f, 0.0f, 1.0f);
    // The call needs no namespace prefix, because the argument's type lets the compiler find the
    // function in Vantrix.
    for (GravityPoint* g : {&g1, &g2}) EnableDevModeForce(g);
    EnableDevModeForce(&c1);
    ASSERT_EQ(Vantrix::Join(&emitter, &g1, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &c1), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, &g2, nullptr), 0);
    // Drops whatever the setup recorded, so that the vertices counted below come from the one
    // update.
    fakegl::reset();

    Vantrix::particleThread(particle->threadIndex, 0.0, &emitter);

    const std::vector<fakegl::Call> vertices = fakegl::callsNamed("glVertex3f");
    // Three lines of two vertices each. The odd indexes are the far ends, and as the particle sits
    // at the origin, their signs give the direction of each force.
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_GT(vertices[1].args[1], 0.0);  // g1 pulls up y
    EXPECT_GT(vertices[3].args[0], 0.0);  // g2 pulls along x
    EXPECT_LT(vertices[5].args[2], 0.0);  // c1 pushes away along -z
    // Both gravity points are at distance 1, so each pull is simply G times the mass, 0.667, along
    // its own axis.
    const double pull = 6.67e-11 * 1e10;
    EXPECT_DOUBLE_EQ(particle->acceleration[0], pull);
    EXPECT_DOUBLE_EQ(particle->acceleration[1], pull);
    // Both charges are positive, so the force is a push away from the point, about -0.00899 along
    // z. The constants are the rounded ones 3.14159 and 8.85e-12; finer values would miss the
    // tolerance.
    EXPECT_NEAR(particle->acceleration[2], -1e-12 / (4.0 * 3.14159 * 8.85e-12), 1e-12);
}

TEST_F(AttachmentTest, PointJoinedTwiceActsTwice) {
    GravityPoint earth;
    earth.SetMass(kEarthMass);
    earth.SetPosition(kEarthPosition[0], kEarthPosition[1], kEarthPosition[2]);
    Emitter once, twice;
    // The two emitters are set up alike, so the second link is the only difference between them.
    for (Emitter* emitter : {&once, &twice}) {
        emitter->CreateEmitter(kEmitterPosition[0], kEmitterPosition[1], kEmitterPosition[2], 1.0, 1.0, 1.0);
        emitter->SetParticleLife(2.0, 2.0, 0.0);
    }
    Emitter::Particles* onceParticle = buildOneParticle(once);
    Emitter::Particles* twiceParticle = buildOneParticle(twice);
    ASSERT_TRUE(onceParticle && twiceParticle);
    EXPECT_EQ(Vantrix::Join(&once, &earth, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&twice, &earth, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&twice, &earth, nullptr), 0);
    EXPECT_EQ(pointsOf(twice.gravityHead), (std::vector<void*>{&earth, &earth}));

    // The build helper put both particles at the origin. They are moved to the place for which
    // earthPullAtEmitter() gives the expected pull.
    for (Emitter::Particles* p : {onceParticle, twiceParticle}) p->position[2] = -25.0;
    Vantrix::particleThread(onceParticle->threadIndex, 0.0, &once);
    Vantrix::particleThread(twiceParticle->threadIndex, 0.0, &twice);
    EXPECT_NEAR(onceParticle->acceleration[1], -earthPullAtEmitter(), 1e-12);
    // Adding a number to itself is exact in floating point, so the doubled pull can be compared
    // this tightly.
    EXPECT_DOUBLE_EQ(twiceParticle->acceleration[1], 2.0 * onceParticle->acceleration[1]);

    // The path line walks the same list.
    once.BuildPathLine();
    twice.BuildPathLine();
    ASSERT_TRUE(once.pathHead && twice.pathHead);
    EXPECT_DOUBLE_EQ(twice.pathHead->acceleration[1], 2.0 * once.pathHead->acceleration[1]);
}

// The path build leaves the gravity cursor null; a later Join still appends
// at the end of the list.
TEST_F(AttachmentTest, PointJoinedAfterAPathBuildGoesToTheEnd) {
    Emitter emitter;
    emitter.SetParticleLife(0.001, 0.001, 0.0);
    GravityPoint g1, g2, g3;
    Vantrix::Join(&emitter, &g1, nullptr);
    Vantrix::Join(&emitter, &g2, nullptr);
    emitter.BuildPathLine();
    ASSERT_NE(emitter.pathHead, nullptr);
    // Confirms the state that this test is about: with a null cursor, Join cannot rely on the
    // cursor to find the end of the list.
    EXPECT_EQ(emitter.gravityIter, nullptr);
    EXPECT_EQ(Vantrix::Join(&emitter, &g3, nullptr), 0);
    EXPECT_EQ(pointsOf(emitter.gravityHead), (std::vector<void*>{&g1, &g2, &g3}));
    EXPECT_EQ(emitter.gravityIter, lastLink(emitter.gravityHead));
}

// A copied emitter owns its own links, which refer to the same points.
TEST_F(AttachmentTest, CopiedEmitterHasItsOwnLinksToTheSamePoints) {
    Emitter original;
    GravityPoint g1, g2;
    ChargePoint c1;
    Vantrix::Join(&original, &g1, nullptr);
    Vantrix::Join(&original, nullptr, &c1);
    Emitter copy(original);
    // Construction and assignment are separate code paths, so each makes a copy and both go
    // through the same checks.
    Emitter assigned;
    assigned = original;
    for (Emitter* e : {&copy, &assigned}) {
        EXPECT_NE(e->gravityHead, original.gravityHead);
        EXPECT_NE(e->chargeHead, original.chargeHead);
        EXPECT_EQ(pointsOf(e->gravityHead), (std::vector<void*>{&g1}));
        EXPECT_EQ(pointsOf(e->chargeHead), (std::vector<void*>{&c1}));
        EXPECT_EQ(e->gravityIter, e->gravityHead);
        EXPECT_EQ(e->gravityNew, e->gravityHead);
    }
    // If any link were shared, g2 would also turn up in the original's list.
    Vantrix::Join(&copy, &g2, nullptr);
    EXPECT_EQ(pointsOf(copy.gravityHead), (std::vector<void*>{&g1, &g2}));
    EXPECT_EQ(pointsOf(original.gravityHead), (std::vector<void*>{&g1}));
}

// ---- Unjoin.

TEST_F(AttachmentTest, UnjoinRefusesWithoutChangingTheLists) {
    Emitter emitter;
    GravityPoint joinedGravity, otherGravity;
    ChargePoint joinedCharge, otherCharge;
    ASSERT_EQ(Vantrix::Join(&emitter, &joinedGravity, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &joinedCharge), 0);
    // The links themselves are remembered, not only the points, so that a list emptied and rebuilt
    // with equal contents would not pass.
    const ForceLink* const gravityLink = emitter.gravityHead;
    const ForceLink* const chargeLink = emitter.chargeHead;
    // Unlike Join, Unjoin accepts a gravity and a charge point in one call, so there is no code 3.
    // Code 2 covers both no point at all and points that are not in the lists.
    const CallRow rows[] = {
        {"no emitter, no point", nullptr, nullptr, nullptr, 1},
        {"no emitter, joined points", nullptr, &joinedGravity, &joinedCharge, 1},
        {"no point", &emitter, nullptr, nullptr, 2},
        {"gravity point never joined", &emitter, &otherGravity, nullptr, 2},
        {"charge point never joined", &emitter, nullptr, &otherCharge, 2},
        {"neither of two points joined", &emitter, &otherGravity, &otherCharge, 2},
    };
    for (const CallRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Vantrix::Unjoin(row.emitter, row.gravity, row.charge), row.code);
        expectListsHeldOnly(emitter, gravityLink, chargeLink);
        EXPECT_EQ(gravityLink->point, &joinedGravity);
        EXPECT_EQ(chargeLink->point, &joinedCharge);
    }
}

// Every link to the point goes, the others keep their order, and the cursors
// that sat on a removed link move to the last remaining one, so that the
// next Join still appends at the end.
TEST_F(AttachmentTest, UnjoinRemovesEveryLinkOfThePointAndKeepsTheOrder) {
    Emitter emitter;
    GravityPoint g1, g2, g3;
    ChargePoint c1, c2, c3;
    // g1 is joined first and last with g2 between, so its removal has to handle the head, the tail
    // and the cursor resting on the tail.
    for (GravityPoint* g : {&g1, &g2, &g1}) ASSERT_EQ(Vantrix::Join(&emitter, g, nullptr), 0);
    for (ChargePoint* c : {&c1, &c2}) ASSERT_EQ(Vantrix::Join(&emitter, nullptr, c), 0);

    EXPECT_EQ(Vantrix::Unjoin(&emitter, &g1, nullptr), 0);
    EXPECT_EQ(pointsOf(emitter.gravityHead), (std::vector<void*>{&g2}));
    EXPECT_EQ(pointsOf(emitter.chargeHead), (std::vector<void*>{&c1, &c2}));
    EXPECT_EQ(emitter.gravityIter, emitter.gravityHead);
    EXPECT_EQ(emitter.gravityNew, emitter.gravityHead);
    // Shows that the moved cursor is usable: g3 must land behind g2.
    ASSERT_EQ(Vantrix::Join(&emitter, &g3, nullptr), 0);
    EXPECT_EQ(pointsOf(emitter.gravityHead), (std::vector<void*>{&g2, &g3}));

    // Both at once; a cursor on a link that stays is left alone.
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &c3), 0);
    // c1 is at the head while the charge cursor is on c3, so this removal must leave the cursor
    // where it is.
    EXPECT_EQ(Vantrix::Unjoin(&emitter, &g2, &c1), 0);
    EXPECT_EQ(pointsOf(emitter.gravityHead), (std::vector<void*>{&g3}));
    EXPECT_EQ(pointsOf(emitter.chargeHead), (std::vector<void*>{&c2, &c3}));
    EXPECT_EQ(emitter.chargeIter, lastLink(emitter.chargeHead));
    EXPECT_EQ(emitter.chargeNew, lastLink(emitter.chargeHead));

    // One of the two given is joined: that is enough.
    EXPECT_EQ(Vantrix::Unjoin(&emitter, &g1, &c3), 0);
    EXPECT_EQ(pointsOf(emitter.chargeHead), (std::vector<void*>{&c2}));
    EXPECT_EQ(emitter.chargeNew, emitter.chargeHead);

    // Emptied lists, then joined again from scratch.
    EXPECT_EQ(Vantrix::Unjoin(&emitter, &g3, &c2), 0);
    expectListsHeldOnly(emitter, nullptr, nullptr);
    // With both lists empty the same call finds nothing, and returns 2 instead of 0.
    EXPECT_EQ(Vantrix::Unjoin(&emitter, &g3, &c2), 2);
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &c1), 0);
    EXPECT_EQ(pointsOf(emitter.chargeHead), (std::vector<void*>{&c1}));
}

// An unjoined point adds no acceleration, draws no force line and takes no
// part in a later path; a path built before keeps its samples.
TEST_F(AttachmentTest, UnjoinedPointNoLongerActs) {
    Emitter emitter;
    Emitter::Particles* particle = buildOneParticle(emitter);
    ASSERT_NE(particle, nullptr);
    GravityPoint gravity;
    ChargePoint charge;
    gravity.SetMass(1e10);
    gravity.SetPosition(0.0f, 1.0f, 0.0f);
    charge.SetCharge(1e-12);
    charge.SetPosition(0.0f, 0.0f, 1.0f);
    EnableDevModeForce(&gravity);
    EnableDevModeForce(&charge);
    ASSERT_EQ(Vantrix::Join(&emitter, &gravity, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &charge), 0);
    emitter.SetParticleLife(0.001, 0.001, 0.0);
    emitter.BuildPathLine();
    ASSERT_NE(emitter.pathHead, nullptr);
    // Kept for the comparison after both points are gone, when the old path must still hold this
    // value.
    const double pathPull = emitter.pathHead->acceleration[1];
    EXPECT_GT(pathPull, 0.0);

    fakegl::reset();
    Vantrix::particleThread(particle->threadIndex, 0.0, &emitter);
    // One line for each point, two vertices a line.
    EXPECT_EQ(fakegl::callsNamed("glVertex3f").size(), 4u);
    EXPECT_GT(particle->acceleration[1], 0.0);
    EXPECT_LT(particle->acceleration[2], 0.0);

    ASSERT_EQ(Vantrix::Unjoin(&emitter, &gravity, nullptr), 0);
    fakegl::reset();
    Vantrix::particleThread(particle->threadIndex, 0.0, &emitter);
    EXPECT_EQ(fakegl::callsNamed("glVertex3f").size(), 2u) << "the charge point's line alone";
    // Exactly zero, because the remaining charge point lies on the z axis and has no part in x or
    // y. It also shows that an update does not add to the acceleration left by the one before.
    EXPECT_EQ(particle->acceleration[0], 0.0);
    EXPECT_EQ(particle->acceleration[1], 0.0);
    EXPECT_LT(particle->acceleration[2], 0.0);

    ASSERT_EQ(Vantrix::Unjoin(&emitter, nullptr, &charge), 0);
    fakegl::reset();
    Vantrix::particleThread(particle->threadIndex, 0.0, &emitter);
    EXPECT_TRUE(fakegl::callsNamed("glVertex3f").empty());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(particle->acceleration[k], 0.0) << k;

    // Checked before the path is cleared: unjoining does not reach back into samples already
    // built.
    EXPECT_DOUBLE_EQ(emitter.pathHead->acceleration[1], pathPull);
    // The old path is removed first, so that pathHead below belongs to the new build.
    ASSERT_EQ(emitter.ClearPathLine(), 0);
    emitter.BuildPathLine();
    ASSERT_NE(emitter.pathHead, nullptr);
    EXPECT_EQ(emitter.pathHead->acceleration[1], 0.0);
}

// Three emitters share a gravity point and a charge point, and run whole
// frames (through the update runtime, on the calling thread and on the worker
// pool). Unjoining the gravity point from one leaves the other two joined;
// once it is unjoined from all, it is destroyed and the frames go on: under
// AddressSanitizer or valgrind any read left behind would show.
TEST_F(AttachmentTest, UnjoinDuringAScenePlaysSafeWithSharedPoints) {
    namespace seam = Vantrix::detail::testing;
    // The whole scene runs once in each mode, with new points and emitters, so both ways of
    // running an update meet the same removals.
    for (seam::UpdateThreads threads : {seam::UpdateThreads::callingThreadOnly, seam::UpdateThreads::pool}) {
        SCOPED_TRACE(threads == seam::UpdateThreads::pool ? "worker pool" : "calling thread");
        seam::serveUpdatesWith(threads);
        constexpr int kParticles = 64;
        // Held by pointer so that the points can be destroyed midway while the emitters live on.
        // Declared before the emitters, they would also outlive them if the test ended early.
        auto gravity = std::make_unique<GravityPoint>();
        auto charge = std::make_unique<ChargePoint>();
        gravity->SetMass(1e12);
        // The gravity point is high on y and the charge point out on x, so an upward acceleration
        // can serve as the sign of gravity.
        gravity->SetPosition(0.0f, 100.0f, 0.0f);
        charge->SetPosition(100.0f, 0.0f, 0.0f);
        EnableDevModeForce(gravity.get());
        EnableDevModeForce(charge.get());
        Emitter emitters[3];
        for (Emitter& e : emitters) {
            e.SetParticleNumber(kParticles);
            e.SetParticleType1(1, 0);
            e.SetParticleMass(1.0, 1.0);
            e.SetParticleLife(100.0, 100.0, 0.0);
            e.SetNextParticleColor(1.0, 1.0, 1.0, false);
            ASSERT_EQ(e.BuildParticles(), 0);
            for (Emitter::Particles* p = e.particleHead; p; p = p->next) p->active = true;
            ASSERT_EQ(Vantrix::Join(&e, gravity.get(), nullptr), 0);
            ASSERT_EQ(Vantrix::Join(&e, nullptr, charge.get()), 0);
        }
        // Force lines drawn by one frame of e, and whether all its particles
        // feel the gravity point.
        auto frame = [](Emitter& e, std::size_t* lines, bool* pulled) {
            // Cleared for each frame, so that the count belongs to this emitter and this frame
            // alone.
            fakegl::reset();
            e.GenerateParticles();
            *lines = fakegl::callsNamed("glVertex3f").size() / 2;
            *pulled = true;
            for (Emitter::Particles* p = e.particleHead; p; p = p->next) {
                // One inactive particle, or one without an upward acceleration, is enough to make
                // the result false.
                if (!p->active || !(p->acceleration[1] > 0.0)) *pulled = false;
            }
        };
        std::size_t lines = 0;
        bool pulled = false;
        for (Emitter& e : emitters) {
            frame(e, &lines, &pulled);
            // Each of the 64 particles draws one line for each of the two points, 128 in all.
            EXPECT_EQ(lines, 2u * kParticles);
            EXPECT_TRUE(pulled);
        }

        // The middle emitter is chosen, so that a joined one is run both before and after it.
        EXPECT_EQ(Vantrix::Unjoin(&emitters[1], gravity.get(), nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            frame(emitters[i], &lines, &pulled);
            EXPECT_EQ(lines, (i == 1 ? 1u : 2u) * kParticles);
            EXPECT_EQ(pulled, i != 1);
            EXPECT_EQ(pointsOf(emitters[i].chargeHead), (std::vector<void*>{charge.get()}));
        }

        EXPECT_EQ(Vantrix::Unjoin(&emitters[0], gravity.get(), nullptr), 0);
        // Emitter 2 gives up both points in one call, so in the next round it draws nothing while
        // the others draw their charge lines.
        EXPECT_EQ(Vantrix::Unjoin(&emitters[2], gravity.get(), charge.get()), 0);
        // Must come after the last Unjoin: a link holds only the address of its point, and a
        // joined emitter would go on reading it.
        gravity.reset();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            frame(emitters[i], &lines, &pulled);
            EXPECT_EQ(lines, (i == 2 ? 0u : 1u) * kParticles);
            EXPECT_FALSE(pulled);
        }
        // Unjoined everywhere, the charge point can go too.
        EXPECT_EQ(Vantrix::Unjoin(&emitters[0], nullptr, charge.get()), 0);
        EXPECT_EQ(Vantrix::Unjoin(&emitters[1], nullptr, charge.get()), 0);
        charge.reset();
        for (Emitter& e : emitters) {
            frame(e, &lines, &pulled);
            EXPECT_EQ(lines, 0u);
        }
    }
    // The choice of threads is not tied to an emitter and would stay in force after this test, so
    // the automatic setting is put back.
    seam::serveUpdatesWith(seam::UpdateThreads::automatic);
}

// Every switch: 1 and no change when the flag already has the wanted value.
TEST_F(AttachmentTest, DevModeSwitchesReportAFlagAlreadySet) {
    GravityPoint gravity;
    ChargePoint charge;
    Emitter emitter;
    struct Row {
        const char* name;
        // Points at the live member, so each check reads the flag as the last call left it.
        bool* flag;
        std::function<int()> enable;
        std::function<int()> disable;
    } rows[] = {
        {"gravity force", &gravity.devModeForce, [&] { return Vantrix::EnableDevModeForce(&gravity); },
         [&] { return Vantrix::DisableDevModeForce(&gravity); }},
        {"charge force", &charge.devModeForce, [&] { return Vantrix::EnableDevModeForce(&charge); },
         [&] { return Vantrix::DisableDevModeForce(&charge); }},
        {"velocity and acceleration", &emitter.devModeVelAccel,
         [&] { return Vantrix::EnableDevModeVelAccel(&emitter); },
         [&] { return Vantrix::DisableDevModeVelAccel(&emitter); }},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(*row.flag);
        // The calls below cover both switches from both states: off when off, on when off, on when
        // on, and off when on.
        EXPECT_EQ(row.disable(), 1);
        EXPECT_FALSE(*row.flag);
        EXPECT_EQ(row.enable(), 0);
        EXPECT_TRUE(*row.flag);
        EXPECT_EQ(row.enable(), 1);
        EXPECT_TRUE(*row.flag);
        EXPECT_EQ(row.disable(), 0);
        EXPECT_FALSE(*row.flag);
        EXPECT_EQ(row.disable(), 1);
        EXPECT_FALSE(*row.flag);
    }
    // Changing a switch draws nothing by itself; lines appear only in an update.
    EXPECT_TRUE(fakegl::calls().empty());
}

TEST_F(AttachmentTest, SwitchingOnePointLeavesAnotherAlone) {
    Emitter emitter;
    GravityPoint g1, g2;
    ChargePoint c1, c2;
    Vantrix::Join(&emitter, &g1, nullptr);
    Vantrix::Join(&emitter, &g2, nullptr);
    Vantrix::Join(&emitter, nullptr, &c1);
    Vantrix::Join(&emitter, nullptr, &c2);
    // The first gravity point and the second charge point are switched, so a change that spread
    // along a list in either direction, or to the other list, would show.
    EXPECT_EQ(Vantrix::EnableDevModeForce(&g1), 0);
    EXPECT_EQ(Vantrix::EnableDevModeForce(&c2), 0);
    EXPECT_TRUE(g1.devModeForce);
    EXPECT_FALSE(g2.devModeForce);
    EXPECT_FALSE(c1.devModeForce);
    EXPECT_TRUE(c2.devModeForce);
    EXPECT_FALSE(emitter.devModeVelAccel);
}

}  // namespace
