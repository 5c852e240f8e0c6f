#pragma once
// A path's outline as one convex polygon, when it is one.

#include <optional>
#include <span>
#include <vector>

#include "geom/vec2.hpp"

namespace kestrova {

class Path;

// The points of a path made of one move and straight lines (a close only at
// the end) that outline a convex polygon; none for any other path.
std::optional<std::vector<Vec2>> convex_polygon_of_path(const Path& path);

// Whether the point lies inside the convex polygon, within 0.001 of an
// edge's length; every test fails when the polygon's area is not a number.
bool svg_point_in_polygon(std::span<const Vec2> polygon, Vec2 p);

}  // namespace kestrova
