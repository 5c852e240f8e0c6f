#pragma once
// Colour transforms: what every colour effect becomes in a display list.
// Per channel, out = in × multiplier + offset, with colours and offsets in
// 0..1 units. Effects are always read through `color_effect_clamped`, so a
// stored value out of range or not finite never reaches a renderer.

#include <array>

#include "doc/color.hpp"
#include "doc/color_effect.hpp"

namespace kestrova {

struct ColorTransform {
  std::array<float, 4> multipliers{1, 1, 1, 1};  // r, g, b, a
  std::array<float, 4> offsets{0, 0, 0, 0};      // r, g, b, a

  // Multipliers exactly 1 and offsets exactly 0 (-0 counts as 0).
  bool is_identity() const;

  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

// Each value held to its style's range: brightness -1..1 (not finite: 0);
// tint amount and colour channels 0..1 (not finite: 0), the tint colour's
// alpha 1; advanced multipliers and offsets -1..1 (not finite: 1 and 0);
// alpha 0..1 (not finite: 1).
ColorEffect color_effect_clamped(const ColorEffect& effect);

// The transform form of the clamped effect. A tint's own alpha is not used.
ColorTransform color_effect_transform(const ColorEffect& effect);

// Applies inner first, then outer.
ColorTransform color_transform_compose(const ColorTransform& outer, const ColorTransform& inner);

// Every output channel lies in 0..1; a channel whose multiplier or offset is
// not finite comes out 0, and an input channel that is not finite counts as 0.
Rgba apply_color_transform(const ColorTransform& transform, Rgba color);

}  // namespace kestrova
