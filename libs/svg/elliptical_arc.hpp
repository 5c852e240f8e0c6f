#pragma once
// SVG elliptical arcs (endpoint form) appended to a path as cubic curves.

namespace kestrova {

class Path;
struct SvgPoint;

// Appends nothing, one line or one to four cubics; the path's current point
// is `from`. Works in 64-bit and writes 32-bit points; the last cubic ends
// exactly at `to`.
void elliptical_arc_to_cubics(Path& path, SvgPoint from, double rx, double ry, double rotation,
                              bool large_arc, bool sweep, SvgPoint to);

}  // namespace kestrova
