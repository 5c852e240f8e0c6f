#include "doc/element_lerp.hpp"

#include <cmath>
#include <vector>

#include "doc/color_effect_ops.hpp"
#include "doc/document.hpp"
#include "doc/filter_tween.hpp"
#include "doc/paint_ops.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/warp_mesh.hpp"
#include "doc/warp_ops.hpp"
#include "geom/affine.hpp"
#include "geom/flatten.hpp"
#include "geom/path.hpp"
#include "geom/shape_morph.hpp"

namespace kestrova {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kMaxPivot = 1'000'000.0f;
// Group members inside group members: past this depth they stay as they
// are, so a crafted chain of groups cannot exhaust the stack.
constexpr int kMaxGroupDepth = 64;

float mix(float a, float b, float t) {
  return a + t * (b - a);
}

Vec2 mix(Vec2 a, Vec2 b, float t) {
  return {mix(a.x, b.x, t), mix(a.y, b.y, t)};
}

bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

bool pivot_usable(const std::optional<Vec2>& p) {
  return p && finite(*p) && std::fabs(p->x) <= kMaxPivot && std::fabs(p->y) <= kMaxPivot;
}

const Path& path_of(const Shape& shape) {
  static const Path kEmpty;
  return shape.path ? *shape.path : kEmpty;
}

// A warp counts only while it still describes the outline it was made for.
bool warp_valid_for(const Shared<Warp>& warp, const Path& path) {
  return warp && warp->outline_hash == path_hash(path);
}

std::optional<Element> lerp_at_depth(const Element& a, const Element& b,
                                     const TweenProgress& progress, bool shape,
                                     std::span<const HintPair> hints, const MeasuredPolyline* guide,
                                     GuideMode mode, int depth);

// Fill and stroke blend only when both keys have one; otherwise a's stands.
void blend_paint(Shape& out, const Shape& a, const Shape& b, float t) {
  if (a.fill && b.fill) out.fill = paint_lerp(*a.fill, *b.fill, t);
  if (a.stroke && b.stroke) out.stroke = stroke_lerp(*a.stroke, *b.stroke, t);
}

// `out` starts as a copy of `a`.
void blend_shape(Shape& out, const Shape& a, const Shape& b, float t, bool shape_tween,
                 std::span<const HintPair> hints) {
  const Path& path_a = path_of(a);
  const Path& path_b = path_of(b);

  // A hash reads the whole path, so each path is hashed at most once.
  const bool warp_a_usable = warp_valid_for(a.warp, path_a);
  if (b.warp && warp_a_usable && !(shape_tween && !hints.empty()) &&
      warp_valid_for(b.warp, path_b)) {
    if (std::optional<Warp> blended = warp_lerp(*a.warp, *b.warp, t)) {
      out.path = warp_apply(*blended);
      blended->outline_hash = path_hash(path_of(out));
      out.warp = Shared<Warp>::make(std::move(*blended));
      blend_paint(out, a, b, t);
      return;
    }
  }

  if (!(a.path.same(b.path) && hints.empty())) {
    std::optional<Path> blended;
    if (!shape_tween) {
      blended = path_lerp(path_a, path_b, t);
    } else {
      std::vector<MorphHint> morph_hints;
      morph_hints.reserve(hints.size());
      for (const HintPair& h : hints)
        morph_hints.push_back({h.start, h.end});
      blended = path_morph_hinted(path_a, path_b, morph_hints, t);
    }
    if (blended) out.path = Shared<Path>::make(std::move(*blended));
  }
  const bool keep_warp =
      out.path.same(a.path) ? warp_a_usable : warp_valid_for(out.warp, path_of(out));
  if (!keep_warp) out.warp = {};
  blend_paint(out, a, b, t);
}

void blend_group(Group& out, const Group& b, const TweenProgress& progress, bool shape, int depth) {
  if (depth >= kMaxGroupDepth) return;
  TweenProgress member_progress;
  member_progress.base = progress.base;
  member_progress.position = progress.base;
  member_progress.rotation = progress.base;
  member_progress.scale = progress.base;
  member_progress.color = progress.base;
  member_progress.filters = progress.base;
  member_progress.keep_area = false;

  auto frame0 = [](const Layer& layer) -> std::ptrdiff_t {
    for (std::size_t k = 0; k < layer.keyframes.size(); ++k) {
      if (layer.keyframes[k] && layer.keyframes[k]->start == 0) {
        return static_cast<std::ptrdiff_t>(k);
      }
    }
    return -1;
  };

  std::vector<Shared<Layer>>& layers = out.members.layers;
  const std::size_t count = std::min(layers.size(), b.members.layers.size());
  for (std::size_t m = 0; m < count; ++m) {
    if (!layers[m] || !b.members.layers[m]) continue;
    const Layer& layer_b = *b.members.layers[m];
    const std::ptrdiff_t ka = frame0(*layers[m]);
    const std::ptrdiff_t kb = frame0(layer_b);
    if (ka < 0 || kb < 0) continue;
    const Keyframe& key_a = *layers[m]->keyframes[static_cast<std::size_t>(ka)];
    const Keyframe& key_b = *layer_b.keyframes[static_cast<std::size_t>(kb)];

    std::vector<Shared<Element>> elements;  // built only once something changes
    const std::size_t pairs = std::min(key_a.elements.size(), key_b.elements.size());
    for (std::size_t j = 0; j < pairs; ++j) {
      if (!key_a.elements[j] || !key_b.elements[j]) continue;
      std::optional<Element> e =
          lerp_at_depth(*key_a.elements[j], *key_b.elements[j], member_progress, shape, {}, nullptr,
                        GuideMode::none, depth + 1);
      if (!e) continue;
      if (elements.empty()) elements = key_a.elements;
      elements[j] = Shared<Element>::make(std::move(*e));
    }
    if (elements.empty()) continue;
    Layer& layer = layer_make_mut(layers[m]);
    keyframe_make_mut(layer.keyframes[static_cast<std::size_t>(ka)]).elements = std::move(elements);
  }
}

float keep_area_scale(float s1, float s2, float u) {
  if (std::isfinite(s1) && std::isfinite(s2) && std::isfinite(u) && s1 * s2 > 0) {
    const float s = s1 * std::pow(s2 / s1, u);
    if (std::isfinite(s)) return s;
  }
  return mix(s1, s2, u);
}

Affine blend_transform(const Affine& m1, const Affine& m2, const TweenProgress& progress) {
  const AffineParts p1 = affine_decompose(m1);
  const AffineParts p2 = affine_decompose(m2);
  AffineParts p;
  p.x = mix(p1.x, p2.x, progress.position);
  p.y = mix(p1.y, p2.y, progress.position);

  // The short way round, never a whole extra turn.
  float delta = p2.rotation - p1.rotation;
  if (!std::isfinite(delta)) {
    delta = 0;
  } else if (std::fabs(delta) > kPi) {
    delta = std::fmod(delta + kPi, kTwoPi);
    if (delta < 0) delta += kTwoPi;
    delta -= kPi;
  }
  p.rotation = p1.rotation + delta * progress.rotation;
  p.skew = mix(p1.skew, p2.skew, progress.rotation);

  const float u = progress.scale;
  if (!progress.keep_area) {
    p.sx = mix(p1.sx, p2.sx, u);
    p.sy = mix(p1.sy, p2.sy, u);
  } else if (u == 0) {
    p.sx = p1.sx;
    p.sy = p1.sy;
  } else if (u == 1) {
    p.sx = p2.sx;
    p.sy = p2.sy;
  } else {
    // Geometric per axis, so keys of equal area keep that area throughout.
    p.sx = keep_area_scale(p1.sx, p2.sx, u);
    p.sy = keep_area_scale(p1.sy, p2.sy, u);
  }
  return affine_from_components(p);
}

Vec2 linear_apply(const Affine& m, Vec2 p) {
  return {m.m[0] * p.x + m.m[2] * p.y, m.m[1] * p.x + m.m[3] * p.y};
}

// The pivot travels in a straight line between its two stage positions
// while the instance turns and scales about it.
void apply_pivot(Element& out, const Element& a, const Element& b, float position) {
  const auto& sa = std::get<SymbolInstance>(a.kind);
  const auto& sb = std::get<SymbolInstance>(b.kind);
  const bool has_a = pivot_usable(sa.pivot);
  const bool has_b = pivot_usable(sb.pivot);
  if (!has_a && !has_b) return;
  const Vec2 p1 = has_a ? *sa.pivot : *sb.pivot;
  const Vec2 p2 = has_b ? *sb.pivot : *sa.pivot;
  const Vec2 q = mix(a.transform.apply(p1), b.transform.apply(p2), position);
  const Vec2 p = mix(p1, p2, position);

  const Vec2 moved = linear_apply(out.transform, p);
  const Vec2 t = q - moved;
  if (finite(t)) {
    out.transform.m[4] = t.x;
    out.transform.m[5] = t.y;
  }
  auto& so = std::get<SymbolInstance>(out.kind);
  so.pivot = pivot_usable(p) ? std::optional<Vec2>(p) : std::nullopt;
}

Vec2 guide_point(const MeasuredPolyline& guide, float length) {
  if (guide.points.empty()) return {};
  const PolylineParam at = polyline_param_at_length(guide, length);
  if (at.segment + 1 >= guide.points.size()) return guide.points.front();
  const Vec2 p0 = guide.points[at.segment];
  const Vec2 p1 = guide.points[at.segment + 1];
  return p0 + (p1 - p0) * at.fraction;
}

float guide_angle(const MeasuredPolyline& guide, float length) {
  const PolylineParam at = polyline_param_at_length(guide, length);
  Vec2 tangent{1, 0};
  if (at.segment + 1 < guide.points.size()) {
    const Vec2 d = guide.points[at.segment + 1] - guide.points[at.segment];
    tangent = vec2_normalize(d.x, d.y);
  }
  return std::atan2(tangent.y, tangent.x);
}

void apply_guide(Element& out, const Element& a, const Element& b, float position,
                 const MeasuredPolyline& guide, GuideMode mode) {
  const Affine& m1 = a.transform;
  const Affine& m2 = b.transform;
  const float l1 = polyline_nearest_length(guide, m1.m[4], m1.m[5]);
  const float l2 = polyline_nearest_length(guide, m2.m[4], m2.m[5]);
  const float l = mix(l1, l2, position);
  const Vec2 at = guide_point(guide, l);
  if (!finite(at)) return;
  Affine m = out.transform;
  m.m[4] = at.x;
  m.m[5] = at.y;
  if (mode == GuideMode::orient) {
    const float delta = guide_angle(guide, l) - guide_angle(guide, l1);
    const float c = std::cos(delta);
    const float s = std::sin(delta);
    const Affine& lin = out.transform;
    m.m[0] = c * lin.m[0] - s * lin.m[1];
    m.m[1] = s * lin.m[0] + c * lin.m[1];
    m.m[2] = c * lin.m[2] - s * lin.m[3];
    m.m[3] = s * lin.m[2] + c * lin.m[3];
    if (!std::isfinite(m.m[0]) || !std::isfinite(m.m[1]) || !std::isfinite(m.m[2]) ||
        !std::isfinite(m.m[3])) {
      return;
    }
  }
  out.transform = m;
}

std::optional<Element> lerp_at_depth(const Element& a, const Element& b,
                                     const TweenProgress& progress, bool shape,
                                     std::span<const HintPair> hints, const MeasuredPolyline* guide,
                                     GuideMode mode, int depth) {
  if (a.kind.index() != b.kind.index()) return std::nullopt;
  const auto* sym_a = std::get_if<SymbolInstance>(&a.kind);
  if (sym_a && sym_a->symbol != std::get<SymbolInstance>(b.kind).symbol) return std::nullopt;

  Element out = a;
  if (auto* sym = std::get_if<SymbolInstance>(&out.kind)) {
    const auto& sym_b = std::get<SymbolInstance>(b.kind);
    if (auto list = filters_lerp(sym->filters, sym_b.filters, progress.filters)) {
      sym->filters = std::move(*list);
    }
  } else if (auto* text = std::get_if<Shared<TextBlock>>(&out.kind)) {
    const auto& text_b = std::get<Shared<TextBlock>>(b.kind);
    if (*text && text_b) {
      if (auto list = filters_lerp((*text)->filters, text_b->filters, progress.filters)) {
        text->make_mut().filters = std::move(*list);
      }
    }
  } else if (auto* group = std::get_if<Group>(&out.kind)) {
    blend_group(*group, std::get<Group>(b.kind), progress, shape, depth);
  } else if (auto* sh = std::get_if<Shape>(&out.kind)) {
    blend_shape(*sh, std::get<Shape>(a.kind), std::get<Shape>(b.kind), progress.base, shape, hints);
  }

  out.transform = blend_transform(a.transform, b.transform, progress);
  if (sym_a) apply_pivot(out, a, b, progress.position);
  if (guide && mode != GuideMode::none) {
    apply_guide(out, a, b, progress.position, *guide, mode);
  }
  out.color = color_effect_lerp(a.color, b.color, progress.color);
  return out;
}

}  // namespace

std::optional<Element> element_lerp(const Element& a, const Element& b,
                                    const TweenProgress& progress, bool shape,
                                    std::span<const HintPair> hints, const MeasuredPolyline* guide,
                                    GuideMode mode) {
  return lerp_at_depth(a, b, progress, shape, hints, guide, mode, 0);
}

}  // namespace kestrova
