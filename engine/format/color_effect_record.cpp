#include "engine/format/color_effect_record.hpp"

#include <algorithm>
#include <cmath>

#include "doc/color_effect_ops.hpp"
#include "doc/color_transform.hpp"

namespace kestrova {
namespace {

ColorEffect effect_of_style(ColorEffectStyle style, const Wire& w) {
  switch (style) {
    case ColorEffectStyle::none:
      return NoColorEffect{};
    case ColorEffectStyle::brightness:
      return BrightnessEffect{w.brightness.value_or(0.0f)};
    case ColorEffectStyle::tint:
      return TintEffect{w.tint_amount, w.tint};
    case ColorEffectStyle::advanced:
      return AdvancedEffect{w.multiply.value_or(std::array<float, 4>{1, 1, 1, 1}),
                            w.offset.value_or(std::array<float, 4>{0, 0, 0, 0})};
    case ColorEffectStyle::alpha:
      return AlphaEffect{w.alpha};
  }
  return NoColorEffect{};
}

}  // namespace

ColorEffect color_effect_inferred(const Wire& w) {
  const float a = std::clamp(std::isfinite(w.alpha) ? w.alpha : 1.0f, 0.0f, 1.0f);
  const float t = std::clamp(std::isfinite(w.tint_amount) ? w.tint_amount : 0.0f, 0.0f, 1.0f);
  if (t == 0) {
    if (a == 1) return NoColorEffect{};
    return AlphaEffect{a};
  }
  if (a == 1) return TintEffect{t, w.tint};
  const float keep = 1 - t;
  return AdvancedEffect{{keep, keep, keep, a}, {w.tint.r * t, w.tint.g * t, w.tint.b * t, 0}};
}

ColorEffect color_effect_from_wire(const Wire& wire) {
  std::optional<ColorEffectStyle> style;
  if (wire.style) style = color_effect_kind_from_name(*wire.style);
  return color_effect_clamped(style ? effect_of_style(*style, wire) : color_effect_inferred(wire));
}

}  // namespace kestrova
