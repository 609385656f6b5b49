#include "forces/PointMarker.h"

#include <GL/gl.h>

#include <cmath>

namespace Vantrix::detail {

void drawPointMarker(const float position[3], bool is2D) {
    const float x = position[0], y = position[1], z = position[2];
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    if (is2D) {
        const float h = 5.0f;
        glVertex3f(x - h, y, z);
        glVertex3f(x + h, y, z);
        glVertex3f(x, y - h, z);
        glVertex3f(x, y + h, z);
    } else {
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

bool directionToPoint(const float point[3], const double particle[3], double unit[3], double* distanceSquared) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = static_cast<double>(point[k]) - particle[k];
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // At the point itself there is no direction; the force is left out.
    if (r2 == 0.0) return false;
    const double r = std::sqrt(r2);
    for (int k = 0; k < 3; ++k) unit[k] = d[k] / r;
    *distanceSquared = r2;
    return true;
}

}  // namespace Vantrix::detail
