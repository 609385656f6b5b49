/*
 * Reads a piece of the caller's GL state, changes it for drawing, and returns what was read in a
 * small struct that the matching restore function takes back. Nothing is kept here between calls,
 * so the caller holds the structs and must restore inner scopes before the pass around them. Where
 * a set-up pushes an attribute stack, it needs exactly one restore.
 */
#include "rendering/DrawState.h"

#include <vantrix/Constants.h>

#include <GL/gl.h>

namespace Vantrix::detail {

PassState setUpPass(bool clientArrays, int blendMode) {
    PassState saved;
    saved.blend = glIsEnabled(GL_BLEND);
    saved.additive = blendMode == kBlendAdditive;
    if (saved.additive) {
        // Read before glBlendFunc below overwrites them; the alpha branch saves neither, so
        // restorePass sets the function only when additive.
        glGetIntegerv(GL_BLEND_SRC, &saved.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &saved.blendDst);
        if (!saved.blend) glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (!saved.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    saved.depthTest = glIsEnabled(GL_DEPTH_TEST);
    if (saved.depthTest) glDisable(GL_DEPTH_TEST);
    saved.clientArrays = clientArrays;
    if (clientArrays) {
        // Pushed before the first array is switched, so the pop brings back the caller's arrays
        // and pointers, including pointers set after this call.
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_INDEX_ARRAY);
        glDisableClientState(GL_EDGE_FLAG_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return saved;
}

void restorePass(const PassState& saved) {
    if (saved.clientArrays) glPopClientAttrib();
    if (saved.additive) glBlendFunc(static_cast<GLenum>(saved.blendSrc), static_cast<GLenum>(saved.blendDst));
    if (!saved.blend) glDisable(GL_BLEND);
    if (saved.depthTest) glEnable(GL_DEPTH_TEST);
}

PointState setUpPoints(float pointSize) {
    PointState saved;
    saved.smooth = glIsEnabled(GL_POINT_SMOOTH);
    if (!saved.smooth) glEnable(GL_POINT_SMOOTH);
    glGetFloatv(GL_POINT_SIZE, &saved.size);
    glPointSize(pointSize);
    return saved;
}

void restorePoints(const PointState& saved) {
    glPointSize(saved.size);
    if (!saved.smooth) glDisable(GL_POINT_SMOOTH);
}

// GL_TEXTURE_2D is read through glGetDoublev, as it always has been: the call
// stream is part of what callers see.
TextureState setUpTexture(const unsigned int* texture) {
    TextureState saved;
    double enabled = 0.0;
    glGetDoublev(GL_TEXTURE_2D, &enabled);
    saved.enabled = enabled != 0.0;
    if (!saved.enabled) glEnable(GL_TEXTURE_2D);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture ? *texture : 0u);
    return saved;
}

void restoreTexture(const TextureState& saved) {
    // Popped first: the push was made with GL_TEXTURE_2D already on, and popping after the disable
    // would turn it on again.
    glPopAttrib();
    if (!saved.enabled) glDisable(GL_TEXTURE_2D);
}

}  // namespace Vantrix::detail
