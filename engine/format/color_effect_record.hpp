#pragma once
// The stored form of an element's colour effect. Its first three keys give
// every effect as an alpha and a tint (exact for some effects, a likeness for
// the others); `style` and the keys after it, written only when needed, make
// the effect exact.

#include <array>
#include <optional>
#include <string>

#include "doc/color.hpp"
#include "doc/color_effect.hpp"

namespace kestrova {

struct Wire {
  float alpha = 1;
  Rgba tint{1, 1, 1, 1};
  float tint_amount = 0;
  std::optional<std::string> style;
  std::optional<float> brightness;
  std::optional<std::array<float, 4>> multiply;
  std::optional<std::array<float, 4>> offset;
};

// A known style decides the effect from its own keys; without one the effect
// is inferred from `alpha` and `tint_amount`. Out-of-range values are
// bounded, never refused.
ColorEffect color_effect_from_wire(const Wire& wire);
// What `alpha`, `tint` and `tint_amount` alone read as (a record without
// `style`), before the effect is bounded.
ColorEffect color_effect_inferred(const Wire& wire);

}  // namespace kestrova
