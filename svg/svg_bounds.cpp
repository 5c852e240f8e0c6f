#include <algorithm>
#include <cmath>

#include "doc/stroke_ops.hpp"
#include "doc/text_block.hpp"
#include "geom/flatten.hpp"
#include "svg/svg_records.hpp"
#include "svg/svg_walk.hpp"

namespace kestrova {
namespace {

void add_point(Rect& r, Vec2 p) {
  if (!std::isnan(p.x)) r.min_x = std::min(r.min_x, p.x), r.max_x = std::max(r.max_x, p.x);
  if (!std::isnan(p.y)) r.min_y = std::min(r.min_y, p.y), r.max_y = std::max(r.max_y, p.y);
}

// How far a stroke reaches past its path on each side.
float stroke_reach(const Stroke& s) {
  const float half = std::isfinite(s.width) && s.width >= 0 ? s.width / 2 : 0;
  float peak = 1;
  if (s.profile) {
    peak = 0;
    for (const WidthPoint& p : *s.profile)
      peak = std::max({peak, p.left, p.right});
  }
  const float join =
      s.style.join == LineJoin::miter ? std::clamp(s.style.miter_limit, 1.0f, 100.0f) : 1.0f;
  const bool dotted = std::holds_alternative<DottedDash>(s.style.dash);
  const float cap = !dotted && s.style.cap == LineCap::square ? std::sqrt(2.0f) : 1.0f;
  return half * peak * std::max(join, cap);
}

Rect local_bounds(const ImportedElement& e) {
  Rect r;
  if (const auto* shape = std::get_if<Shape>(&e.kind)) {
    if (shape->path) {
      for (Vec2 p : shape->path->points())
        add_point(r, p);
    }
    if (shape->stroke && !r.empty()) {
      const float reach = stroke_reach(*shape->stroke);
      r.min_x -= reach, r.min_y -= reach, r.max_x += reach, r.max_y += reach;
    }
    return r;
  }
  if (const auto* text = std::get_if<Shared<TextBlock>>(&e.kind); text && *text) {
    if ((*text)->outline) {
      for (Vec2 p : (*text)->outline->points())
        add_point(r, p);
    }
    add_point(r, {0, 0});
    add_point(r, {std::max((*text)->box_width, 0.0f), std::max((*text)->box_height, 0.0f)});
  }
  return r;
}

std::optional<Affine> checked_inverse(const Affine& a) {
  const double det = double(a.m[0]) * a.m[3] - double(a.m[1]) * a.m[2];
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return std::nullopt;
  const auto inv = affine_inverse(a);
  if (!inv || !affine_is_finite(*inv)) return std::nullopt;
  return inv;
}

}  // namespace

Rect imported_element_bounds(const ImportedElement& e) {
  const Rect local = local_bounds(e);
  if (local.min_x > local.max_x || local.min_y > local.max_y) return local;
  Rect out;
  for (Vec2 corner : {Vec2{local.min_x, local.min_y}, Vec2{local.max_x, local.min_y},
                      Vec2{local.max_x, local.max_y}, Vec2{local.min_x, local.max_y}}) {
    add_point(out, e.transform.apply(corner));
  }
  return out;
}

std::optional<Rect> elements_bounds(std::span<const ClippedElement> entries,
                                    const Affine& transform) {
  const auto inverse = checked_inverse(transform);
  if (!inverse) return std::nullopt;
  Rect r;
  for (const ClippedElement& entry : entries) {
    const Affine to_local = affine_mul(*inverse, entry.element.transform);
    if (const auto* shape = std::get_if<Shape>(&entry.element.kind); shape && shape->path) {
      for (const Polyline& line : path_flatten(*shape->path, to_local, 0.05f))
        for (Vec2 p : line.points)
          add_point(r, p);
    } else if (const auto* text = std::get_if<Shared<TextBlock>>(&entry.element.kind);
               text && *text) {
      const float w = (*text)->box_width, h = (*text)->box_height;
      for (Vec2 p : {Vec2{0, 0}, Vec2{w, 0}, Vec2{w, h}, Vec2{0, h}})
        add_point(r, to_local.apply(p));
    }
  }
  if (r.min_x > r.max_x || r.min_y > r.max_y) return std::nullopt;
  return r;
}

std::optional<Affine> svg_checked_inverse(const Affine& a) {
  return checked_inverse(a);
}

}  // namespace kestrova
