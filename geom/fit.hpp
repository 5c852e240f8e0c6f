#pragma once
// Curve fitting: dense polylines become cubic Bézier paths that stay within a
// distance tolerance of the samples and keep sharp corners sharp. The work is
// done in 64-bit floats; input and output points are 32-bit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geom/cubic.hpp"
#include "geom/point64.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Path;

// Deepest split of one run; past it a run takes chord-third handles.
inline constexpr std::uint32_t kFitMaxDepth = 41;

// Cubics through `points` within `tolerance` (stage units; not finite or not
// above 0 means 1). `window` is the arc distance used for tangents and
// corner detection (not finite or not above 0 means 3); vertices turning by
// more than `corner_degrees` (clamped to 1..179, not finite means 60) are kept
// as corners. One MoveTo, one CubicTo per piece and Close for closed input;
// fewer than three usable points give MoveTo and at most one LineTo.
Path fit_polyline_cubics(std::span<const Vec2> points, float tolerance, float window, bool closed,
                         float corner_degrees);

// The point reached by walking `distance` along the polyline from vertex
// `start` (clamped to the last index), forward or backward. With `wrap` the
// walk crosses from the last point to the first and stops after one turn;
// without it the walk stops at either end.
Point64 polyline_point_along(std::span<const Point64> points, std::size_t start, double distance,
                             bool forward, bool wrap);

// Indices, ascending, of the vertices whose turning cosine over `window` is
// below `corner_cos` and that are the sharpest within the window around them.
std::vector<std::size_t> polyline_corners(std::span<const Point64> points, double window,
                                          bool closed, double corner_cos);

// The least-squares cubic from the first to the last point with the given end
// tangents (unit or zero), one parameter per point.
Cubic64 fit_cubic_with_tangents(std::span<const Point64> points, std::span<const double> params,
                                Point64 t1, Point64 t2);

// Appends to `out` the pieces fitting one run within the squared tolerance,
// splitting at the worst point as often as needed.
void fit_cubic_recursive(std::span<const Point64> points, Point64 t1, Point64 t2,
                         double sq_tolerance, std::vector<Cubic64>& out, std::uint32_t depth);

}  // namespace kestrova
