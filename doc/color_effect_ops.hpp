#pragma once
// Operations on colour effects beyond clamping and the transform form:
// style names, switching style, composing a container's effect into its
// members, setting alpha alone and blending for tweens. All pure.

#include <optional>
#include <string_view>

#include "doc/color_effect.hpp"

namespace kestrova {

// `none`, `brightness`, `tint`, `advanced` or `alpha`; empty for a code
// outside 0..4.
std::string_view color_effect_style_name(ColorEffectStyle style);

// Trims white space, lower-cases ASCII letters and accepts only the exact
// style names; anything else gives none.
std::optional<ColorEffectStyle> color_effect_kind_from_name(std::string_view text);

// The same effect in another style, keeping as much of its look as that
// style can hold. A code outside 1..4 gives `none`.
ColorEffect color_effect_converted(const ColorEffect& effect, ColorEffectStyle style);

// One effect that looks like applying `inner` first and `outer` after it.
// The result is not clamped, so offsets may leave -1..1.
ColorEffect color_effect_compose(const ColorEffect& outer, const ColorEffect& inner);

// The effect with only its alpha changed to `alpha`.
ColorEffect color_effect_with_alpha(const ColorEffect& effect, float alpha);

// The in-between effect of a tween; t is not clamped.
ColorEffect color_effect_lerp(const ColorEffect& a, const ColorEffect& b, float t);

}  // namespace kestrova
