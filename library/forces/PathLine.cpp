#include <vantrix/Emitter.h>
#include <vantrix/GravityPoint.h>

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "common/ListAppend.h"

namespace Vantrix {
namespace {

constexpr double kSampleInterval = 0.0002;  // seconds of life per sample

double meanOf(const double range[2]) { return (range[0] + range[1]) / 2.0; }

// One sample per interval of the first life bound; none for a life shorter
// than one interval (or the infinite life -1). A life longer than the room
// left in the path gives the room, and *cut says so.
int sampleCount(double life, long long room, bool* cut) {
    const double samples = life / kSampleInterval;
    *cut = samples > static_cast<double>(room);
    if (*cut) return static_cast<int>(room);
    if (!(samples >= 1.0)) return 0;
    return static_cast<int>(samples);
}

long long countSamples(const PathNode* head) {
    long long samples = 0;
    for (const PathNode* node = head; node; node = node->next) ++samples;
    return samples;
}

// What a build changes of the emitter's path members, kept to put back when
// memory runs out half way.
struct PathMembers {
    PathNode* head;
    PathNode* iter;
    PathNode* newest;
    PathNode* tail;
    ForceLink* gravityIter;
};

// v² = v0² + 2·a·s per axis, kept as a magnitude. Where the radicand is
// negative there is no real speed left on that axis; it stops at 0.
double nextSpeed(double v, double a, double step) {
    const double radicand = v * v + (2.0 * a) * step;
    return radicand > 0.0 ? std::sqrt(radicand) : 0.0;
}

}  // namespace

int Emitter::BuildPathLine() {
    double t = 0.0;
    bool cut = false;
    const int samples = sampleCount(particleLife[0], kMaxPathSamples - countSamples(pathHead), &cut);
    const PathMembers before = {pathHead, pathIter, pathNew, pathTail, gravityIter};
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
    PathNode* const lastBefore = last;
    for (int i = 0; i < samples; ++i) {
        PathNode* node = new (std::nothrow) PathNode{};
        if (!node) {
            if (lastBefore) {
                detail::deleteChain(lastBefore->next);
                lastBefore->next = nullptr;
            } else {
                detail::deleteChain(pathHead);
            }
            pathHead = before.head;
            pathIter = before.iter;
            pathNew = before.newest;
            pathTail = before.tail;
            gravityIter = before.gravityIter;
            return 2;
        }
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
    return cut ? 1 : 0;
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
