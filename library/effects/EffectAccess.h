// The emitter's private settings that an effect file holds, read and written
// for SaveEffect and LoadEffect alone. Internal to the library.
#ifndef VANTRIX_EFFECT_ACCESS_H
#define VANTRIX_EFFECT_ACCESS_H

#include <vantrix/Emitter.h>

namespace Vantrix::detail {

struct EffectAccess {
    static const VelocityShape& velocityShape(const Emitter& e) { return e.velocityShape_; }
    static int drawMode(const Emitter& e) { return e.drawMode_; }
    static bool drawInactive(const Emitter& e) { return e.drawInactive_; }
    static int blendMode(const Emitter& e) { return e.blendMode_; }
    static bool drawSorted(const Emitter& e) { return e.drawSorted_; }
    static double maxTimeStep(const Emitter& e) { return e.maxTimeStep_; }
    static int maxSubSteps(const Emitter& e) { return e.maxSubSteps_; }
    // Forces, colliders, kill zones and the spawn shape, as their setters left them.
    static const EmitterEffects& effects(const Emitter& e) { return e.effects_; }
    static bool seeded(const Emitter& e) { return e.seeded_; }
    static unsigned long long seed(const Emitter& e) { return e.seed_; }
    // Stream numbers the emitter's seeded draws outside resets have taken
    // (random colours): kept so a loaded effect draws on from the same place.
    static unsigned long long streamsUsed(const Emitter& e) { return e.seedStreams_; }
    static void setStreamsUsed(Emitter& e, unsigned long long used) { e.seedStreams_ = used; }
};

}  // namespace Vantrix::detail

#endif
