#include <vantrix/Attachment.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeGL.h"
#include "ForceTestSupport.h"

using Vantrix::ChargePoint;
using Vantrix::Emitter;
using Vantrix::ForceLink;
using Vantrix::GravityPoint;
using namespace forcetest;

namespace {

std::vector<void*> pointsOf(const ForceLink* head) {
    std::vector<void*> points;
    for (const ForceLink* link = head; link; link = link->next) points.push_back(link->point);
    return points;
}

const ForceLink* lastLink(const ForceLink* head) {
    while (head && head->next) head = head->next;
    return head;
}

class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override { fakegl::reset(); }

    // A one-particle pool whose particle is active at the origin, to be
    // updated directly on this thread with a zero time step.
    static Emitter::Particles* buildOneParticle(Emitter& emitter) {
        emitter.SetParticleNumber(1);
        emitter.SetParticleType1(1, 0);
        emitter.SetParticleMass(1.0, 1.0);
        emitter.SetParticleCharge(1.0, 1.0);
        emitter.SetParticleLife(2.0, 2.0, 0.0);
        emitter.SetNextParticleColor(1.0, 1.0, 1.0, false);
        EXPECT_EQ(emitter.BuildParticles(), 0);
        Emitter::Particles* particle = emitter.particleHead;
        if (!particle) return nullptr;
        particle->active = true;
        for (int k = 0; k < 3; ++k) particle->position[k] = 0.0;
        return particle;
    }
};

TEST_F(AttachmentTest, JoinRefusesWithoutChangingTheLists) {
    Emitter emitter;
    GravityPoint gravity;
    ChargePoint charge;
    struct Row {
        const char* name;
        Emitter* emitter;
        GravityPoint* gravity;
        ChargePoint* charge;
        int code;
    } rows[] = {
        {"no emitter, no point", nullptr, nullptr, nullptr, 1},
        {"no emitter, gravity", nullptr, &gravity, nullptr, 1},
        {"no emitter, charge", nullptr, nullptr, &charge, 1},
        {"no emitter, both", nullptr, &gravity, &charge, 1},
        {"no point", &emitter, nullptr, nullptr, 2},
        {"both points", &emitter, &gravity, &charge, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Vantrix::Join(row.emitter, row.gravity, row.charge), row.code);
        EXPECT_EQ(emitter.gravityHead, nullptr);
        EXPECT_EQ(emitter.gravityIter, nullptr);
        EXPECT_EQ(emitter.gravityNew, nullptr);
        EXPECT_EQ(emitter.chargeHead, nullptr);
        EXPECT_EQ(emitter.chargeIter, nullptr);
        EXPECT_EQ(emitter.chargeNew, nullptr);
    }
}

TEST_F(AttachmentTest, JoinAppendsEachPointToTheListOfItsKindInJoiningOrder) {
    Emitter emitter;
    GravityPoint g1, g2;
    ChargePoint c1;
    EXPECT_EQ(Vantrix::Join(&emitter, &g1, nullptr), 0);
    EXPECT_EQ(Vantrix::Join(&emitter, nullptr, &c1), 0);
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
    for (GravityPoint* g : {&g1, &g2}) EnableDevModeForce(g);
    EnableDevModeForce(&c1);
    ASSERT_EQ(Vantrix::Join(&emitter, &g1, nullptr), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, nullptr, &c1), 0);
    ASSERT_EQ(Vantrix::Join(&emitter, &g2, nullptr), 0);
    fakegl::reset();

    Vantrix::particleThread(particle->threadIndex, 0.0, &emitter);

    const std::vector<fakegl::Call> vertices = fakegl::callsNamed("glVertex3f");
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_GT(vertices[1].args[1], 0.0);  // g1 pulls up y
    EXPECT_GT(vertices[3].args[0], 0.0);  // g2 pulls along x
    EXPECT_LT(vertices[5].args[2], 0.0);  // c1 pushes away along -z
    const double pull = 6.67e-11 * 1e10;
    EXPECT_DOUBLE_EQ(particle->acceleration[0], pull);
    EXPECT_DOUBLE_EQ(particle->acceleration[1], pull);
    EXPECT_NEAR(particle->acceleration[2], -1e-12 / (4.0 * 3.14159 * 8.85e-12), 1e-12);
}

TEST_F(AttachmentTest, PointJoinedTwiceActsTwice) {
    GravityPoint earth;
    earth.SetMass(kEarthMass);
    earth.SetPosition(kEarthPosition[0], kEarthPosition[1], kEarthPosition[2]);
    Emitter once, twice;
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

    for (Emitter::Particles* p : {onceParticle, twiceParticle}) p->position[2] = -25.0;
    Vantrix::particleThread(onceParticle->threadIndex, 0.0, &once);
    Vantrix::particleThread(twiceParticle->threadIndex, 0.0, &twice);
    EXPECT_NEAR(onceParticle->acceleration[1], -earthPullAtEmitter(), 1e-12);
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
    Vantrix::Join(&copy, &g2, nullptr);
    EXPECT_EQ(pointsOf(copy.gravityHead), (std::vector<void*>{&g1, &g2}));
    EXPECT_EQ(pointsOf(original.gravityHead), (std::vector<void*>{&g1}));
}

// Every switch: 1 and no change when the flag already has the wanted value.
TEST_F(AttachmentTest, DevModeSwitchesReportAFlagAlreadySet) {
    GravityPoint gravity;
    ChargePoint charge;
    Emitter emitter;
    struct Row {
        const char* name;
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
    EXPECT_EQ(Vantrix::EnableDevModeForce(&g1), 0);
    EXPECT_EQ(Vantrix::EnableDevModeForce(&c2), 0);
    EXPECT_TRUE(g1.devModeForce);
    EXPECT_FALSE(g2.devModeForce);
    EXPECT_FALSE(c1.devModeForce);
    EXPECT_TRUE(c2.devModeForce);
    EXPECT_FALSE(emitter.devModeVelAccel);
}

}  // namespace
