#include "forces/ForceLine.h"

#include <GL/gl.h>

namespace Vantrix::detail {

void drawForceLine(const ForceLine& line) {
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3f(line.from[0], line.from[1], line.from[2]);
    glVertex3f(line.to[0], line.to[1], line.to[2]);
    glEnd();
}

}  // namespace Vantrix::detail
