// The Emitter as an object: construction, initial state, value semantics
// (deep copy and move) and release of everything it owns.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "AllocationCounter.h"
#include "ListHelpers.h"
#include "RandomScript.h"

using Vantrix::ColorNode;
using Vantrix::Emitter;
using Vantrix::ForceLink;
using Vantrix::PathNode;
using VantrixTest::liveAllocations;
using VantrixTest::positionOf;
using VantrixTest::records;
using Particle = Emitter::Particles;

namespace {

// Modes other than 2, even 0, 3 and -1, are not errors: they give a three-dimensional emitter, as
// the default constructor does.
TEST(EmitterConstruction, OnlyModeTwoMakesATwoDimensionalEmitter) {
    EXPECT_FALSE(Emitter().is2D);
    struct Row {
        int mode;
        bool is2D;
    };
    for (const Row& row : {Row{1, false}, Row{2, true}, Row{0, false}, Row{3, false}, Row{-1, false}}) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(Emitter(row.mode).is2D, row.is2D);
    }
}

// These values are what other tests lean on when they expect a refused call to leave a fresh
// emitter as it was, so a changed default can break those as well.
TEST(EmitterConstruction, FreshEmitterHasTheDocumentedInitialValues) {
    const Emitter e;
    EXPECT_EQ(e.particleNumber, 0);
    EXPECT_EQ(e.particleAlpha, 1.0);
    EXPECT_EQ(e.fadeTime, 2.0);
    EXPECT_FALSE(e.fadeEnabled);
    EXPECT_EQ(e.pointSize, 1.0f);
    EXPECT_EQ(e.colorCount, 0);
    EXPECT_EQ(e.colorChangeTime, 0.0);
    EXPECT_EQ(e.emissionRate, 0.0);
    EXPECT_EQ(e.autoBurstInterval, 0.0);
    EXPECT_EQ(e.unassignedCount, 0);
    EXPECT_EQ(e.autoBurstCount, 0);
    EXPECT_EQ(e.manualBurstCount, 0);
    for (bool flag : {e.emitterActive, e.devModeVelAccel, e.infiniteLife, e.autoBurst, e.manualBurstMode,
                      e.burstRequested, e.burstDrain, e.colorFlag}) {
        EXPECT_FALSE(flag);
    }
    // The three-element arrays share one index: it is the group for the types and counts and the
    // axis for position, size, velocity and acceleration. The inner index is the end of a range.
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(e.particleType[g], 0);
        EXPECT_EQ(e.particleTypeCount[g], 0);
        EXPECT_EQ(e.emitterPosition[g], 0.0);
        EXPECT_EQ(e.emitterSize[g], 0.0);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(e.particleVelocity[g][k], 0.0);
            EXPECT_EQ(e.particleAcceleration[g][k], 0.0);
            EXPECT_EQ(e.particleColor[g][k], 0.0);
            EXPECT_FALSE(e.colorRandom[g][k]);
        }
    }
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(e.particleMass[k], 0.0);
        EXPECT_EQ(e.particleCharge[k], 0.0);
        EXPECT_EQ(e.particleRadius[k], 0.0);
        EXPECT_EQ(e.particleLife[k], 0.0);
    }
    EXPECT_EQ(e.particleTexture, nullptr);
    // The lists have different node types, so each pointer is cast to const void* to fit one
    // initializer list. Besides the heads, the cursors into the lists must be null too.
    for (const void* list : {static_cast<const void*>(e.colorHead), static_cast<const void*>(e.colorIter),
                             static_cast<const void*>(e.colorNew), static_cast<const void*>(e.particleHead),
                             static_cast<const void*>(e.particleIter), static_cast<const void*>(e.particleNew),
                             static_cast<const void*>(e.pathHead), static_cast<const void*>(e.pathIter),
                             static_cast<const void*>(e.pathNew), static_cast<const void*>(e.pathTail),
                             static_cast<const void*>(e.gravityHead), static_cast<const void*>(e.gravityIter),
                             static_cast<const void*>(e.gravityNew), static_cast<const void*>(e.chargeHead),
                             static_cast<const void*>(e.chargeIter), static_cast<const void*>(e.chargeNew)}) {
        EXPECT_EQ(list, nullptr);
    }
}

// Every public member that holds a value rather than a list: set each to a
// value no fresh emitter has, then check that each of the four ways of making
// one emitter from another carries every one of them. A member left out of
// the copy or the move then shows by name. The lists are covered by
// OwnedRecords below.
namespace carry {

// Distinct values: every number is a new one; a flag is set (all start false).
struct Filler {
    // One counter for all types, so no two numbers from the same Filler repeat. An int filled
    // first gets 1001, a double filled next 2.125.
    int next = 0;
    void operator()(int& v) { v = 1000 + ++next; }
    // Beyond the range of a 32-bit int, so a copy that passed through one would change the value.
    void operator()(long long& v) { v = 1000000000000LL + ++next; }
    // The fractions 0.25, 0.125 and 0.375 are exact in binary, so the filled values carry no
    // rounding, and a copy through an integer would lose them.
    void operator()(float& v) { v = 0.25f + static_cast<float>(++next); }
    void operator()(double& v) { v = 0.125 + ++next; }
    void operator()(bool& v) { v = true; }
    void operator()(std::atomic<double>& v) { v.store(0.375 + ++next); }
    // Calls itself for each element, so nested arrays unfold: a 3 by 2 array goes through as three
    // arrays of two and receives six different numbers.
    template <class T, std::size_t N>
    void operator()(T (&array)[N]) {
        for (T& element : array) (*this)(element);
    }
};

// Compares bytes so that arrays of any shape work; == on two arrays would compare their addresses.
// This suits types without padding, which holds for the plain numbers, flags and arrays in the
// table.
template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Chosen over the template for atomics, because a non-template function wins when both match. It
// reads the values through load instead of the object's bytes.
bool same(const std::atomic<double>& a, const std::atomic<double>& b) { return a.load() == b.load(); }

// Hides the type of a member behind two function pointers, so members of different types fit in
// one table.
struct Member {
    const char* name;
    void (*fill)(Emitter&, Filler&);
    bool (*same)(const Emitter&, const Emitter&);
};

// Makes one table row from a member's name: the text for messages, a lambda that fills it and one
// that compares it. The member's type selects the Filler overload, so a member of a new type needs
// one there first. The lambdas capture nothing and therefore convert to the function pointers in
// Member.
#define VANTRIX_MEMBER(m)                                                                                              \
    Member {                                                                                                           \
#m, [](Emitter & e, Filler & f) { f(e.m); }, [](const Emitter& a, const Emitter& b) { return same(a.m, b.m); } \
    }

// The order decides which number each member gets. A new value member of Emitter needs a row here;
// without it, nothing in this test notices that a copy drops it.
const Member kMembers[] = {
    VANTRIX_MEMBER(particleNumber),
    VANTRIX_MEMBER(particleMass),
    VANTRIX_MEMBER(particleCharge),
    VANTRIX_MEMBER(particleRadius),
    VANTRIX_MEMBER(particleVelocity),
    VANTRIX_MEMBER(particleLife),
    VANTRIX_MEMBER(particleColor),
    VANTRIX_MEMBER(particleAlpha),
    VANTRIX_MEMBER(colorCount),
    VANTRIX_MEMBER(particleAcceleration),
    VANTRIX_MEMBER(fadeEnabled),
    VANTRIX_MEMBER(fadeTime),
    VANTRIX_MEMBER(colorFlag),
    VANTRIX_MEMBER(colorRandom),
    VANTRIX_MEMBER(particleType),
    VANTRIX_MEMBER(particleTypeCount),
    VANTRIX_MEMBER(pointSize),
    VANTRIX_MEMBER(colorChangeTime),
    VANTRIX_MEMBER(emitterPosition),
    VANTRIX_MEMBER(emitterSize),
    VANTRIX_MEMBER(emitterActive),
    VANTRIX_MEMBER(devModeVelAccel),
    VANTRIX_MEMBER(is2D),
    VANTRIX_MEMBER(infiniteLife),
    VANTRIX_MEMBER(emissionRate),
    VANTRIX_MEMBER(particlesPerSecond),
    VANTRIX_MEMBER(emissionInterval),
    VANTRIX_MEMBER(emissionTimer),
    VANTRIX_MEMBER(ticksPerMs),
    VANTRIX_MEMBER(updateTimer),
    VANTRIX_MEMBER(autoBurst),
    VANTRIX_MEMBER(autoBurstCount),
    VANTRIX_MEMBER(autoBurstInterval),
    VANTRIX_MEMBER(manualBurstMode),
    VANTRIX_MEMBER(manualBurstCount),
    VANTRIX_MEMBER(burstRequested),
    VANTRIX_MEMBER(burstDrain),
    VANTRIX_MEMBER(unassignedCount),
};
#undef VANTRIX_MEMBER

// A configured emitter with no records: every value member distinct, the
// client's texture name set.
void fillAll(Emitter& e, unsigned int* texture) {
    // A new Filler starts counting from 0, so two emitters filled by separate calls hold the same
    // values. The test relies on this when it compares a result with expected.
    Filler filler;
    for (const Member& member : kMembers) member.fill(e, filler);
    // Set by hand because Filler has no overload for pointers.
    e.particleTexture = texture;
}

}  // namespace carry

TEST(EmitterValueSemantics, CopyAndMoveCarryEveryValueMember) {
    unsigned int texture = 7;
    using Make = std::function<void(Emitter & source, std::unique_ptr<Emitter> & result)>;
    // Each way creates the result itself, through the unique_ptr it is given. With a ready-made
    // emitter the two constructors could not be tested.
    const std::pair<const char*, Make> ways[] = {
        {"copy construction", [](Emitter& s, std::unique_ptr<Emitter>& r) { r = std::make_unique<Emitter>(s); }},
        {"copy assignment",
         [](Emitter& s, std::unique_ptr<Emitter>& r) {
             // A default emitter first, so that the next line runs the assignment operator on an
             // existing object.
             r = std::make_unique<Emitter>();
             *r = s;
         }},
        {"move construction",
         [](Emitter& s, std::unique_ptr<Emitter>& r) { r = std::make_unique<Emitter>(std::move(s)); }},
        {"move assignment",
         [](Emitter& s, std::unique_ptr<Emitter>& r) {
             r = std::make_unique<Emitter>();
             *r = std::move(s);
         }},
    };
    // Filled separately from the sources, because a source that was moved from can no longer serve
    // for comparison.
    Emitter expected;
    carry::fillAll(expected, &texture);
    const Emitter fresh;
    // Checks the filling itself: if a filled value equalled the fresh one, a member that was not
    // carried would still pass below.
    for (const carry::Member& member : carry::kMembers) {
        SCOPED_TRACE(member.name);
        ASSERT_FALSE(member.same(expected, fresh)) << "the filled value must differ from a fresh emitter's";
    }
    for (const auto& [way, make] : ways) {
        SCOPED_TRACE(way);
        // A new source for each way, since the moves may leave theirs emptied.
        Emitter source;
        carry::fillAll(source, &texture);
        std::unique_ptr<Emitter> result;
        make(source, result);
        for (const carry::Member& member : carry::kMembers) {
            EXPECT_TRUE(member.same(*result, expected)) << member.name << " was not carried";
        }
        EXPECT_EQ(result->particleTexture, &texture) << "particleTexture was not carried";
    }
}

// An emitter with every kind of owned record: colours (one with per-particle
// random components), a built pool with groups, gravity and charge links and
// a path line. Some cursors are moved off the last record so that a copy has
// to place them by position, not just at the end.
class OwnedRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken in SetUp, after the members of the fixture have been constructed. The difference
        // to later counts is thus what fill allocates, not what an empty emitter or the points
        // might.
        liveBefore_ = liveAllocations();
        fill(source_);
    }

    // The order matters: the pool size comes before the groups that draw on it, and colours,
    // groups and life before the build. One test fills a second emitter with it, which then links
    // to the same client points.
    void fill(Emitter& e) {
        e.CreateEmitter(1.0, 2.0, 3.0, 0.5, 0.5, 0.5);
        e.SetParticleMass(1.0, 2.0);
        e.SetParticleVelocity(-1.0, 1.0, 0.0, 2.0, 3.0, 4.0);
        e.SetParticleLife(0.004, 0.002, 0.0);
        e.SetNextParticleColor(1.0, 0.0, 0.0, false);
        e.SetNextParticleColor(-1.0, 0.5, -1.0, false);
        e.SetNextParticleColor(0.0, 0.0, 1.0, false);
        e.SetParticleNumber(12);
        e.SetParticleType1(2, 6);
        // Count 0 takes the six particles that group 1 left of the twelve.
        e.SetParticleType2(3, 0);
        ASSERT_EQ(e.BuildParticles(), 0);
        // One kind of point per call, with null for the other. Two gravity links are needed so
        // that the first one, where gravityIter is put below, is not also the last.
        ASSERT_EQ(Vantrix::Join(&e, &gravityA_, nullptr), 0);
        ASSERT_EQ(Vantrix::Join(&e, &gravityB_, nullptr), 0);
        ASSERT_EQ(Vantrix::Join(&e, nullptr, &charge_), 0);
        ASSERT_EQ(e.BuildPathLine(), 0);
        // Stops before pathHead is dereferenced for the cursor below.
        ASSERT_NE(e.pathHead, nullptr);
        // The sixth of twelve records: a copy that simply put the cursor at the head or the tail
        // would be found out.
        e.particleIter = records(e.particleHead)[5];
        e.gravityIter = e.gravityHead;
        e.pathIter = e.pathHead->next;
    }

    // Used for the emitter's own colours and for the list each particle holds. Equal contents are
    // not enough: the nodes must be different objects.
    static void expectSameColors(ColorNode* a, ColorNode* b) {
        const auto as = records(a);
        const auto bs = records(b);
        // Has to be fatal, because the loop uses the size of the first list to index the second.
        ASSERT_EQ(as.size(), bs.size());
        for (std::size_t i = 0; i < as.size(); ++i) {
            EXPECT_NE(as[i], bs[i]) << "colour " << i << " is shared";
            EXPECT_EQ(0, std::memcmp(as[i]->rgb, bs[i]->rgb, sizeof as[i]->rgb));
            EXPECT_EQ(as[i]->randomR, bs[i]->randomR);
            EXPECT_EQ(as[i]->randomG, bs[i]->randomG);
            EXPECT_EQ(as[i]->randomB, bs[i]->randomB);
            EXPECT_EQ(as[i]->sharedRandom, bs[i]->sharedRandom);
        }
    }

    // Compares two particles field by field. Plain values must be equal; the pointers into the
    // colour list cannot be, so they are compared by their place in their own list.
    static void expectSameParticle(const Particle& a, const Particle& b) {
        EXPECT_EQ(a.mass, b.mass);
        EXPECT_EQ(a.charge, b.charge);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(0, std::memcmp(a.velocity, b.velocity, sizeof a.velocity));
        EXPECT_EQ(0, std::memcmp(a.position, b.position, sizeof a.position));
        EXPECT_EQ(a.life, b.life);
        EXPECT_EQ(a.lifeSpan, b.lifeSpan);
        EXPECT_EQ(a.active, b.active);
        EXPECT_EQ(a.threadIndex, b.threadIndex);
        EXPECT_EQ(0, std::memcmp(a.color, b.color, sizeof a.color));
        EXPECT_EQ(a.colorStep, b.colorStep);
        EXPECT_EQ(a.colorTimer, b.colorTimer);
        EXPECT_EQ(0, std::memcmp(a.acceleration, b.acceleration, sizeof a.acceleration));
        EXPECT_EQ(a.type, b.type);
        expectSameColors(a.colorHead, b.colorHead);
        // A cursor copied as a bare pointer would still lead into the other particle's list, and
        // its position there would not match.
        EXPECT_EQ(positionOf(a.colorHead, a.colorTarget), positionOf(b.colorHead, b.colorTarget));
        EXPECT_EQ(positionOf(a.colorHead, a.colorNew), positionOf(b.colorHead, b.colorNew));
    }

    // copy must hold its own records equal to those of original, with every
    // cursor at the same position, and links to the same client points.
    static void expectDeepCopy(const Emitter& original, const Emitter& copy) {
        // Only a selection of the value members; CopyAndMoveCarryEveryValueMember goes through the
        // whole table. The main work here is the lists.
        EXPECT_EQ(copy.particleNumber, original.particleNumber);
        EXPECT_EQ(copy.colorCount, original.colorCount);
        EXPECT_EQ(copy.is2D, original.is2D);
        EXPECT_EQ(0, std::memcmp(copy.particleLife, original.particleLife, sizeof copy.particleLife));
        EXPECT_EQ(0, std::memcmp(copy.particleVelocity, original.particleVelocity, sizeof copy.particleVelocity));
        EXPECT_EQ(0, std::memcmp(copy.emitterPosition, original.emitterPosition, sizeof copy.emitterPosition));
        EXPECT_EQ(0, std::memcmp(copy.particleTypeCount, original.particleTypeCount, sizeof copy.particleTypeCount));
        EXPECT_EQ(copy.particlesPerSecond, original.particlesPerSecond);
        EXPECT_EQ(copy.emissionTimer, original.emissionTimer);
        EXPECT_EQ(copy.updateTimer, original.updateTimer);

        expectSameColors(original.colorHead, copy.colorHead);
        EXPECT_EQ(positionOf(copy.colorHead, copy.colorIter), positionOf(original.colorHead, original.colorIter));
        EXPECT_EQ(positionOf(copy.colorHead, copy.colorNew), positionOf(original.colorHead, original.colorNew));

        const auto particles = records(original.particleHead);
        const auto copies = records(copy.particleHead);
        ASSERT_EQ(copies.size(), particles.size());
        for (std::size_t i = 0; i < particles.size(); ++i) {
            SCOPED_TRACE(i);
            // A different address, then equal contents: together they rule out both a shared
            // record and a wrong copy.
            EXPECT_NE(copies[i], particles[i]);
            expectSameParticle(*particles[i], *copies[i]);
        }
        EXPECT_EQ(positionOf(copy.particleHead, copy.particleIter),
                  positionOf(original.particleHead, original.particleIter));
        EXPECT_EQ(positionOf(copy.particleHead, copy.particleNew),
                  positionOf(original.particleHead, original.particleNew));

        // Gravity and charge links have the same node type, so both sets of head and cursors fit
        // in one list of tuples and share the checks.
        for (auto [a, b, aIter, bIter, aNew, bNew] :
             {std::tuple{original.gravityHead, copy.gravityHead, original.gravityIter, copy.gravityIter,
                         original.gravityNew, copy.gravityNew},
              std::tuple{original.chargeHead, copy.chargeHead, original.chargeIter, copy.chargeIter, original.chargeNew,
                         copy.chargeNew}}) {
            const auto links = records(a);
            const auto copiedLinks = records(b);
            ASSERT_EQ(copiedLinks.size(), links.size());
            for (std::size_t i = 0; i < links.size(); ++i) {
                EXPECT_NE(copiedLinks[i], links[i]);
                // The link is duplicated but the point is not: it belongs to the client, so both
                // emitters must refer to the same object.
                EXPECT_EQ(copiedLinks[i]->point, links[i]->point);
            }
            EXPECT_EQ(positionOf(b, bIter), positionOf(a, aIter));
            EXPECT_EQ(positionOf(b, bNew), positionOf(a, aNew));
        }

        const auto samples = records(original.pathHead);
        const auto copiedSamples = records(copy.pathHead);
        ASSERT_EQ(copiedSamples.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NE(copiedSamples[i], samples[i]);
            EXPECT_EQ(0, std::memcmp(copiedSamples[i]->position, samples[i]->position, sizeof samples[i]->position));
            // The back links must stay inside the copy. A prev taken over unchanged would point
            // into the original's line, and forward walking alone would not show it.
            EXPECT_EQ(copiedSamples[i]->prev, i == 0 ? nullptr : copiedSamples[i - 1]);
        }
        EXPECT_EQ(positionOf(copy.pathHead, copy.pathIter), positionOf(original.pathHead, original.pathIter));
        EXPECT_EQ(positionOf(copy.pathHead, copy.pathNew), positionOf(original.pathHead, original.pathNew));
        EXPECT_EQ(positionOf(copy.pathHead, copy.pathTail), positionOf(original.pathHead, original.pathTail));
    }

    // The points are declared before source_. Members are destroyed in reverse order, so they
    // outlive the emitter that links to them.
    Vantrix::GravityPoint gravityA_;
    Vantrix::GravityPoint gravityB_;
    Vantrix::ChargePoint charge_;
    long long liveBefore_ = 0;
    Emitter source_;
};

TEST_F(OwnedRecords, CopyConstructionDuplicatesEveryRecordAndPlacesTheCursors) {
    // Must be read before the copy exists. If fill made n allocations, the copy has to bring the
    // total to 2n.
    const long long ownedBySource = liveAllocations() - liveBefore_;
    const Emitter copy(source_);
    expectDeepCopy(source_, copy);
    EXPECT_EQ(liveAllocations() - liveBefore_, 2 * ownedBySource) << "the copy allocates exactly what it owns";
}

TEST_F(OwnedRecords, CopyAssignmentReleasesTheOldRecordsOfTheTarget) {
    const long long ownedBySource = liveAllocations() - liveBefore_;
    Emitter target;
    // Gives the target a colour list and a pool of its own, so that the assignment has something
    // to release.
    target.SetNextParticleColor(0.3, 0.3, 0.3, false);
    target.SetParticleLife(1.0, 1.0, 0.0);
    // Comes before the pool size, so the group takes nothing and the 40 particles stay unassigned;
    // the build must still succeed.
    target.SetParticleType1(1, 0);
    target.SetParticleNumber(40);
    ASSERT_EQ(target.BuildParticles(), 0);
    target = source_;
    expectDeepCopy(source_, target);
    // One set of records for the source and one for the target. Any of the target's old records
    // left behind would push the count above that.
    EXPECT_EQ(liveAllocations() - liveBefore_, 2 * ownedBySource);
}

TEST_F(OwnedRecords, SelfAssignmentKeepsTheRecords) {
    Particle* const head = source_.particleHead;
    ColorNode* const colors = source_.colorHead;
    const long long live = liveAllocations();
    Emitter& alias = source_;
    // Releasing the target's records before copying would destroy the source here, as both are one
    // object. The checks below expect the very same nodes, so making a new copy of itself would
    // fail too.
    source_ = alias;
    EXPECT_EQ(source_.particleHead, head);
    EXPECT_EQ(source_.colorHead, colors);
    EXPECT_EQ(records(source_.particleHead).size(), 12u);
    EXPECT_EQ(liveAllocations(), live);
}

TEST_F(OwnedRecords, ChangesToTheCopyLeaveTheOriginalAloneAndTheReverse) {
    Emitter copy(source_);
    // A third emitter with its own records, taken before any change, to hold the state that
    // source_ must still have.
    const Emitter snapshot(source_);

    VantrixTest::RandomScript draws(32767);
    // These calls touch the copy in different ways: a longer colour list, a changed colour, reset
    // particles and, last, a new pool of three. The original must keep its three colours and
    // twelve particles.
    copy.SetNextParticleColor(0.9, 0.9, 0.9, false);
    copy.ChangeParticleColor(0, 0.0, 1.0, 0.0, false);
    copy.particleAlpha = 0.25;
    for (Particle* p : records(copy.particleHead)) copy.ResetParticles(p);
    copy.SetParticleNumber(3);
    ASSERT_EQ(copy.BuildParticles(), 0);
    expectDeepCopy(snapshot, source_);

    // The copy has changed by now, so the reverse direction needs a new reference.
    const Emitter copySnapshot(copy);
    source_.SetNextParticleColor(0.1, 0.1, 0.1, false);
    source_.ChangeParticleColor(2, 0.5, 0.5, 0.5, false);
    for (Particle* p : records(source_.particleHead)) source_.ResetParticles(p);
    expectDeepCopy(copySnapshot, copy);
}

TEST_F(OwnedRecords, CopyOutlivesItsOriginal) {
    const long long ownedBySource = liveAllocations() - liveBefore_;
    // On the heap, so that it can be destroyed while its copy lives on.
    auto original = std::make_unique<Emitter>(source_);
    Emitter copy(*original);
    original.reset();
    // Three sets of records existed a moment ago. After the reset the ones of source_ and of the
    // copy remain.
    EXPECT_EQ(liveAllocations() - liveBefore_, 2 * ownedBySource);
    // Walks every record of the copy: a record shared with the destroyed
    // original would be a use after free (reported by AddressSanitizer).
    for (Particle* p : records(copy.particleHead)) {
        EXPECT_EQ(copy.ResetParticles(p), 0);
        EXPECT_EQ(records(p->colorHead).size(), 3u);
    }
    // The list must still be able to grow: three colours from fill and this one make four.
    EXPECT_EQ(copy.SetNextParticleColor(0.2, 0.2, 0.2, false), 0);
    EXPECT_EQ(records(copy.colorHead).size(), 4u);
    EXPECT_EQ(records(copy.gravityHead).size(), 2u);
}

TEST_F(OwnedRecords, MoveConstructionTakesTheRecordsWithoutCopying) {
    // Saved before the move, because source_ no longer holds these addresses afterwards. The tests
    // below compare them with the pointers in the new emitter.
    Particle* const head = source_.particleHead;
    Particle* const iter = source_.particleIter;
    ColorNode* const colors = source_.colorHead;
    PathNode* const path = source_.pathHead;
    ForceLink* const links = source_.gravityHead;
    const long long live = liveAllocations();

    Emitter moved(std::move(source_));
    // An unchanged count means that no record was duplicated and none was released.
    EXPECT_EQ(liveAllocations(), live);
    EXPECT_EQ(moved.particleHead, head);
    // The cursor keeps its plain address, since the sixth record is still the same object; a copy
    // would have had to find the place anew.
    EXPECT_EQ(moved.particleIter, iter);
    EXPECT_EQ(moved.colorHead, colors);
    EXPECT_EQ(moved.pathHead, path);
    EXPECT_EQ(moved.gravityHead, links);
    EXPECT_EQ(moved.colorCount, 3);
    EXPECT_EQ(moved.particleNumber, 12);

    // The moved-from emitter owns nothing and stays usable.
    EXPECT_EQ(source_.particleHead, nullptr);
    EXPECT_EQ(source_.colorHead, nullptr);
    EXPECT_EQ(source_.pathHead, nullptr);
    EXPECT_EQ(source_.gravityHead, nullptr);
    EXPECT_EQ(source_.chargeHead, nullptr);
    // The counter has to be reset with the list, or it would claim three colours for an empty one.
    EXPECT_EQ(source_.colorCount, 0);
    EXPECT_EQ(source_.SetNextParticleColor(0.5, 0.5, 0.5, false), 0);
    // A size of 1 shows that the new colour starts a fresh list and is not appended to the nodes
    // that moved away.
    EXPECT_EQ(records(source_.colorHead).size(), 1u);
}

TEST_F(OwnedRecords, MoveAssignmentReleasesTheTargetsRecords) {
    const long long ownedBySource = liveAllocations() - liveBefore_;
    Emitter target;
    fill(target);
    // Confirms that fill allocates the same number for both emitters, on which the last check
    // depends.
    ASSERT_EQ(liveAllocations() - liveBefore_, 2 * ownedBySource);
    Particle* const head = source_.particleHead;
    target = std::move(source_);
    EXPECT_EQ(target.particleHead, head);
    // Half of the records must be gone: with n for each emitter the total falls from 2n to n. More
    // would mean a leak of the target's old ones or a copy instead of a move.
    EXPECT_EQ(liveAllocations() - liveBefore_, ownedBySource);
}

TEST(EmitterDestruction, ReleasesEverythingItAllocated) {
    struct Row {
        const char* name;
        bool build;
        bool join;
    };
    // Each row adds to what the emitter owns: colours alone, then a pool, then links and a path
    // line. A leak can so be traced to the kind that came last.
    for (const Row& row : {Row{"colours only", false, false}, Row{"built pool", true, false},
                           Row{"built pool with links and path", true, true}}) {
        SCOPED_TRACE(row.name);
        Vantrix::GravityPoint gravity;
        // Read after the point is constructed and before the inner block, so that only the
        // emitter's own allocations lie between the counts.
        const long long before = liveAllocations();
        {
            // Lives in the inner block, and its destructor runs at the closing brace, ahead of the
            // final count.
            Emitter e;
            e.SetNextParticleColor(1.0, 0.0, 0.0, false);
            e.SetNextParticleColor(0.0, -1.0, 0.0, false);
            e.SetParticleLife(0.002, 0.002, 0.0);
            e.SetParticleType1(1, 0);
            e.SetParticleNumber(25);
            if (row.build) {
                ASSERT_EQ(e.BuildParticles(), 0);
            }
            if (row.join) {
                ASSERT_EQ(Vantrix::Join(&e, &gravity, nullptr), 0);
                ASSERT_EQ(e.BuildPathLine(), 0);
            }
            // Makes sure that something was allocated at all; otherwise the equal count after the
            // block would prove nothing.
            EXPECT_GT(liveAllocations(), before);
        }
        EXPECT_EQ(liveAllocations(), before);
        // The point is still read after the emitter is gone: joining made a link to it and did not
        // hand it over.
        EXPECT_EQ(gravity.mass, 0.0) << "a joined point is not touched";
    }
}

}  // namespace
