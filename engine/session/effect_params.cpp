#include "engine/session/effect_params.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "doc/color_effect_ops.hpp"
#include "doc/color_transform.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

struct ValueSpec {
  EffectValue index;
  std::string_view name;
  float low;
  float high;
  std::string_view range_text;
  ColorEffectStyle style;
  float scale;
};

constexpr ValueSpec kValues[] = {
    {EffectValue::alpha, "alpha", 0, 100, "between 0 and 100", ColorEffectStyle::alpha, 100},
    {EffectValue::brightness, "brightness", -100, 100, "between -100 and 100",
     ColorEffectStyle::brightness, 100},
    {EffectValue::tint_amount, "tint_amount", 0, 100, "between 0 and 100", ColorEffectStyle::tint,
     100},
    {EffectValue::red_multiplier, "red_multiplier", -100, 100, "between -100 and 100",
     ColorEffectStyle::advanced, 100},
    {EffectValue::green_multiplier, "green_multiplier", -100, 100, "between -100 and 100",
     ColorEffectStyle::advanced, 100},
    {EffectValue::blue_multiplier, "blue_multiplier", -100, 100, "between -100 and 100",
     ColorEffectStyle::advanced, 100},
    {EffectValue::alpha_multiplier, "alpha_multiplier", -100, 100, "between -100 and 100",
     ColorEffectStyle::advanced, 100},
    {EffectValue::red_offset, "red_offset", -255, 255, "between -255 and 255",
     ColorEffectStyle::advanced, 255},
    {EffectValue::green_offset, "green_offset", -255, 255, "between -255 and 255",
     ColorEffectStyle::advanced, 255},
    {EffectValue::blue_offset, "blue_offset", -255, 255, "between -255 and 255",
     ColorEffectStyle::advanced, 255},
    {EffectValue::alpha_offset, "alpha_offset", -255, 255, "between -255 and 255",
     ColorEffectStyle::advanced, 255},
};

CommandExpected<std::optional<ColorEffectStyle>> style_param(const Json& params) {
  auto text = param_string(params, "style");
  if (!text) return std::unexpected(std::move(text.error()));
  if (!*text) return std::nullopt;
  if (auto style = color_effect_kind_from_name(**text)) return *style;
  return std::unexpected(CommandError::bad_param("unknown style '" + std::string(**text) +
                                                 "' (none, brightness, tint, advanced or alpha)"));
}

void set_value(ColorEffect& effect, EffectValue index, float v) {
  const auto code = static_cast<std::uint8_t>(index);
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, AlphaEffect>) {
          if (index == EffectValue::alpha) e.alpha = v;
        } else if constexpr (std::is_same_v<E, BrightnessEffect>) {
          if (index == EffectValue::brightness) e.brightness = v;
        } else if constexpr (std::is_same_v<E, TintEffect>) {
          if (index == EffectValue::tint_amount) e.tint_amount = v;
        } else if constexpr (std::is_same_v<E, AdvancedEffect>) {
          if (code >= 3 && code <= 6) e.multipliers[code - 3] = v;
          if (code >= 7 && code <= 10) e.offsets[code - 7] = v;
        }
      },
      effect);
}

}  // namespace

CommandExpected<std::optional<ColorEffectParams>> param_color_effect(const Json& params) {
  auto style = style_param(params);
  if (!style) return std::unexpected(std::move(style.error()));

  ColorEffectParams out;
  std::vector<ColorEffectStyle> implied;
  const auto imply = [&implied](ColorEffectStyle s) {
    if (std::find(implied.begin(), implied.end(), s) == implied.end()) implied.push_back(s);
  };

  auto tint = param_color(params, "tint");
  if (!tint) return std::unexpected(std::move(tint.error()));
  if (*tint) {
    out.tint = **tint;
    imply(ColorEffectStyle::tint);
  }

  for (const ValueSpec& spec : kValues) {
    auto value = param_f32(params, spec.name);
    if (!value) return std::unexpected(std::move(value.error()));
    if (!*value) continue;
    const float v = **value;
    if (!(v >= spec.low && v <= spec.high)) {
      return std::unexpected(param_must_be(spec.name, spec.range_text));
    }
    out.values.emplace_back(spec.index, v / spec.scale);
    imply(spec.style);
  }

  if (*style) {
    for (ColorEffectStyle s : implied) {
      if (s != **style) {
        return std::unexpected(
            CommandError::bad_param("the " + std::string(color_effect_style_name(**style)) +
                                    " style has none of these values: give only its own"));
      }
    }
    out.style = **style;
    return out;
  }
  if (implied.empty()) return std::nullopt;
  if (implied.size() > 1) {
    return std::unexpected(CommandError::bad_param(
        "these values belong to different styles: give one style's values"));
  }
  out.style = implied.front();
  return out;
}

ColorEffect apply_color_effect_values(const ColorEffectParams& request,
                                      const ColorEffect& present) {
  ColorEffect effect = color_effect_converted(present, request.style);
  if (request.tint) {
    if (auto* tint = std::get_if<TintEffect>(&effect)) {
      tint->color = Rgba{request.tint->r, request.tint->g, request.tint->b, 1};
    }
  }
  for (const auto& [index, v] : request.values)
    set_value(effect, index, v);
  return color_effect_clamped(effect);
}

}  // namespace kestrova
