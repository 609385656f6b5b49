// A fixed point charge acting on the particles of the emitters it is joined to.
#ifndef VANTRIX_CHARGE_POINT_H
#define VANTRIX_CHARGE_POINT_H

#include "Emitter.h"
#include "Export.h"

namespace Vantrix {

// Owned by the client, like a GravityPoint.
class VANTRIX_API ChargePoint {
public:
    ChargePoint(int mode = 1);  // mode 2: 2D marker; anything else: 3D
    ~ChargePoint();
    ChargePoint(const ChargePoint&) = default;
    ChargePoint& operator=(const ChargePoint&) = default;

    int SetCharge(double coulombs);              // 1: not greater than 0 (NaN too), charge kept
    int SetFieldType(int type);                  // 1 or 2 (same field, different rounding); 1: other values
    int SetPosition(float x, float y, float z);  // metres; always 0

    // Coulomb: adds F/m to the particle's acceleration, F = q·Q/(4πε0 r²)
    // away from the point (repulsion for a positive particle charge). A
    // particle of mass 0 or exactly at the point gets nothing. With
    // devModeForce set, draws the force as a blue line (1 m per newton).
    // Always 0.
    int UpdateParticleTrajectory(Emitter* emitter, Emitter::Particles* particle);
    // Charge points take no part in the path line: touches nothing. Always 0.
    int UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az);
    // The same white cross as DrawGravPoint. 1: show is false.
    int DrawChargePoint(bool show);

    double charge;      // C; 0.0 until set, positive once set
    float position[3];  // m
    int fieldType;      // 1 or 2; starts at 1
    bool devModeForce;
    bool is2D;
};

}  // namespace Vantrix

#endif
