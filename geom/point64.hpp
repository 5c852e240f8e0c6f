#pragma once
// Points and boxes in 64-bit floats, for the work that must not lose what a
// 32-bit square or difference would (curve fitting, the planar map, ease
// solving). Stored geometry stays 32-bit: widen on the way in, narrow on the
// way out.

#include <cmath>
#include <limits>

#include "geom/vec2.hpp"

namespace kestrova {

struct Point64 {
  double x = 0;
  double y = 0;

  friend constexpr Point64 operator+(Point64 a, Point64 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point64 operator-(Point64 a, Point64 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Point64 operator*(Point64 a, double k) { return {a.x * k, a.y * k}; }
  friend constexpr bool operator==(Point64 a, Point64 b) { return a.x == b.x && a.y == b.y; }
};

// Exact: every float is a double.
constexpr Point64 to_point64(Vec2 v) {
  return {v.x, v.y};
}

// Rounds each coordinate to the nearest float.
constexpr Vec2 to_vec2(Point64 p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

constexpr double point64_dot(Point64 a, Point64 b) {
  return a.x * b.x + a.y * b.y;
}

// The plain square root: inputs widened from floats cannot overflow it.
inline double point64_length(Point64 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

inline double point64_distance(Point64 a, Point64 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Bounds in 64-bit floats, starting empty; a NaN coordinate is skipped on
// its own axis.
struct Rect64 {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  constexpr void add(Point64 p) {
    if (p.x == p.x) {
      if (p.x < min_x) min_x = p.x;
      if (p.x > max_x) max_x = p.x;
    }
    if (p.y == p.y) {
      if (p.y < min_y) min_y = p.y;
      if (p.y > max_y) max_y = p.y;
    }
  }
};

}  // namespace kestrova
