#include <vantrix/Emitter.h>

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "common/ListAppend.h"
#include "emitter/PoolStorage.h"
#include "emitter/RandomSource.h"
#include "rendering/BatchedDraw.h"
#include "rendering/ParticleCopy.h"
#include "simulation/UpdateRuntime.h"

namespace Vantrix {
namespace {

// Copies a singly linked chain record by record. Each cursor into the source
// chain is moved onto the record at the same place in the copy.
template <class Node, class CopyRecord>
Node* copyChain(const Node* head, std::initializer_list<std::pair<Node* const*, Node**>> cursors,
                CopyRecord copyRecord) {
    Node* copyHead = nullptr;
    Node* copyLast = nullptr;
    for (const Node* source = head; source; source = source->next) {
        Node* copy = new Node(*source);
        copy->next = nullptr;
        copyRecord(*source, *copy);
        for (const auto& [sourceCursor, copyCursor] : cursors) {
            if (*sourceCursor == source) *copyCursor = copy;
        }
        if (copyLast) {
            copyLast->next = copy;
        } else {
            copyHead = copy;
        }
        copyLast = copy;
    }
    return copyHead;
}

template <class Node>
void noFixUp(const Node&, Node&) {}

// Copies the pool into one block of particle records and one of colour
// copies, in list order, moving each cursor onto the record at the same place.
struct CopiedPool {
    Emitter::Particles* head = nullptr;
    Emitter::Particles* iter = nullptr;
    Emitter::Particles* newest = nullptr;
};

CopiedPool copyPool(const Emitter& from, detail::PoolStorage& storage) {
    std::size_t particles = 0;
    std::size_t colors = 0;
    for (const Emitter::Particles* p = from.particleHead; p; p = p->next) {
        ++particles;
        for (const ColorNode* c = p->colorHead; c; c = c->next) ++colors;
    }
    CopiedPool copied;
    if (particles == 0) return copied;
    Emitter::Particles* records = storage.allocateParticles(particles);
    ColorNode* colorRecords = colors ? storage.allocateColors(colors) : nullptr;
    Emitter::Particles* last = nullptr;
    for (const Emitter::Particles* source = from.particleHead; source; source = source->next) {
        Emitter::Particles* copy = records++;
        *copy = *source;
        copy->next = nullptr;
        copy->colorHead = copy->colorTarget = copy->colorNew = nullptr;
        ColorNode* lastColor = nullptr;
        for (const ColorNode* c = source->colorHead; c; c = c->next) {
            ColorNode* color = colorRecords++;
            *color = *c;
            color->next = nullptr;
            if (lastColor) {
                lastColor->next = color;
            } else {
                copy->colorHead = color;
            }
            if (source->colorTarget == c) copy->colorTarget = color;
            if (source->colorNew == c) copy->colorNew = color;
            lastColor = color;
        }
        if (last) {
            last->next = copy;
        } else {
            copied.head = copy;
        }
        if (from.particleIter == source) copied.iter = copy;
        if (from.particleNew == source) copied.newest = copy;
        last = copy;
    }
    return copied;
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
    delete batch_;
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
    particleHead = particleIter = particleNew = nullptr;
    colorHead = colorIter = colorNew = nullptr;
    pathHead = pathIter = pathNew = pathTail = nullptr;
    gravityHead = gravityIter = gravityNew = nullptr;
    chargeHead = chargeIter = chargeNew = nullptr;
}

// Copies every member but the runtime. The list members come across as they
// are; copyFrom replaces them with deep copies, takeFrom keeps them.
static void copyMembers(Emitter& to, const Emitter& from) {
    to.particleNumber = from.particleNumber;
    std::copy(std::begin(from.particleMass), std::end(from.particleMass), to.particleMass);
    std::copy(std::begin(from.particleCharge), std::end(from.particleCharge), to.particleCharge);
    std::copy(std::begin(from.particleRadius), std::end(from.particleRadius), to.particleRadius);
    std::copy(&from.particleVelocity[0][0], &from.particleVelocity[0][0] + 6, &to.particleVelocity[0][0]);
    std::copy(std::begin(from.particleLife), std::end(from.particleLife), to.particleLife);
    std::copy(&from.particleColor[0][0], &from.particleColor[0][0] + 6, &to.particleColor[0][0]);
    to.particleAlpha = from.particleAlpha;
    to.colorCount = from.colorCount;
    to.colorIter = from.colorIter;
    to.colorHead = from.colorHead;
    to.colorNew = from.colorNew;
    to.particleTexture = from.particleTexture;
    std::copy(&from.particleAcceleration[0][0], &from.particleAcceleration[0][0] + 6,
              &to.particleAcceleration[0][0]);
    to.fadeEnabled = from.fadeEnabled;
    to.fadeTime = from.fadeTime;
    to.colorFlag = from.colorFlag;
    std::copy(&from.colorRandom[0][0], &from.colorRandom[0][0] + 6, &to.colorRandom[0][0]);
    std::copy(std::begin(from.particleType), std::end(from.particleType), to.particleType);
    std::copy(std::begin(from.particleTypeCount), std::end(from.particleTypeCount), to.particleTypeCount);
    to.pointSize = from.pointSize;
    to.colorChangeTime = from.colorChangeTime;
    std::copy(std::begin(from.emitterPosition), std::end(from.emitterPosition), to.emitterPosition);
    std::copy(std::begin(from.emitterSize), std::end(from.emitterSize), to.emitterSize);
    to.emitterActive = from.emitterActive;
    to.devModeVelAccel = from.devModeVelAccel;
    to.is2D = from.is2D;
    to.infiniteLife = from.infiniteLife;
    to.emissionRate = from.emissionRate;
    to.particlesPerSecond = from.particlesPerSecond;
    to.emissionInterval = from.emissionInterval;
    to.emissionTimer = from.emissionTimer;
    to.ticksPerMs.store(from.ticksPerMs.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.updateTimer = from.updateTimer;
    to.autoBurst = from.autoBurst;
    to.autoBurstCount = from.autoBurstCount;
    to.autoBurstInterval = from.autoBurstInterval;
    to.manualBurstMode = from.manualBurstMode;
    to.manualBurstCount = from.manualBurstCount;
    to.burstRequested = from.burstRequested;
    to.burstDrain = from.burstDrain;
    to.unassignedCount = from.unassignedCount;
    to.particleHead = from.particleHead;
    to.particleIter = from.particleIter;
    to.particleNew = from.particleNew;
    to.pathHead = from.pathHead;
    to.pathIter = from.pathIter;
    to.pathNew = from.pathNew;
    to.pathTail = from.pathTail;
    to.gravityHead = from.gravityHead;
    to.gravityIter = from.gravityIter;
    to.gravityNew = from.gravityNew;
    to.chargeHead = from.chargeHead;
    to.chargeIter = from.chargeIter;
    to.chargeNew = from.chargeNew;
}

// The private state but the pool storage and runtime.
void Emitter::copyPrivateState(const Emitter& other) {
    simulatedTime_ = other.simulatedTime_;
    simulatedOrigin_ = other.simulatedOrigin_;
    simulatedSeconds_ = other.simulatedSeconds_;
    realOffset_ = other.realOffset_;
    realAtLastAdvance_ = other.realAtLastAdvance_;
    maxTimeStep_ = other.maxTimeStep_;
    maxSubSteps_ = other.maxSubSteps_;
    seeded_ = other.seeded_;
    seed_ = other.seed_;
    seedStreams_ = other.seedStreams_;
    seededFirstFrameDone_ = other.seededFirstFrameDone_;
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

void Emitter::copyFrom(const Emitter& other) {
    copyMembers(*this, other);
    velocityShape_ = other.velocityShape_;
    drawMode_ = other.drawMode_;
    drawInactive_ = other.drawInactive_;
    blendMode_ = other.blendMode_;
    drawSorted_ = other.drawSorted_;
    copyPrivateState(other);
    particleHead = particleIter = particleNew = nullptr;
    colorHead = colorIter = colorNew = nullptr;
    pathHead = pathIter = pathNew = pathTail = nullptr;
    gravityHead = gravityIter = gravityNew = nullptr;
    chargeHead = chargeIter = chargeNew = nullptr;
    try {
        colorHead = copyChain<ColorNode>(other.colorHead, {{&other.colorIter, &colorIter}, {&other.colorNew, &colorNew}},
                                         noFixUp<ColorNode>);
        gravityHead = copyChain<ForceLink>(other.gravityHead,
                                           {{&other.gravityIter, &gravityIter}, {&other.gravityNew, &gravityNew}},
                                           noFixUp<ForceLink>);
        chargeHead = copyChain<ForceLink>(other.chargeHead,
                                          {{&other.chargeIter, &chargeIter}, {&other.chargeNew, &chargeNew}},
                                          noFixUp<ForceLink>);
        // The path is doubly linked: prev is rebuilt from the copy's own order.
        pathHead = copyChain<PathNode>(
            other.pathHead,
            {{&other.pathIter, &pathIter}, {&other.pathNew, &pathNew}, {&other.pathTail, &pathTail}},
            noFixUp<PathNode>);
        for (PathNode *node = pathHead, *prev = nullptr; node; prev = node, node = node->next) node->prev = prev;
        if (other.particleHead) {
            poolStorage_ = new detail::PoolStorage();
            const CopiedPool pool = copyPool(other, *poolStorage_);
            particleHead = pool.head;
            particleIter = pool.iter;
            particleNew = pool.newest;
            copyResetCounts(other);
        }
    } catch (...) {
        releaseAll();
        throw;
    }
}

void Emitter::takeFrom(Emitter& other) noexcept {
    copyMembers(*this, other);
    velocityShape_ = other.velocityShape_;
    drawMode_ = other.drawMode_;
    drawInactive_ = other.drawInactive_;
    blendMode_ = other.blendMode_;
    drawSorted_ = other.drawSorted_;
    copyPrivateState(other);
    runtime_ = other.runtime_;
    other.runtime_ = nullptr;
    batch_ = other.batch_;
    other.batch_ = nullptr;
    copyScratch_ = other.copyScratch_;
    other.copyScratch_ = nullptr;
    poolStorage_ = other.poolStorage_;
    other.poolStorage_ = nullptr;
    other.particleHead = other.particleIter = other.particleNew = nullptr;
    other.colorHead = other.colorIter = other.colorNew = nullptr;
    other.colorCount = 0;
    other.pathHead = other.pathIter = other.pathNew = other.pathTail = nullptr;
    other.gravityHead = other.gravityIter = other.gravityNew = nullptr;
    other.chargeHead = other.chargeIter = other.chargeNew = nullptr;
}

}  // namespace Vantrix
