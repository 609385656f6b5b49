#include <vantrix/Attachment.h>

#include "common/ListAppend.h"

namespace Vantrix {
namespace {

int switchFlag(bool& flag, bool wanted) {
    if (flag == wanted) return 1;
    flag = wanted;
    return 0;
}

}  // namespace

int Join(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge) {
    if (!emitter) return 1;
    if (!gravity && !charge) return 2;
    if (gravity && charge) return 3;
    ForceLink* link = gravity ? detail::appendRecord(emitter->gravityHead, emitter->gravityIter, emitter->gravityNew)
                              : detail::appendRecord(emitter->chargeHead, emitter->chargeIter, emitter->chargeNew);
    link->point = gravity ? static_cast<void*>(gravity) : static_cast<void*>(charge);
    link->next = nullptr;
    return 0;
}

int EnableDevModeForce(GravityPoint* point) { return switchFlag(point->devModeForce, true); }
int DisableDevModeForce(GravityPoint* point) { return switchFlag(point->devModeForce, false); }
int EnableDevModeForce(ChargePoint* point) { return switchFlag(point->devModeForce, true); }
int DisableDevModeForce(ChargePoint* point) { return switchFlag(point->devModeForce, false); }
int EnableDevModeVelAccel(Emitter* emitter) { return switchFlag(emitter->devModeVelAccel, true); }
int DisableDevModeVelAccel(Emitter* emitter) { return switchFlag(emitter->devModeVelAccel, false); }

}  // namespace Vantrix
