// Process-wide state of pool construction. Internal to the library.
#ifndef VANTRIX_PARTICLE_POOL_H
#define VANTRIX_PARTICLE_POOL_H

namespace Vantrix::detail {

// Worker number handed to the next particle built by any emitter: 0..7 round
// robin. Touched only by BuildParticles on the client's thread.
extern int nextThreadIndex;

}  // namespace Vantrix::detail

#endif
