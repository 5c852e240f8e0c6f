#include "doc/element_properties.hpp"

#include <cmath>
#include <cstddef>
#include <variant>

#include "doc/color_transform.hpp"
#include "doc/document.hpp"
#include "doc/property_table.hpp"

namespace kestrova {
namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
// 0.01 % as a fraction: the smallest scale a rebuilt transform may have.
constexpr float kMinScale = 0.0001f;

constexpr std::size_t at(ElementProperty p) {
  return static_cast<std::size_t>(p);
}

constexpr ElementProperty kMultipliers[4] = {
    ElementProperty::red_multiplier, ElementProperty::green_multiplier,
    ElementProperty::blue_multiplier, ElementProperty::alpha_multiplier};
constexpr ElementProperty kOffsets[4] = {ElementProperty::red_offset, ElementProperty::green_offset,
                                         ElementProperty::blue_offset,
                                         ElementProperty::alpha_offset};

float clamped(const ElementPropertyValues& values, ElementProperty p) {
  return property_value_clamped(PropertyId::element(p), values[at(p)]);
}

float scale_kept_apart_from_zero(float s) {
  return std::fabs(s) < kMinScale ? std::copysign(kMinScale, s) : s;
}

struct ColorSource {
  float alpha = 1;       // A
  float brightness = 0;  // B
  float tint = 0;        // T
  Rgba tint_color{1, 1, 1, 1};
  AdvancedEffect advanced;
};

ColorSource color_source(const ElementPropertyValues& v) {
  ColorSource s;
  s.alpha = clamped(v, ElementProperty::alpha) / 100.0f;
  s.brightness = clamped(v, ElementProperty::brightness) / 100.0f;
  s.tint = clamped(v, ElementProperty::tint) / 100.0f;
  s.tint_color = {clamped(v, ElementProperty::tint_red) / 255.0f,
                  clamped(v, ElementProperty::tint_green) / 255.0f,
                  clamped(v, ElementProperty::tint_blue) / 255.0f, 1.0f};
  for (std::size_t i = 0; i < 4; ++i) {
    s.advanced.multipliers[i] = clamped(v, kMultipliers[i]) / 100.0f;
    s.advanced.offsets[i] = clamped(v, kOffsets[i]) / 255.0f;
  }
  return s;
}

}  // namespace

ElementPropertyValues neutral_property_values() {
  ElementPropertyValues v{};
  v[at(ElementProperty::scale_x)] = 100;
  v[at(ElementProperty::scale_y)] = 100;
  v[at(ElementProperty::alpha)] = 100;
  v[at(ElementProperty::tint_red)] = 255;
  v[at(ElementProperty::tint_green)] = 255;
  v[at(ElementProperty::tint_blue)] = 255;
  for (ElementProperty p : kMultipliers)
    v[at(p)] = 100;
  return v;
}

ElementPropertyValues element_property_values(const Element& element) {
  ElementPropertyValues v = neutral_property_values();
  const AffineParts parts = affine_decompose(element.transform);
  v[at(ElementProperty::x)] = parts.x;
  v[at(ElementProperty::y)] = parts.y;
  v[at(ElementProperty::scale_x)] = 100.0f * parts.sx;
  v[at(ElementProperty::scale_y)] = 100.0f * parts.sy;
  v[at(ElementProperty::rotation)] = parts.rotation * kRadiansToDegrees;
  v[at(ElementProperty::skew)] = std::atan(parts.skew) * kRadiansToDegrees;

  if (const auto* b = std::get_if<BrightnessEffect>(&element.color)) {
    v[at(ElementProperty::brightness)] = 100.0f * b->brightness;
  } else if (const auto* t = std::get_if<TintEffect>(&element.color)) {
    v[at(ElementProperty::tint)] = 100.0f * t->tint_amount;
    v[at(ElementProperty::tint_red)] = 255.0f * t->color.r;
    v[at(ElementProperty::tint_green)] = 255.0f * t->color.g;
    v[at(ElementProperty::tint_blue)] = 255.0f * t->color.b;
  } else if (const auto* a = std::get_if<AdvancedEffect>(&element.color)) {
    for (std::size_t i = 0; i < 4; ++i) {
      v[at(kMultipliers[i])] = 100.0f * a->multipliers[i];
      v[at(kOffsets[i])] = 255.0f * a->offsets[i];
    }
  } else if (const auto* al = std::get_if<AlphaEffect>(&element.color)) {
    v[at(ElementProperty::alpha)] = 100.0f * al->alpha;
  }
  return v;
}

Affine transform_from_property_values(const ElementPropertyValues& values) {
  AffineParts parts;
  parts.x = clamped(values, ElementProperty::x);
  parts.y = clamped(values, ElementProperty::y);
  parts.sx = scale_kept_apart_from_zero(clamped(values, ElementProperty::scale_x) / 100.0f);
  parts.sy = scale_kept_apart_from_zero(clamped(values, ElementProperty::scale_y) / 100.0f);
  parts.rotation = clamped(values, ElementProperty::rotation) * kDegreesToRadians;
  parts.skew = std::tan(clamped(values, ElementProperty::skew) * kDegreesToRadians);
  return affine_from_components(parts);
}

ColorEffect color_effect_from_properties(const ElementPropertyValues& values,
                                         std::span<const ColorEffectStyle> styles) {
  bool brightness = false;
  bool tint = false;
  bool advanced = false;
  bool alpha = false;
  for (ColorEffectStyle s : styles) {
    switch (s) {
      case ColorEffectStyle::brightness:
        brightness = true;
        break;
      case ColorEffectStyle::tint:
        tint = true;
        break;
      case ColorEffectStyle::advanced:
        advanced = true;
        break;
      case ColorEffectStyle::alpha:
        alpha = true;
        break;
      case ColorEffectStyle::none:
        break;
    }
  }
  const int count = int{brightness} + int{tint} + int{advanced} + int{alpha};
  if (count == 0) return NoColorEffect{};

  const ColorSource src = color_source(values);
  if (count == 1) {
    if (brightness) return color_effect_clamped(BrightnessEffect{src.brightness});
    if (tint) return color_effect_clamped(TintEffect{src.tint, src.tint_color});
    if (advanced) return color_effect_clamped(src.advanced);
    return color_effect_clamped(AlphaEffect{src.alpha});
  }

  AdvancedEffect e = advanced ? src.advanced : AdvancedEffect{};
  auto& m = e.multipliers;
  auto& o = e.offsets;
  if (tint) {
    const float keep = 1.0f - src.tint;
    const float c[3] = {src.tint_color.r, src.tint_color.g, src.tint_color.b};
    for (std::size_t i = 0; i < 3; ++i) {
      m[i] = m[i] * keep;
      o[i] = o[i] * keep + c[i] * src.tint;
    }
  }
  if (brightness) {
    const float q = 1.0f - std::fabs(src.brightness);
    const float p = std::fmax(src.brightness, 0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
      m[i] = m[i] * q;
      o[i] = o[i] * q + p;
    }
  }
  if (alpha) {
    m[3] = m[3] * src.alpha;
    o[3] = o[3] * src.alpha;
  }
  return color_effect_clamped(e);
}

}  // namespace kestrova
