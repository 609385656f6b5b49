/*
 * Outlines the emitter's box in white with immediate-mode quads, working out its corners from
 * centre and size on each call. With show false it returns 1 before making any GL call; after
 * drawing it returns 0.
 */
#include <vantrix/Emitter.h>

#include <GL/gl.h>

namespace Vantrix {

int Emitter::DrawEmitter(bool show) {
    if (!show) return 1;
    const double* c = emitterPosition;
    const double* s = emitterSize;
    // Half the size lies each side of the centre: centre 2 and size 4 give lo 0 and hi 4.
    const double lo[3] = {c[0] - s[0] / 2.0, c[1] - s[1] / 2.0, c[2] - s[2] / 2.0};
    const double hi[3] = {c[0] + s[0] / 2.0, c[1] + s[1] / 2.0, c[2] + s[2] / 2.0};
    // Each face as four corners; a 2D emitter shows only the front one.
    const double faces[6][4][3] = {
        {{lo[0], lo[1], hi[2]}, {lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}},  // front
        {{lo[0], lo[1], hi[2]}, {lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {lo[0], hi[1], hi[2]}},  // left
        {{hi[0], lo[1], hi[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], hi[1], hi[2]}},  // right
        {{lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], lo[1], lo[2]}},  // back
        {{lo[0], hi[1], hi[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], hi[1], hi[2]}},  // top
        {{lo[0], lo[1], hi[2]}, {lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], lo[1], hi[2]}},  // bottom
    };
    // The front face must stay first in the table, since a 2D emitter draws just that entry.
    const int faceCount = is2D ? 1 : 6;

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (int f = 0; f < faceCount; ++f) {
        for (const auto& v : faces[f]) glVertex3d(v[0], v[1], v[2]);
    }
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    return 0;
}

}  // namespace Vantrix
