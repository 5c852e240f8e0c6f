#include "geom/star.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom/path.hpp"
#include "geom/simplify.hpp"

namespace kestrova {

Path star_polygon_path(float cx, float cy, float outer, float inner, std::uint32_t points) {
  // The float constants nearest π and π/2: the outline is built in 32 bits.
  constexpr float kPi = 3.1415927f;
  constexpr float kHalfPi = 1.5707964f;
  const std::uint32_t n = std::clamp<std::uint32_t>(points, 3, 256);
  Path path;
  path.reserve(2 * n + 1, 2 * n);
  for (std::uint32_t j = 0; j < 2 * n; ++j) {
    const float angle = static_cast<float>(j) * kPi / static_cast<float>(n) - kHalfPi;
    const float r = j % 2 == 0 ? outer : inner;
    const Vec2 p = {cx + std::cos(angle) * r, cy + std::sin(angle) * r};
    if (j == 0) {
      path.move_to(p);
    } else {
      path.line_to(p);
    }
  }
  path.close();
  return path;
}

Path polystar_path(float cx, float cy, float radius, std::uint32_t points, bool star, float ratio) {
  const std::vector<Vec2> vertices = polystar_points(cx, cy, radius, points, star, ratio);
  Path path;
  if (!vertices.empty()) path = polyline_to_path(vertices, false);
  path.close();
  return path;
}

}  // namespace kestrova
