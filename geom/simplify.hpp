#pragma once
// Freehand polylines thinned and turned into paths, and the vertices of
// regular polygons and stars.

#include <cstdint>
#include <span>
#include <vector>

#include "geom/vec2.hpp"

namespace kestrova {

class Path;

// Douglas–Peucker: keeps the ends and every point that lies more than
// `tolerance` from the thinned line, in input order. A tolerance that is not
// finite and above 0 counts as 0.5. Two points or fewer come back unchanged.
std::vector<Vec2> simplify_polyline(std::span<const Vec2> points, float tolerance);

// MoveTo the first point, LineTo the others, and Close when `closed` and
// there are at least three points. No points give an empty path.
Path polyline_to_path(std::span<const Vec2> points, bool closed);

// Vertices of a regular polygon (`star` clear) or star around (cx, cy),
// starting straight above the centre and running clockwise on a y-down
// stage. `points` is held to 3..256 sides; a star has twice as many
// vertices, the inner ones at `inner_ratio` (held to 0..1, 0.5 when not
// finite) × radius × cos(π / sides), so that a ratio of 1 puts them on the
// polygon's edges.
std::vector<Vec2> polystar_points(float cx, float cy, float radius, std::uint32_t points, bool star,
                                  float inner_ratio);

}  // namespace kestrova
