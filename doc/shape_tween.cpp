#include "doc/shape_tween.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <variant>

#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/shape_merge.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/tween_progress.hpp"
#include "geom/affine.hpp"
#include "geom/cubic_contour.hpp"
#include "geom/flatten.hpp"
#include "geom/outline_chains.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

// How far from an outline a hint may sit and still pin it.
constexpr float kHintReach = 0.5f;
// How close a line's middle must pass to a fill's outline to belong to it.
constexpr float kOwnerReach = 0.4f;
constexpr float kOwnerFlattenTolerance = 0.25f;
// Ends of line pieces closer than this are chained into one subpath.
constexpr float kChainGap = 0.2f;

const Shape* shape_of(const Element& e) {
  return std::get_if<Shape>(&e.kind);
}

const Path& path_of(const Shape& s) {
  static const Path kEmpty;
  return s.path ? *s.path : kEmpty;
}

bool is_merged_fill(const Element& e) {
  const Shape* s = shape_of(e);
  return s && s->fill && s->merge;
}

Vec2 translation(const Element& e) {
  return {e.transform.m[4], e.transform.m[5]};
}

bool same_linear_part(const Affine& a, const Affine& b) {
  return a.m[0] == b.m[0] && a.m[1] == b.m[1] && a.m[2] == b.m[2] && a.m[3] == b.m[3];
}

bool same_stroke(const Element& a, const Element& b) {
  const Shape* sa = shape_of(a);
  const Shape* sb = shape_of(b);
  if (!sa || !sb || !sa->stroke || !sb->stroke) return false;
  return stroke_equal(*sa->stroke, *sb->stroke);
}

Shared<Element> share(Element e) {
  return make_shared_record<Element>(std::move(e));
}

std::vector<HintPair> as_hints(const std::vector<std::pair<Vec2, Vec2>>& points,
                               std::size_t element) {
  std::vector<HintPair> out;
  out.reserve(points.size());
  for (const auto& [start, end] : points)
    out.push_back({element, start, end});
  return out;
}

std::vector<std::uint64_t> as_keys(std::span<const std::size_t> indices) {
  return {indices.begin(), indices.end()};
}

// The merged fill a line belongs to: the first whose fill holds the line's
// middle or whose outline passes near it, else the one placed nearest it.
std::optional<std::size_t> line_owner(std::span<const Shared<Element>> elements,
                                      const Element& line) {
  std::optional<Vec2> middle;
  const std::vector<Polyline> polylines =
      path_flatten(path_of(*shape_of(line)), line.transform, kOwnerFlattenTolerance);
  if (!polylines.empty() && !polylines.front().points.empty()) {
    const std::vector<Vec2>& pts = polylines.front().points;
    const std::size_t n = pts.size();
    middle = n == 1 ? pts[0] : (pts[n / 2 - 1] + pts[n / 2]) * 0.5f;
  }
  if (middle) {
    for (std::size_t j = 0; j < elements.size(); ++j) {
      if (!elements[j] || !is_merged_fill(*elements[j])) continue;
      const Element& fill = *elements[j];
      const Shape& s = *shape_of(fill);
      const bool even_odd = s.fill_rule == FillRule::EvenOdd;
      if (path_contains_point(path_of(s), middle->x, middle->y, fill.transform, even_odd) ||
          path_distance_to_point(path_of(s), middle->x, middle->y, fill.transform) <= kOwnerReach) {
        return j;
      }
    }
  }
  std::optional<std::size_t> nearest;
  float nearest_d = 0;
  const Vec2 at = translation(line);
  for (std::size_t j = 0; j < elements.size(); ++j) {
    if (!elements[j] || !is_merged_fill(*elements[j])) continue;
    const Vec2 t = translation(*elements[j]);
    const float d = vec2_length(t.x - at.x, t.y - at.y);
    if (!nearest || d < nearest_d) {
      nearest = j;
      nearest_d = d;
    }
  }
  return nearest;
}

// Moves a group onto the anchor's translation, shifting its path the other
// way so that nothing moves on the stage.
void rebase_group(LineGroup& group, Vec2 anchor) {
  const Element& e = *group.element;
  const Shape* s = shape_of(e);
  if (!s) return;
  const Affine& m = e.transform;
  const std::optional<Affine> inv = affine_inverse(Affine{{m.m[0], m.m[1], m.m[2], m.m[3], 0, 0}});
  if (!inv) return;
  const Vec2 shift = inv->apply(translation(e) - anchor);
  if (!std::isfinite(shift.x) || !std::isfinite(shift.y)) return;
  Element& out = group.element.make_mut();
  out.transform.m[4] = anchor.x;
  out.transform.m[5] = anchor.y;
  Shape& shape = std::get<Shape>(out.kind);
  for (Vec2& p : shape.path.make_mut().points_mut())
    p = p + shift;
}

void rebase_groups(std::vector<LineGroup>& groups, std::span<const Shared<Element>> elements) {
  if (groups.empty()) return;
  std::vector<Vec2> anchors;
  anchors.reserve(groups.size());
  const Vec2 first = translation(*groups.front().element);
  for (const LineGroup& g : groups) {
    const bool owned = g.owner && *g.owner < elements.size() && elements[*g.owner];
    anchors.push_back(owned ? translation(*elements[*g.owner]) : first);
  }
  for (std::size_t i = 0; i < groups.size(); ++i)
    rebase_group(groups[i], anchors[i]);
}

// The outlines of a keyframe's shapes as contours, built once for all the
// hints of a tween instead of once per hint.
struct OutlineIndex {
  struct Entry {
    std::size_t element = 0;
    Affine transform;
    Affine inverse;
    std::vector<CubicContour> contours;
    std::vector<ContourBoxes> boxes;
  };
  std::vector<Entry> entries;
};

OutlineIndex outline_index(std::span<const Shared<Element>> elements) {
  OutlineIndex index;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i]) continue;
    const Element& e = *elements[i];
    const Shape* s = shape_of(e);
    if (!s) continue;
    const std::optional<Affine> inv = affine_inverse(e.transform);
    if (!inv) continue;
    OutlineIndex::Entry& entry =
        index.entries.emplace_back(i, e.transform, *inv, path_to_contours(path_of(*s)));
    for (const CubicContour& c : entry.contours)
      entry.boxes.push_back(contour_boxes(c));
  }
  return index;
}

// The nearest outline point of each shape, in its own space, measured
// back on the stage.
std::optional<OutlinePoint> nearest_in_index(const OutlineIndex& index, Vec2 p) {
  std::optional<OutlinePoint> best;
  for (const OutlineIndex::Entry& entry : index.entries) {
    const Vec2 local = entry.inverse.apply(p);
    const auto near = contours_nearest_point(entry.contours, entry.boxes, local.x, local.y);
    if (!near) continue;
    const Vec2 on_stage = entry.transform.apply(near->point);
    const float d = vec2_length(on_stage.x - p.x, on_stage.y - p.y);
    if (!std::isfinite(d)) continue;
    if (!best || d < best->distance) best = OutlinePoint{entry.element, on_stage, d};
  }
  return best;
}

std::vector<PointPairRecord> hint_records(const Keyframe& first, const Keyframe& next) {
  std::vector<PointPairRecord> out;
  const std::size_t n = std::min(first.hints.size(), kShapeTweenMaxHints);
  if (n == 0) return out;
  const OutlineIndex on_first = outline_index(first.elements);
  const OutlineIndex on_next = outline_index(next.elements);
  for (std::size_t i = 0; i < n; ++i) {
    const ShapeHint& h = first.hints[i];
    const auto a = nearest_in_index(on_first, h.start);
    if (!a || !(a->distance <= kHintReach)) continue;
    const auto b = nearest_in_index(on_next, h.end);
    if (!b || !(b->distance <= kHintReach)) continue;
    out.push_back({a->element, b->element, h.start, h.end});
  }
  return out;
}

// What a group's first member became, and the path its later members'
// placeholders take (made once per group; null keeps the output's path).
struct GroupOutput {
  Shared<Element> element;
  bool placeholder_ready = false;
  Shared<Path> placeholder_path;
};

// A later member of a group: the group's output under this line's name and
// id, drawing nothing. A flat outline gets the box its stroke would cover,
// so the placeholder still has an extent.
Shared<Element> placeholder(GroupOutput& output, const Element& line) {
  Element out = *output.element;
  out.name = line.name;
  out.id = line.id;
  Shape* s = std::get_if<Shape>(&out.kind);
  if (!s) return share(std::move(out));
  if (!output.placeholder_ready) {
    output.placeholder_ready = true;
    const float outset = s->stroke ? stroke_outset(*s->stroke).outset : 0;
    const Rect box = outset > 0 ? path_bounds(path_of(*s)) : Rect{};
    if (!box.empty() && (box.width() == 0 || box.height() == 0)) {
      const float x0 = box.min_x - outset, y0 = box.min_y - outset;
      const float x1 = box.max_x + outset, y1 = box.max_y + outset;
      output.placeholder_path = make_shared_record<Path>(
          Path{PathCmd::move_to({x0, y0}), PathCmd::line_to({x1, y0}), PathCmd::line_to({x1, y1}),
               PathCmd::line_to({x0, y1}), PathCmd::close()});
    }
  }
  s->fill.reset();
  s->stroke.reset();
  if (output.placeholder_path) s->path = output.placeholder_path;
  return share(std::move(out));
}

}  // namespace

bool is_drawn_line(const Element& element) {
  const Shape* s = shape_of(element);
  return s && !s->fill && s->stroke && s->merge;
}

bool is_plain_line(const Element& element) {
  if (!is_drawn_line(element)) return false;
  const Stroke& stroke = *shape_of(element)->stroke;
  return std::holds_alternative<SolidDash>(stroke.style.dash) && !stroke.profile;
}

std::optional<OutlinePoint> nearest_outline_point(std::span<const Shared<Element>> elements,
                                                  Vec2 p) {
  return nearest_in_index(outline_index(elements), p);
}

std::optional<Vec2> shapes_centre(std::span<const Shared<Element>> elements) {
  Rect box;
  for (const Shared<Element>& e : elements) {
    if (!e) continue;
    const Shape* s = shape_of(*e);
    if (!s) continue;
    for (const Vec2 p : path_of(*s).points())
      box.add(e->transform.apply(p));
  }
  if (!(box.width() > 0) || !(box.height() > 0)) return std::nullopt;
  const Vec2 centre{(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f};
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return std::nullopt;
  return centre;
}

std::vector<HintPair> hint_pairs(const Keyframe& first, const Keyframe& next) {
  std::vector<HintPair> out;
  const std::size_t n = std::min(first.hints.size(), kShapeTweenMaxHints);
  if (n == 0) return out;
  const OutlineIndex on_first = outline_index(first.elements);
  const OutlineIndex on_next = outline_index(next.elements);
  for (std::size_t k = 0; k < n; ++k) {
    const ShapeHint& h = first.hints[k];
    const auto a = nearest_in_index(on_first, h.start);
    if (!a || !(a->distance <= kHintReach)) continue;
    const auto b = nearest_in_index(on_next, h.end);
    if (!b || b->element != a->element || !(b->distance <= kHintReach)) continue;
    const std::size_t i = a->element;
    if (i >= first.elements.size() || i >= next.elements.size()) continue;
    const auto inv_a = affine_inverse(first.elements[i]->transform);
    const auto inv_b = affine_inverse(next.elements[i]->transform);
    if (!inv_a || !inv_b) continue;
    out.push_back({i, inv_a->apply(h.start), inv_b->apply(h.end)});
  }
  return out;
}

std::vector<LineGroup> line_groups(std::span<const Shared<Element>> elements, bool guided) {
  std::vector<LineGroup> groups;
  std::vector<std::optional<Affine>> inverses;  // of each group's transform
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i] || !is_drawn_line(*elements[i])) continue;
    const Element& line = *elements[i];
    const std::optional<std::size_t> owner = guided ? line_owner(elements, line) : std::nullopt;

    bool joined = false;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const Element& ge = *groups[g].element;
      if (!shape_of(ge) || !inverses[g]) continue;
      if (groups[g].owner != owner || !same_linear_part(ge.transform, line.transform)) continue;
      if (!same_stroke(ge, line) || !(ge.color == line.color)) continue;
      groups[g].members.push_back(i);
      const Affine map = affine_mul(*inverses[g], line.transform);
      Path& path = std::get<Shape>(groups[g].element.make_mut().kind).path.make_mut();
      for (PathCmd cmd : path_of(*shape_of(line))) {
        for (int k = 0; k < cmd.point_count(); ++k)
          cmd.p[k] = map.apply(cmd.p[k]);
        path.push(cmd);
      }
      joined = true;
      break;
    }
    if (joined) continue;
    groups.push_back({owner, {i}, elements[i]});
    inverses.push_back(affine_inverse(line.transform));
  }
  for (LineGroup& g : groups) {
    if (!is_plain_line(*g.element)) continue;
    Shape& s = std::get<Shape>(g.element.make_mut().kind);
    s.path = make_shared_record<Path>(join_outline_gaps(path_of(s), kChainGap));
  }
  return groups;
}

Element line_group_element(const LineGroup& group) {
  Element out = *group.element;
  if (Shape* s = std::get_if<Shape>(&out.kind)) {
    s->path = make_shared_record<Path>(join_outline_gaps(path_of(*s), kChainGap));
  }
  return out;
}

Element line_group_collapsed(const LineGroup& group) {
  Element out = *group.element;
  Shape* s = std::get_if<Shape>(&out.kind);
  if (!s || path_of(*s).empty()) return out;
  const Rect box = path_bounds(path_of(*s));
  if (box.empty()) return out;
  const Vec2 centre{(box.min_x + box.max_x) * 0.5f, (box.min_y + box.max_y) * 0.5f};
  Path collapsed = path_of(*s);
  for (Vec2& p : collapsed.points_mut())
    p = centre;
  s->path = make_shared_record<Path>(std::move(collapsed));
  return out;
}

std::vector<Shared<Element>> line_group_tween(const Keyframe& first, const Keyframe& next,
                                              const TweenProgress& progress,
                                              const MeasuredPolyline* guide, GuideMode mode) {
  const bool guided = mode != GuideMode::none;
  std::vector<LineGroup> a = line_groups(first.elements, guided);
  std::vector<LineGroup> b = line_groups(next.elements, guided);
  if (guided) {
    rebase_groups(a, first.elements);
    rebase_groups(b, next.elements);
  }

  // Groups pair by equal stroke and colour effect first, then in order.
  std::vector<std::optional<std::size_t>> partner(a.size());
  std::vector<bool> b_taken(b.size(), false);
  for (std::size_t g = 0; g < a.size(); ++g) {
    for (std::size_t h = 0; h < b.size(); ++h) {
      if (b_taken[h] || !same_stroke(*a[g].element, *b[h].element) ||
          !(a[g].element->color == b[h].element->color)) {
        continue;
      }
      partner[g] = h;
      b_taken[h] = true;
      break;
    }
  }
  for (std::size_t g = 0; g < a.size(); ++g) {
    if (partner[g]) continue;
    for (std::size_t h = 0; h < b.size(); ++h) {
      if (b_taken[h]) continue;
      partner[g] = h;
      b_taken[h] = true;
      break;
    }
  }

  const std::vector<PointPairRecord> records = hint_records(first, next);

  std::vector<std::optional<std::size_t>> group_of(first.elements.size());
  for (std::size_t g = 0; g < a.size(); ++g) {
    for (const std::size_t m : a[g].members)
      group_of[m] = g;
  }
  std::vector<GroupOutput> outputs(a.size());
  std::vector<Shared<Element>> out;
  out.reserve(first.elements.size() + b.size());
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < first.elements.size(); ++i) {
    const Shared<Element>& e = first.elements[i];
    if (group_of[i]) {
      const std::size_t g = *group_of[i];
      if (a[g].members.front() != i) {
        out.push_back(outputs[g].element ? placeholder(outputs[g], *e) : e);
        continue;
      }
      std::optional<Element> blended;
      if (partner[g]) {
        const LineGroup& bg = b[*partner[g]];
        std::optional<Element> chained_a, chained_b;
        if (is_plain_line(*a[g].element) != is_plain_line(*bg.element)) {
          chained_a = line_group_element(a[g]);
          chained_b = line_group_element(bg);
        }
        const Element& ea = chained_a ? *chained_a : *a[g].element;
        const Element& eb = chained_b ? *chained_b : *bg.element;
        const std::vector<std::uint64_t> keys_a = as_keys(a[g].members);
        const std::vector<std::uint64_t> keys_b = as_keys(bg.members);
        const std::vector<HintPair> hints = as_hints(
            pair_points_in_local_spaces(records, key_in_list(keys_a), key_in_list(keys_b), ea, eb),
            i);
        blended = element_lerp(ea, eb, progress, true, hints, guide, mode);
      } else {
        blended = element_lerp(*a[g].element, line_group_collapsed(a[g]), progress, false, {},
                               guide, mode);
      }
      outputs[g].element = blended ? share(std::move(*blended)) : a[g].element;
      out.push_back(outputs[g].element);
      continue;
    }

    while (cursor < next.elements.size() &&
           (!next.elements[cursor] || is_drawn_line(*next.elements[cursor]))) {
      ++cursor;
    }
    if (cursor >= next.elements.size() || !e) {
      out.push_back(e);
      continue;
    }
    const std::size_t j = cursor++;
    const Element& counterpart = *next.elements[j];
    const std::vector<HintPair> hints = as_hints(
        pair_points_in_local_spaces(records, key_equals(i), key_equals(j), *e, counterpart), i);
    std::optional<Element> blended =
        element_lerp(*e, counterpart, progress, true, hints, guide, mode);
    out.push_back(blended ? share(std::move(*blended)) : e);
  }

  for (std::size_t h = 0; h < b.size(); ++h) {
    if (b_taken[h]) continue;
    std::optional<Element> grown =
        element_lerp(line_group_collapsed(b[h]), *b[h].element, progress, false, {}, guide, mode);
    if (grown) out.push_back(share(std::move(*grown)));
  }
  return out;
}

}  // namespace kestrova
