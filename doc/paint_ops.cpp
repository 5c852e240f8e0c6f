#include "doc/paint_ops.hpp"

#include <algorithm>
#include <cmath>

#include "doc/color_ops.hpp"
#include "geom/orderings.hpp"

namespace kestrova {

namespace {

float clamp_to(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

float finite_unit(float v) {
  return std::isfinite(v) ? clamp_to(v, 0.0f, 1.0f) : 0.0f;
}

float lerp(float x, float y, float t) {
  return x + (y - x) * t;
}

Vec2 lerp(Vec2 x, Vec2 y, float t) {
  return {lerp(x.x, y.x, t), lerp(x.y, y.y, t)};
}

std::vector<GradientStop> stops_lerp(const std::vector<GradientStop>& a,
                                     const std::vector<GradientStop>& b, float t) {
  std::vector<GradientStop> out(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Rgba& ca = a[i].color;
    const Rgba& cb = b[i].color;
    out[i] = {lerp(a[i].offset, b[i].offset, t),
              {lerp(ca.r, cb.r, t), lerp(ca.g, cb.g, t), lerp(ca.b, cb.b, t), lerp(ca.a, cb.a, t)}};
  }
  return out;
}

Affine linear_matrix(const LinearGradient& p) {
  const float dx = (p.end.x - p.start.x) / 2.0f;
  const float dy = (p.end.y - p.start.y) / 2.0f;
  return {{dx, dy, -dy, dx, p.start.x + dx, p.start.y + dy}};
}

Affine radial_matrix(const RadialGradient& p) {
  return affine_mul(affine_mul(p.matrix, Affine::translate(p.center.x, p.center.y)),
                    Affine::scale(p.radius, p.radius));
}

bool usable(std::optional<BitmapSize> size) {
  return size && size->w > 0 && size->h > 0;
}

Affine bitmap_matrix(const BitmapFill& p, BitmapSize size) {
  const float hw = static_cast<float>(size.w) / 2.0f;
  const float hh = static_cast<float>(size.h) / 2.0f;
  return affine_mul(affine_mul(p.matrix, Affine::translate(hw, hh)), Affine::scale(hw, hh));
}

RadialGradient radial_from_matrix(RadialGradient p, const Affine& g) {
  const auto& m = g.m;
  p.center = {m[4], m[5]};
  const float r = std::hypot(m[0], m[1]);
  p.matrix = Affine::identity();
  if (!(r > 1e-9f)) {
    p.radius = 0;
    return p;
  }
  const float a = m[0] / r, b = m[1] / r, c = m[2] / r, d = m[3] / r;
  // A rotation-free uniform scale is a plain circle: snap away the rounding.
  const bool plain = std::fabs(a - 1.0f) < 1e-6f && std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f &&
                     std::fabs(d - 1.0f) < 1e-6f;
  if (!plain) {
    const Affine n{{a, b, c, d, 0, 0}};
    p.matrix = affine_mul(affine_mul(Affine::translate(p.center.x, p.center.y), n),
                          Affine::translate(-p.center.x, -p.center.y));
  }
  p.radius = r;
  return p;
}

}  // namespace

std::optional<std::vector<GradientStop>> gradient_stops_sanitized(
    std::span<const GradientStop> stops) {
  if (stops.size() < 2) return std::nullopt;
  std::vector<GradientStop> out(stops.begin(),
                                stops.begin() + std::min(stops.size(), kMaxGradientStops));
  for (GradientStop& s : out) {
    s.offset = finite_unit(s.offset);
    s.color = rgba_clamped(s.color);
  }
  stable_sort_by(out, [](const GradientStop& x, const GradientStop& y) {
    return total_order_less(x.offset, y.offset);
  });
  return out;
}

std::optional<SwatchPaint> swatch_paint_sanitized(const SwatchPaint& paint) {
  if (const auto* s = std::get_if<SwatchSolid>(&paint)) return SwatchSolid{rgba_clamped(s->color)};
  if (const auto* l = std::get_if<SwatchLinear>(&paint)) {
    auto stops = gradient_stops_sanitized(l->stops);
    if (!stops) return std::nullopt;
    return SwatchLinear{std::move(*stops), l->spread, l->linear_rgb};
  }
  const auto& r = std::get<SwatchRadial>(paint);
  auto stops = gradient_stops_sanitized(r.stops);
  if (!stops) return std::nullopt;
  const float focal = std::isfinite(r.focal) ? clamp_to(r.focal, -0.98f, 0.98f) : 0.0f;
  return SwatchRadial{std::move(*stops), r.spread, r.linear_rgb, focal};
}

std::optional<SwatchPaint> swatch_paint_from_paint(const Paint& paint) {
  if (const auto* s = std::get_if<SolidPaint>(&paint)) return SwatchSolid{s->color};
  if (const auto* l = std::get_if<LinearGradient>(&paint))
    return SwatchLinear{l->stops, l->spread, l->linear_rgb};
  if (const auto* r = std::get_if<RadialGradient>(&paint))
    return SwatchRadial{r->stops, r->spread, r->linear_rgb, r->focal};
  return std::nullopt;
}

std::optional<Affine> paint_gradient_matrix(const Paint& paint,
                                            std::optional<BitmapSize> bitmap_size) {
  if (const auto* l = std::get_if<LinearGradient>(&paint)) return linear_matrix(*l);
  if (const auto* r = std::get_if<RadialGradient>(&paint)) return radial_matrix(*r);
  if (const auto* b = std::get_if<BitmapFill>(&paint)) {
    if (!bitmap_size) return std::nullopt;
    return bitmap_matrix(*b, *bitmap_size);
  }
  return std::nullopt;
}

Paint paint_with_gradient_matrix(const Paint& paint, const Affine& g,
                                 std::optional<BitmapSize> bitmap_size) {
  if (!affine_is_finite(g)) return paint;
  if (const auto* l = std::get_if<LinearGradient>(&paint)) {
    // A linear ramp has no y extent, so G's shear and y scale are dropped.
    LinearGradient out = *l;
    out.start = g.apply({-1, 0});
    out.end = g.apply({1, 0});
    return out;
  }
  if (const auto* r = std::get_if<RadialGradient>(&paint)) return radial_from_matrix(*r, g);
  if (const auto* b = std::get_if<BitmapFill>(&paint)) {
    if (!usable(bitmap_size)) return paint;
    const float w = static_cast<float>(bitmap_size->w);
    const float h = static_cast<float>(bitmap_size->h);
    BitmapFill out = *b;
    out.matrix = affine_mul(affine_mul(g, Affine::scale(2.0f / w, 2.0f / h)),
                            Affine::translate(-w / 2.0f, -h / 2.0f));
    return out;
  }
  return paint;
}

Paint paint_transform(const Paint& paint, const Affine& t) {
  if (const auto* l = std::get_if<LinearGradient>(&paint)) {
    LinearGradient out = *l;
    out.start = t.apply(l->start);
    out.end = t.apply(l->end);
    return out;
  }
  if (const auto* r = std::get_if<RadialGradient>(&paint))
    return paint_with_gradient_matrix(paint, affine_mul(t, radial_matrix(*r)));
  if (const auto* b = std::get_if<BitmapFill>(&paint)) {
    BitmapFill out = *b;
    out.matrix = affine_mul(t, b->matrix);
    return out;
  }
  return paint;
}

Paint paint_fit_to_bounds(const Paint& paint, const Rect& box) {
  const float x0 = box.min_x, y0 = box.min_y, x1 = box.max_x, y1 = box.max_y;
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
    return paint;
  if (!(x0 < x1 && y0 < y1)) return paint;
  const float cx = (x0 + x1) / 2.0f;
  const float cy = (y0 + y1) / 2.0f;
  if (std::holds_alternative<LinearGradient>(paint)) {
    const float h = std::max((x1 - x0) / 2.0f, 0.5f);
    return paint_with_gradient_matrix(paint, Affine{{h, 0, 0, h, cx, cy}});
  }
  if (std::holds_alternative<RadialGradient>(paint)) {
    const float h = std::max(std::max(x1 - x0, y1 - y0) / 2.0f, 0.5f);
    return paint_with_gradient_matrix(paint, Affine{{h, 0, 0, h, cx, cy}});
  }
  if (const auto* b = std::get_if<BitmapFill>(&paint)) {
    BitmapFill out = *b;
    out.matrix = Affine::translate(x0, y0);
    out.repeat = true;
    return out;
  }
  return paint;
}

Rgba paint_representative_color(const Paint& paint) {
  if (const auto* s = std::get_if<SolidPaint>(&paint)) return s->color;
  const std::vector<GradientStop>* stops = nullptr;
  if (const auto* l = std::get_if<LinearGradient>(&paint)) stops = &l->stops;
  if (const auto* r = std::get_if<RadialGradient>(&paint)) stops = &r->stops;
  if (!stops) {
    constexpr float kGrey = 128.0f / 255.0f;
    return {kGrey, kGrey, kGrey, 1};
  }
  if (stops->empty()) return {0, 0, 0, 1};
  return stops->front().color;
}

Paint paint_lerp(const Paint& a, const Paint& b, float t) {
  if (const auto* sa = std::get_if<SolidPaint>(&a)) {
    const auto* sb = std::get_if<SolidPaint>(&b);
    if (!sb) return a;
    const Rgba& x = sa->color;
    const Rgba& y = sb->color;
    return SolidPaint{{lerp(x.r, y.r, t), lerp(x.g, y.g, t), lerp(x.b, y.b, t), lerp(x.a, y.a, t)}};
  }
  if (const auto* la = std::get_if<LinearGradient>(&a)) {
    const auto* lb = std::get_if<LinearGradient>(&b);
    if (!lb || lb->stops.size() != la->stops.size()) return a;
    LinearGradient out = *la;
    out.stops = stops_lerp(la->stops, lb->stops, t);
    out.start = lerp(la->start, lb->start, t);
    out.end = lerp(la->end, lb->end, t);
    return out;
  }
  if (const auto* ra = std::get_if<RadialGradient>(&a)) {
    const auto* rb = std::get_if<RadialGradient>(&b);
    if (!rb || rb->stops.size() != ra->stops.size()) return a;
    const Affine ga = radial_matrix(*ra);
    const Affine gb = radial_matrix(*rb);
    Affine g;
    for (std::size_t i = 0; i < 6; ++i)
      g.m[i] = lerp(ga.m[i], gb.m[i], t);
    Paint out = paint_with_gradient_matrix(a, g);
    auto& r = std::get<RadialGradient>(out);
    r.stops = stops_lerp(ra->stops, rb->stops, t);
    r.focal = lerp(ra->focal, rb->focal, t);
    return out;
  }
  return a;
}

Paint paint_clone(const Paint& paint) {
  return paint;
}

}  // namespace kestrova
