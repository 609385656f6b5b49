// Joining force points to emitters, and the developer-mode switches.
#ifndef VANTRIX_ATTACHMENT_H
#define VANTRIX_ATTACHMENT_H

#include "ChargePoint.h"
#include "Emitter.h"
#include "Export.h"
#include "GravityPoint.h"

namespace Vantrix {

// Appends exactly one of gravity or charge to the emitter's list of that kind.
// 1: emitter is null; 2: both points null; 3: both points given. Joining a
// point twice makes it act twice. The emitter never owns the point.
VANTRIX_API int Join(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge);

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
