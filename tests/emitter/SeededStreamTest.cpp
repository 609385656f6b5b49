// SetRandomSeed: an emitter's own random stream, determined by the seed alone,
// for its build, its resets on any thread and its random colours.
#include <vantrix/Vantrix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "ParticleRecords.h"
#include "emitter/RandomSource.h"

namespace {

using Vantrix::Emitter;
using VantrixTest::particleRecordBytes;

// Every property drawn at a reset varies, and so do the colours: one random
// component shared by the sequence, one drawn per particle.
void configure(Emitter& e) {
    e.CreateEmitter(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    e.SetParticleNumber(200);
    e.SetParticleType1(1, 0);
    e.SetParticleMass(1.0, 2.0);
    e.SetParticleCharge(-1e-6, 1e-6);
    e.SetParticleRadius(0.1, 0.2);
    e.SetParticleVelocity(3.0, -3.0, 13.0, -3.0, 10.0, -10.0);
    e.SetParticleAcceleration(1.0, -1.0, 2.0, -2.0, 3.0, -3.0);
    e.SetParticleLife(3.0, 1.0, 0.0);
    e.SetNextParticleColor(-1.0, 0.5, 0.5, true);
    e.SetNextParticleColor(0.2, -1.0, 0.2, false);
    e.SetParticleColor(-1.0, 0.0, 0.0, 1.0, 0.0, 1.0, false, false);
}

std::vector<double> sequenceColors(const Emitter& e) {
    std::vector<double> values;
    for (const Vantrix::ColorNode* c = e.colorHead; c; c = c->next) values.insert(values.end(), c->rgb, c->rgb + 3);
    values.push_back(e.particleColor[0][0]);
    return values;
}

// Draws of the process's source in between must not matter.
void disturbTheProcessSource() {
    Emitter other;
    for (int i = 0; i < 1000; ++i) Vantrix::detail::drawRandom();
}

void buildSeeded(Emitter& e, unsigned long long seed) {
    EXPECT_EQ(e.SetRandomSeed(seed), 0);
    configure(e);
    ASSERT_EQ(e.BuildParticles(), 0);
}

TEST(SeededStream, TheSeedAloneDeterminesBuildAndColors) {
    Emitter a;
    buildSeeded(a, 2024);
    disturbTheProcessSource();
    Emitter b;
    buildSeeded(b, 2024);
    EXPECT_EQ(particleRecordBytes(a), particleRecordBytes(b));
    EXPECT_EQ(sequenceColors(a), sequenceColors(b));

    Emitter c;
    buildSeeded(c, 2025);
    EXPECT_NE(particleRecordBytes(a), particleRecordBytes(c));
    EXPECT_NE(sequenceColors(a), sequenceColors(c));

    // Every particle differs from its neighbours: a stream per particle.
    int alike = 0;
    for (const Emitter::Particles* p = a.particleHead; p && p->next; p = p->next) {
        alike += p->velocity[0] == p->next->velocity[0] && p->position[0] == p->next->position[0];
    }
    EXPECT_EQ(alike, 0);
}

// Seeding restarts the stream: the resets that follow draw what the build drew.
TEST(SeededStream, SettingTheSeedAgainReplaysTheStream) {
    Emitter e;
    buildSeeded(e, 7);
    const std::vector<unsigned char> built = particleRecordBytes(e);

    for (Emitter::Particles* p = e.particleHead; p; p = p->next) e.ResetParticles(p);
    const std::vector<unsigned char> resetOnce = particleRecordBytes(e);
    EXPECT_NE(resetOnce, built);  // a second reset takes the next stream

    e.SetRandomSeed(7);
    for (Emitter::Particles* p = e.particleHead; p; p = p->next) e.ResetParticles(p);
    EXPECT_EQ(particleRecordBytes(e), built);
}

// A reset draws the same values on any thread, and a copy goes on with the
// streams of its original.
TEST(SeededStream, ResetsDrawAlikeOnAnyThreadAndInCopies) {
    Emitter original;
    buildSeeded(original, 99);
    for (Emitter::Particles* p = original.particleHead; p; p = p->next) original.ResetParticles(p);
    Emitter copy(original);
    ASSERT_EQ(particleRecordBytes(copy), particleRecordBytes(original));

    // The original resets its particles on four threads, odd and even places
    // apart; the copy resets its own on this thread, in reverse order.
    std::vector<Emitter::Particles*> particles;
    for (Emitter::Particles* p = original.particleHead; p; p = p->next) particles.push_back(p);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < particles.size(); i += 4) original.ResetParticles(particles[i]);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<Emitter::Particles*> copied;
    for (Emitter::Particles* p = copy.particleHead; p; p = p->next) copied.push_back(p);
    for (auto it = copied.rbegin(); it != copied.rend(); ++it) copy.ResetParticles(*it);
    EXPECT_EQ(particleRecordBytes(copy), particleRecordBytes(original));
}

// An emitter without a seed keeps the process's source, and a record that is
// not of the emitter's pool is still reset (from a stream of its own).
TEST(SeededStream, UnseededEmittersAndForeignRecords) {
    Emitter seeded;
    buildSeeded(seeded, 5);
    Emitter unseeded;
    configure(unseeded);
    ASSERT_EQ(unseeded.BuildParticles(), 0);
    EXPECT_NE(particleRecordBytes(seeded), particleRecordBytes(unseeded));

    Emitter::Particles foreign = *seeded.particleHead;
    foreign.colorHead = foreign.colorTarget = foreign.colorNew = nullptr;
    foreign.next = nullptr;
    EXPECT_EQ(seeded.ResetParticles(&foreign), 0);
    EXPECT_GE(foreign.velocity[0], -3.0);
    EXPECT_LE(foreign.velocity[0], 3.0);
}

// The velocity shapes draw from the same stream: a seed replays shaped
// particles too, and two seeds give different directions.
TEST(SeededStream, VelocityShapesReplayWithTheSeed) {
    struct Row {
        const char* name;
        int (*shape)(Emitter&);
        double minSpeed, maxSpeed;
    };
    const Row rows[] = {
        {"sphere", [](Emitter& e) { return e.SetVelocitySphere(2.0, 9.0); }, 2.0, 9.0},
        {"cone", [](Emitter& e) { return e.SetVelocityCone(0.0, 1.0, 1.0, 30.0, 4.0, 6.0); }, 4.0, 6.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emitter a;
        ASSERT_EQ(row.shape(a), 0);
        buildSeeded(a, 77);
        disturbTheProcessSource();
        Emitter b;
        ASSERT_EQ(row.shape(b), 0);
        buildSeeded(b, 77);
        Emitter c;
        ASSERT_EQ(row.shape(c), 0);
        buildSeeded(c, 78);
        EXPECT_EQ(particleRecordBytes(a), particleRecordBytes(b));
        EXPECT_NE(particleRecordBytes(a), particleRecordBytes(c));
        // The shape, not the per-axis ranges, made these velocities.
        for (const Emitter::Particles* p = a.particleHead; p; p = p->next) {
            const double speed = std::sqrt(p->velocity[0] * p->velocity[0] + p->velocity[1] * p->velocity[1] +
                                           p->velocity[2] * p->velocity[2]);
            EXPECT_GE(speed, row.minSpeed - 1e-9);
            EXPECT_LE(speed, row.maxSpeed + 1e-9);
        }
    }
}

}  // namespace
