// The operators of the optional steps (Emitter::SetDrag ... AddKillSphere),
// in the form of simulation/Operators.h: each calls its law
// (forces/FieldLaws.h, forces/Colliders.h) on a group's lanes one by one.
// A pass lists one only when its setting is on (UpdateKernel.cpp). Internal
// to the library.
#ifndef VANTRIX_EFFECT_OPERATORS_H
#define VANTRIX_EFFECT_OPERATORS_H

#include <cstring>

#include "forces/Colliders.h"
#include "forces/FieldLaws.h"
#include "simulation/FramePass.h"
#include "simulation/LaneGroup.h"

namespace Vantrix::detail::operators {

#define VANTRIX_OPERATOR [[gnu::always_inline]] inline

// The laws of these steps take one particle's doubles, some by reference:
// a group's fields are unpacked into arrays of its lanes, given to the law
// lane by lane and packed again. (Indexing the group's vectors in place
// would keep the whole group out of registers in every pass.)
template <class V>
using Unpacked = double[kWidth<V>];

template <class V>
VANTRIX_OPERATOR void unpack(Unpacked<V>& lanes, const V& v) {
    std::memcpy(lanes, &v, sizeof v);
}

template <class V>
VANTRIX_OPERATOR void pack(V& v, const Unpacked<V>& lanes) {
    std::memcpy(&v, lanes, sizeof v);
}

// Before the motion: where the step starts, for the lanes that meet a collider.
template <class V>
VANTRIX_OPERATOR void keepStepStart(LaneGroup<V>& l) {
    l.startX = l.x;
    l.startY = l.y;
    l.startZ = l.z;
    l.startVx = l.vx;
    l.startVy = l.vy;
    l.startVz = l.vz;
}

// After the motion: the lanes whose step may meet a collider take it again
// among the colliders (a bounce, or resting on a surface); the others keep
// the motion's result, which is what that step gives too.
template <class V>
VANTRIX_OPERATOR void colliders(LaneGroup<V>& l, const PassSettings& s) {
    const EmitterEffects& e = *s.effects;
    Unpacked<V> x, y, z, vx, vy, vz, startX, startY, startZ, startVx, startVy, startVz, ax, ay, az;
    unpack(x, l.x), unpack(y, l.y), unpack(z, l.z), unpack(vx, l.vx), unpack(vy, l.vy), unpack(vz, l.vz);
    unpack(startX, l.startX), unpack(startY, l.startY), unpack(startZ, l.startZ);
    unpack(startVx, l.startVx), unpack(startVy, l.startVy), unpack(startVz, l.startVz);
    unpack(ax, l.ax), unpack(ay, l.ay), unpack(az, l.az);
    for (int k = 0; k < kWidth<V>; ++k) {
        bool meets = false;
        for (int i = 0; i < e.colliderCount; ++i) {
            meets = meets || mayMeet(e.colliders[i], startX[k], startY[k], startZ[k], x[k], y[k], z[k]);
        }
        if (!meets) continue;
        double position[3] = {startX[k], startY[k], startZ[k]};
        double velocity[3] = {startVx[k], startVy[k], startVz[k]};
        const double acceleration[3] = {ax[k], ay[k], az[k]};
        moveAmongColliders(e, s.timeStep, position, velocity, acceleration);
        x[k] = position[0], y[k] = position[1], z[k] = position[2];
        vx[k] = velocity[0], vy[k] = velocity[1], vz[k] = velocity[2];
    }
    pack(l.x, x), pack(l.y, y), pack(l.z, z), pack(l.vx, vx), pack(l.vy, vy), pack(l.vz, vz);
}

template <class V>
VANTRIX_OPERATOR void speedLimit(LaneGroup<V>& l, const PassSettings& s) {
    const double limit = s.effects->speedLimit;
    Unpacked<V> vx, vy, vz;
    unpack(vx, l.vx), unpack(vy, l.vy), unpack(vz, l.vz);
    for (int k = 0; k < kWidth<V>; ++k) limitSpeed(limit, vx[k], vy[k], vz[k]);
    pack(l.vx, vx), pack(l.vy, vy), pack(l.vz, vz);
}

// The fields, after the points, in this order.
template <class V>
VANTRIX_OPERATOR void fields(LaneGroup<V>& l, const FieldForces& f) {
    Unpacked<V> x, y, z, vx, vy, vz, ax, ay, az;
    unpack(x, l.x), unpack(y, l.y), unpack(z, l.z), unpack(vx, l.vx), unpack(vy, l.vy), unpack(vz, l.vz);
    unpack(ax, l.ax), unpack(ay, l.ay), unpack(az, l.az);
    for (int k = 0; k < kWidth<V>; ++k) {
        if (f.drag != 0.0) addDrag(f.drag, vx[k], vy[k], vz[k], ax[k], ay[k], az[k]);
        if (f.uniformOn) addUniform(f.uniform, ax[k], ay[k], az[k]);
        if (f.vortexOn) addVortex(f.vortex, x[k], y[k], z[k], ax[k], ay[k], az[k]);
        if (f.turbulenceOn) addTurbulence(f.turbulence, x[k], y[k], z[k], ax[k], ay[k], az[k]);
    }
    pack(l.ax, ax), pack(l.ay, ay), pack(l.az, az);
}

// After ageing: a particle inside a kill zone is reset as if its life had run out.
template <class V>
VANTRIX_OPERATOR void killZones(LaneGroup<V>& l, const PassSettings& s) {
    const EmitterEffects& e = *s.effects;
    Unpacked<V> x, y, z, ended;
    unpack(x, l.x), unpack(y, l.y), unpack(z, l.z), unpack(ended, l.lifeEnded);
    for (int k = 0; k < kWidth<V>; ++k) {
        for (int i = 0; i < e.killZoneCount; ++i) {
            if (insideZone(e.killZones[i], x[k], y[k], z[k])) ended[k] = kYes;
        }
    }
    pack(l.lifeEnded, ended);
}

#undef VANTRIX_OPERATOR

}  // namespace Vantrix::detail::operators

#endif
