#pragma once
// Paints resolved into device space: solid colours, gradient ramps, bitmaps
// and the renderer's own float image blocks, evaluated pixel by pixel.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/bitmap_decode.hpp"
#include "doc/color_transform.hpp"
#include "doc/paint.hpp"
#include "render/pixmap.hpp"

namespace kestrova {

// Straight RGBA8 texels, shared.
using Pixels = DecodedImage;

using GradientRamp = std::array<Premul, 256>;

enum class ShaderKind : std::uint8_t { solid = 0, linear = 1, radial = 2, bitmap = 3, image = 4 };

struct Shader {
  ShaderKind kind = ShaderKind::solid;
  Premul color;    // solid
  Affine inverse;  // device pixel to paint, gradient or texel space
  Vec2 start;      // linear: start; radial: centre
  Vec2 axis;       // linear: (end − start) / |end − start|²
  float inv_radius = 0;
  float focal = 0;
  Spread spread = Spread::pad;
  std::shared_ptr<const GradientRamp> ramp;
  Shared<Pixels> pixels;  // bitmap
  bool repeat = false;
  bool smooth = true;
  ColorTransform effect;                     // bitmap
  std::shared_ptr<const FloatBuffer> image;  // image: premultiplied pixels
  std::int32_t image_x0 = 0;
  std::int32_t image_y0 = 0;
  std::uint32_t image_width = 0;

  static Shader solid(Premul c) {
    Shader s;
    s.color = c;
    return s;
  }
};

// A straight colour through the effect, clamped and premultiplied.
Premul premultiplied(const ColorTransform& effect, Rgba color);

// The affine inverse with the renderer's thresholds (finite determinant of
// magnitude at least 1e-12, finite inverse).
std::optional<Affine> render_inverse(const Affine& a);

// `bitmap` is the resolved image of a bitmap fill, or null.
Shader paint_sampler_new(const Paint& paint, const Affine& transform, const ColorTransform& effect,
                         const Shared<Pixels>& bitmap);

GradientRamp gradient_ramp(std::span<const GradientStop> stops, const ColorTransform& effect,
                           bool linear_rgb);

// The spread rule then the ramp index ⌊t × 255 + 0.5⌋.
std::uint32_t ramp_index(float t, Spread spread);

// The shader at device point p (pixel centres; image kind: the pixel itself).
Premul shader_at(const Shader& shader, float px, float py);

// `count` pixels of row y from column x0, written to out; the kind is
// chosen once for the span.
void shade_span(const Shader& shader, std::int32_t x0, std::int32_t y, std::uint32_t count,
                Premul* out);

Premul sample(const Pixels& pixels, float u, float v, bool repeat, bool smooth,
              const ColorTransform& effect);

// Straight texel (i, j) in 0..1; transparent beyond the data.
Rgba pixels_at(const Pixels& pixels, std::int64_t i, std::int64_t j, bool repeat);

// Radial parameter with the focal point at (f, 0) of the unit circle.
float focal_t(Vec2 u, float f);

}  // namespace kestrova
