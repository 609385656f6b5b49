/*
 * Draws an emitter's particles through OpenGL in one of two ways, and holds the setters that
 * choose how. DrawParticles goes through drawFrame, which in batched mode first tries the frame
 * the pass has written, then writes the vertices itself, and falls back to drawImmediate when
 * memory runs out. The immediate way walks the particle list and issues each shape with glBegin
 * and glEnd, between setUpPass and restorePass.
 */
#include <vantrix/Emitter.h>

#include <GL/gl.h>

#include <new>

#include "rendering/BatchedDraw.h"
#include "rendering/DrawState.h"
#include "rendering/ParticleShape.h"

namespace Vantrix {
namespace {

// Each square as one triangle strip.
void drawSquares(const Emitter::Particles& p, bool is2D, bool textured) {
    // Matches the corner order of squareCorners: corner 1 is (x - r, y + r) on square A, so it
    // takes (0, 1).
    static constexpr float kStripTexCoords[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    detail::Corner squares[3][4];
    detail::squareCorners(p, squares);
    for (int q = 0; q < detail::quadsPerParticle(is2D); ++q) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int v = 0; v < 4; ++v) {
            if (textured) glTexCoord2f(kStripTexCoords[v][0], kStripTexCoords[v][1]);
            glVertex3d(squares[q][v].x, squares[q][v].y, squares[q][v].z);
        }
        glEnd();
    }
}

void drawPoint(const Emitter::Particles& p, float pointSize) {
    // Done outside glBegin and glEnd, between which GL rejects most state changes.
    const detail::PointState saved = detail::setUpPoints(pointSize);
    glBegin(GL_POINTS);
    glVertex3d(p.position[0], p.position[1], p.position[2]);
    glEnd();
    detail::restorePoints(saved);
}

void drawTexturedSquares(const Emitter::Particles& p, bool is2D, const unsigned int* texture) {
    const detail::TextureState saved = detail::setUpTexture(texture);
    drawSquares(p, is2D, true);
    detail::restoreTexture(saved);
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

void drawImmediate(Emitter& emitter, bool drawInactive, int blendMode) {
    const detail::PassState saved = detail::setUpPass(false, blendMode);
    // The emitter's own particleIter is the cursor, so it is null once the loop ends.
    for (emitter.particleIter = emitter.particleHead; emitter.particleIter;
         emitter.particleIter = emitter.particleIter->next) {
        const Emitter::Particles& p = *emitter.particleIter;
        if (!drawInactive && !p.active) continue;
        glColor4d(p.color[0], p.color[1], p.color[2], p.color[3]);
        switch (p.type) {
        case detail::kPoint: drawPoint(p, emitter.pointSize); break;
        case detail::kTexturedQuads: drawTexturedSquares(p, emitter.is2D, emitter.particleTexture); break;
        case detail::kPlainQuads: drawSquares(p, emitter.is2D, false); break;
        default: break;  // outside every shape group
        }
        // Comes after the shape because it changes the current colour; the next particle drawn
        // sets its own first. A type without a shape still gets its two lines, as the break above
        // leaves only the switch.
        if (emitter.devModeVelAccel) drawVelocityAndAcceleration(p);
    }
    detail::restorePass(saved);
}

}  // namespace

int Emitter::DrawParticles() {
    drawFrame(false);
    return 0;
}

void Emitter::drawFrame(bool passWrote) {
    if (drawMode_ == kDrawBatched) {
        if (passWrote && batch_ && batch_->drawPlannedFrame(*this, blendMode_)) {
            // Leaves the cursor as the immediate walk would.
            particleIter = nullptr;
            return;
        }
        // Written here from the particles as they are now (outside
        // GenerateParticles, or when the pass could not write them). The
        // arrays grow before the first GL call; when they cannot, the frame
        // is drawn the immediate way, which needs no memory.
        try {
            // Made at the first draw that needs it and kept; if this allocation throws, batch_
            // stays null and the next batched draw tries again.
            if (!batch_) batch_ = new detail::BatchedDraw();
            batch_->writeAndDraw(*this, drawInactive_, blendMode_, drawSorted_);
            particleIter = nullptr;
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    drawImmediate(*this, drawInactive_, blendMode_);
}

int Emitter::SetDrawMode(int mode) {
    // An unknown mode returns 1 and leaves the current one in force.
    if (mode != kDrawImmediate && mode != kDrawBatched) return 1;
    drawMode_ = mode;
    return 0;
}

int Emitter::SetDrawInactive(bool draw) {
    drawInactive_ = draw;
    return 0;
}

int Emitter::SetBlendMode(int mode) {
    if (mode != kBlendAlpha && mode != kBlendAdditive) return 1;
    blendMode_ = mode;
    return 0;
}

int Emitter::SetDrawSorted(bool sorted) {
    // Read only where drawFrame calls writeAndDraw; the immediate way keeps list order whatever
    // its value.
    drawSorted_ = sorted;
    return 0;
}

}  // namespace Vantrix
