#pragma once
// Curves as polylines: flattening at a tolerance, winding tests, distance to
// an outline, and measured polylines that callers walk by arc length.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

class Path;

// One flattened subpath: at least two points; a closed one's closing segment
// (last back to first) is implied, not stored.
struct Polyline {
  std::vector<Vec2> points;
  bool closed = false;
};

// Finite points, each more than 1e-6 from the one before, with cumulative
// lengths: lengths[0] = 0, the last entry the (finite) total.
struct MeasuredPolyline {
  std::vector<Vec2> points;
  std::vector<float> lengths;

  float total() const { return lengths.empty() ? 0 : lengths.back(); }
};

struct PolylineParam {
  std::size_t segment = 0;
  float fraction = 0;
};

// Most segments one curve may yield, whatever its size or the tolerance.
inline constexpr int kMaxCurveSegments = 1024;

// One polyline per subpath, in subpath order. The tolerance is in mapped
// units; one that is not finite or not above 1e-4 means 0.1.
std::vector<Polyline> path_flatten(const Path& path, const Affine& affine, float tolerance);

// Whether (x, y), in mapped space, lies inside `path` mapped by `affine`;
// every subpath counts as closed. even_odd selects the even-odd rule.
bool path_contains_point(const Path& path, float x, float y, const Affine& affine, bool even_odd);

// Smallest distance from (x, y) to the mapped outline (open subpaths get no
// closing segment); +inf when there is no segment.
float path_distance_to_point(const Path& path, float x, float y, const Affine& affine);

std::optional<MeasuredPolyline> polyline_with_lengths(std::span<const Vec2> points);
PolylineParam polyline_param_at_length(const MeasuredPolyline& m, float distance);
Vec2 polyline_point_at_length(const MeasuredPolyline& m, float distance);
Vec2 polyline_tangent_at_length(const MeasuredPolyline& m, float distance);
float polyline_nearest_length(const MeasuredPolyline& m, float x, float y);

}  // namespace kestrova
