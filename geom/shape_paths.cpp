#include "geom/shape_paths.hpp"

#include <algorithm>
#include <cmath>

#include "geom/path.hpp"

namespace kestrova {

namespace {

// A side of the rounded rectangle, skipped when the corners meet on it.
void line_to_unless_there(Path& path, Vec2 from, Vec2 to) {
  if (!(from == to)) path.line_to(to);
}

}  // namespace

Path ellipse_path(float cx, float cy, float rx, float ry) {
  const float kx = kQuarterArcHandle * rx;
  const float ky = kQuarterArcHandle * ry;
  Path path;
  path.reserve(6, 13);
  path.move_to({cx + rx, cy});
  path.cubic_to({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  path.cubic_to({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  path.cubic_to({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  path.cubic_to({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  path.close();
  return path;
}

Path rounded_rect_path(float x, float y, float w, float h, float r) {
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  // Written so that NaN ends up as 0.
  r = r > 0 ? r : 0.0f;
  r = std::min({r, w / 2, h / 2});
  if (!(r > 0)) r = 0;

  const float right = x + w;
  const float bottom = y + h;
  Path path;
  if (r == 0) {
    path.reserve(5, 4);
    path.move_to({x, y});
    path.line_to({right, y});
    path.line_to({right, bottom});
    path.line_to({x, bottom});
    path.close();
    return path;
  }

  const float k = kQuarterArcHandle * r;
  path.reserve(10, 17);
  const Vec2 top_start{x + r, y};
  const Vec2 top_end{right - r, y};
  const Vec2 right_start{right, y + r};
  const Vec2 right_end{right, bottom - r};
  const Vec2 bottom_start{right - r, bottom};
  const Vec2 bottom_end{x + r, bottom};
  const Vec2 left_start{x, bottom - r};
  const Vec2 left_end{x, y + r};

  path.move_to(top_start);
  line_to_unless_there(path, top_start, top_end);
  path.cubic_to({top_end.x + k, y}, {right, right_start.y - k}, right_start);
  line_to_unless_there(path, right_start, right_end);
  path.cubic_to({right, right_end.y + k}, {bottom_start.x + k, bottom}, bottom_start);
  line_to_unless_there(path, bottom_start, bottom_end);
  path.cubic_to({bottom_end.x - k, bottom}, {x, left_start.y + k}, left_start);
  line_to_unless_there(path, left_start, left_end);
  path.cubic_to({x, left_end.y - k}, {top_start.x - k, y}, top_start);
  path.close();
  return path;
}

}  // namespace kestrova
