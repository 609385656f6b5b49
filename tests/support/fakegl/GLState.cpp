/*
 * Implements the fake's server state: the caps and hints it knows, the values of a fresh context,
 * the restore behind a pop and the lookup behind a query. One cap table drives the constructor,
 * the cap test and the restore, so the enables map holds a key for each row from construction on
 * and the at() lookups rely on that. A restore takes a whole saved GLState and copies only the
 * masked parts into the live one. A query tries caps, then hints, then a switch, and returns
 * doubles with a conversion rule, leaving the conversion itself to the caller.
 */
#include "fakegl/GLState.h"

#include <algorithm>
#include <initializer_list>

namespace fakegl::detail {
namespace {

// Each cap with the attribute group (besides GL_ENABLE_BIT, which holds them
// all) that saves its enable, as the GL 1.x glPushAttrib table lists them.
// GL_TEXTURE_1D/2D belong to GL_ENABLE_BIT only: GL_TEXTURE_BIT saves the
// texture-coordinate generation enables, not the texture-target enables.
struct CapGroup {
    GLenum cap;
    // A group of 0 matches no mask in restoreCaps, so such a cap comes back with GL_ENABLE_BIT
    // alone.
    GLbitfield group;
};

const CapGroup kEnableCaps[] = {
    {GL_ALPHA_TEST, GL_COLOR_BUFFER_BIT},
    {GL_AUTO_NORMAL, GL_EVAL_BIT},
    {GL_BLEND, GL_COLOR_BUFFER_BIT},
    {GL_CLIP_PLANE0, GL_TRANSFORM_BIT},
    {GL_CLIP_PLANE1, GL_TRANSFORM_BIT},
    {GL_CLIP_PLANE2, GL_TRANSFORM_BIT},
    {GL_CLIP_PLANE3, GL_TRANSFORM_BIT},
    {GL_CLIP_PLANE4, GL_TRANSFORM_BIT},
    {GL_CLIP_PLANE5, GL_TRANSFORM_BIT},
    {GL_COLOR_LOGIC_OP, GL_COLOR_BUFFER_BIT},
    {GL_COLOR_MATERIAL, GL_LIGHTING_BIT},
    {GL_CULL_FACE, GL_POLYGON_BIT},
    {GL_DEPTH_TEST, GL_DEPTH_BUFFER_BIT},
    {GL_DITHER, GL_COLOR_BUFFER_BIT},
    {GL_FOG, GL_FOG_BIT},
    {GL_INDEX_LOGIC_OP, GL_COLOR_BUFFER_BIT},
    {GL_LIGHT0, GL_LIGHTING_BIT},
    {GL_LIGHT1, GL_LIGHTING_BIT},
    {GL_LIGHT2, GL_LIGHTING_BIT},
    {GL_LIGHT3, GL_LIGHTING_BIT},
    {GL_LIGHT4, GL_LIGHTING_BIT},
    {GL_LIGHT5, GL_LIGHTING_BIT},
    {GL_LIGHT6, GL_LIGHTING_BIT},
    {GL_LIGHT7, GL_LIGHTING_BIT},
    {GL_LIGHTING, GL_LIGHTING_BIT},
    {GL_LINE_SMOOTH, GL_LINE_BIT},
    {GL_LINE_STIPPLE, GL_LINE_BIT},
    {GL_NORMALIZE, GL_TRANSFORM_BIT},
    {GL_POINT_SMOOTH, GL_POINT_BIT},
    {GL_POLYGON_OFFSET_FILL, GL_POLYGON_BIT},
    {GL_POLYGON_OFFSET_LINE, GL_POLYGON_BIT},
    {GL_POLYGON_OFFSET_POINT, GL_POLYGON_BIT},
    {GL_POLYGON_SMOOTH, GL_POLYGON_BIT},
    {GL_POLYGON_STIPPLE, GL_POLYGON_BIT},
    {GL_SCISSOR_TEST, GL_SCISSOR_BIT},
    {GL_STENCIL_TEST, GL_STENCIL_BUFFER_BIT},
    {GL_TEXTURE_1D, 0},
    {GL_TEXTURE_2D, 0},
    {GL_TEXTURE_GEN_Q, GL_TEXTURE_BIT},
    {GL_TEXTURE_GEN_R, GL_TEXTURE_BIT},
    {GL_TEXTURE_GEN_S, GL_TEXTURE_BIT},
    {GL_TEXTURE_GEN_T, GL_TEXTURE_BIT},
};

// These are the keys of GLState::hints. The constructor fills one entry for each, which lets
// queryState use at() once isHintTarget has said yes.
const GLenum kHintTargets[] = {GL_FOG_HINT, GL_LINE_SMOOTH_HINT, GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT,
                               GL_POLYGON_SMOOTH_HINT};

void restoreCaps(GLState& state, const GLState& saved, GLbitfield mask) {
    for (const CapGroup& entry : kEnableCaps) {
        // Either bit is enough: GL_BLEND comes back under GL_ENABLE_BIT or GL_COLOR_BUFFER_BIT,
        // while a mask of GL_POINT_BIT restores GL_POINT_SMOOTH and leaves GL_BLEND as it is.
        if ((mask & GL_ENABLE_BIT) != 0 || (mask & entry.group) != 0) {
            state.enables[entry.cap] = saved.enables.at(entry.cap);
        }
    }
}

// The groups are tested independently, so a mask with several bits restores several groups. The
// pack and unpack alignments have no branch here because GL keeps them as client state, which
// glPushAttrib does not save.
void restoreValues(GLState& state, const GLState& saved, GLbitfield mask) {
    if (mask & GL_CURRENT_BIT) {
        std::copy(saved.color, saved.color + 4, state.color);
    }
    if (mask & GL_POINT_BIT) {
        state.pointSize = saved.pointSize;
    }
    if (mask & GL_POLYGON_BIT) {
        state.polygonFront = saved.polygonFront;
        state.polygonBack = saved.polygonBack;
    }
    // GL files the shade model under lighting, not under polygon state.
    if (mask & GL_LIGHTING_BIT) {
        state.shadeModel = saved.shadeModel;
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        state.blendSrc = saved.blendSrc;
        state.blendDst = saved.blendDst;
        std::copy(saved.clearColor, saved.clearColor + 4, state.clearColor);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        state.depthFunc = saved.depthFunc;
        state.clearDepth = saved.clearDepth;
    }
    if (mask & GL_HINT_BIT) {
        state.hints = saved.hints;
    }
    if (mask & GL_TEXTURE_BIT) {
        state.texture1D = saved.texture1D;
        state.texture2D = saved.texture2D;
    }
    if (mask & GL_VIEWPORT_BIT) {
        std::copy(saved.viewport, saved.viewport + 4, state.viewport);
    }
    if (mask & GL_TRANSFORM_BIT) {
        state.matrixMode = saved.matrixMode;
    }
}

double boolValue(bool b) { return b ? 1.0 : 0.0; }

// The braced values are copied into the result's vector, so the result stays valid after the
// temporary list is gone.
QueryResult rounded(std::initializer_list<double> values) {
    return QueryResult{true, values, IntegerConversion::Round};
}

// Marks values that an integer query scales instead of rounding: colour 1.0 reads as 2147483647,
// not as 1.
QueryResult normalized(std::initializer_list<double> values) {
    return QueryResult{true, values, IntegerConversion::Normalized};
}

}  // namespace

GLState::GLState() {
    for (const CapGroup& entry : kEnableCaps) {
        enables[entry.cap] = false;
    }
    // Has to follow the loop, which would set it back to false.
    enables[GL_DITHER] = true;  // the one cap GL 1.x starts enabled
    for (GLenum target : kHintTargets) {
        hints[target] = GL_DONT_CARE;
    }
}

// A true result also means that a constructed GLState has this key in enables, so at() cannot
// throw for it.
bool isEnableCap(GLenum cap) {
    return std::any_of(std::begin(kEnableCaps), std::end(kEnableCaps),
                       [cap](const CapGroup& entry) { return entry.cap == cap; });
}

bool isHintTarget(GLenum target) {
    return std::find(std::begin(kHintTargets), std::end(kHintTargets), target) != std::end(kHintTargets);
}

void restoreAttribGroups(GLState& state, const GLState& saved, GLbitfield mask) {
    restoreCaps(state, saved, mask);
    restoreValues(state, saved, mask);
}

// The stack of saved states is not part of GLState, so its depth comes in as an argument.
QueryResult queryState(const GLState& state, GLenum pname, std::size_t attribStackDepth) {
    if (isEnableCap(pname)) {
        return rounded({boolValue(state.enables.at(pname))});
    }
    if (isHintTarget(pname)) {
        return rounded({double(state.hints.at(pname))});
    }
    const GLState& s = state;
    switch (pname) {
    case GL_POINT_SIZE: return rounded({s.pointSize});
    case GL_TEXTURE_BINDING_1D: return rounded({double(s.texture1D)});
    case GL_TEXTURE_BINDING_2D: return rounded({double(s.texture2D)});
    case GL_BLEND_SRC: return rounded({double(s.blendSrc)});
    case GL_BLEND_DST: return rounded({double(s.blendDst)});
    // Two values, front before back, so the caller's buffer needs room for both.
    case GL_POLYGON_MODE: return rounded({double(s.polygonFront), double(s.polygonBack)});
    case GL_CURRENT_COLOR: return normalized({s.color[0], s.color[1], s.color[2], s.color[3]});
    case GL_MATRIX_MODE: return rounded({double(s.matrixMode)});
    case GL_VIEWPORT:
        return rounded({double(s.viewport[0]), double(s.viewport[1]), double(s.viewport[2]), double(s.viewport[3])});
    case GL_COLOR_CLEAR_VALUE: return normalized({s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]});
    case GL_DEPTH_CLEAR_VALUE: return normalized({s.clearDepth});
    case GL_DEPTH_FUNC: return rounded({double(s.depthFunc)});
    case GL_SHADE_MODEL: return rounded({double(s.shadeModel)});
    case GL_UNPACK_ALIGNMENT: return rounded({double(s.unpackAlignment)});
    case GL_PACK_ALIGNMENT: return rounded({double(s.packAlignment)});
    case GL_ATTRIB_STACK_DEPTH: return rounded({double(attribStackDepth)});
    case GL_MAX_ATTRIB_STACK_DEPTH: return rounded({double(kMaxAttribStackDepth)});
    // Leaves known false and the values empty, so a caller has to test known before it reads
    // values.
    default: return QueryResult{};
    }
}

}  // namespace fakegl::detail
