#include <vantrix/Emitter.h>

#include <cstdint>
#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/ListAppend.h"
#include "emitter/PoolStorage.h"
#include "emitter/RandomSource.h"
#include "emitter/FrameMachinery.h"

namespace Vantrix {
namespace {

// Copies a singly linked chain record by record into `copyHead`, linking each
// copy in as it is made, so that whatever was copied before a throw is
// reached from copyHead and released with it. newRecord(source) returns a
// record holding source's values; each cursor into the source chain is moved
// onto the record at the same place in the copy.
template <class Node, class NewRecord>
void copyChain(const Node* head, Node*& copyHead, std::initializer_list<std::pair<Node* const*, Node**>> cursors,
               NewRecord newRecord) {
    Node** link = &copyHead;
    for (const Node* source = head; source; source = source->next) {
        Node* copy = newRecord(*source);
        copy->next = nullptr;
        *link = copy;
        link = &copy->next;
        for (const auto& [sourceCursor, copyCursor] : cursors) {
            if (*sourceCursor == source) *copyCursor = copy;
        }
    }
}

template <class Node>
Node* newRecordLike(const Node& source) {
    return new Node(source);
}

// The pool goes into one block of particle records and one of colour copies,
// in list order.
void copyPool(const Emitter& from, Emitter& to, detail::PoolStorage& storage) {
    std::size_t particles = 0;
    std::size_t colors = 0;
    for (const Emitter::Particles* p = from.particleHead; p; p = p->next) {
        ++particles;
        for (const ColorNode* c = p->colorHead; c; c = c->next) ++colors;
    }
    if (particles == 0) return;
    Emitter::Particles* records = storage.allocateParticles(particles);
    ColorNode* colorRecords = colors ? storage.allocateColors(colors) : nullptr;
    const auto newColor = [&colorRecords](const ColorNode& source) {
        ColorNode* color = colorRecords++;
        *color = source;
        return color;
    };
    const auto newParticle = [&records, &newColor](const Emitter::Particles& source) {
        Emitter::Particles* copy = records++;
        *copy = source;
        copy->colorHead = copy->colorTarget = copy->colorNew = nullptr;
        copyChain<ColorNode>(source.colorHead, copy->colorHead,
                             {{&source.colorTarget, &copy->colorTarget}, {&source.colorNew, &copy->colorNew}},
                             newColor);
        return copy;
    };
    copyChain<Emitter::Particles>(from.particleHead, to.particleHead,
                                  {{&from.particleIter, &to.particleIter}, {&from.particleNew, &to.particleNew}},
                                  newParticle);
}

}  // namespace

Emitter::Emitter(int mode) {
    is2D = (mode == 2);
    // For ticksPerMs; the stamp itself is not kept.
    long long stamp = 0;
    StartCounter(&stamp);
    detail::seedRandomSource(static_cast<unsigned int>(std::time(nullptr)));
}

Emitter::Emitter(const Emitter& other) { copyFrom(other); }

Emitter::Emitter(Emitter&& other) noexcept { takeFrom(other); }

Emitter& Emitter::operator=(const Emitter& other) {
    if (this != &other) {
        Emitter copy(other);
        releaseAll();
        takeFrom(copy);
    }
    return *this;
}

Emitter& Emitter::operator=(Emitter&& other) noexcept {
    if (this != &other) {
        releaseAll();
        takeFrom(other);
    }
    return *this;
}

Emitter::~Emitter() { releaseAll(); }

void Emitter::releaseAll() noexcept {
    detail::releaseUpdateRuntime(runtime_);
    runtime_ = nullptr;
    detail::releaseBatchedDraw(batch_);
    batch_ = nullptr;
    detail::releaseCopyScratch(copyScratch_);
    copyScratch_ = nullptr;
    // Every particle record and colour copy lives in the pool's blocks.
    delete poolStorage_;
    poolStorage_ = nullptr;
    detail::deleteChain(colorHead);
    detail::deleteChain(pathHead);
    detail::deleteChain(gravityHead);
    detail::deleteChain(chargeHead);
    forgetLists();
}

void Emitter::forgetLists() noexcept {
    particleHead = particleIter = particleNew = nullptr;
    colorHead = colorIter = colorNew = nullptr;
    pathHead = pathIter = pathNew = pathTail = nullptr;
    gravityHead = gravityIter = gravityNew = nullptr;
    chargeHead = chargeIter = chargeNew = nullptr;
}

// ---- The copy and the move. Each kind of member has its one place:
//   values   (settings, timers, time base, seed, velocity shape, draw
//            settings, effects and reset callback): copyValues, for the copy and the move alike
//   lists    (colour sequence, pool, path, links): copyLists copies them
//            deep, takeOwned takes them over, forgetLists nulls them
//   owned    (pool storage, update runtime, batched draw, copy scratch):
//            takeOwned takes them over, releaseAll frees them; a copy makes
//            its own runtime, arrays and scratch at first use, and copyLists
//            its own pool storage
//
// If this trips, Emitter's members changed: handle the new member where its
// kind says above (a public value also goes into kMembers of
// tests/emitter/EmitterObjectTest.cpp, which checks that the copy and the
// move carry it), then write the new size here.
static_assert(sizeof(void*) != 8 || sizeof(Emitter) == 4592,
              "Emitter's members changed: update its copy in Emitter.cpp (see the comment above)");

namespace {

template <class T>
void copyValue(T& to, const T& from) {
    to = from;
}

template <class T, std::size_t N>
void copyValue(T (&to)[N], const T (&from)[N]) {
    for (std::size_t i = 0; i < N; ++i) copyValue(to[i], from[i]);
}

}  // namespace

void Emitter::copyValues(const Emitter& from) {
    copyValue(particleNumber, from.particleNumber);
    copyValue(particleMass, from.particleMass);
    copyValue(particleCharge, from.particleCharge);
    copyValue(particleRadius, from.particleRadius);
    copyValue(particleVelocity, from.particleVelocity);
    copyValue(particleLife, from.particleLife);
    copyValue(particleColor, from.particleColor);
    copyValue(particleAlpha, from.particleAlpha);
    copyValue(colorCount, from.colorCount);
    copyValue(particleTexture, from.particleTexture);
    copyValue(particleAcceleration, from.particleAcceleration);
    copyValue(fadeEnabled, from.fadeEnabled);
    copyValue(fadeTime, from.fadeTime);
    copyValue(colorFlag, from.colorFlag);
    copyValue(colorRandom, from.colorRandom);
    copyValue(particleType, from.particleType);
    copyValue(particleTypeCount, from.particleTypeCount);
    copyValue(pointSize, from.pointSize);
    copyValue(colorChangeTime, from.colorChangeTime);
    copyValue(emitterPosition, from.emitterPosition);
    copyValue(emitterSize, from.emitterSize);
    copyValue(emitterActive, from.emitterActive);
    copyValue(devModeVelAccel, from.devModeVelAccel);
    copyValue(is2D, from.is2D);
    copyValue(infiniteLife, from.infiniteLife);
    copyValue(emissionRate, from.emissionRate);
    copyValue(particlesPerSecond, from.particlesPerSecond);
    copyValue(emissionInterval, from.emissionInterval);
    copyValue(emissionTimer, from.emissionTimer);
    ticksPerMs.store(from.ticksPerMs.load(std::memory_order_relaxed), std::memory_order_relaxed);
    copyValue(updateTimer, from.updateTimer);
    copyValue(autoBurst, from.autoBurst);
    copyValue(autoBurstCount, from.autoBurstCount);
    copyValue(autoBurstInterval, from.autoBurstInterval);
    copyValue(manualBurstMode, from.manualBurstMode);
    copyValue(manualBurstCount, from.manualBurstCount);
    copyValue(burstRequested, from.burstRequested);
    copyValue(burstDrain, from.burstDrain);
    copyValue(unassignedCount, from.unassignedCount);
    copyValue(velocityShape_, from.velocityShape_);
    copyValue(drawMode_, from.drawMode_);
    copyValue(drawInactive_, from.drawInactive_);
    copyValue(blendMode_, from.blendMode_);
    copyValue(drawSorted_, from.drawSorted_);
    copyValue(simulatedTime_, from.simulatedTime_);
    copyValue(simulatedOrigin_, from.simulatedOrigin_);
    copyValue(simulatedSeconds_, from.simulatedSeconds_);
    copyValue(realOffset_, from.realOffset_);
    copyValue(realAtLastAdvance_, from.realAtLastAdvance_);
    copyValue(maxTimeStep_, from.maxTimeStep_);
    copyValue(maxSubSteps_, from.maxSubSteps_);
    copyValue(seeded_, from.seeded_);
    copyValue(seed_, from.seed_);
    copyValue(seedStreams_, from.seedStreams_);
    copyValue(seededFirstFrameDone_, from.seededFirstFrameDone_);
    copyValue(effects_, from.effects_);
    copyValue(resetCallback_, from.resetCallback_);
    copyValue(resetUser_, from.resetUser_);
}

// A copy's particles go on with the seeded streams of the originals.
void Emitter::copyResetCounts(const Emitter& other) {
    const Particles* source = other.particleHead;
    for (Particles* copy = particleHead; copy && source; copy = copy->next, source = source->next) {
        std::uint64_t place = 0;
        const std::uint32_t* from = other.poolStorage_->resetCount(source, &place);
        std::uint32_t* to = poolStorage_->resetCount(copy, &place);
        if (from && to) *to = *from;
    }
}

void Emitter::copyLists(const Emitter& other) {
    copyChain<ColorNode>(other.colorHead, colorHead, {{&other.colorIter, &colorIter}, {&other.colorNew, &colorNew}},
                         newRecordLike<ColorNode>);
    copyChain<ForceLink>(other.gravityHead, gravityHead,
                         {{&other.gravityIter, &gravityIter}, {&other.gravityNew, &gravityNew}},
                         newRecordLike<ForceLink>);
    copyChain<ForceLink>(other.chargeHead, chargeHead,
                         {{&other.chargeIter, &chargeIter}, {&other.chargeNew, &chargeNew}}, newRecordLike<ForceLink>);
    // The path is doubly linked: prev is rebuilt from the copy's own order.
    copyChain<PathNode>(other.pathHead, pathHead,
                        {{&other.pathIter, &pathIter}, {&other.pathNew, &pathNew}, {&other.pathTail, &pathTail}},
                        newRecordLike<PathNode>);
    for (PathNode *node = pathHead, *prev = nullptr; node; prev = node, node = node->next) node->prev = prev;
    if (other.particleHead) {
        poolStorage_ = new detail::PoolStorage();
        copyPool(other, *this, *poolStorage_);
        copyResetCounts(other);
    }
}

void Emitter::takeOwned(Emitter& other) noexcept {
    particleHead = other.particleHead;
    particleIter = other.particleIter;
    particleNew = other.particleNew;
    colorHead = other.colorHead;
    colorIter = other.colorIter;
    colorNew = other.colorNew;
    pathHead = other.pathHead;
    pathIter = other.pathIter;
    pathNew = other.pathNew;
    pathTail = other.pathTail;
    gravityHead = other.gravityHead;
    gravityIter = other.gravityIter;
    gravityNew = other.gravityNew;
    chargeHead = other.chargeHead;
    chargeIter = other.chargeIter;
    chargeNew = other.chargeNew;
    poolStorage_ = other.poolStorage_;
    runtime_ = other.runtime_;
    batch_ = other.batch_;
    copyScratch_ = other.copyScratch_;
    other.forgetLists();
    other.colorCount = 0;
    other.poolStorage_ = nullptr;
    other.runtime_ = nullptr;
    other.batch_ = nullptr;
    other.copyScratch_ = nullptr;
}

// Called on a new emitter only: every list and owned object is empty.
void Emitter::copyFrom(const Emitter& other) {
    copyValues(other);
    try {
        copyLists(other);
    } catch (...) {
        releaseAll();
        throw;
    }
}

// Called on a new or released emitter only.
void Emitter::takeFrom(Emitter& other) noexcept {
    copyValues(other);
    takeOwned(other);
}

}  // namespace Vantrix
