// Velocity shapes: the settings behind SetVelocitySphere and SetVelocityCone,
// and the draw of one particle's velocity from them. Internal to the library.
#ifndef VANTRIX_VELOCITY_SHAPE_H
#define VANTRIX_VELOCITY_SHAPE_H

#include <vantrix/Emitter.h>

namespace Vantrix::detail {

// The shape of a sphere of speeds [minSpeed, maxSpeed]. 1: a speed negative,
// NaN or infinite, or minSpeed > maxSpeed; *shape is left alone then.
int makeVelocitySphere(double minSpeed, double maxSpeed, VelocityShape* shape);
// The shape of a cone; on a 2D emitter its axis is (axisX, axisY). Codes as
// Emitter::SetVelocityCone; *shape is left alone on a refusal.
int makeVelocityCone(const double axis[3], double halfAngleDegrees, double minSpeed, double maxSpeed, bool is2D,
                     VelocityShape* shape);

// Draws a velocity from a shaped setting: the speed first, then the
// direction, each variate from two draws of the random source (so 4 draws on
// a 2D emitter, 6 on a 3D one).
void drawShapedVelocity(const VelocityShape& shape, bool is2D, double velocity[3]);

}  // namespace Vantrix::detail

#endif
