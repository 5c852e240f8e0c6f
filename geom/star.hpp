#pragma once
// Closed outlines of stars and regular polygons (the PolyStar shapes).

#include <cstdint>

namespace kestrova {

class Path;

// A star of `points` tips (held to 3..256) around (cx, cy): 2n vertices
// alternating between the `outer` and `inner` radius, the first straight
// above the centre, clockwise on a y-down stage, then Close. Equal radii give
// a regular polygon of 2n vertices.
Path star_polygon_path(float cx, float cy, float outer, float inner, std::uint32_t points);

// The vertices of `polystar_points` joined by lines and closed.
Path polystar_path(float cx, float cy, float radius, std::uint32_t points, bool star, float ratio);

}  // namespace kestrova
