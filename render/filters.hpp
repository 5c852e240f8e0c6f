#pragma once
// Raster filters on premultiplied float RGBA surfaces: box blurs, shadows
// and glows, bevels, gradient glows and bevels, and colour matrices.

#include <array>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "doc/filter.hpp"
#include "render/pixmap.hpp"

namespace kestrova {

using FilterRamp = std::array<Premul, 257>;
using ColorMatrix = std::array<float, 20>;  // 4 rows of 5, row-major

struct BlurSize {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::uint8_t passes = 1;
};

struct RasterBevel {
  Premul highlight;
  Premul shadow;
  BlurSize blur;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  float strength = 1;
  bool knockout = false;
  FilterSide side = FilterSide::inner;
};
struct RasterGradientBevel {
  FilterRamp ramp{};
  BlurSize blur;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  float strength = 1;
  bool knockout = false;
  FilterSide side = FilterSide::inner;
};
struct RasterBlur {
  BlurSize blur;
};
struct RasterShadow {
  Rgba color;  // straight, clamped
  BlurSize blur;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  float strength = 1;
  bool inner = false;
  bool knockout = false;
  bool hide_object = false;
};
struct RasterGradientGlow {
  FilterRamp ramp{};
  BlurSize blur;
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  float strength = 1;
  bool knockout = false;
  FilterSide side = FilterSide::outer;
};
struct RasterColorMatrix {
  ColorMatrix m{};
};

using RasterFilter = std::variant<RasterBevel, RasterGradientBevel, RasterBlur, RasterShadow,
                                  RasterGradientGlow, RasterColorMatrix>;

RasterFilter resolve_raster_filter(const Filter& filter, float scale);

// In place; nothing when the pixel count is not width × height.
void apply_filters(std::span<float> surface, std::uint64_t pixel_count, std::uint32_t width,
                   std::uint32_t height, std::span<const Filter> filters, float scale);

ColorMatrix adjust_color_matrix(float brightness, float contrast, float saturation, float hue);
ColorMatrix color_matrix_multiply(const ColorMatrix& a, const ColorMatrix& b);
FilterRamp filter_gradient_ramp(std::span<const GradientStop> stops);

// One running-sum box pass over `channels` interleaved channels.
void box_blur_pass(std::span<float> buffer, std::uint32_t channels, std::uint32_t width,
                   std::uint32_t height, std::uint64_t size, bool horizontal);
void blur_alpha(std::span<float> map, std::uint32_t width, std::uint32_t height,
                const BlurSize& blur);

}  // namespace kestrova
