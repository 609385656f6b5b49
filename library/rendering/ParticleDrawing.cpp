#include <vantrix/Emitter.h>

#include <GL/gl.h>

#include <new>

#include "rendering/BatchedDraw.h"

namespace Vantrix {
namespace {

enum Shape { kPoint = 1, kTexturedQuads = 2, kPlainQuads = 3 };

struct StripVertex {
    float s, t;
    double x, y, z;
};

// Strip A faces the z axis; B and C, drawn for 3D emitters only, lie in the
// y-z and x-z planes, so a 3D particle is three perpendicular squares.
void fillStrips(const Emitter::Particles& p, StripVertex strips[3][4]) {
    const double x = p.position[0], y = p.position[1], z = p.position[2], r = p.radius;
    const StripVertex a[4] = {{0, 0, x - r, y - r, z}, {0, 1, x - r, y + r, z},
                              {1, 0, x + r, y - r, z}, {1, 1, x + r, y + r, z}};
    const StripVertex b[4] = {{0, 0, x, y - r, z - r}, {0, 1, x, y + r, z - r},
                              {1, 0, x, y - r, z + r}, {1, 1, x, y + r, z + r}};
    const StripVertex c[4] = {{0, 0, x - r, y, z + r}, {0, 1, x - r, y, z - r},
                              {1, 0, x + r, y, z + r}, {1, 1, x + r, y, z - r}};
    for (int v = 0; v < 4; ++v) {
        strips[0][v] = a[v];
        strips[1][v] = b[v];
        strips[2][v] = c[v];
    }
}

void drawStrips(const Emitter::Particles& p, bool is2D, bool textured) {
    StripVertex strips[3][4];
    fillStrips(p, strips);
    const int stripCount = is2D ? 1 : 3;
    for (int s = 0; s < stripCount; ++s) {
        glBegin(GL_TRIANGLE_STRIP);
        for (const StripVertex& v : strips[s]) {
            if (textured) glTexCoord2f(v.s, v.t);
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
    }
}

void drawPoint(const Emitter::Particles& p, float pointSize) {
    const bool smoothWasOn = glIsEnabled(GL_POINT_SMOOTH);
    if (!smoothWasOn) glEnable(GL_POINT_SMOOTH);
    float origPointSize = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &origPointSize);
    glPointSize(pointSize);
    glBegin(GL_POINTS);
    glVertex3d(p.position[0], p.position[1], p.position[2]);
    glEnd();
    glPointSize(origPointSize);
    if (!smoothWasOn) glDisable(GL_POINT_SMOOTH);
}

// Without a texture set, shape-2 particles bind texture name 0.
void drawTexturedQuads(const Emitter::Particles& p, bool is2D, const unsigned int* texture) {
    double texEnabled = 0.0;
    glGetDoublev(GL_TEXTURE_2D, &texEnabled);
    if (texEnabled == 0.0) glEnable(GL_TEXTURE_2D);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture ? *texture : 0u);
    drawStrips(p, is2D, true);
    glPopAttrib();
    if (texEnabled == 0.0) glDisable(GL_TEXTURE_2D);
}

void drawVectorLine(const double from[3], const double along[3]) {
    glBegin(GL_LINES);
    glVertex3d(from[0], from[1], from[2]);
    glVertex3d(from[0] + along[0], from[1] + along[1], from[2] + along[2]);
    glEnd();
}

// Velocity in red and acceleration in green, unscaled: one second's worth.
void drawVelocityAndAcceleration(const Emitter::Particles& p) {
    glColor3f(1.0f, 0.0f, 0.0f);
    drawVectorLine(p.position, p.velocity);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawVectorLine(p.position, p.acceleration);
}

void drawImmediate(Emitter& emitter, bool drawInactive) {
    const bool blendWasOn = glIsEnabled(GL_BLEND);
    if (!blendWasOn) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    if (depthWasOn) glDisable(GL_DEPTH_TEST);

    for (emitter.particleIter = emitter.particleHead; emitter.particleIter;
         emitter.particleIter = emitter.particleIter->next) {
        const Emitter::Particles& p = *emitter.particleIter;
        if (!drawInactive && !p.active) continue;
        glColor4d(p.color[0], p.color[1], p.color[2], p.color[3]);
        switch (p.type) {
            case kPoint: drawPoint(p, emitter.pointSize); break;
            case kTexturedQuads: drawTexturedQuads(p, emitter.is2D, emitter.particleTexture); break;
            case kPlainQuads: drawStrips(p, emitter.is2D, false); break;
            default: break;  // outside every shape group
        }
        if (emitter.devModeVelAccel) drawVelocityAndAcceleration(p);
    }

    if (!blendWasOn) glDisable(GL_BLEND);
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
}

}  // namespace

int Emitter::DrawParticles() {
    drawFrame(false);
    return 0;
}

void Emitter::drawFrame(bool passWrote) {
    if (drawMode_ == kDrawBatched) {
        if (passWrote && batch_ && batch_->drawPlannedFrame(*this)) {
            particleIter = nullptr;
            return;
        }
        // Written here from the particles as they are now (outside
        // GenerateParticles, or when the pass could not write them). The
        // arrays grow before the first GL call; when they cannot, the frame
        // is drawn the immediate way, which needs no memory.
        try {
            if (!batch_) batch_ = new detail::BatchedDraw();
            batch_->writeAndDraw(*this, drawInactive_);
            particleIter = nullptr;
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    drawImmediate(*this, drawInactive_);
}

int Emitter::SetDrawMode(int mode) {
    if (mode != kDrawImmediate && mode != kDrawBatched) return 1;
    drawMode_ = mode;
    return 0;
}

int Emitter::SetDrawInactive(bool draw) {
    drawInactive_ = draw;
    return 0;
}

}  // namespace Vantrix
