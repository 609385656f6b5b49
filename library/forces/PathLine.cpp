#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "common/ListAppend.h"

namespace Vantrix {
namespace {

constexpr double kSampleInterval = 0.0002;  // seconds of life per sample

double meanOf(const double range[2]) { return (range[0] + range[1]) / 2.0; }

// One sample per interval of the first life bound; none for a life shorter
// than one interval (or the infinite life -1), and none for a count that no
// int holds (a life of +inf or beyond 429496 s): capping it at INT_MAX would
// only ask for 2^31 nodes, an allocation no machine can serve.
int sampleCount(double life) {
    const double samples = life / kSampleInterval;
    if (!(samples >= 1.0 && samples < static_cast<double>(INT_MAX))) return 0;
    return static_cast<int>(samples);
}

// v² = v0² + 2·a·s per axis, kept as a magnitude. Where the radicand is
// negative there is no real speed left on that axis; it stops at 0.
double nextSpeed(double v, double a, double step) {
    const double radicand = v * v + (2.0 * a) * step;
    return radicand > 0.0 ? std::sqrt(radicand) : 0.0;
}

}  // namespace

int Emitter::BuildPathLine() {
    double t = 0.0;
    const int samples = sampleCount(particleLife[0]);
    double sxAccel = meanOf(particleAcceleration[0]);
    double syAccel = meanOf(particleAcceleration[1]);
    double szAccel = meanOf(particleAcceleration[2]);
    double velocity[3] = {meanOf(particleVelocity[0]), meanOf(particleVelocity[1]), meanOf(particleVelocity[2])};
    double sxPos = emitterPosition[0];
    double syPos = emitterPosition[1];
    double szPos = emitterPosition[2];

    // Found once per build from the head; within the build the last node is
    // always the one just appended, so each append takes constant time.
    PathNode* last = detail::lastRecord(pathHead);
    for (int i = 0; i < samples; ++i) {
        PathNode* node = new PathNode{};
        pathNew = node;
        if (last) {
            last->next = node;
            node->prev = last;
        } else {
            pathHead = node;
            node->prev = nullptr;
        }
        pathIter = node;
        last = node;

        // Displacement from the time since the start of the path, not the interval.
        const double acceleration[3] = {sxAccel, syAccel, szAccel};
        for (int k = 0; k < 3; ++k) node->step[k] = velocity[k] * t + (0.5 * acceleration[k]) * (t * t);
        sxPos = sxPos + node->step[0];
        syPos = syPos + node->step[1];
        szPos = szPos + node->step[2];
        for (int k = 0; k < 3; ++k) velocity[k] = nextSpeed(velocity[k], acceleration[k], node->step[k]);

        // The running acceleration is never reset: each sample adds the
        // points' pull on top of all earlier ones.
        if (gravityHead) {
            for (gravityIter = gravityHead; gravityIter; gravityIter = gravityIter->next) {
                gravityIter->gravityPoint()->UpdateParticleLineTrajectory(&sxPos, &syPos, &szPos, &sxAccel, &syAccel,
                                                                          &szAccel);
            }
        }

        node->acceleration[0] = sxAccel;
        node->acceleration[1] = syAccel;
        node->acceleration[2] = szAccel;
        for (int k = 0; k < 3; ++k) node->velocity[k] = velocity[k];
        node->position[0] = sxPos;
        node->position[1] = syPos;
        node->position[2] = szPos;
        t = t + kSampleInterval;
        node->next = nullptr;
    }
    pathTail = last;
    return 0;
}

int Emitter::ClearPathLine() {
    detail::deleteChain(pathHead);
    pathHead = pathIter = pathNew = pathTail = nullptr;
    return 0;
}

int Emitter::DrawPathLine(bool show) {
    if (!show) return 1;
    if (!pathHead) return 2;
    pathIter = pathHead->next;
    glColor3f(1.0f, 1.0f, 1.0f);
    while (pathIter) {
        glBegin(GL_LINES);
        glVertex3d(pathIter->prev->position[0], pathIter->prev->position[1], pathIter->prev->position[2]);
        glVertex3d(pathIter->position[0], pathIter->position[1], pathIter->position[2]);
        glEnd();
        pathIter = pathIter->next;
    }
    return 0;
}

}  // namespace Vantrix
