#include <vantrix/Attachment.h>

#include "common/ListAppend.h"

namespace Vantrix {
namespace {

int switchFlag(bool& flag, bool wanted) {
    if (flag == wanted) return 1;
    flag = wanted;
    return 0;
}

// Unlinks and frees the links to point. The update and the path build walk
// the list from its head at every pass, so once unlinked a point is never
// read again. Cursors on a freed link move to the last remaining one: Join
// takes the newest link as the list's end when it has no successor.
int removeLinks(ForceLink*& head, ForceLink*& cursor, ForceLink*& newest, const void* point) {
    if (!point) return 0;
    int removed = 0;
    bool cursorFreed = false;
    bool newestFreed = false;
    ForceLink* last = nullptr;
    for (ForceLink** at = &head; *at;) {
        ForceLink* link = *at;
        if (link->point != point) {
            last = link;
            at = &link->next;
            continue;
        }
        *at = link->next;
        cursorFreed = cursorFreed || cursor == link;
        newestFreed = newestFreed || newest == link;
        delete link;
        ++removed;
    }
    if (cursorFreed) cursor = last;
    if (newestFreed) newest = last;
    return removed;
}

}  // namespace

int Join(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge) {
    if (!emitter) return 1;
    if (!gravity && !charge) return 2;
    if (gravity && charge) return 3;
    ForceLink* link = gravity ? detail::appendRecord(emitter->gravityHead, emitter->gravityIter, emitter->gravityNew)
                              : detail::appendRecord(emitter->chargeHead, emitter->chargeIter, emitter->chargeNew);
    if (!link) return 4;
    link->point = gravity ? static_cast<void*>(gravity) : static_cast<void*>(charge);
    link->next = nullptr;
    return 0;
}

int Unjoin(Emitter* emitter, GravityPoint* gravity, ChargePoint* charge) {
    if (!emitter) return 1;
    const int removed = removeLinks(emitter->gravityHead, emitter->gravityIter, emitter->gravityNew, gravity) +
                        removeLinks(emitter->chargeHead, emitter->chargeIter, emitter->chargeNew, charge);
    return removed > 0 ? 0 : 2;
}

int EnableDevModeForce(GravityPoint* point) { return switchFlag(point->devModeForce, true); }
int DisableDevModeForce(GravityPoint* point) { return switchFlag(point->devModeForce, false); }
int EnableDevModeForce(ChargePoint* point) { return switchFlag(point->devModeForce, true); }
int DisableDevModeForce(ChargePoint* point) { return switchFlag(point->devModeForce, false); }
int EnableDevModeVelAccel(Emitter* emitter) { return switchFlag(emitter->devModeVelAccel, true); }
int DisableDevModeVelAccel(Emitter* emitter) { return switchFlag(emitter->devModeVelAccel, false); }

}  // namespace Vantrix
