#include "geom/planar_curves.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {
namespace {

double distance(Point64 a, double x, double y) {
  return point64_distance(a, {x, y});
}

constexpr double kFlatness = 0.001;
constexpr unsigned kMaxDepth = 47;

bool is_flat(const Cubic64& c) {
  const Point64 chord = c.p3 - c.p0;
  const double len = point64_length(chord);
  double dev;
  if (len >= 1e-12) {
    const Point64 a = c.c1 - c.p0;
    const Point64 b = c.c2 - c.p0;
    const double d1 = std::abs(chord.x * a.y - chord.y * a.x) / len;
    const double d2 = std::abs(chord.x * b.y - chord.y * b.x) / len;
    dev = std::max(d1, d2);
  } else {
    dev = std::max(point64_length(c.c1 - c.p0), point64_length(c.c2 - c.p0));
  }
  return dev <= kFlatness;
}

double box_extent(const Rect64& b) {
  return std::max(b.max_x - b.min_x, b.max_y - b.min_y);
}

}  // namespace

NearestOnEdge edge_nearest_point(const Cubic64& c, bool is_line, double x, double y) {
  if (is_line) {
    const Point64 d = c.p3 - c.p0;
    const double len2 = d.x * d.x + d.y * d.y;
    double t = 0.0;
    if (len2 > 1e-24) {
      t = ((x - c.p0.x) * d.x + (y - c.p0.y) * d.y) / len2;
      t = std::clamp(t, 0.0, 1.0);
    }
    return {t, distance(cubic_point_exact_ends(c, t), x, y)};
  }

  double best_t = 0.0;
  double best_d = distance(c.p0, x, y);
  for (int k = 1; k <= 32; ++k) {
    const double t = static_cast<double>(k) / 32.0;
    const double d = distance(cubic_point_exact_ends(c, t), x, y);
    if (d < best_d) {
      best_d = d;
      best_t = t;
    }
  }

  constexpr double kGolden = 0.6180339887498948;
  double lo = std::max(0.0, best_t - 1.0 / 32.0);
  double hi = std::min(1.0, best_t + 1.0 / 32.0);
  for (int i = 0; i < 40; ++i) {
    const double q = hi - kGolden * (hi - lo);
    const double p = lo + kGolden * (hi - lo);
    if (distance(cubic_point_exact_ends(c, q), x, y) <
        distance(cubic_point_exact_ends(c, p), x, y)) {
      hi = p;
    } else {
      lo = q;
    }
  }
  const double mid = (lo + hi) / 2.0;
  const double mid_d = distance(cubic_point_exact_ends(c, mid), x, y);
  if (mid_d < best_d) return {mid, mid_d};
  return {best_t, best_d};
}

void cubic_intersections(const Cubic64& first, double a, double b, const Cubic64& second, double c,
                         double d, unsigned depth, std::uint64_t& budget,
                         std::vector<CrossingParams>& out) {
  if (budget == 0) return;
  const Rect64 fb = cubic_control_box(first);
  const Rect64 sb = cubic_control_box(second);
  const bool overlap = fb.min_x <= sb.max_x + kFlatness && sb.min_x <= fb.max_x + kFlatness &&
                       fb.min_y <= sb.max_y + kFlatness && sb.min_y <= fb.max_y + kFlatness;
  if (!overlap) return;
  --budget;

  const bool first_flat = is_flat(first);
  const bool second_flat = is_flat(second);
  if (depth <= kMaxDepth && !(first_flat && second_flat)) {
    bool halve_first;
    if (!first_flat && second_flat) {
      halve_first = true;
    } else if (first_flat && !second_flat) {
      halve_first = false;
    } else {
      halve_first = !(box_extent(sb) > box_extent(fb));
    }
    if (halve_first) {
      const CubicHalves64 h = cubic_split_exact_ends(first, 0.5);
      const double mid = (a + b) / 2.0;
      cubic_intersections(h.first, a, mid, second, c, d, depth + 1, budget, out);
      cubic_intersections(h.second, mid, b, second, c, d, depth + 1, budget, out);
    } else {
      const CubicHalves64 h = cubic_split_exact_ends(second, 0.5);
      const double mid = (c + d) / 2.0;
      cubic_intersections(first, a, b, h.first, c, mid, depth + 1, budget, out);
      cubic_intersections(first, a, b, h.second, mid, d, depth + 1, budget, out);
    }
    return;
  }

  const Point64 l = first.p3 - first.p0;
  const Point64 p = second.p3 - second.p0;
  const Point64 dd = second.p0 - first.p0;
  const double cross = l.x * p.y - l.y * p.x;
  if (std::abs(cross) <= std::max(point64_length(l) * point64_length(p), 1e-300) * 1e-12) return;
  const double s = (dd.x * p.y - dd.y * p.x) / cross;
  const double u = (dd.x * l.y - dd.y * l.x) / cross;
  constexpr double kLo = -1e-9;
  constexpr double kHi = 1.000000001;
  if (!(s >= kLo && s <= kHi && u >= kLo && u <= kHi)) return;
  const double sc = std::clamp(s, 0.0, 1.0);
  const double uc = std::clamp(u, 0.0, 1.0);
  out.push_back({a + sc * (b - a), c + uc * (d - c)});
}

}  // namespace kestrova
