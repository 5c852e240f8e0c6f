#pragma once
// Points and boxes in 32-bit floats, the storage precision of all geometry.

#include <cmath>
#include <limits>

namespace kestrova {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

// Axis-aligned box. min > max on an axis means empty; every bounds
// computation starts from Rect{} = (+inf, +inf, -inf, -inf).
struct Rect {
  float min_x = std::numeric_limits<float>::infinity();
  float min_y = std::numeric_limits<float>::infinity();
  float max_x = -std::numeric_limits<float>::infinity();
  float max_y = -std::numeric_limits<float>::infinity();

  constexpr bool empty() const { return !(min_x <= max_x) || !(min_y <= max_y); }
  constexpr float width() const { return max_x - min_x; }
  constexpr float height() const { return max_y - min_y; }

  // Grows the box to hold (x, y); a NaN coordinate is skipped on its own axis.
  constexpr void add(float x, float y) {
    if (x == x) {
      if (x < min_x) min_x = x;
      if (x > max_x) max_x = x;
    }
    if (y == y) {
      if (y < min_y) min_y = y;
      if (y > max_y) max_y = y;
    }
  }
  constexpr void add(Vec2 p) { add(p.x, p.y); }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Euclidean length: the plain square root, and a careful hypotenuse only when
// the sum of squares overflowed or lost its precision to underflow.
inline float vec2_length(float x, float y) {
  const float sum = x * x + y * y;
  return std::isnormal(sum) ? std::sqrt(sum) : std::hypot(x, y);
}

// Unit vector of (x, y), or (0, 0) when its length is not above 1e-12. The
// length is safe from overflow and underflow.
Vec2 vec2_normalize(float x, float y);

}  // namespace kestrova
