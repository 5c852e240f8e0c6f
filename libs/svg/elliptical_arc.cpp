#include "libs/svg/elliptical_arc.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geom/path.hpp"
#include "libs/svg/path_data.hpp"

namespace kestrova {
namespace {

Vec2 f32(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

void elliptical_arc_to_cubics(Path& path, SvgPoint from, double rx, double ry, double rotation,
                              bool large_arc, bool sweep, SvgPoint to) {
  if (std::abs(from.x - to.x) < 1e-12 && std::abs(from.y - to.y) < 1e-12) return;
  if (std::abs(rx) < 1e-12 || std::abs(ry) < 1e-12) {
    path.line_to(f32(to.x, to.y));
    return;
  }
  const double phi = rotation * std::numbers::pi / 180.0;
  const double cphi = std::cos(phi), sphi = std::sin(phi);
  const double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
  const double x1 = cphi * dx + sphi * dy, y1 = -sphi * dx + cphi * dy;
  rx = std::abs(rx), ry = std::abs(ry);
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  double c = den > 0 ? std::sqrt(std::max(0.0, (rx * rx * ry * ry - den) / den)) : 0.0;
  if (large_arc == sweep) c = -c;
  const double cx1 = c * rx * y1 / ry, cy1 = -c * ry * x1 / rx;
  const double cx = cphi * cx1 - sphi * cy1 + (from.x + to.x) / 2;
  const double cy = sphi * cx1 + cphi * cy1 + (from.y + to.y) / 2;
  const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
  const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
  const double theta1 = std::atan2(uy, ux);
  double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  const double pieces = std::ceil(std::abs(delta) / (std::numbers::pi / 2));
  if (std::isnan(pieces)) return;
  const int n = static_cast<int>(std::clamp(pieces, 1.0, 4.0));
  const double step = delta / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const auto map = [&](double ex, double ey) {
    return f32(cx + rx * cphi * ex - ry * sphi * ey, cy + rx * sphi * ex + ry * cphi * ey);
  };
  for (int i = 0; i < n; ++i) {
    const double a = theta1 + i * step, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const Vec2 c1 = map(ca - k * sa, sa + k * ca);
    const Vec2 c2 = map(cb + k * sb, sb - k * cb);
    const Vec2 end = i == n - 1 ? f32(to.x, to.y) : map(cb, sb);
    path.cubic_to(c1, c2, end);
  }
}

}  // namespace kestrova
