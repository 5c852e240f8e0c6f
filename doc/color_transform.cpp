#include "doc/color_transform.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace kestrova {

namespace {

float finite_or(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

float held(float v, float fallback, float lo, float hi) {
  return std::clamp(finite_or(v, fallback), lo, hi);
}

// Held to 0..1 with -0 and NaN both landing on +0, so renderers that turn
// channels into bytes never see a sign.
float unit_channel(float v) {
  if (!(v > 0)) return 0;
  return v > 1 ? 1 : v;
}

float apply_channel(float multiplier, float offset, float in) {
  if (!std::isfinite(multiplier) || !std::isfinite(offset)) return 0;
  const float x = std::isfinite(in) ? in : 0;
  const float out = offset + multiplier * x;
  // A product that overflowed is not a colour: it gives 0 rather than a bound.
  if (!std::isfinite(out)) return 0;
  return unit_channel(out);
}

}  // namespace

bool ColorTransform::is_identity() const {
  for (int i = 0; i < 4; ++i) {
    if (multipliers[i] != 1 || offsets[i] != 0) return false;
  }
  return true;
}

ColorEffect color_effect_clamped(const ColorEffect& effect) {
  return std::visit(
      [](const auto& e) -> ColorEffect {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, NoColorEffect>) {
          return e;
        } else if constexpr (std::is_same_v<T, BrightnessEffect>) {
          return BrightnessEffect{held(e.brightness, 0, -1, 1)};
        } else if constexpr (std::is_same_v<T, TintEffect>) {
          return TintEffect{
              held(e.tint_amount, 0, 0, 1),
              {held(e.color.r, 0, 0, 1), held(e.color.g, 0, 0, 1), held(e.color.b, 0, 0, 1), 1}};
        } else if constexpr (std::is_same_v<T, AdvancedEffect>) {
          AdvancedEffect out;
          for (int i = 0; i < 4; ++i) {
            out.multipliers[i] = held(e.multipliers[i], 1, -1, 1);
            out.offsets[i] = held(e.offsets[i], 0, -1, 1);
          }
          return out;
        } else {
          return AlphaEffect{held(e.alpha, 1, 0, 1)};
        }
      },
      effect);
}

ColorTransform color_effect_transform(const ColorEffect& effect) {
  return std::visit(
      [](const auto& e) -> ColorTransform {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, NoColorEffect>) {
          return {};
        } else if constexpr (std::is_same_v<T, BrightnessEffect>) {
          const float v = e.brightness;
          if (v >= 0) return {{1 - v, 1 - v, 1 - v, 1}, {v, v, v, 0}};
          return {{1 + v, 1 + v, 1 + v, 1}, {0, 0, 0, 0}};
        } else if constexpr (std::is_same_v<T, TintEffect>) {
          const float k = e.tint_amount;
          return {{1 - k, 1 - k, 1 - k, 1}, {k * e.color.r, k * e.color.g, k * e.color.b, 0}};
        } else if constexpr (std::is_same_v<T, AdvancedEffect>) {
          return {e.multipliers, e.offsets};
        } else {
          return {{1, 1, 1, e.alpha}, {0, 0, 0, 0}};
        }
      },
      color_effect_clamped(effect));
}

ColorTransform color_transform_compose(const ColorTransform& outer, const ColorTransform& inner) {
  ColorTransform out;
  for (int i = 0; i < 4; ++i) {
    out.multipliers[i] = inner.multipliers[i] * outer.multipliers[i];
    out.offsets[i] = outer.offsets[i] + inner.offsets[i] * outer.multipliers[i];
  }
  return out;
}

Rgba apply_color_transform(const ColorTransform& t, Rgba c) {
  return {apply_channel(t.multipliers[0], t.offsets[0], c.r),
          apply_channel(t.multipliers[1], t.offsets[1], c.g),
          apply_channel(t.multipliers[2], t.offsets[2], c.b),
          apply_channel(t.multipliers[3], t.offsets[3], c.a)};
}

}  // namespace kestrova
