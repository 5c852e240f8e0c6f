#include "render/filters.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrova {
namespace {

struct Surface {
  float* px;
  std::uint32_t w;
  std::uint32_t h;
  std::size_t count() const { return std::size_t{w} * h; }
  const float* at(std::size_t i) const { return px + i * 4; }
};

// Alpha of the surface at (x − dx, y − dy); none beyond the edges.
std::optional<float> shifted_alpha(const Surface& s, std::int64_t x, std::int64_t y,
                                   std::int64_t dx, std::int64_t dy) {
  constexpr std::int64_t kReach = std::int64_t{1} << 40;
  const std::int64_t sx = x - std::clamp(dx, -kReach, kReach);
  const std::int64_t sy = y - std::clamp(dy, -kReach, kReach);
  if (sx < 0 || sy < 0 || sx >= s.w || sy >= s.h) return std::nullopt;
  return s.px[(static_cast<std::size_t>(sy) * s.w + static_cast<std::size_t>(sx)) * 4 + 3];
}

// The offset alpha (inner: its complement, 1 outside the surface), blurred.
std::vector<float> offset_map(const Surface& s, std::int64_t dx, std::int64_t dy, bool inner,
                              const BlurSize& blur) {
  std::vector<float> map(s.count());
  for (std::uint32_t y = 0; y < s.h; ++y)
    for (std::uint32_t x = 0; x < s.w; ++x) {
      const std::optional<float> a = shifted_alpha(s, x, y, dx, dy);
      map[std::size_t{y} * s.w + x] = inner ? (a ? 1 - *a : 1.0f) : a.value_or(0.0f);
    }
  blur_alpha(map, s.w, s.h, blur);
  return map;
}

void apply_shadow(const Surface& s, const RasterShadow& f) {
  const std::vector<float> m = offset_map(s, f.dx, f.dy, f.inner, f.blur);
  const Rgba c = f.color;
  for (std::size_t i = 0; i < s.count(); ++i) {
    float* p = s.px + i * 4;
    const float sv = std::clamp(m[i] * f.strength, 0.0f, 1.0f) * c.a;
    if (f.inner) {
      const float u = p[3] * sv;
      if (f.knockout) {
        p[0] = c.r * u, p[1] = c.g * u, p[2] = c.b * u, p[3] = u;
      } else {
        p[0] = p[0] * (1 - sv) + c.r * u;
        p[1] = p[1] * (1 - sv) + c.g * u;
        p[2] = p[2] * (1 - sv) + c.b * u;
      }
      continue;
    }
    const float shadow[4] = {c.r * sv, c.g * sv, c.b * sv, sv};
    if (f.hide_object) {
      std::copy(shadow, shadow + 4, p);
    } else if (f.knockout) {
      const float k = (1 - p[3]) * sv;
      p[0] = c.r * k, p[1] = c.g * k, p[2] = c.b * k, p[3] = k;
    } else {
      const float keep = 1 - p[3];
      for (int ch = 0; ch < 4; ++ch)
        p[ch] += shadow[ch] * keep;
    }
  }
}

void composite_filter_effect(const Surface& s, const std::vector<Premul>& inner,
                             const std::vector<Premul>& outer, FilterSide side, bool knockout) {
  for (std::size_t i = 0; i < s.count(); ++i) {
    float* p = s.px + i * 4;
    const Premul I = inner.empty() ? Premul{} : inner[i];
    const Premul O = outer.empty() ? Premul{} : outer[i];
    const float sa = p[3];
    if (knockout) {
      const Premul ki = side != FilterSide::outer ? I : Premul{};
      const Premul ko = side != FilterSide::inner ? O : Premul{};
      p[0] = ko.r * (1 - sa) + ki.r * sa;
      p[1] = ko.g * (1 - sa) + ki.g * sa;
      p[2] = ko.b * (1 - sa) + ki.b * sa;
      p[3] = ko.a * (1 - sa) + ki.a * sa;
    } else if (side == FilterSide::outer) {
      p[0] += O.r * (1 - sa), p[1] += O.g * (1 - sa), p[2] += O.b * (1 - sa),
          p[3] += O.a * (1 - sa);
    } else if (side == FilterSide::full) {
      p[0] = O.r * (1 - sa) + I.r * sa + p[0] * (1 - I.a);
      p[1] = O.g * (1 - sa) + I.g * sa + p[1] * (1 - I.a);
      p[2] = O.b * (1 - sa) + I.b * sa + p[2] * (1 - I.a);
      p[3] = O.a * (1 - sa) + sa;
    } else {
      p[0] = I.r * sa + p[0] * (1 - I.a);
      p[1] = I.g * sa + p[1] * (1 - I.a);
      p[2] = I.b * sa + p[2] * (1 - I.a);
    }
  }
}

template <class Color>
std::vector<Premul> bevel_effect(const Surface& s, std::int64_t dx, std::int64_t dy,
                                 const BlurSize& blur, float strength, Color color_of) {
  std::vector<float> a(s.count());
  for (std::size_t i = 0; i < s.count(); ++i)
    a[i] = s.at(i)[3];
  blur_alpha(a, s.w, s.h, blur);
  const auto read = [&](std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return 0.0f;
    return a[static_cast<std::size_t>(y) * s.w + static_cast<std::size_t>(x)];
  };
  const std::int64_t cdx =
      std::clamp<std::int64_t>(dx, -(std::int64_t{1} << 40), std::int64_t{1} << 40);
  const std::int64_t cdy =
      std::clamp<std::int64_t>(dy, -(std::int64_t{1} << 40), std::int64_t{1} << 40);
  std::vector<Premul> out(s.count());
  for (std::int64_t y = 0; y < s.h; ++y)
    for (std::int64_t x = 0; x < s.w; ++x) {
      const float d = std::clamp(read(x + cdx, y + cdy) - read(x - cdx, y - cdy), -1.0f, 1.0f);
      const float f = std::clamp(d * strength, -1.0f, 1.0f);
      out[static_cast<std::size_t>(y) * s.w + static_cast<std::size_t>(x)] = color_of(f);
    }
  return out;
}

Premul scaled(Premul c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a * k};
}

std::size_t ramp_slot(float v) {
  return static_cast<std::size_t>(std::round(std::clamp(v, 0.0f, 1.0f) * 256));
}

std::vector<Premul> glow_layer(const Surface& s, const RasterGradientGlow& f, bool inner) {
  const std::vector<float> m = offset_map(s, f.dx, f.dy, inner, f.blur);
  std::vector<Premul> out(s.count());
  for (std::size_t i = 0; i < s.count(); ++i)
    out[i] = f.ramp[ramp_slot(m[i] * f.strength)];
  return out;
}

void apply_matrix(const Surface& s, const ColorMatrix& m) {
  for (std::size_t i = 0; i < s.count(); ++i) {
    float* p = s.px + i * 4;
    if (!(p[3] > 1e-6f)) continue;
    const float in[5] = {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3], 1};
    float out[4];
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 5; ++k)
        v += m[static_cast<std::size_t>(r * 5 + k)] * in[k];
      out[r] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
    p[0] = out[0] * out[3], p[1] = out[1] * out[3], p[2] = out[2] * out[3], p[3] = out[3];
  }
}

void apply_one(const Surface& s, const RasterFilter& filter) {
  if (const auto* b = std::get_if<RasterBlur>(&filter)) {
    std::span<float> all(s.px, s.count() * 4);
    for (int k = 0; k < b->blur.passes; ++k) {
      box_blur_pass(all, 4, s.w, s.h, b->blur.x, true);
      box_blur_pass(all, 4, s.w, s.h, b->blur.y, false);
    }
  } else if (const auto* sh = std::get_if<RasterShadow>(&filter)) {
    apply_shadow(s, *sh);
  } else if (const auto* bv = std::get_if<RasterBevel>(&filter)) {
    const auto fx = bevel_effect(s, bv->dx, bv->dy, bv->blur, bv->strength, [&](float f) {
      return f >= 0 ? scaled(bv->highlight, f) : scaled(bv->shadow, -f);
    });
    composite_filter_effect(s, fx, fx, bv->side, bv->knockout);
  } else if (const auto* gb = std::get_if<RasterGradientBevel>(&filter)) {
    const auto fx = bevel_effect(s, gb->dx, gb->dy, gb->blur, gb->strength,
                                 [&](float f) { return gb->ramp[ramp_slot(0.5f - 0.5f * f)]; });
    composite_filter_effect(s, fx, fx, gb->side, gb->knockout);
  } else if (const auto* gg = std::get_if<RasterGradientGlow>(&filter)) {
    std::vector<Premul> inner;
    std::vector<Premul> outer;
    if (gg->side != FilterSide::outer) inner = glow_layer(s, *gg, true);
    if (gg->side != FilterSide::inner) outer = glow_layer(s, *gg, false);
    composite_filter_effect(s, inner, outer, gg->side, gg->knockout);
  } else {
    apply_matrix(s, std::get<RasterColorMatrix>(filter).m);
  }
}

}  // namespace

void box_blur_pass(std::span<float> buf, std::uint32_t channels, std::uint32_t width,
                   std::uint32_t height, std::uint64_t size, bool horizontal) {
  if (size < 2) return;
  const std::size_t n = horizontal ? width : height;
  const std::size_t lines = horizontal ? height : width;
  const std::size_t step = (horizontal ? 1 : std::size_t{width}) * channels;
  const std::size_t line_step = (horizontal ? std::size_t{width} : 1) * channels;
  const std::int64_t half =
      static_cast<std::int64_t>(std::min<std::uint64_t>(size / 2, std::uint64_t{1} << 40));
  const bool even = size % 2 == 0;
  const double inv = 1.0 / static_cast<double>(size);
  std::vector<double> prefix(n + 1);
  std::vector<float> line(n);
  for (std::size_t l = 0; l < lines; ++l) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      float* base = buf.data() + l * line_step + c;
      for (std::size_t k = 0; k < n; ++k) {
        line[k] = base[k * step];
        prefix[k + 1] = prefix[k] + line[k];
      }
      const std::int64_t last = static_cast<std::int64_t>(n) - 1;
      for (std::int64_t k = 0; k <= last; ++k) {
        const std::int64_t a = k - half;
        const std::int64_t b = k + half;
        const std::int64_t lo = std::max<std::int64_t>(a, 0);
        const std::int64_t hi = std::min(b, last);
        double sum = lo <= hi ? prefix[static_cast<std::size_t>(hi + 1)] -
                                    prefix[static_cast<std::size_t>(lo)]
                              : 0.0;
        if (even) {
          if (a >= 0 && a <= last) sum -= 0.5 * line[static_cast<std::size_t>(a)];
          if (b >= 0 && b <= last) sum -= 0.5 * line[static_cast<std::size_t>(b)];
        }
        base[static_cast<std::size_t>(k) * step] = static_cast<float>(sum * inv);
      }
    }
  }
}

void blur_alpha(std::span<float> map, std::uint32_t width, std::uint32_t height,
                const BlurSize& blur) {
  for (int k = 0; k < blur.passes; ++k) {
    box_blur_pass(map, 1, width, height, blur.x, true);
    box_blur_pass(map, 1, width, height, blur.y, false);
  }
}

void apply_filters(std::span<float> surface, std::uint64_t pixel_count, std::uint32_t width,
                   std::uint32_t height, std::span<const Filter> filters, float scale) {
  if (width == 0 || height == 0 || pixel_count != std::uint64_t{width} * height) return;
  if (surface.size() < pixel_count * 4) return;
  const Surface s{surface.data(), width, height};
  for (const Filter& f : filters)
    apply_one(s, resolve_raster_filter(f, scale));
}

}  // namespace kestrova
