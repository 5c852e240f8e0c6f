// Filters resolved to device pixels, colour matrices and filter ramps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/saturate.hpp"
#include "render/filters.hpp"

namespace kestrova {
namespace {

float unit(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
Rgba clamped(Rgba c) {
  return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}
Premul premul(Rgba c) {
  c = clamped(c);
  return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

struct Resolver {
  float scale;
  BlurSize blur(float bx, float by, std::uint8_t quality) const {
    const auto size = [&](float v) {
      return saturating_cast<std::uint64_t>(std::max(std::round(v * scale), 0.0f));
    };
    return {size(bx), size(by), static_cast<std::uint8_t>(quality == 0 ? 1 : quality)};
  }
  std::pair<std::int64_t, std::int64_t> offset(float angle, float distance) const {
    const double rad = double(angle) * std::numbers::pi / 180.0;
    const float dx = static_cast<float>(std::cos(rad)) * distance * scale;
    const float dy = static_cast<float>(std::sin(rad)) * distance * scale;
    return {saturating_cast<std::int64_t>(std::round(dx)),
            saturating_cast<std::int64_t>(std::round(dy))};
  }
};

ColorMatrix identity_matrix() {
  return {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}

}  // namespace

ColorMatrix color_matrix_multiply(const ColorMatrix& a, const ColorMatrix& b) {
  ColorMatrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) {
      float s = j == 4 ? a[static_cast<std::size_t>(i * 5 + 4)] : 0.0f;
      for (int k = 0; k < 4; ++k)
        s += a[static_cast<std::size_t>(i * 5 + k)] * b[static_cast<std::size_t>(k * 5 + j)];
      r[static_cast<std::size_t>(i * 5 + j)] = s;
    }
  }
  return r;
}

ColorMatrix adjust_color_matrix(float brightness, float contrast, float saturation, float hue) {
  ColorMatrix acc = identity_matrix();
  ColorMatrix b = identity_matrix();
  for (int row = 0; row < 3; ++row)
    b[static_cast<std::size_t>(row * 5 + 4)] = brightness / 100;
  acc = color_matrix_multiply(b, acc);
  const float c = contrast / 100;
  const float kc = c < 0 ? 1 + c : 1 + 9 * c;
  ColorMatrix cm = identity_matrix();
  for (int row = 0; row < 3; ++row) {
    cm[static_cast<std::size_t>(row * 6)] = kc;
    cm[static_cast<std::size_t>(row * 5 + 4)] = 0.5f * (1 - kc);
  }
  acc = color_matrix_multiply(cm, acc);
  const float s = saturation / 100;
  const float ks = s < 0 ? 1 + s : 1 + 2 * s;
  const float w[3] = {0.3086f, 0.6094f, 0.082f};
  ColorMatrix sm = identity_matrix();
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      sm[static_cast<std::size_t>(row * 5 + col)] = w[col] * (1 - ks) + (row == col ? ks : 0.0f);
  acc = color_matrix_multiply(sm, acc);
  if (hue != 0) {
    const double theta = double(hue) * std::numbers::pi / 180.0;
    const float C = static_cast<float>(std::cos(theta));
    const float S = static_cast<float>(std::sin(theta));
    ColorMatrix h = identity_matrix();
    const float rows[3][3] = {{0.213f + 0.787f * C - 0.213f * S, 0.715f - 0.715f * C - 0.715f * S,
                               0.072f - 0.072f * C + 0.928f * S},
                              {0.213f - 0.213f * C + 0.143f * S, 0.715f + 0.285f * C + 0.140f * S,
                               0.072f - 0.072f * C - 0.283f * S},
                              {0.213f - 0.213f * C - 0.787f * S, 0.715f - 0.715f * C + 0.715f * S,
                               0.072f + 0.928f * C + 0.072f * S}};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col)
        h[static_cast<std::size_t>(row * 5 + col)] = rows[row][col];
    acc = color_matrix_multiply(h, acc);
  }
  return acc;
}

FilterRamp filter_gradient_ramp(std::span<const GradientStop> stops) {
  FilterRamp ramp{};
  if (stops.empty()) return ramp;
  const auto at = [&](float t) {
    if (t <= stops.front().offset) return stops.front().color;
    for (std::size_t k = 1; k < stops.size(); ++k) {
      if (t > stops[k].offset) continue;
      const float gap = stops[k].offset - stops[k - 1].offset;
      const float f = gap > 0 ? (t - stops[k - 1].offset) / gap : 1.0f;
      const Rgba a = stops[k - 1].color;
      const Rgba b = stops[k].color;
      return Rgba{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                  a.a + (b.a - a.a) * f};
    }
    return stops.back().color;
  };
  for (int i = 0; i <= 256; ++i)
    ramp[static_cast<std::size_t>(i)] = premul(at(static_cast<float>(i) / 256));
  return ramp;
}

RasterFilter resolve_raster_filter(const Filter& filter, float scale) {
  const Resolver r{std::isfinite(scale) && scale > 0 ? scale : 1.0f};
  return std::visit(
      [&](const auto& f) -> RasterFilter {
        using F = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<F, BlurFilter>) {
          return RasterBlur{r.blur(f.blur_x, f.blur_y, f.quality)};
        } else if constexpr (std::is_same_v<F, DropShadowFilter>) {
          const auto [dx, dy] = r.offset(f.angle, f.distance);
          return RasterShadow{clamped(f.color),
                              r.blur(f.blur_x, f.blur_y, f.quality),
                              dx,
                              dy,
                              f.strength,
                              f.inner,
                              f.knockout || (f.hide_object && f.inner),
                              f.hide_object};
        } else if constexpr (std::is_same_v<F, GlowFilter>) {
          return RasterShadow{clamped(f.color),
                              r.blur(f.blur_x, f.blur_y, f.quality),
                              0,
                              0,
                              f.strength,
                              f.inner,
                              f.knockout,
                              false};
        } else if constexpr (std::is_same_v<F, BevelFilter>) {
          const auto [dx, dy] = r.offset(f.angle, f.distance);
          return RasterBevel{premul(f.highlight_color),
                             premul(f.shadow_color),
                             r.blur(f.blur_x, f.blur_y, f.quality),
                             dx,
                             dy,
                             f.strength,
                             f.knockout,
                             f.side};
        } else if constexpr (std::is_same_v<F, GradientBevelFilter>) {
          const auto [dx, dy] = r.offset(f.angle, f.distance);
          return RasterGradientBevel{filter_gradient_ramp(f.stops),
                                     r.blur(f.blur_x, f.blur_y, f.quality),
                                     dx,
                                     dy,
                                     f.strength,
                                     f.knockout,
                                     f.side};
        } else if constexpr (std::is_same_v<F, GradientGlowFilter>) {
          const auto [dx, dy] = r.offset(f.angle, f.distance);
          return RasterGradientGlow{filter_gradient_ramp(f.stops),
                                    r.blur(f.blur_x, f.blur_y, f.quality),
                                    dx,
                                    dy,
                                    f.strength,
                                    f.knockout,
                                    f.side};
        } else {
          return RasterColorMatrix{
              adjust_color_matrix(f.brightness, f.contrast, f.saturation, f.hue)};
        }
      },
      filter);
}

}  // namespace kestrova
