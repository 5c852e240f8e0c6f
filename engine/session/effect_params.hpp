#pragma once
// The colour effect a command asks for (`element.set_color_effect`,
// `camera.set`): a style and the values given for it, in stored units, and
// the step that applies such a request to an element's present effect.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/color.hpp"
#include "doc/color_effect.hpp"

namespace kestrova {

// Value indexes, in the order the parameters are read.
enum class EffectValue : std::uint8_t {
  alpha = 0,
  brightness = 1,
  tint_amount = 2,
  red_multiplier = 3,
  green_multiplier = 4,
  blue_multiplier = 5,
  alpha_multiplier = 6,
  red_offset = 7,
  green_offset = 8,
  blue_offset = 9,
  alpha_offset = 10,
};

struct ColorEffectParams {
  ColorEffectStyle style = ColorEffectStyle::none;
  // Given values in index order, already divided by their scale (a percentage
  // of 50 is 0.5, an offset of 255 is 1).
  std::vector<std::pair<EffectValue, float>> values;
  std::optional<Rgba> tint;
  friend bool operator==(const ColorEffectParams&, const ColorEffectParams&) = default;
};

// None when the map names no style, no tint and no value. The values given
// must all belong to one style: the one named, or the one they imply.
CommandExpected<std::optional<ColorEffectParams>> param_color_effect(const Json& params);

// The present effect converted to the request's style with the request's
// values set, then clamped. A value of another style is passed over.
ColorEffect apply_color_effect_values(const ColorEffectParams& request, const ColorEffect& present);

}  // namespace kestrova
