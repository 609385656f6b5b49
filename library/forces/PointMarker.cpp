/*
 * Draws the marker in immediate mode under the caller's current transform, so it needs a current
 * OpenGL context and no open glBegin block.
 */
#include "forces/PointMarker.h"

#include <GL/gl.h>

namespace Vantrix::detail {

void drawPointMarker(const float position[3], bool is2D) {
    const float x = position[0], y = position[1], z = position[2];
    glColor3f(1.0f, 1.0f, 1.0f);
    // Each two consecutive vertices make one separate segment, so the pairs below must stay
    // together.
    glBegin(GL_LINES);
    if (is2D) {
        const float h = 5.0f;
        glVertex3f(x - h, y, z);
        glVertex3f(x + h, y, z);
        glVertex3f(x, y - h, z);
        glVertex3f(x, y + h, z);
    } else {
        // With x = 1 the first segment runs from 0.95 to 1.05.
        const float h = 0.05f;
        glVertex3f(x - h, y, z);
        glVertex3f(x + h, y, z);
        glVertex3f(x, y + h, z);
        glVertex3f(x, y - h, z);
        glVertex3f(x, y, z + h);
        glVertex3f(x, y, z - h);
    }
    glEnd();
}

}  // namespace Vantrix::detail
