#include "doc/color_effect_ops.hpp"

#include <cmath>
#include <iterator>
#include <string>

#include "base/text_clean.hpp"
#include "doc/color_transform.hpp"

namespace kestrova {

namespace {

constexpr std::string_view kStyleNames[] = {"none", "brightness", "tint", "advanced", "alpha"};

float lerp(float x, float y, float t) {
  return x + (y - x) * t;
}

AdvancedEffect advanced_from(const ColorTransform& t) {
  return {t.multipliers, t.offsets};
}

AdvancedEffect advanced_look(const ColorEffect& effect) {
  return advanced_from(color_effect_transform(effect));
}

// The stand-in for `none` beside a simple style: the same style at its
// neutral value, so only the other side's numbers move.
ColorEffect neutral_like(const ColorEffect& other) {
  if (std::holds_alternative<BrightnessEffect>(other)) return BrightnessEffect{0};
  if (const auto* tint = std::get_if<TintEffect>(&other)) return TintEffect{0, tint->color};
  if (std::holds_alternative<AlphaEffect>(other)) return AlphaEffect{1};
  return NoColorEffect{};
}

}  // namespace

std::string_view color_effect_style_name(ColorEffectStyle style) {
  const auto code = static_cast<std::uint32_t>(style);
  return code < std::size(kStyleNames) ? kStyleNames[code] : std::string_view{};
}

std::optional<ColorEffectStyle> color_effect_kind_from_name(std::string_view text) {
  const std::string lower = ascii_lower(trim_unicode_space(text));
  for (std::uint32_t code = 0; code < std::size(kStyleNames); ++code) {
    if (lower == kStyleNames[code]) return static_cast<ColorEffectStyle>(code);
  }
  return std::nullopt;
}

ColorEffect color_effect_converted(const ColorEffect& effect, ColorEffectStyle style) {
  if (color_effect_style(effect) == style) return effect;
  switch (style) {
    case ColorEffectStyle::brightness:
      return BrightnessEffect{0};
    case ColorEffectStyle::tint:
      return TintEffect{0, {1, 1, 1, 1}};
    case ColorEffectStyle::advanced:
      return advanced_look(effect);
    case ColorEffectStyle::alpha: {
      float alpha = 1;
      if (const auto* a = std::get_if<AlphaEffect>(&effect)) alpha = a->alpha;
      if (const auto* adv = std::get_if<AdvancedEffect>(&effect)) alpha = adv->multipliers[3];
      if (!std::isfinite(alpha)) return AlphaEffect{1};
      return AlphaEffect{alpha < 0 ? 0.0f : (alpha > 1 ? 1.0f : alpha)};
    }
    default:
      return NoColorEffect{};
  }
}

ColorEffect color_effect_compose(const ColorEffect& outer, const ColorEffect& inner) {
  if (std::holds_alternative<NoColorEffect>(outer)) return inner;
  const auto* outer_alpha = std::get_if<AlphaEffect>(&outer);
  const auto* inner_alpha = std::get_if<AlphaEffect>(&inner);
  if (outer_alpha && inner_alpha) return AlphaEffect{outer_alpha->alpha * inner_alpha->alpha};
  if (std::holds_alternative<NoColorEffect>(inner)) return outer;
  return advanced_from(
      color_transform_compose(color_effect_transform(outer), color_effect_transform(inner)));
}

ColorEffect color_effect_with_alpha(const ColorEffect& effect, float alpha) {
  switch (color_effect_style(effect)) {
    case ColorEffectStyle::none:
    case ColorEffectStyle::alpha:
      return AlphaEffect{alpha};
    case ColorEffectStyle::advanced: {
      AdvancedEffect out = std::get<AdvancedEffect>(effect);
      out.multipliers[3] = alpha;
      return out;
    }
    default: {
      if (alpha == 1) return effect;
      AdvancedEffect out = advanced_look(effect);
      out.multipliers[3] = alpha;
      return out;
    }
  }
}

ColorEffect color_effect_lerp(const ColorEffect& a, const ColorEffect& b, float t) {
  const bool a_none = std::holds_alternative<NoColorEffect>(a);
  const bool b_none = std::holds_alternative<NoColorEffect>(b);
  if (a_none && b_none) return NoColorEffect{};
  const ColorEffect from = a_none ? neutral_like(b) : a;
  const ColorEffect to = b_none ? neutral_like(a) : b;

  if (const auto* x = std::get_if<BrightnessEffect>(&from)) {
    if (const auto* y = std::get_if<BrightnessEffect>(&to))
      return BrightnessEffect{lerp(x->brightness, y->brightness, t)};
  }
  if (const auto* x = std::get_if<AlphaEffect>(&from)) {
    if (const auto* y = std::get_if<AlphaEffect>(&to))
      return AlphaEffect{lerp(x->alpha, y->alpha, t)};
  }
  if (const auto* x = std::get_if<TintEffect>(&from)) {
    if (const auto* y = std::get_if<TintEffect>(&to)) {
      const Rgba& p = x->color;
      const Rgba& q = y->color;
      return TintEffect{
          lerp(x->tint_amount, y->tint_amount, t),
          {lerp(p.r, q.r, t), lerp(p.g, q.g, t), lerp(p.b, q.b, t), lerp(p.a, q.a, t)}};
    }
  }
  const ColorTransform ta = color_effect_transform(from);
  const ColorTransform tb = color_effect_transform(to);
  AdvancedEffect out;
  for (std::size_t i = 0; i < 4; ++i) {
    out.multipliers[i] = lerp(ta.multipliers[i], tb.multipliers[i], t);
    out.offsets[i] = lerp(ta.offsets[i], tb.offsets[i], t);
  }
  return out;
}

}  // namespace kestrova
