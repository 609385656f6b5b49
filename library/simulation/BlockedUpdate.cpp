#include "simulation/BlockedUpdate.h"

#include "simulation/BlockLanes.h"
#include "simulation/ParticleSteps.h"

namespace Vantrix::detail {
namespace {

using steps::Particle;

// Up to the first division: the motion step, then what the colour, fade
// and gravity steps will divide by, into the particle's lane. The record is
// read once, front to back, as the pool is walked.
inline void beginParticle(const PassSettings& s, long long now, Particle& p, BlockLanes& lanes, int lane) {
    steps::integrateMotion(s, p);
    lanes.x[lane] = p.position[0];
    lanes.y[lane] = p.position[1];
    lanes.z[lane] = p.position[2];
    lanes.colorSegmentsLeft[lane] = steps::colorSegmentsLeft(s, p);
    lanes.lifeBeforeFade[lane] = steps::lifeBeforeFade(s, p);
    lanes.alpha[lane] = p.color[3];
    lanes.life[lane] = p.life;
    lanes.ticksSinceColorStep[lane] = static_cast<double>(now - p.colorTimer);
    lanes.lifeSpan[lane] = p.lifeSpan;
    if (steps::fades(s, p)) lanes.needsFadePace = true;
}

inline void startBlock(const PassSettings& s, BlockLanes& lanes) {
    lanes.needsColorPace = !s.fixedColorTime;
    lanes.needsFadePace = false;
}

// The steps after the divisions, particle by particle in pool order, while
// the block's records are still in the first-level cache.
void finishBlock(const FramePass& pass, Particle* const* block, int count, BlockLanes& lanes) {
    const PassSettings& s = pass.settings;
    neutralLanes(lanes, count);
    computeBlockLanes(lanes, s);
    for (int j = 0; j < count; ++j) {
        Particle& p = *block[j];
        steps::updateColor(
            s, pass.clock, p, [&] { return lanes.colorPace[j]; }, [&] { return lanes.stepNotDue[j] != 0.0; });
        steps::fade(s, p, [&] { return lanes.fadePace[j]; });
        p.acceleration[0] = lanes.ax[j];
        p.acceleration[1] = lanes.ay[j];
        p.acceleration[2] = lanes.az[j];
        steps::age(*pass.emitter, s, p);
    }
}

}  // namespace

bool blockedUpdateApplies(const SliceTask& task) {
    const PassSettings& s = task.pass->settings;
    return !task.lines && !s.drawsForceLines && !s.charge;
}

void updateSliceInBlocks(const SliceTask& task) {
    const FramePass& pass = *task.pass;
    BlockLanes lanes;
    startBlock(pass.settings, lanes);
    Particle* block[kBlockLanes];
    int count = 0;
    for (std::size_t i = task.begin; i < task.end; ++i) {
        Particle* p = task.pool[i];
        if (!p->active) continue;
        beginParticle(pass.settings, pass.clock.now, *p, lanes, count);
        block[count++] = p;
        if (count == kBlockLanes) {
            finishBlock(pass, block, count, lanes);
            startBlock(pass.settings, lanes);
            count = 0;
        }
    }
    if (count) finishBlock(pass, block, count, lanes);
}

}  // namespace Vantrix::detail
