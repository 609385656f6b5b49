// Joining force points to emitters, and the developer-mode switches.
#ifndef VANTRIX_ATTACHMENT_H
#define VANTRIX_ATTACHMENT_H

#include "ChargePoint.h"
#include "Emitter.h"
#include "Export.h"
#include "GravityPoint.h"

namespace Vantrix {

// Appends exactly one of gravity or charge to the emitter's list of that kind.
// 1: emitter is null; 2: both points null; 3: both points given; 4: no
// memory for the link (nothing changes). Joining a point twice makes it act
// twice. The emitter never owns the point.
VANTRIX_API int Join(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge);

// Removes and releases every link of the emitter to gravity and to charge
// (either may be null; a point joined several times loses every link). The
// other links keep their order. From the return on, the emitter's updates and
// path builds no longer read the removed points, which may then be destroyed;
// samples of a path built earlier stay. A cursor or newest-link member left on
// a removed link moves to the last remaining link of its list (null when the
// list is empty). 1: emitter is null; 2: neither point is joined to it (also
// when both are null); nothing changes then. Not to be called while the
// emitter's GenerateParticles or BuildPathLine runs.
VANTRIX_API int Unjoin(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge);

// Switch a developer visual on or off. The pointer must be valid.
// 0: switched; 1: the flag already had that value.
VANTRIX_API int EnableDevModeForce(GravityPoint* point);
VANTRIX_API int DisableDevModeForce(GravityPoint* point);
VANTRIX_API int EnableDevModeForce(ChargePoint* point);
VANTRIX_API int DisableDevModeForce(ChargePoint* point);
// Red velocity and green acceleration lines per particle, at each draw.
VANTRIX_API int EnableDevModeVelAccel(Emitter* emitter);
VANTRIX_API int DisableDevModeVelAccel(Emitter* emitter);

}  // namespace Vantrix

#endif
