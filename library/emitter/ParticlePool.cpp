#include <vantrix/Emitter.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <new>

#include "emitter/ColorComponent.h"
#include "common/ListAppend.h"
#include "emitter/ParticlePool.h"
#include "emitter/PoolStorage.h"
#include "emitter/RandomSource.h"
#include "emitter/SpawnShape.h"
#include "emitter/VelocityShape.h"
#include "emitter/EmitterClock.h"

namespace Vantrix {

namespace detail {
int nextThreadIndex = 0;
}

namespace {

// A value of the range: element 1 plus a random share of the distance to element 0.
double drawFromRange(const double range[2]) {
    return range[1] + (range[0] - range[1]) * (detail::drawRandom() / static_cast<double>(detail::kRandomMax));
}

int takeThreadIndex() {
    const int index = detail::nextThreadIndex;
    if (++detail::nextThreadIndex > kUpdateWorkers - 1) detail::nextThreadIndex = 0;
    return index;
}

// Life range checks: 1 for a finite range with an end at or below zero or no
// shape for group 1, 2 for a range with -1 whose second end is the greater.
int lifeRefusal(const Emitter& e) {
    if (e.particleLife[0] <= 0.0 || e.particleLife[1] <= 0.0 || e.particleType[0] == 0) {
        if (e.particleLife[0] != kInfiniteLife && e.particleLife[1] != kInfiniteLife) return 1;
        if (e.particleLife[1] > e.particleLife[0]) return 2;
    }
    return 0;
}

std::size_t colorSequenceLength(const Emitter& e) {
    std::size_t length = 0;
    for (const ColorNode* color = e.colorHead; color; color = color->next) ++length;
    return length;
}

// Copies the emitter's colour sequence into the particle's own list, using
// the records at `records` (as many as the sequence has colours).
void copyColorSequence(Emitter& e, Emitter::Particles& particle, ColorNode* records) {
    particle.colorHead = particle.colorTarget = particle.colorNew = nullptr;
    for (e.colorIter = e.colorHead; e.colorIter; e.colorIter = e.colorIter->next) {
        ColorNode* copy = detail::linkRecord(particle.colorHead, particle.colorTarget, particle.colorNew, records++);
        *copy = *e.colorIter;
        copy->next = nullptr;
    }
    e.colorIter = e.colorHead;
}

// Gives group shapes to the particles from first on. Each group takes about
// its count, one in every `spacing` particles; where a planned particle is
// already shaped by an earlier group, the next unshaped one is taken.
// A group asking for more than the pool has spacing 0 by the integer
// division; it takes every particle still unshaped rather than none.
void assignGroup(Emitter::Particles* first, int shape, int count, int spacing) {
    if (count <= 0) return;
    if (spacing < 1) spacing = 1;
    long long due = 0;
    int taken = 0;
    long long index = 0;
    for (Emitter::Particles* p = first; p && taken < count; p = p->next, ++index) {
        if (index < due || p->type != 0) continue;
        p->type = shape;
        ++taken;
        due += spacing;
    }
}

}  // namespace

int Emitter::BuildParticles() {
    if (const int refusal = lifeRefusal(*this)) return refusal;
    if (!colorHead || particleNumber < 1) return 3;

    // Memory first, so that a build without it changes nothing. The new
    // records come in one block each for particles and colour copies, in
    // list order; the emitter's storage releases them.
    const std::size_t count = static_cast<std::size_t>(particleNumber);
    const std::size_t colors = colorSequenceLength(*this);
    if (colors != 0 && count > SIZE_MAX / colors) return 4;
    if (!poolStorage_) poolStorage_ = new (std::nothrow) detail::PoolStorage();
    if (!poolStorage_) return 4;
    Particles* records = nullptr;
    ColorNode* colorRecords = nullptr;
    if (!poolStorage_->addBlocks(count, count * colors, &records, &colorRecords)) return 4;

    if (fadeEnabled) {
        particleLife[0] += fadeTime;
        particleLife[1] += fadeTime;
    }
    particlesPerSecond = infiniteLife ? emissionRate : particleNumber / ((particleLife[0] + particleLife[1]) / 2.0);
    emissionInterval = 1.0 / particlesPerSecond;

    // Group 1 takes whatever the groups leave of the pool.
    const long long assigned =
        static_cast<long long>(particleTypeCount[0]) + particleTypeCount[1] + particleTypeCount[2];
    if (assigned < particleNumber) {
        // Negative counts of groups 2 and 3 can push the sum past INT_MAX; it stays there.
        const long long raised = particleTypeCount[0] + (particleNumber - assigned);
        particleTypeCount[0] = raised > INT_MAX ? INT_MAX : static_cast<int>(raised);
    }

    int groupSpacing[3];
    for (int g = 0; g < 3; ++g) {
        groupSpacing[g] = particleTypeCount[g] > 0 ? particleNumber / particleTypeCount[g] : 0;
    }

    Particles* firstNew = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        Particles* particle = detail::linkRecord(particleHead, particleIter, particleNew, &records[i]);
        if (!firstNew) firstNew = particle;
        particle->threadIndex = takeThreadIndex();
        copyColorSequence(*this, *particle, colorRecords + i * colors);
        ResetParticles(particle);
        particle->type = 0;
        particle->next = nullptr;
    }

    for (int g = 0; g < 3; ++g) {
        if (g == 0 || particleType[g] != 0) {
            assignGroup(firstNew, particleType[g], particleTypeCount[g], groupSpacing[g]);
        }
    }

    const detail::ClockReading now = detail::EmitterClock::read(*this);
    now.restart(updateTimer);
    now.restart(emissionTimer);
    return 0;
}

int Emitter::ResetParticles(Particles* particle) {
    if (!particle) return 0;
    // With a seed, every draw below comes from this reset's own stream.
    const detail::SeededDraws draws(*this, *particle);
    Particles& p = *particle;
    p.mass = drawFromRange(particleMass);
    p.charge = drawFromRange(particleCharge);
    p.radius = drawFromRange(particleRadius);
    if (velocityShape_.shaped) {
        detail::drawShapedVelocity(velocityShape_, is2D, p.velocity);
    } else {
        for (int k = 0; k < 3; ++k) p.velocity[k] = drawFromRange(particleVelocity[k]);
    }

    if (effects_.spawn.kind != detail::SpawnShape::box) {
        detail::drawSpawnPosition(effects_.spawn, emitterPosition, is2D, p.position);
    } else {
        // Uniform in the box of edge lengths emitterSize centred on emitterPosition.
        for (int k = 0; k < 3; ++k) {
            p.position[k] = (emitterPosition[k] - emitterSize[k] / 2.0) +
                            detail::drawRandom() * emitterSize[k] / static_cast<double>(detail::kRandomMax);
        }
    }

    p.life = infiniteLife ? kInfiniteLife : drawFromRange(particleLife);
    p.lifeSpan = p.life;
    p.active = false;

    // Refresh the particle's colours from the emitter's sequence: per-particle
    // random components get a fresh draw, everything else the stored value.
    const ColorNode* source = colorHead;
    for (ColorNode* copy = p.colorHead; copy && source; copy = copy->next, source = source->next) {
        const bool random[3] = {source->randomR, source->randomG, source->randomB};
        for (int c = 0; c < 3; ++c) {
            copy->rgb[c] = (random[c] && !source->sharedRandom) ? detail::randomComponent() : source->rgb[c];
        }
    }

    if (p.colorHead) {
        for (int c = 0; c < 3; ++c) p.color[c] = p.colorHead->rgb[c];
        p.colorTarget = p.colorHead->next ? p.colorHead->next : p.colorHead;
    } else {
        p.colorTarget = nullptr;
    }
    p.colorStep = 0;
    p.color[3] = particleAlpha;

    // Drawn in single precision, unlike the other properties.
    for (int k = 0; k < 3; ++k) {
        const float f = static_cast<float>(detail::drawRandom()) / static_cast<float>(detail::kRandomMax);
        p.acceleration[k] = particleAcceleration[k][1] +
                            (particleAcceleration[k][0] - particleAcceleration[k][1]) * static_cast<double>(f);
    }
    return 0;
}

int Emitter::SetRandomSeed(unsigned long long seed) {
    detail::SeededDraws::seed(*this, seed);
    seededFirstFrameDone_ = false;
    return 0;
}

}  // namespace Vantrix
