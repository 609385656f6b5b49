// Effects as files: an emitter's configuration written to and read from a
// JSON file, so an effect can be tuned without a rebuild.
#ifndef VANTRIX_EFFECT_H
#define VANTRIX_EFFECT_H

#include <string>

#include "Emitter.h"
#include "Export.h"

namespace Vantrix {

// The version of the effect file format that SaveEffect writes and the
// newest that LoadEffect reads. Version 2 added the keys of the spawn shape,
// the forces, colliders and kill zones and the sub-step limit; LoadEffect
// reads version 1 files as before, and refuses those keys in them (code 2),
// since a reader of version 1 would not know them.
constexpr int kEffectFormatVersion = 2;

// Writes every setting a client makes before BuildParticles to the file at
// `path` (replaced when it exists), as a JSON object with the format version:
// the mode (2D or 3D), spawn box, property ranges, velocity shape, life and
// emission rate, pool size and shape groups, colour sequence and colour
// ranges (random components with the values drawn for them), fade and colour
// times, point size, bursts, seed, draw mode and the switch for inactive
// particles, blend mode and sorted drawing, the longest time step and the
// most sub-steps, the spawn shape, and the forces, colliders and kill zones
// (each collider and zone as the call that added it, in order). Not
// written: what is not a setting (the pool, the running state and clocks,
// the path line), the texture (a GL name of the client's), the joined points
// and the reset callback (code, not a setting: a loaded emitter keeps its
// own). A setting still at a new emitter's value that no setter can give
// (the life range and the colour change time before they are set, bursts
// off, no seed) is left out.
// Reads the emitter only. 0: written; 1: path null or the file cannot be
// written (a partly written file may remain).
VANTRIX_API int SaveEffect(const Emitter& emitter, const char* path);

// Configures `emitter` from an effect file written by SaveEffect or by hand:
// each setting in the file is made through its setter, in the order the
// setters need (mode first, the seed before the random colours); a setting
// the file leaves out keeps the emitter's value, and "colors", "colliders"
// and "killZones" each replace the whole list. The caller then builds
// (BuildParticles) and sets what files do not hold (texture, joined points,
// reset callback). Nothing but the emitter is changed.
// 0: loaded; 1: path null, or the file cannot be read (or no memory);
// 2: not JSON, not an object, a format or version this library does not
// read, a key it does not know (or one of a later version than the file
// names), or a value of the wrong type or length;
// 3: a value its setter refuses (or a mode other than 2 or 3). On any error
// the emitter is left exactly as it was, and *error (when not null) names
// the line and column, or the key, and what is wrong; on success it is
// cleared.
VANTRIX_API int LoadEffect(Emitter& emitter, const char* path, std::string* error);

}  // namespace Vantrix

#endif
