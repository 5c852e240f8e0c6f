#include "doc/easing_eval.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "base/saturate.hpp"
#include "geom/cubic.hpp"

namespace kestrova {
namespace {

constexpr double kPi = std::numbers::pi;

// The bounce-out curve. Breakpoints and parabola centres are fixed decimal
// constants rather than computed quotients, so a frame on a cusp takes the
// same arc on every build.
double bounce_out(double u) {
  constexpr double k = 7.5625;
  if (u < 0.36363636363636365) return k * u * u;
  if (u < 0.7272727272727273) {
    const double d = u - 0.5454545454545454;
    return k * d * d + 0.75;
  }
  if (u < 0.9090909090909091) {
    const double d = u - 0.8181818181818182;
    return k * d * d + 0.9375;
  }
  const double d = u - 0.9545454545454546;
  return k * d * d + 0.984375;
}

double family_value(EasePreset preset, double t) {
  const EaseFamily f = preset.family;
  switch (preset.direction) {
    case EaseDirection::In:
      return ease_family_in(f, t);
    case EaseDirection::Out:
      return 1.0 - ease_family_in(f, 1.0 - t);
    case EaseDirection::InOut:
      if (t < 0.5) return 0.5 * ease_family_in(f, 2.0 * t);
      return 1.0 - 0.5 * ease_family_in(f, 2.0 - 2.0 * t);
  }
  return t;
}

float classic_value(float strength, float t) {
  return t * t + 2.0f * t * (1.0f - t) * classic_ease_k(strength);
}

float cubic_bezier_value(const std::array<float, 4>& p, float t) {
  for (const float v : p) {
    if (!std::isfinite(v)) return t;
  }
  // Only x is held to the unit span, so y may overshoot.
  const double x1 = std::clamp(p[0], 0.0f, 1.0f);
  const double x2 = std::clamp(p[2], 0.0f, 1.0f);
  const double s = bezier_t_for_x(t, 0.0, x1, x2, 1.0);
  const double r = 1.0 - s;
  return static_cast<float>(3.0 * r * r * s * p[1] + 3.0 * r * s * s * p[3] + s * s * s);
}

float sampled_value(const SampledEase* sampled, float t) {
  if (sampled == nullptr || sampled->values.size() < 2) return t;
  const std::vector<float>& v = sampled->values;
  const std::size_t n = v.size();
  const float x = t * static_cast<float>(n - 1);
  const std::size_t i = std::min(saturating_cast<std::size_t>(std::floor(x)), n - 2);
  return v[i] + (v[i + 1] - v[i]) * (x - static_cast<float>(i));
}

}  // namespace

float classic_ease_k(float strength) {
  if (!std::isfinite(strength)) return 0.5f;
  return 0.5f + 0.5f * std::clamp(strength, -100.0f, 100.0f) / 100.0f;
}

double ease_family_in(EaseFamily family, double t) {
  switch (family) {
    case EaseFamily::Quad:
      return t * t;
    case EaseFamily::Cubic:
      return t * t * t;
    case EaseFamily::Quart:
      return t * t * t * t;
    case EaseFamily::Quint:
      return t * t * t * t * t;
    case EaseFamily::Sine:
      return 1.0 - std::cos(t * kPi / 2.0);
    case EaseFamily::Back:
      return 2.70158 * t * t * t - 1.70158 * t * t;
    case EaseFamily::Circ:
      return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case EaseFamily::Bounce:
      return 1.0 - bounce_out(1.0 - t);
    case EaseFamily::Elastic:
      if (t <= 0.0) return 0.0;
      if (t >= 1.0) return 1.0;
      return std::exp2(10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * (-2.0 * kPi / 3.0));
  }
  return t;
}

float easing_value(const Easing& easing, float t) {
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
  switch (easing.kind) {
    case EasingKind::Linear:
      return t;
    case EasingKind::Classic:
      return classic_value(easing.params[0], t);
    case EasingKind::CubicBezier:
      return cubic_bezier_value(easing.params, t);
    case EasingKind::Custom:
      if (!easing.points) return t;
      return custom_ease_value(*easing.points, t);
    case EasingKind::Sampled:
      return sampled_value(easing.sampled.get(), t);
    default:
      break;
  }
  if (const auto preset = ease_preset_of(easing.kind)) {
    return static_cast<float>(family_value(*preset, t));
  }
  return t;
}

float custom_ease_value(std::span<const EasePoint> points, float x) {
  if (!std::isfinite(x)) return 0.0f;
  x = std::max(x, 0.0f);
  if (x >= 1.0f) return 1.0f;
  if (x <= 0.0f) return 0.0f;

  const std::size_t n = points.size();
  const auto after = std::upper_bound(points.begin(), points.end(), x,
                                      [](float v, const EasePoint& p) { return v < p.at.x; });
  const auto p = static_cast<std::size_t>(after - points.begin());
  std::size_t i = p > 0 ? p - 1 : 0;
  i = std::min(i, n >= 2 ? n - 2 : 0);
  if (i + 1 >= n) return x;

  const EasePoint& p0 = points[i];
  const EasePoint& p1 = points[i + 1];
  const float x0 = p0.at.x;
  const float x3 = p1.at.x;
  const float hi = std::max(x0, x3);
  // A sliver of a segment would send the solver after a vertical jump.
  if (static_cast<double>(x3) - static_cast<double>(x0) <= 1e-9) return p1.at.y;

  // Handle x values stay inside the segment so x(s) is monotonic.
  const float c1x = std::min(hi, std::max(x0, x0 + p0.out.x));
  const float c2x = std::min(hi, std::max(x0, x3 + p1.in.x));
  const double c1y = static_cast<double>(p0.at.y) + static_cast<double>(p0.out.y);
  const double c2y = static_cast<double>(p1.at.y) + static_cast<double>(p1.in.y);
  const double s = bezier_t_for_x(x, x0, c1x, c2x, x3);
  return static_cast<float>(cubic_blend(cubic_weights(s), static_cast<double>(p0.at.y), c1y, c2y,
                                        static_cast<double>(p1.at.y)));
}

double bezier_t_for_x(double x, double x0, double x1, double x2, double x3) {
  const double span = x3 - x0;
  double t = 0.5;
  // Written so that a NaN guess (x not a number) also starts in the middle.
  if (span > 1e-12) {
    const double guess = (x - x0) / span;
    if (guess <= 0.0) t = 0.0;
    if (guess >= 1.0) t = 1.0;
    if (guess > 0.0 && guess < 1.0) t = guess;
  }
  double lo = 0.0;
  double hi = 1.0;
  for (int round = 0; round < 48; ++round) {
    const double err = cubic_blend(cubic_weights(t), x0, x1, x2, x3) - x;
    if (std::fabs(err) < 1e-10) break;
    if (err < 0.0) lo = t;
    if (err > 0.0) hi = t;
    const double d = cubic_axis_derivative(t, x0, x1, x2, x3);
    double next = 0.5 * (lo + hi);
    if (std::fabs(d) > 1e-12) {
      const double step = t - err / d;
      // A Newton step that leaves the bracket (or is NaN) is no better than bisection.
      if (step > lo && step < hi) next = step;
    }
    t = next;
  }
  return t;
}

double ease_slope_at(EaseFamily family, double x, double lo, double hi) {
  constexpr double h = 1e-6;
  double slope = 0.0;
  if (x + 3.0 * h <= hi) {
    const double f1 = ease_family_in(family, x + h);
    const double f2 = ease_family_in(family, x + 2.0 * h);
    const double f3 = ease_family_in(family, x + 3.0 * h);
    // Second-order one-sided difference at x + h, moved back to x with the
    // curvature term.
    const double d1 = (-3.0 * f1 + 4.0 * f2 - f3) / (2.0 * h);
    const double d2 = (f1 - 2.0 * f2 + f3) / (h * h);
    slope = d1 - h * d2;
  } else if (x - 3.0 * h >= lo) {
    const double g1 = ease_family_in(family, x - h);
    const double g2 = ease_family_in(family, x - 2.0 * h);
    const double g3 = ease_family_in(family, x - 3.0 * h);
    const double d1 = (3.0 * g1 - 4.0 * g2 + g3) / (2.0 * h);
    const double d2 = (g1 - 2.0 * g2 + g3) / (h * h);
    slope = d1 + h * d2;
  }
  return std::isfinite(slope) ? slope : 0.0;
}

}  // namespace kestrova
