// The operators of the optional steps (Emitter::SetDrag ... AddKillSphere),
// in the form of simulation/Operators.h: each a loop over the lanes of a
// block calling its law (forces/FieldLaws.h, forces/Colliders.h) lane by
// lane. A pass lists one only when its setting is on (UpdateKernel.cpp).
// Internal to the library.
#ifndef VANTRIX_EFFECT_OPERATORS_H
#define VANTRIX_EFFECT_OPERATORS_H

#include "forces/Colliders.h"
#include "forces/FieldLaws.h"
#include "simulation/BlockLanes.h"
#include "simulation/FramePass.h"

namespace Vantrix::detail::operators {

#define VANTRIX_OPERATOR [[gnu::always_inline]] inline

// Before the motion: where the step starts, for the lanes that meet a collider.
VANTRIX_OPERATOR void keepStepStart(BlockLanes& l) {
    for (int j = 0; j < kBlockLanes; ++j) {
        l.startX[j] = l.x[j];
        l.startY[j] = l.y[j];
        l.startZ[j] = l.z[j];
        l.startVx[j] = l.vx[j];
        l.startVy[j] = l.vy[j];
        l.startVz[j] = l.vz[j];
    }
}

// After the motion: the lanes whose step may meet a collider take it again
// among the colliders (a bounce, or resting on a surface); the others keep
// the motion's result, which is what that step gives too.
VANTRIX_OPERATOR void colliders(BlockLanes& l, const PassSettings& s) {
    const EmitterEffects& e = *s.effects;
    for (int j = 0; j < kBlockLanes; ++j) l.mayCollide[j] = kNo;
    for (int i = 0; i < e.colliderCount; ++i) {
        // A copy: the lanes written below cannot alias it, so the loop is vector code.
        const Collider c = e.colliders[i];
        for (int j = 0; j < kBlockLanes; ++j) {
            const bool meets = mayMeet(c, l.startX[j], l.startY[j], l.startZ[j], l.x[j], l.y[j], l.z[j]);
            l.mayCollide[j] = meets ? kYes : l.mayCollide[j];
        }
    }
    // Few lanes, and a step each: one at a time.
    for (int j = 0; j < kBlockLanes; ++j) {
        if (l.mayCollide[j] == kNo) continue;
        double position[3] = {l.startX[j], l.startY[j], l.startZ[j]};
        double velocity[3] = {l.startVx[j], l.startVy[j], l.startVz[j]};
        const double acceleration[3] = {l.ax[j], l.ay[j], l.az[j]};
        moveAmongColliders(e, s.timeStep, position, velocity, acceleration);
        l.x[j] = position[0];
        l.y[j] = position[1];
        l.z[j] = position[2];
        l.vx[j] = velocity[0];
        l.vy[j] = velocity[1];
        l.vz[j] = velocity[2];
    }
}

VANTRIX_OPERATOR void speedLimit(BlockLanes& l, const PassSettings& s) {
    const double limit = s.effects->speedLimit;
    for (int j = 0; j < kBlockLanes; ++j) limitSpeed(limit, l.vx[j], l.vy[j], l.vz[j]);
}

// The fields, after the points, in this order. Each reads its settings into
// locals first, which the lanes written in its loop cannot alias.
VANTRIX_OPERATOR void fields(BlockLanes& l, const FieldForces& f) {
    if (f.drag != 0.0) {
        const double k = f.drag;
        for (int j = 0; j < kBlockLanes; ++j) addDrag(k, l.vx[j], l.vy[j], l.vz[j], l.ax[j], l.ay[j], l.az[j]);
    }
    if (f.uniformOn) {
        const double u[3] = {f.uniform[0], f.uniform[1], f.uniform[2]};
        for (int j = 0; j < kBlockLanes; ++j) addUniform(u, l.ax[j], l.ay[j], l.az[j]);
    }
    if (f.vortexOn) {
        const VortexLaw w = f.vortex;
        for (int j = 0; j < kBlockLanes; ++j) addVortex(w, l.x[j], l.y[j], l.z[j], l.ax[j], l.ay[j], l.az[j]);
    }
    if (f.turbulenceOn) {
        const TurbulenceField field = f.turbulence;
        for (int j = 0; j < kBlockLanes; ++j) addTurbulence(field, l.x[j], l.y[j], l.z[j], l.ax[j], l.ay[j], l.az[j]);
    }
}

// After ageing: a particle inside a kill zone is reset as if its life had run out.
VANTRIX_OPERATOR void killZones(BlockLanes& l, const PassSettings& s) {
    const EmitterEffects& e = *s.effects;
    for (int i = 0; i < e.killZoneCount; ++i) {
        const KillZone zone = e.killZones[i];
        for (int j = 0; j < kBlockLanes; ++j) {
            l.lifeEnded[j] = insideZone(zone, l.x[j], l.y[j], l.z[j]) ? kYes : l.lifeEnded[j];
        }
    }
}

#undef VANTRIX_OPERATOR

}  // namespace Vantrix::detail::operators

#endif
