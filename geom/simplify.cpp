#include "geom/simplify.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geom/path.hpp"

namespace kestrova {
namespace {

// Distance from p to the segment from s along d (|d|² given); a segment
// shorter than 1e-6 counts as the point s.
float distance_to_segment(Vec2 p, Vec2 s, Vec2 d, float len2) {
  if (!(len2 > 1e-12f)) return vec2_length(p.x - s.x, p.y - s.y);
  float t = ((p.x - s.x) * d.x + (p.y - s.y) * d.y) / len2;
  t = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
  const Vec2 c = s + d * t;
  return vec2_length(p.x - c.x, p.y - c.y);
}

}  // namespace

std::vector<Vec2> simplify_polyline(std::span<const Vec2> points, float tolerance) {
  const std::size_t n = points.size();
  if (n <= 2) return {points.begin(), points.end()};
  const float tol = std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0.5f;

  std::vector<std::uint8_t> retained(n, 0);
  retained[0] = retained[n - 1] = 1;
  // Ranges still to examine; an explicit stack, so long strokes cannot
  // exhaust the call stack.
  std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, n - 1}};
  while (!stack.empty()) {
    const auto [s, e] = stack.back();
    if (e <= s + 1) {
      stack.pop_back();
      continue;
    }
    const Vec2 ps = points[s];
    const Vec2 d = points[e] - ps;
    const float len2 = d.x * d.x + d.y * d.y;
    float best = -1;
    std::size_t best_index = s;
    for (std::size_t i = s + 1; i < e; ++i) {
      // Strictly greater: on a tie the earlier point wins; NaN never does.
      const float dist = distance_to_segment(points[i], ps, d, len2);
      if (dist > best) {
        best = dist;
        best_index = i;
      }
    }
    if (best > tol) {
      retained[best_index] = 1;
      stack.back() = {s, best_index};
      stack.push_back({best_index, e});
    } else {
      stack.pop_back();
    }
  }

  std::vector<Vec2> out;
  for (std::size_t i = 0; i < n; ++i) {
    if (retained[i]) out.push_back(points[i]);
  }
  return out;
}

Path polyline_to_path(std::span<const Vec2> points, bool closed) {
  Path path;
  if (points.empty()) return path;
  path.reserve(points.size() + 1, points.size());
  path.move_to(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i)
    path.line_to(points[i]);
  if (closed && points.size() >= 3) path.close();
  return path;
}

std::vector<Vec2> polystar_points(float cx, float cy, float radius, std::uint32_t points, bool star,
                                  float inner_ratio) {
  const std::uint32_t sides = std::clamp<std::uint32_t>(points, 3, 256);
  const float ratio = std::isfinite(inner_ratio) ? std::clamp(inner_ratio, 0.0f, 1.0f) : 0.5f;
  const std::uint32_t n = star ? 2 * sides : sides;
  const float inner =
      ratio * radius * std::cos(std::numbers::pi_v<float> / static_cast<float>(sides));

  std::vector<Vec2> out;
  out.reserve(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double angle = static_cast<double>(i) * (2 * std::numbers::pi) / static_cast<double>(n) -
                         std::numbers::pi / 2;
    const float r = star && (i % 2 == 1) ? inner : radius;
    out.push_back({cx + static_cast<float>(std::cos(angle)) * r,
                   cy + static_cast<float>(std::sin(angle)) * r});
  }
  return out;
}

}  // namespace kestrova
