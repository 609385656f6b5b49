// One particle as a renderer of its own needs it: what Emitter::CopyParticles
// writes, ready to be uploaded as per-instance data.
#ifndef VANTRIX_PARTICLE_INSTANCE_H
#define VANTRIX_PARTICLE_INSTANCE_H

namespace Vantrix {

struct ParticleInstance {
    float position[3];  // m, the particle's position
    // Shape 1 (round points): the point size in pixels (the emitter's
    // pointSize). Shapes 2 and 3 (quads): the particle's radius in metres,
    // half the side of its square.
    float size;
    float color[4];  // r, g, b, alpha in [0, 1], as the particle is drawn
};

// Packed, so an array of them is one buffer with a 32-byte stride.
static_assert(sizeof(ParticleInstance) == 32, "ParticleInstance has no padding");

}  // namespace Vantrix

#endif
