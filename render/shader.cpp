#include "render/shader.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include "base/saturate.hpp"
#include "geom/affine.hpp"

namespace kestrova {
namespace {

float clamp_channel(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

Premul premul_of(Rgba c) {
  const float a = clamp_channel(c.a);
  return {clamp_channel(c.r) * a, clamp_channel(c.g) * a, clamp_channel(c.b) * a, a};
}

float to_linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float from_linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

Rgba lerp(Rgba a, Rgba b, float f) {
  return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b),
          a.a + f * (b.a - a.a)};
}

Rgba first_stop(std::span<const GradientStop> stops) {
  return stops.empty() ? Rgba{0, 0, 0, 1} : stops.front().color;
}
Rgba last_stop(std::span<const GradientStop> stops) {
  return stops.empty() ? Rgba{0, 0, 0, 0} : stops.back().color;
}

Shader solid_of(const ColorTransform& effect, Rgba c) {
  return Shader::solid(premultiplied(effect, c));
}

Shader linear_shader(const LinearGradient& g, const Affine& t, const ColorTransform& effect) {
  const auto inverse = render_inverse(t);
  if (!inverse) return solid_of(effect, first_stop(g.stops));
  const Vec2 d = g.end - g.start;
  const float dd = d.x * d.x + d.y * d.y;
  if (!(dd >= 1e-12f)) return solid_of(effect, last_stop(g.stops));
  Shader s;
  s.kind = ShaderKind::linear;
  s.inverse = *inverse;
  s.start = g.start;
  s.axis = d * (1 / dd);
  s.spread = g.spread;
  s.ramp = std::make_shared<GradientRamp>(gradient_ramp(g.stops, effect, g.linear_rgb));
  return s;
}

Shader radial_shader(const RadialGradient& g, const Affine& t, const ColorTransform& effect) {
  if (!render_inverse(t)) return solid_of(effect, first_stop(g.stops));
  const auto inverse = render_inverse(affine_mul(t, g.matrix));
  if (!inverse || !std::isfinite(g.radius) || g.radius <= 1e-6f)
    return solid_of(effect, last_stop(g.stops));
  Shader s;
  s.kind = ShaderKind::radial;
  s.inverse = *inverse;
  s.start = g.center;
  s.inv_radius = 1 / g.radius;
  s.focal = std::isfinite(g.focal) ? std::clamp(g.focal, -0.98f, 0.98f) : 0.0f;
  s.spread = g.spread;
  s.ramp = std::make_shared<GradientRamp>(gradient_ramp(g.stops, effect, g.linear_rgb));
  return s;
}

Shader bitmap_shader(const BitmapFill& b, const Affine& t, const ColorTransform& effect,
                     const Shared<Pixels>& bitmap) {
  const auto inverse_t = render_inverse(t);
  if (!inverse_t || !bitmap) return solid_of(effect, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1});
  const auto inverse_m = render_inverse(b.matrix);
  if (!inverse_m) return Shader::solid({});
  Shader s;
  s.kind = ShaderKind::bitmap;
  s.inverse = affine_mul(*inverse_m, *inverse_t);
  s.pixels = bitmap;
  s.repeat = b.repeat;
  s.smooth = true;
  s.effect = effect;
  return s;
}

float spread_apply(float t, Spread spread) {
  if (!std::isfinite(t)) t = 0;
  switch (spread) {
    case Spread::repeat: {
      float m = std::fmod(t, 1.0f);
      if (m < 0) m += 1;
      return m >= 1 ? 0 : m;
    }
    case Spread::reflect: {
      float m = std::fmod(t, 2.0f);
      if (m < 0) m += 2;
      if (m > 1) m = 2 - m;
      return std::clamp(m, 0.0f, 1.0f);
    }
    case Spread::pad:
      break;
  }
  return std::clamp(t, 0.0f, 1.0f);
}

Premul texel(const Pixels& px, std::int64_t i, std::int64_t j, bool repeat,
             const ColorTransform& effect) {
  return premultiplied(effect, pixels_at(px, i, j, repeat));
}

float wrap(float v, float size) {
  float m = std::fmod(v, size);
  return m < 0 ? m + size : m;
}

std::int64_t floor64(float v) {
  return saturating_cast<std::int64_t>(std::floor(v));
}

}  // namespace

Premul premultiplied(const ColorTransform& effect, Rgba color) {
  return premul_of(apply_color_transform(effect, color));
}

std::optional<Affine> render_inverse(const Affine& a) {
  return affine_inverse(a);
}

Shader paint_sampler_new(const Paint& paint, const Affine& transform, const ColorTransform& effect,
                         const Shared<Pixels>& bitmap) {
  if (const auto* s = std::get_if<SolidPaint>(&paint)) return solid_of(effect, s->color);
  if (const auto* l = std::get_if<LinearGradient>(&paint))
    return linear_shader(*l, transform, effect);
  if (const auto* r = std::get_if<RadialGradient>(&paint))
    return radial_shader(*r, transform, effect);
  return bitmap_shader(std::get<BitmapFill>(paint), transform, effect, bitmap);
}

GradientRamp gradient_ramp(std::span<const GradientStop> stops_in, const ColorTransform& effect,
                           bool linear_rgb) {
  std::vector<GradientStop> stops;
  stops.reserve(stops_in.size());
  for (GradientStop s : stops_in) {
    if (!std::isfinite(s.offset)) continue;
    s.color = {clamp_channel(s.color.r), clamp_channel(s.color.g), clamp_channel(s.color.b),
               clamp_channel(s.color.a)};
    if (linear_rgb)
      s.color = {to_linear(s.color.r), to_linear(s.color.g), to_linear(s.color.b), s.color.a};
    stops.push_back(s);
  }
  std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
    return std::strong_order(a.offset, b.offset) < 0;
  });
  GradientRamp ramp{};
  for (int i = 0; i < 256; ++i) {
    const float t = static_cast<float>(i) / 255.0f;
    Rgba c{0, 0, 0, 0};
    if (!stops.empty()) {
      c = stops.back().color;
      if (t <= stops.front().offset) {
        c = stops.front().color;
      } else {
        for (std::size_t k = 1; k < stops.size(); ++k) {
          if (!(t <= stops[k].offset)) continue;
          const float gap = stops[k].offset - stops[k - 1].offset;
          const float f = gap > 1e-6f ? (t - stops[k - 1].offset) / gap : 1.0f;
          c = lerp(stops[k - 1].color, stops[k].color, f);
          break;
        }
      }
    }
    if (linear_rgb) c = {from_linear(c.r), from_linear(c.g), from_linear(c.b), c.a};
    ramp[static_cast<std::size_t>(i)] = premultiplied(effect, c);
  }
  return ramp;
}

std::uint32_t ramp_index(float t, Spread spread) {
  const float v = spread_apply(t, spread) * 255 + 0.5f;
  return std::min<std::uint32_t>(static_cast<std::uint32_t>(v), 255);
}

float focal_t(Vec2 u, float f) {
  if (f == 0) return vec2_length(u.x, u.y);
  const float dxf = u.x - f;
  const float a = 1 - f * f;
  const float fd = f * dxf;
  return (fd + std::sqrt(std::max(fd * fd + a * (dxf * dxf + u.y * u.y), 0.0f))) / a;
}

Rgba pixels_at(const Pixels& px, std::int64_t i, std::int64_t j, bool repeat) {
  const std::int64_t w = px.width;
  const std::int64_t h = px.height;
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  if (repeat) {
    i = ((i % w) + w) % w;
    j = ((j % h) + h) % h;
  }
  i = std::clamp<std::int64_t>(i, 0, w - 1);
  j = std::clamp<std::int64_t>(j, 0, h - 1);
  const std::size_t index = static_cast<std::size_t>((j * w + i) * 4);
  if (index + 4 > px.rgba.size()) return {0, 0, 0, 0};
  const std::uint8_t* p = px.rgba.data() + index;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Premul sample(const Pixels& px, float u, float v, bool repeat, bool smooth,
              const ColorTransform& effect) {
  if (!std::isfinite(u) || !std::isfinite(v) || px.width == 0 || px.height == 0) return {};
  const float w = static_cast<float>(px.width);
  const float h = static_cast<float>(px.height);
  if (repeat) {
    u = wrap(u, w);
    v = wrap(v, h);
  } else if (u < 0 || v < 0 || u >= w || v >= h) {
    return {};
  }
  if (!smooth) return texel(px, floor64(u), floor64(v), repeat, effect);
  const float fx = u - 0.5f;
  const float fy = v - 0.5f;
  const float fi = std::floor(fx);
  const float fj = std::floor(fy);
  const float tx = fx - fi;
  const float ty = fy - fj;
  const std::int64_t i = floor64(fi);
  const std::int64_t j = floor64(fj);
  const Premul a = texel(px, i, j, repeat, effect);
  const Premul b = texel(px, i + 1, j, repeat, effect);
  const Premul c = texel(px, i, j + 1, repeat, effect);
  const Premul d = texel(px, i + 1, j + 1, repeat, effect);
  const auto mix = [](const Premul& p, const Premul& q, float t) {
    return Premul{p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                  p.a + (q.a - p.a) * t};
  };
  return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

Premul shader_at(const Shader& s, float px, float py) {
  switch (s.kind) {
    case ShaderKind::solid:
      return s.color;
    case ShaderKind::linear: {
      const Vec2 q = s.inverse.apply({px, py});
      const float t = (q.x - s.start.x) * s.axis.x + (q.y - s.start.y) * s.axis.y;
      return (*s.ramp)[ramp_index(t, s.spread)];
    }
    case ShaderKind::radial: {
      const Vec2 q = s.inverse.apply({px, py});
      const Vec2 u{(q.x - s.start.x) * s.inv_radius, (q.y - s.start.y) * s.inv_radius};
      return (*s.ramp)[ramp_index(focal_t(u, s.focal), s.spread)];
    }
    case ShaderKind::bitmap: {
      const Vec2 q = s.inverse.apply({px, py});
      return s.pixels ? sample(*s.pixels, q.x, q.y, s.repeat, s.smooth, s.effect) : Premul{};
    }
    case ShaderKind::image:
      break;
  }
  if (!s.image || s.image_width == 0) return {};
  const std::int64_t dx = saturating_cast<std::int64_t>(px) - s.image_x0;
  const std::int64_t dy = saturating_cast<std::int64_t>(py) - s.image_y0;
  if (dx < 0 || dy < 0 || dx >= s.image_width) return {};
  const std::uint64_t index =
      (static_cast<std::uint64_t>(dy) * s.image_width + static_cast<std::uint64_t>(dx)) * 4;
  if (index + 4 > s.image->size()) return {};
  const float* p = s.image->data() + index;
  return {p[0], p[1], p[2], p[3]};
}

void shade_span(const Shader& s, std::int32_t x0, std::int32_t y, std::uint32_t count,
                Premul* out) {
  const float cy = static_cast<float>(y) + 0.5f;
  switch (s.kind) {
    case ShaderKind::solid:
      std::fill(out, out + count, s.color);
      return;
    case ShaderKind::linear: {
      const GradientRamp& ramp = *s.ramp;
      for (std::uint32_t k = 0; k < count; ++k) {
        const Vec2 q =
            s.inverse.apply({static_cast<float>(x0 + static_cast<std::int32_t>(k)) + 0.5f, cy});
        const float t = (q.x - s.start.x) * s.axis.x + (q.y - s.start.y) * s.axis.y;
        out[k] = ramp[ramp_index(t, s.spread)];
      }
      return;
    }
    case ShaderKind::image:
      for (std::uint32_t k = 0; k < count; ++k)
        out[k] = shader_at(s, static_cast<float>(x0 + static_cast<std::int32_t>(k)),
                           static_cast<float>(y));
      return;
    default:
      for (std::uint32_t k = 0; k < count; ++k)
        out[k] = shader_at(s, static_cast<float>(x0 + static_cast<std::int32_t>(k)) + 0.5f, cy);
  }
}

}  // namespace kestrova
