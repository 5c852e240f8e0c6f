#include "geom/pressure_curve.hpp"

#include <cmath>
#include <vector>

#include "geom/orderings.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxInputPoints = 64;
constexpr float kMinGap = 0.02f;

constexpr Vec2 kLinear[] = {{0, 0}, {1, 1}};
constexpr Vec2 kSoft[] = {{0, 0}, {0.3f, 0.6f}, {1, 1}};
constexpr Vec2 kFirm[] = {{0, 0}, {0.6f, 0.3f}, {1, 1}};

constexpr PressureCurvePreset kPresets[] = {
    {"linear", "Pressure as the pen measures it", kLinear},
    {"soft", "A light touch already paints wide", kSoft},
    {"firm", "It takes a firm press to paint wide", kFirm},
};

float clamp01(float v) {
  return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

// Slope of segment i; 0 over an x gap of at most 1e-9.
float secant(std::span<const Vec2> p, std::size_t i) {
  const float h = p[i + 1].x - p[i].x;
  if (!(h > 1e-9f)) return 0;
  return (p[i + 1].y - p[i].y) / h;
}

}  // namespace

PressureCurve pressure_curve_identity() {
  PressureCurve c;
  c.points[0] = {0, 0};
  c.points[1] = {1, 1};
  c.count = 2;
  return c;
}

PressureCurve pressure_curve_from_points(std::span<const Vec2> points) {
  std::vector<Vec2> pts;
  for (std::size_t i = 0; i < points.size() && i < kMaxInputPoints; ++i) {
    const Vec2 p = points[i];
    if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back({clamp01(p.x), clamp01(p.y)});
  }
  if (pts.empty()) return pressure_curve_identity();
  stable_sort_by(pts, order_curve_points_by_x);

  std::vector<Vec2> kept;
  for (const Vec2& p : pts) {
    if (!kept.empty() && p.x - kept.back().x < kMinGap) {
      kept.back().y = p.y;
    } else {
      kept.push_back(p);
    }
  }
  if (kept.front().x < kMinGap) {
    kept.front().x = 0;
  } else {
    kept.insert(kept.begin(), Vec2{0, kept.front().y});
  }
  if (kept.back().x > 1 - kMinGap) {
    kept.back().x = 1;
  } else {
    kept.push_back({1, kept.back().y});
  }
  if (kept.size() > kPressureCurveMaxPoints) {
    kept[kPressureCurveMaxPoints - 1] = kept.back();
    kept.resize(kPressureCurveMaxPoints);
  }

  PressureCurve c;
  for (std::size_t i = 0; i < kept.size(); ++i)
    c.points[i] = kept[i];
  c.count = static_cast<std::uint8_t>(kept.size());
  return c;
}

float pressure_curve_slope(const PressureCurve& curve, std::size_t index) {
  const std::span<const Vec2> p = curve.used();
  const std::size_t n = p.size();
  if (n < 2) return 0;
  if (index == 0) return secant(p, 0);
  if (index >= n - 1) return secant(p, n - 2);
  const float s1 = secant(p, index - 1);
  const float s2 = secant(p, index);
  if (s1 * s2 <= 0) return 0;
  const float h1 = std::fmax(p[index].x - p[index - 1].x, 1e-6f);
  const float h2 = std::fmax(p[index + 1].x - p[index].x, 1e-6f);
  return 3 * (h1 + h2) / ((h1 + 2 * h2) / s1 + (2 * h1 + h2) / s2);
}

float pressure_curve_value(const PressureCurve& curve, float x) {
  x = std::isfinite(x) ? clamp01(x) : 1.0f;
  const std::span<const Vec2> p = curve.used();
  if (p.empty()) return x;
  if (p.size() == 1 || x <= p.front().x) return p.front().y;
  if (x >= p.back().x) return p.back().y;

  std::size_t i = 0;
  while (i + 2 < p.size() && !(p[i].x <= x && x <= p[i + 1].x))
    ++i;
  const float h = p[i + 1].x - p[i].x;
  if (h <= 1e-9f) return p[i + 1].y;

  const float s = (p[i + 1].y - p[i].y) / h;
  // A flat stretch (equal ends, both tangents 0) is its end value exactly:
  // the two blend weights need not sum to exactly 1 in 32-bit floats.
  if (s == 0) return clamp01(p[i].y);
  float m0 = pressure_curve_slope(curve, i);
  float m1 = pressure_curve_slope(curve, i + 1);
  const float alpha = m0 / s;
  const float beta = m1 / s;
  // Tangents held inside the circle of radius 3 keep the segment monotone.
  const float r2 = alpha * alpha + beta * beta;
  if (r2 > 9) {
    const float tau = 3 / std::sqrt(r2);
    m0 *= tau;
    m1 *= tau;
  }
  if (alpha < 0) m0 = 0;
  if (beta < 0) m1 = 0;
  const float t = (x - p[i].x) / h;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float v = (2 * t3 - 3 * t2 + 1) * p[i].y + (t3 - 2 * t2 + t) * h * m0 +
                  (3 * t2 - 2 * t3) * p[i + 1].y + (t3 - t2) * h * m1;
  return clamp01(v);
}

std::span<const PressureCurvePreset> pressure_curve_presets() {
  return kPresets;
}

std::optional<PressureCurve> pressure_curve_preset(std::string_view name) {
  for (const PressureCurvePreset& preset : kPresets) {
    if (preset.name == name) return pressure_curve_from_points(preset.points);
  }
  return std::nullopt;
}

std::optional<std::string_view> pressure_curve_preset_name(const PressureCurve& curve) {
  for (const PressureCurvePreset& preset : kPresets) {
    PressureCurve c;
    for (std::size_t i = 0; i < preset.points.size(); ++i)
      c.points[i] = preset.points[i];
    c.count = static_cast<std::uint8_t>(preset.points.size());
    if (curve == c) return preset.name;
  }
  return std::nullopt;
}

PressureCurve pressure_curve_set_point(const PressureCurve& curve, std::size_t index, Vec2 point) {
  std::vector<Vec2> pts(curve.used().begin(), curve.used().end());
  if (index >= pts.size()) {
    pts.push_back(point);
  } else if (index == 0 || index == pts.size() - 1) {
    pts[index].y = point.y;  // the ends stay at x = 0 and x = 1
  } else {
    pts[index] = point;
  }
  return pressure_curve_from_points(pts);
}

PressureCurve pressure_curve_remove_point(const PressureCurve& curve, std::size_t index) {
  std::vector<Vec2> pts(curve.used().begin(), curve.used().end());
  if (index > 0 && index + 1 < pts.size())
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(index));
  return pressure_curve_from_points(pts);
}

}  // namespace kestrova
