// The white cross that marks a force point. Internal to the library.
#ifndef VANTRIX_POINT_MARKER_H
#define VANTRIX_POINT_MARKER_H

namespace Vantrix::detail {

// A plus sign of half-length 5 in the x-y plane (2D), or three axis segments
// of half-length 0.05 (3D), as GL_LINES in white; the colour is left white.
void drawPointMarker(const float position[3], bool is2D);

}  // namespace Vantrix::detail

#endif
