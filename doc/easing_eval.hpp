#pragma once
// The one ease evaluator: classic tweens, motion-tween key segments, the ease
// editor's preview and baked exports all go through easing_value. It runs per
// element per frame, so nothing here allocates or dispatches virtually.

#include <cstdint>
#include <optional>
#include <span>

#include "doc/easing.hpp"

namespace kestrova {

// The nine preset families, in the order the stored ease kinds list them.
enum class EaseFamily : std::uint8_t {
  Quad,
  Cubic,
  Quart,
  Quint,
  Sine,
  Back,
  Circ,
  Bounce,
  Elastic
};
inline constexpr int kEaseFamilyCount = 9;

enum class EaseDirection : std::uint8_t { In, Out, InOut };

struct EasePreset {
  EaseFamily family;
  EaseDirection direction;
  friend constexpr bool operator==(EasePreset, EasePreset) = default;
};

// The family and direction of a family kind (QuadIn .. ElasticInOut); none
// for Linear, Classic, CubicBezier, Custom and Sampled.
constexpr std::optional<EasePreset> ease_preset_of(EasingKind kind) {
  const int k = static_cast<int>(kind);
  // Quad and Cubic come before Classic and CubicBezier; the rest follow them.
  int index = -1;
  if (k >= 1 && k <= 6) index = k - 1;
  if (k >= 9 && k <= 29) index = k - 3;
  if (index < 0) return std::nullopt;
  return EasePreset{static_cast<EaseFamily>(index / 3), static_cast<EaseDirection>(index % 3)};
}

constexpr EasingKind ease_preset_kind(EasePreset p) {
  const int index = 3 * static_cast<int>(p.family) + static_cast<int>(p.direction);
  return static_cast<EasingKind>(index < 6 ? index + 1 : index + 3);
}

// Eased progress at normalised time t. A t that is not finite counts as 0;
// any other t is held to 0..1.
float easing_value(const Easing& easing, float t);

// The eased height k of Classic's quadratic control point (0.5, k): 0.5 for
// strength 0 or a strength that is not finite, 1 at +100, 0 at -100.
float classic_ease_k(float strength);

// The In curve of a family, in double precision; Out and InOut curves are
// always derived from it, never written separately.
double ease_family_in(EaseFamily family, double t);

// A custom curve (sorted, finite points) at x: 0 at or before the start
// (and for x not finite), 1 at or after the end.
float custom_ease_value(std::span<const EasePoint> points, float x);

// The parameter t at which the cubic Bézier with x controls x0, x1, x2, x3
// reaches x: Newton's method kept inside a shrinking bracket, at most 48
// rounds. Never fails.
double bezier_t_for_x(double x, double x0, double x1, double x2, double x3);

// Slope of a family's In curve at x, from finite differences sampled only
// inside [lo, hi] so a cusp is measured from the side the caller asks for;
// 0 when neither side has room or the estimate is not finite.
double ease_slope_at(EaseFamily family, double x, double lo, double hi);

}  // namespace kestrova
