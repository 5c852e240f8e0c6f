#include "svg/convex_polygon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/path.hpp"

namespace kestrova {
namespace {

bool near(Vec2 a, Vec2 b) {
  return std::abs(double(a.x) - b.x) <= 1e-6 && std::abs(double(a.y) - b.y) <= 1e-6;
}

double cross(Vec2 o, Vec2 a, Vec2 b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

std::optional<std::vector<Vec2>> outline_points(const Path& path) {
  if (path.empty() || path.tag(0) != PathTag::MoveTo) return std::nullopt;
  std::vector<Vec2> pts;
  bool closed = false;
  for (const PathCmd& c : path) {
    if (closed) return std::nullopt;
    if (c.tag == PathTag::Close) {
      closed = true;
      continue;
    }
    if (c.tag != PathTag::LineTo && !(c.tag == PathTag::MoveTo && pts.empty())) return std::nullopt;
    const Vec2 p = c.end();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    if (pts.empty() || !near(pts.back(), p)) pts.push_back(p);
  }
  while (pts.size() > 1 && near(pts.back(), pts.front()))
    pts.pop_back();
  return pts;
}

void drop_collinear(std::vector<Vec2>& pts) {
  double largest = 1;
  for (Vec2 p : pts)
    largest = std::max({largest, std::abs(double(p.x)), std::abs(double(p.y))});
  const double tolerance = 1e-7 * largest * largest;
  for (bool changed = true; changed && pts.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      const Vec2 prev = pts[(i + pts.size() - 1) % pts.size()], next = pts[(i + 1) % pts.size()];
      if (std::abs(cross(prev, pts[i], next)) <= tolerance) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        break;
      }
    }
  }
}

}  // namespace

std::optional<std::vector<Vec2>> convex_polygon_of_path(const Path& path) {
  auto pts = outline_points(path);
  if (!pts) return std::nullopt;
  drop_collinear(*pts);
  const std::size_t n = pts->size();
  if (n < 3) return std::nullopt;
  int sign = 0;
  double turning = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = (*pts)[i], b = (*pts)[(i + 1) % n], c = (*pts)[(i + 2) % n];
    const double z = cross(a, b, c);
    const int s = z > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return std::nullopt;
    sign = s;
    const double in = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
    const double out = std::atan2(double(c.y) - b.y, double(c.x) - b.x);
    double turn = out - in;
    while (turn > std::numbers::pi)
      turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi)
      turn += 2 * std::numbers::pi;
    turning += turn;
  }
  if (std::abs(std::abs(turning) - 2 * std::numbers::pi) > 0.01) return std::nullopt;
  return pts;
}

bool svg_point_in_polygon(std::span<const Vec2> poly, Vec2 p) {
  const std::size_t n = poly.size();
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % n];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  if (std::isnan(area)) return false;
  const double s = area < 0 ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % n];
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double value = s * (dx * (double(p.y) - a.y) - dy * (double(p.x) - a.x));
    if (!(value >= -0.001 * std::hypot(dx, dy))) return false;
  }
  return true;
}

}  // namespace kestrova
