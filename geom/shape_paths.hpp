#pragma once
// Outlines of the plain shape tools and built-in artwork: ellipses and
// rectangles with rounded corners, drawn as cubic quarter arcs.

namespace kestrova {

class Path;

// How long a quarter arc's handles are, as a fraction of its radius.
inline constexpr float kQuarterArcHandle = 0.5522848f;

// MoveTo (cx + rx, cy), then four quarter arcs through (cx, cy + ry),
// (cx − rx, cy) and (cx, cy − ry) back to the start, then Close.
Path ellipse_path(float cx, float cy, float rx, float ry);

// The rectangle from (x, y) of width w and height h (a negative side counts
// from the other edge), its corners rounded by quarter arcs of radius r held
// to 0..min(|w|, |h|)/2. Starts at the top-left of the top edge and runs
// clockwise on a y-down stage; sides that shrink to nothing are left out. A
// radius of 0 (or NaN) gives the plain four-sided path.
Path rounded_rect_path(float x, float y, float w, float h, float r);

}  // namespace kestrova
