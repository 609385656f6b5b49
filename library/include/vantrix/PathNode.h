// One sample of an emitter's predicted path line.
#ifndef VANTRIX_PATH_NODE_H
#define VANTRIX_PATH_NODE_H

namespace Vantrix {

// Samples are owned by the emitter and live until it is destroyed.
struct PathNode {
    double step[3];          // displacement added to the running position at this sample, metres
    double position[3];      // running position after this sample, metres
    double velocity[3];      // running velocity after this sample, m/s; never negative
    double acceleration[3];  // running acceleration after the gravity points at this sample, m/s²
    PathNode* next;          // following sample, null at the last
    PathNode* prev;          // preceding sample, null at the first
};

}  // namespace Vantrix

#endif
