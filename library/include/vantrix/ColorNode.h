// One colour of a colour sequence.
#ifndef VANTRIX_COLOR_NODE_H
#define VANTRIX_COLOR_NODE_H

namespace Vantrix {

// A colour of an emitter's sequence, or of a particle's private copy of it.
// Records are owned by the emitter (or particle) whose list holds them.
struct ColorNode {
    double rgb[3];      // red, green, blue; normally 0.0 to 1.0 but stored as given
    bool randomR;       // red was given as -1 (random)
    bool randomG;       // green was given as -1 (random)
    bool randomB;       // blue was given as -1 (random)
    bool sharedRandom;  // random components were drawn once and are shared by every particle;
                        // false: each particle draws its own at each reset
    ColorNode* next;    // next colour, null at the end
};

}  // namespace Vantrix

#endif
