// A point mass that pulls the particles of the emitters it is joined to.
#ifndef VANTRIX_GRAVITY_POINT_H
#define VANTRIX_GRAVITY_POINT_H

#include "Emitter.h"
#include "Export.h"

namespace Vantrix {

// Owned by the client; an emitter it is joined to keeps only its address, so
// it must stay alive and in place while that emitter is updated.
class VANTRIX_API GravityPoint {
public:
    GravityPoint(int mode = 1);  // mode 2: 2D marker; anything else: 3D
    ~GravityPoint();
    GravityPoint(const GravityPoint&) = default;
    GravityPoint& operator=(const GravityPoint&) = default;

    int SetMass(double kilograms);               // 1: not greater than 0 (NaN too), mass kept
    int SetPosition(float x, float y, float z);  // metres; always 0

    // Adds G·M/r² towards the point to the particle's acceleration (m/s²). A
    // particle exactly at the point gets nothing. With devModeForce set, also
    // draws the force on the particle as a blue line (1 m per newton); inside
    // GenerateParticles the line is drawn once the workers have finished.
    // The emitter is not consulted. Always 0.
    int UpdateParticleTrajectory(Emitter* emitter, Emitter::Particles* particle);
    // The same law on a bare position (read) and acceleration (added to).
    // Draws nothing. Always 0.
    int UpdateParticleLineTrajectory(double* x, double* y, double* z, double* ax, double* ay, double* az);
    // White cross at the point: half-length 5 in x and y (2D) or 0.05 on
    // three axes (3D). 1: show is false, nothing drawn.
    int DrawGravPoint(bool show);

    double mass;        // kg; 0.0 until set
    float position[3];  // m
    bool devModeForce;  // draw force lines; switched by Enable/DisableDevModeForce
    bool is2D;
};

}  // namespace Vantrix

#endif
