#pragma once
// Fills: solid colours, gradients and bitmap fills, and the paints of swatches.

#include <cstdint>
#include <variant>
#include <vector>

#include "doc/color.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct GradientStop {
  float offset = 0;  // position along the ramp, 0..1
  Rgba color;

  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// What a ramp does past its ends (the interface calls it Overflow).
enum class Spread : std::uint8_t { pad = 0, reflect = 1, repeat = 2 };

struct SolidPaint {
  Rgba color;
  friend bool operator==(const SolidPaint&, const SolidPaint&) = default;
};

struct LinearGradient {
  Vec2 start;
  Vec2 end;
  std::vector<GradientStop> stops;
  Spread spread = Spread::pad;
  bool linear_rgb = false;  // mix stop colours in linear light
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct RadialGradient {
  Vec2 center;
  float radius = 0;
  float focal = 0;  // where the ramp starts, as a fraction of the radius along the axis
  std::vector<GradientStop> stops;
  Spread spread = Spread::pad;
  bool linear_rgb = false;
  Affine matrix;  // identity for a plain circle
  friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

struct BitmapFill {
  std::uint64_t bitmap = 0;  // library id of the bitmap
  bool repeat = false;       // the bitmap tiles
  Affine matrix;             // places the bitmap's pixels in the shape's space
  friend bool operator==(const BitmapFill&, const BitmapFill&) = default;
};

// The fill of a shape. Alternatives in stored order: Solid, Linear, Radial, Bitmap.
using Paint = std::variant<SolidPaint, LinearGradient, RadialGradient, BitmapFill>;

// The paint of a swatch: like Paint without geometry, and never a bitmap.
struct SwatchSolid {
  Rgba color;
  friend bool operator==(const SwatchSolid&, const SwatchSolid&) = default;
};
struct SwatchLinear {
  std::vector<GradientStop> stops;
  Spread spread = Spread::pad;
  bool linear_rgb = false;
  friend bool operator==(const SwatchLinear&, const SwatchLinear&) = default;
};
struct SwatchRadial {
  std::vector<GradientStop> stops;
  Spread spread = Spread::pad;
  bool linear_rgb = false;
  float focal = 0;
  friend bool operator==(const SwatchRadial&, const SwatchRadial&) = default;
};
using SwatchPaint = std::variant<SwatchSolid, SwatchLinear, SwatchRadial>;

}  // namespace kestrova
