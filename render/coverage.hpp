#pragma once
// Exact-area coverage: signed partial areas per cell whose running sum along
// a row is the winding-weighted coverage of each pixel, and a direct buffer
// for hairlines (1 − distance to the line).

#include <cmath>
#include <cstdint>
#include <vector>

#include "geom/vec2.hpp"

namespace kestrova {

struct Accumulator {
  std::vector<float> cells;
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::uint32_t stride = 0;
  bool direct = false;

  // Sets the box and the kind; every cell zero. An accumulation buffer has
  // two spare cells a row for edges at or right of the box.
  void clear(std::int32_t bx0, std::int32_t by0, std::int32_t bx1, std::int32_t by1,
             bool direct_buffer);
};

// Adds one directed segment; downward edges add, upward ones subtract.
void accumulate_line(Accumulator& acc, float x0, float y0, float x1, float y1);

// Raises the cells of a direct buffer (stride = box width) to 1 − distance.
void hairline_coverage(float* cells, std::int32_t bx0, std::int32_t by0, std::int32_t bx1,
                       std::int32_t by1, float x0, float y0, float x1, float y1);

float seg_dist(Vec2 p, Vec2 a, Vec2 b);

// The fill rules' fold of a running sum into 0..1.
inline float coverage_nonzero(float s) {
  // Same as fmin(|s|, 1), NaN included, without the library call.
  const float a = std::fabs(s);
  return a < 1 ? a : 1.0f;
}
inline float coverage_even_odd(float s) {
  const float t = std::fmod(std::fabs(s), 2.0f);
  return t > 1 ? 2 - t : t;
}

}  // namespace kestrova
