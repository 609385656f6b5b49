// What a particle's type draws, and where a quad-shaped particle's corners
// lie: shared by the immediate and the batched draw. Internal to the library.
#ifndef VANTRIX_PARTICLE_SHAPE_H
#define VANTRIX_PARTICLE_SHAPE_H

#include <vantrix/Emitter.h>

namespace Vantrix::detail {

// Particles::type; any other value draws no shape.
enum Shape { kPoint = 1, kTexturedQuads = 2, kPlainQuads = 3 };

// A 3D particle of shape 2 or 3 is three perpendicular squares, a 2D one one.
constexpr int quadsPerParticle(bool is2D) { return is2D ? 1 : 3; }

struct Corner {
    double x, y, z;
};

// Square A faces the z axis; B and C, drawn for 3D particles only, lie in the
// y-z and x-z planes. Corners in triangle-strip order (1, 2, 3, 4); GL_QUADS
// takes them 1, 2, 4, 3, the same two triangles with the same diagonal. The
// sums are formed in double, before GL or the vertex arrays convert them.
inline void squareCorners(const Emitter::Particles& p, Corner squares[3][4]) {
    const double x = p.position[0], y = p.position[1], z = p.position[2], r = p.radius;
    squares[0][0] = {x - r, y - r, z};
    squares[0][1] = {x - r, y + r, z};
    squares[0][2] = {x + r, y - r, z};
    squares[0][3] = {x + r, y + r, z};
    squares[1][0] = {x, y - r, z - r};
    squares[1][1] = {x, y + r, z - r};
    squares[1][2] = {x, y - r, z + r};
    squares[1][3] = {x, y + r, z + r};
    squares[2][0] = {x - r, y, z + r};
    squares[2][1] = {x - r, y, z - r};
    squares[2][2] = {x + r, y, z + r};
    squares[2][3] = {x + r, y, z - r};
}

// The strip corners in GL_QUADS order.
constexpr int kQuadCornerOrder[4] = {0, 1, 3, 2};

}  // namespace Vantrix::detail

#endif
