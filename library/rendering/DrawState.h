// The GL state a particle draw changes, and how it is put back: one backup,
// set-up and restore for each scope, used by the immediate and the batched
// draw alike. This is the whole list of state DrawParticles touches:
//
//   pass (around every draw)
//     GL_BLEND         on for the pass, off again after, when the caller had
//                      it off. Alpha blending (the default):
//                      glBlendFunc(SRC_ALPHA, ONE_MINUS_SRC_ALPHA) set only
//                      then (a caller's own function is kept, and the pass's
//                      is left behind). Additive: glBlendFunc(SRC_ALPHA, ONE)
//                      always, the caller's GL_BLEND_SRC and GL_BLEND_DST
//                      read before and set again after
//     GL_DEPTH_TEST    off for the pass, on again after, when the caller had
//                      it on
//     client arrays    batched only: glPush/PopClientAttrib(GL_CLIENT_VERTEX_
//                      ARRAY_BIT) around vertex and colour arrays on, normal,
//                      index, edge-flag and texture-coordinate arrays off (a
//                      stale array left on would be read by glDrawArrays)
//   points (around each point, or the batched point group)
//     GL_POINT_SMOOTH  on, off again after when the caller had it off
//     point size       the emitter's, the caller's again after
//   textured quads (around each particle, or the batched textured group)
//     GL_TEXTURE_2D    on, off again after when the caller had it off
//     binding          glPush/PopAttrib(GL_TEXTURE_BIT) around the bind of
//                      the emitter's texture (name 0 without one)
//   left as the draw ends: the current colour and, in the batched draw, the
//   texture-coordinate array and pointers (under the client attributes).
//
// Each piece is read and then set up in turn, and put back in reverse order
// of scope; the call stream is part of what callers see. Internal to the
// library; the GL context must be current.
#ifndef VANTRIX_DRAW_STATE_H
#define VANTRIX_DRAW_STATE_H

namespace Vantrix::detail {

struct PassState {
    bool blend = false;
    bool additive = false;
    int blendSrc = 0;
    int blendDst = 0;
    bool depthTest = false;
    bool clientArrays = false;
};

// Saves and sets up the pass's state; clientArrays for the batched draw,
// blendMode kBlendAlpha or kBlendAdditive.
PassState setUpPass(bool clientArrays, int blendMode);
void restorePass(const PassState& saved);

struct PointState {
    bool smooth = false;
    float size = 1.0f;
};

PointState setUpPoints(float pointSize);
void restorePoints(const PointState& saved);

struct TextureState {
    bool enabled = false;
};

// Binds *texture, or texture name 0 when texture is null.
TextureState setUpTexture(const unsigned int* texture);
void restoreTexture(const TextureState& saved);

}  // namespace Vantrix::detail

#endif
