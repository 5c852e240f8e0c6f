#pragma once
// The colour effect of an element (its `color`) in stored units: brightness
// and tint amount -1..1 / 0..1, advanced multipliers and offsets -1..1 (an
// offset of 1 stands for 255). In files it is a `Wire` record.

#include <array>
#include <cstdint>
#include <variant>

#include "doc/color.hpp"

namespace kestrova {

// Style codes, as stored and compared.
enum class ColorEffectStyle : std::uint32_t {
  none = 0,
  brightness = 1,
  tint = 2,
  advanced = 3,
  alpha = 4
};

struct NoColorEffect {
  friend bool operator==(const NoColorEffect&, const NoColorEffect&) = default;
};
struct BrightnessEffect {
  float brightness = 0;
  friend bool operator==(const BrightnessEffect&, const BrightnessEffect&) = default;
};
struct TintEffect {
  float tint_amount = 0;
  Rgba color{1, 1, 1, 1};  // the tint colour's alpha is always 1 after clamping
  friend bool operator==(const TintEffect&, const TintEffect&) = default;
};
struct AdvancedEffect {
  std::array<float, 4> multipliers{1, 1, 1, 1};  // r, g, b, a
  std::array<float, 4> offsets{0, 0, 0, 0};      // r, g, b, a
  friend bool operator==(const AdvancedEffect&, const AdvancedEffect&) = default;
};
struct AlphaEffect {
  float alpha = 1;
  friend bool operator==(const AlphaEffect&, const AlphaEffect&) = default;
};

// Alternatives in code order: the variant index is the style code.
using ColorEffect =
    std::variant<NoColorEffect, BrightnessEffect, TintEffect, AdvancedEffect, AlphaEffect>;

inline ColorEffectStyle color_effect_style(const ColorEffect& e) {
  return static_cast<ColorEffectStyle>(e.index());
}

}  // namespace kestrova
