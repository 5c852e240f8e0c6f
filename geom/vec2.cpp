#include "geom/vec2.hpp"

#include <cmath>

namespace kestrova {

Vec2 vec2_normalize(float x, float y) {
  const float length = vec2_length(x, y);
  if (!(length > 1e-12f)) return {0, 0};
  const float k = 1 / length;
  return {x * k, y * k};
}

}  // namespace kestrova
