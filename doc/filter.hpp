#pragma once
// Filters of symbol instances and texts, and blend modes. Angles are in
// degrees; colours are nominally 0..1.

#include <cstdint>
#include <variant>
#include <vector>

#include "doc/color.hpp"
#include "doc/paint.hpp"

namespace kestrova {

enum class FilterSide : std::uint8_t { inner = 0, outer = 1, full = 2 };

struct BlurFilter {
  std::uint8_t quality = 1;
  float blur_x = 5;
  float blur_y = 5;
  friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
};
struct DropShadowFilter {
  std::uint8_t quality = 1;
  bool inner = false;
  bool knockout = false;
  bool hide_object = false;
  float blur_x = 5;
  float blur_y = 5;
  float strength = 1;
  float angle = 45;
  float distance = 4;
  Rgba color{0, 0, 0, 1};
  friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
};
struct GlowFilter {
  std::uint8_t quality = 1;
  bool inner = false;
  bool knockout = false;
  float blur_x = 5;
  float blur_y = 5;
  float strength = 1;
  Rgba color{1, 0, 0, 1};
  friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};
struct BevelFilter {
  std::uint8_t quality = 1;
  bool knockout = false;
  FilterSide side = FilterSide::inner;
  float blur_x = 5;
  float blur_y = 5;
  float strength = 1;
  float angle = 45;
  float distance = 5;
  Rgba shadow_color{0, 0, 0, 1};
  Rgba highlight_color{1, 1, 1, 1};
  friend bool operator==(const BevelFilter&, const BevelFilter&) = default;
};
struct GradientGlowFilter {
  std::uint8_t quality = 1;
  bool knockout = false;
  FilterSide side = FilterSide::outer;
  float blur_x = 5;
  float blur_y = 5;
  float strength = 1;
  float angle = 45;
  float distance = 5;
  std::vector<GradientStop> stops;
  friend bool operator==(const GradientGlowFilter&, const GradientGlowFilter&) = default;
};
struct GradientBevelFilter {
  std::uint8_t quality = 1;
  bool knockout = false;
  FilterSide side = FilterSide::inner;
  float blur_x = 5;
  float blur_y = 5;
  float strength = 1;
  float angle = 45;
  float distance = 5;
  std::vector<GradientStop> stops;
  friend bool operator==(const GradientBevelFilter&, const GradientBevelFilter&) = default;
};
struct AdjustColorFilter {
  float brightness = 0;
  float contrast = 0;
  float saturation = 0;
  float hue = 0;
  friend bool operator==(const AdjustColorFilter&, const AdjustColorFilter&) = default;
};

// The seven kinds in stored order; the variant index is the kind.
using Filter = std::variant<BlurFilter, DropShadowFilter, GlowFilter, BevelFilter,
                            GradientGlowFilter, GradientBevelFilter, AdjustColorFilter>;

enum class FilterKind : std::uint8_t {
  blur,
  drop_shadow,
  glow,
  bevel,
  gradient_glow,
  gradient_bevel,
  adjust_color,
};

struct FilterEntry {
  Filter filter;
  bool enabled = true;
  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

enum class BlendMode : std::uint8_t {
  normal,
  layer,
  darken,
  multiply,
  lighten,
  screen,
  overlay,
  hardlight,
  add,
  subtract,
  difference,
  invert,
  alpha,
  erase,
};
inline constexpr int kBlendModeCount = 14;

}  // namespace kestrova
