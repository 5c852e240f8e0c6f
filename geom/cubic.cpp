#include "geom/cubic.hpp"

#include <algorithm>

namespace kestrova {
namespace {

// (1 − t)·a + t·b, so that t = 0 and t = 1 give the end points exactly.
Point64 lerp_exact_ends(Point64 a, Point64 b, double t) {
  const double s = 1.0 - t;
  return {a.x * s + b.x * t, a.y * s + b.y * t};
}

}  // namespace

Point64 cubic_point_exact_ends(const Cubic64& c, double t) {
  const Point64 a = lerp_exact_ends(c.p0, c.c1, t);
  const Point64 b = lerp_exact_ends(c.c1, c.c2, t);
  const Point64 d = lerp_exact_ends(c.c2, c.p3, t);
  const Point64 ab = lerp_exact_ends(a, b, t);
  const Point64 bd = lerp_exact_ends(b, d, t);
  return lerp_exact_ends(ab, bd, t);
}

CubicHalves64 cubic_split_exact_ends(const Cubic64& c, double t) {
  const Point64 a = lerp_exact_ends(c.p0, c.c1, t);
  const Point64 b = lerp_exact_ends(c.c1, c.c2, t);
  const Point64 d = lerp_exact_ends(c.c2, c.p3, t);
  const Point64 ab = lerp_exact_ends(a, b, t);
  const Point64 bd = lerp_exact_ends(b, d, t);
  const Point64 m = lerp_exact_ends(ab, bd, t);
  return {{c.p0, a, ab, m}, {m, bd, d, c.p3}};
}

Cubic64 cubic_sub_segment(const Cubic64& c, double a, double b) {
  if (a > b) {
    const Cubic64 f = cubic_sub_segment(c, b, a);
    return {f.p3, f.c2, f.c1, f.p0};
  }
  Cubic64 part = b >= 1.0 ? c : cubic_split_exact_ends(c, b).first;
  if (a > 0.0 && b > 0.0) {
    const double s = std::min(a / b, 1.0);
    part = cubic_split_exact_ends(part, s).second;
  }
  return part;
}

}  // namespace kestrova
