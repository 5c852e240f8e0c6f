#pragma once
// One device-space polyline with per-point half widths turned into outline
// polygons: offset sides, miter/round/bevel joins, the inner side of each
// turn, caps; and the arc, dot, convexity and union helpers the stroke
// outliner shares.

#include <span>
#include <vector>

#include "doc/stroke.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

using Polygon = std::vector<Vec2>;

struct HalfWidths {
  float left = 0;
  float right = 0;
};

// Appends one polygon (open) or two rings (closed) to `out`; true only for a
// closed ring that needs no union afterwards.
bool stroke_polyline(std::span<const Vec2> points, std::span<const HalfWidths> widths, bool closed,
                     LineCap cap, LineJoin join, float miter_limit, std::vector<Polygon>& out);

std::vector<Vec2> stroke_cap_points(Vec2 point, Vec2 dir, Vec2 normal, float left, float right,
                                    LineCap cap, bool forward);

// n + 1 points on the arc, chords within 0.1 of the circle, n in 2..64.
std::vector<Vec2> arc_points(Vec2 centre, float start, float sweep, float radius);

// A closed dot for a zero-length dash; none for butt caps.
std::vector<Vec2> stroke_dot_polygon(Vec2 point, Vec2 dir, float left, float right, LineCap cap);

std::vector<float> polyline_cumulative_lengths(std::span<const Vec2> points);

bool polygon_is_convex(std::span<const Vec2> points);

// The union of all pieces under the non-zero rule.
std::vector<Polygon> merge_outline_polygons(std::vector<Polygon> polygons);

}  // namespace kestrova
