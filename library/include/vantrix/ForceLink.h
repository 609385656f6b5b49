// A link of an emitter's list of joined force points.
#ifndef VANTRIX_FORCE_LINK_H
#define VANTRIX_FORCE_LINK_H

namespace Vantrix {

class GravityPoint;
class ChargePoint;

// One joined point. Links are owned by the emitter; the point is owned by the
// client and must outlive every update and path build of that emitter.
struct ForceLink {
    void* point;      // GravityPoint* in the gravity list, ChargePoint* in the charge list; never null
    ForceLink* next;  // following link, null at the end

    GravityPoint* gravityPoint() const { return static_cast<GravityPoint*>(point); }
    ChargePoint* chargePoint() const { return static_cast<ChargePoint*>(point); }
};

}  // namespace Vantrix

#endif
