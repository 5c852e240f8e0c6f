#include "geom/orderings.hpp"

#include <cmath>

#include "geom/path.hpp"

namespace kestrova {
namespace {

// Half 0 holds the angles [0, π), half 1 [π, 2π); the zero vector and every
// NaN direction land in half 1.
int direction_half(double dx, double dy) {
  if (dy > 0) return 0;
  if (dy == 0 && dx > 0) return 0;
  return 1;
}

// |area| as the bits of a non-negative float, which orders like totalOrder on
// |area| and puts NaN above every number.
std::uint32_t ring_area_key(std::span<const CubicContour> rings, std::size_t i) {
  if (i >= rings.size()) return 0;
  return std::bit_cast<std::uint32_t>(std::fabs(contour_signed_area(rings[i])));
}

}  // namespace

float path_position_key(const PathPosition& p) {
  return static_cast<float>(p.segment) + p.t;
}

float path_grown_min_x(const Path& path) {
  // A path that names no point has min x = +inf, which the growth leaves
  // as it is: it sorts last.
  return path_bounds(path).min_x - 0.4f;
}

bool order_curve_points_by_x(Vec2 a, Vec2 b) {
  return total_order_less(a.x, b.x);
}

bool order_pairs_by_first_position(const PositionPair& a, const PositionPair& b) {
  return total_order_less(path_position_key(a.first), path_position_key(b.first));
}

bool order_directions_by_angle(const HalfEdgeDirection& a, const HalfEdgeDirection& b) {
  const int ha = direction_half(a.dx, a.dy);
  const int hb = direction_half(b.dx, b.dy);
  if (ha != hb) return ha < hb;
  const double cross = a.dx * b.dy - a.dy * b.dx;
  // Strictly above +0 under totalOrder: positive numbers, +inf and +NaN.
  return total_order_key(cross) > total_order_key(0.0);
}

bool order_f64_ascending(double a, double b) {
  return total_order_less(a, b);
}

bool order_f32_ascending(float a, float b) {
  return total_order_less(a, b);
}

bool order_rings_by_area_desc(std::span<const CubicContour> rings, std::size_t a, std::size_t b) {
  return ring_area_key(rings, b) < ring_area_key(rings, a);
}

bool order_hits_by_position(std::span<const PathPosition> hits, std::size_t a, std::size_t b) {
  const float ka = a < hits.size() ? path_position_key(hits[a]) : 0.0f;
  const float kb = b < hits.size() ? path_position_key(hits[b]) : 0.0f;
  return total_order_less(ka, kb);
}

bool order_segments_by_min_x(std::span<const double> min_x, std::size_t a, std::size_t b) {
  const double ka = a < min_x.size() ? min_x[a] : 0.0;
  const double kb = b < min_x.size() ? min_x[b] : 0.0;
  return total_order_less(ka, kb);
}

bool order_paths_by_min_x(std::span<const Path> paths, std::size_t a, std::size_t b) {
  const float ka = a < paths.size() ? path_grown_min_x(paths[a]) : 0.0f;
  const float kb = b < paths.size() ? path_grown_min_x(paths[b]) : 0.0f;
  return total_order_less(ka, kb);
}

}  // namespace kestrova
