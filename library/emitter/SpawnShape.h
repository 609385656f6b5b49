// Spawn shapes: the draw of a reset particle's start position from a ball or
// a disc around the centre of the spawn box. Internal to the library.
#ifndef VANTRIX_SPAWN_SHAPE_H
#define VANTRIX_SPAWN_SHAPE_H

#include <vantrix/EmitterEffects.h>

namespace Vantrix::detail {

// A position uniform over the shape (not the box) around centre, from the
// random source: 6 draws for a ball, 4 for a disc or a 2D ball, 2 for a 2D
// disc (a segment).
void drawSpawnPosition(const SpawnShape& shape, const double centre[3], bool is2D, double position[3]);

}  // namespace Vantrix::detail

#endif
