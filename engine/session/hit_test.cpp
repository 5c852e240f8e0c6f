#include "engine/session/hit_test.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/camera_frame.hpp"
#include "doc/camera_view.hpp"
#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/frame_compose.hpp"
#include "doc/stroke_ops.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "geom/anchor_edit.hpp"
#include "geom/flatten.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

// Commands the nearest-point search looks at, and steps per curve.
constexpr std::size_t kNearestMaxCommands = 100'000;
constexpr int kNearestCurveSteps = 32;
// Slack around a raw shape's box before its anchors are measured.
constexpr float kAnchorBoxSlack = 0.4f;

float reach_of(const std::optional<Stroke>& stroke) {
  return stroke ? stroke_outset(*stroke).outset : 0.0f;
}

// Stroke reach scaled into the transform's output units.
float stage_reach(const std::optional<Stroke>& stroke, const Affine& m) {
  const float r = reach_of(stroke);
  if (r == 0) return 0;
  return r * std::sqrt(std::fabs(m.m[0] * m.m[3] - m.m[1] * m.m[2]));
}

// The box of the path's points with its corners mapped; non-numbers are
// left out, an empty path gives the empty box.
Rect stage_box(const Path& path, const Affine& m) {
  Rect local;
  for (Vec2 p : path.points())
    local.add(p.x, p.y);
  if (local.empty()) return local;
  Rect out;
  const Vec2 corners[4] = {{local.min_x, local.min_y},
                           {local.max_x, local.min_y},
                           {local.max_x, local.max_y},
                           {local.min_x, local.max_y}};
  for (Vec2 c : corners) {
    const Vec2 p = m.apply(c);
    out.add(p.x, p.y);
  }
  return out;
}

bool box_holds(const Rect& box, float x, float y, float grow) {
  return box.min_x - grow <= x && x <= box.max_x + grow && box.min_y - grow <= y &&
         y <= box.max_y + grow;
}

// Mask shapes by the clip group they define, gathered once per test and
// only when a clipped item gets that far.
class MaskShapes {
 public:
  explicit MaskShapes(const DisplayList& list) : list_(list) {}

  bool covers(std::uint32_t group, float x, float y) {
    if (!built_) build();
    auto found = by_group_.find(group);
    if (found == by_group_.end()) return false;
    for (std::size_t i : found->second) {
      const DisplayItem& mask = list_.items[i];
      if (mask.path && path_contains_point(*mask.path, x, y, mask.transform,
                                           mask.fill_rule == FillRule::EvenOdd))
        return true;
    }
    return false;
  }

 private:
  void build() {
    built_ = true;
    for (std::size_t i = 0; i < list_.items.size(); ++i) {
      const DisplayItem& item = list_.items[i];
      if (item.mask_content == 1 && item.fill) by_group_[item.mask_slot].push_back(i);
    }
  }

  const DisplayList& list_;
  bool built_ = false;
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> by_group_;
};

bool inside_masks(const DisplayList& list, const DisplayItem& item, MaskShapes& masks, float x,
                  float y) {
  if (item.mask_state != 1) return true;
  std::uint32_t group = item.mask_index;
  const std::size_t groups = list.mask_slots.size();
  for (std::size_t steps = 1;; ++steps) {
    if (!masks.covers(group, x, y)) return false;
    if (group >= groups) return true;
    const MaskSlot& slot = list.mask_slots[group];
    if (slot.mask_state != 1 || slot.mask_index >= group) return true;
    // A chain longer than the table can only be a loop.
    if (steps >= groups) return false;
    group = slot.mask_index;
  }
}

// The (command index, t) of the path point nearest (x, y) after mapping:
// lines exactly, curves at 32 even steps.
std::optional<std::pair<std::size_t, float>> path_nearest_point(const Path& path, float x, float y,
                                                                const Affine& m) {
  std::optional<std::pair<std::size_t, float>> best;
  float best_d2 = std::numeric_limits<float>::infinity();
  const auto consider = [&](Vec2 p, std::size_t index, float t) {
    const float dx = p.x - x;
    const float dy = p.y - y;
    const float d2 = dx * dx + dy * dy;
    if (d2 < best_d2) {
      best_d2 = d2;
      best = {index, t};
    }
  };
  Vec2 current{};
  Vec2 start{};
  std::size_t index = 0;
  for (auto it = path.begin(); it != path.end() && index < kNearestMaxCommands; ++it, ++index) {
    const PathCmd cmd = *it;
    switch (cmd.tag) {
      case PathTag::MoveTo:
        start = current = cmd.p[0];
        continue;
      case PathTag::Close:
      case PathTag::LineTo: {
        // A Close draws the line back to the subpath's start.
        const Vec2 a = m.apply(current);
        const Vec2 b = m.apply(cmd.tag == PathTag::Close ? start : cmd.p[0]);
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float len2 = ex * ex + ey * ey;
        float t = 0;
        if (len2 > 0) t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / len2, 0.0f, 1.0f);
        if (t == t) consider({a.x + ex * t, a.y + ey * t}, index, t);
        break;
      }
      case PathTag::QuadTo:
      case PathTag::CubicTo:
        for (int k = 0; k <= kNearestCurveSteps; ++k) {
          const float t = static_cast<float>(k) / kNearestCurveSteps;
          if (auto p = path_command_point_at(path, index, t)) consider(m.apply(*p), index, t);
        }
        break;
    }
    current = cmd.tag == PathTag::Close ? start : cmd.end();
  }
  return best;
}

const Shape* raw_shape(const Element& element) {
  const Shape* shape = std::get_if<Shape>(&element.kind);
  return shape && shape->merge && shape->path ? shape : nullptr;
}

}  // namespace

std::optional<SelectionPair> hit_test_list(const DisplayList& list, const Timeline& timeline,
                                           float x, float y, float tolerance) {
  MaskShapes masks(list);
  for (std::size_t i = list.items.size(); i-- > 0;) {
    const DisplayItem& item = list.items[i];
    if ((!item.fill && !item.stroke) || !item.path) continue;
    const float grow = tolerance + stage_reach(item.stroke, item.transform);
    if (!box_holds(stage_box(*item.path, item.transform), x, y, grow)) continue;
    const Layer* layer = find_layer(timeline, item.layer_id);
    if (!layer || layer->locked || layer_locked_by_folder(timeline, layer->id)) continue;
    if (!inside_masks(list, item, masks, x, y)) continue;
    const bool inside = item.fill && path_contains_point(*item.path, x, y, item.transform,
                                                         item.fill_rule == FillRule::EvenOdd);
    if (inside || path_distance_to_point(*item.path, x, y, item.transform) <= grow)
      return SelectionPair{item.layer_id, item.element_id};
  }
  return std::nullopt;
}

std::optional<SelectionPair> hit_test_at(const Engine& engine, float x, float y, float tolerance) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  if (!list) return std::nullopt;
  return hit_test_list(*list, timeline, x, y, tolerance);
}

std::optional<SelectionPair> hit_test_through_camera(const Engine& engine, float x, float y,
                                                     float tolerance) {
  if (!engine.edit_path.empty()) return hit_test_at(engine, x, y, tolerance);
  const Document& doc = engine.document;
  if (engine.scene >= doc.scenes.size()) return hit_test_at(engine, x, y, tolerance);
  const Timeline& timeline = doc.scenes[engine.scene]->timeline;
  if (timeline.layers.empty() || timeline.layers.front()->kind != LayerKind::Camera ||
      !timeline.layers.front()->visible)
    return hit_test_at(engine, x, y, tolerance);
  const std::optional<CameraView> view = camera_at_frame(timeline, engine.frame, doc.stage);
  if (!view || camera_view_is_identity(*view, doc.stage))
    return hit_test_at(engine, x, y, tolerance);
  const DisplayList seen = scene_display_list(doc, engine.scene, engine.frame);
  return hit_test_list(seen, timeline, x, y, tolerance);
}

std::string_view raw_hit_kind_name(RawHitKind kind) {
  switch (kind) {
    case RawHitKind::point:
      return "point";
    case RawHitKind::segment:
      return "segment";
    case RawHitKind::fill:
      return "fill";
    case RawHitKind::object:
      break;
  }
  return "object";
}

std::optional<RawHit> raw_hit_test(const Engine& engine, float x, float y, float tolerance,
                                   float point_radius) {
  const std::optional<SelectionPair> hit = hit_test_at(engine, x, y, tolerance);
  if (!hit) return std::nullopt;
  const auto [layer_id, element_id] = *hit;
  if (engine.selection.contains(layer_id, element_id))
    return RawHit{RawHitKind::object, layer_id, element_id, 0, 0, {}};

  const std::vector<Shared<Element>> elements = layer_elements_now(engine, layer_id);
  const Element* target = nullptr;
  for (const Shared<Element>& e : elements) {
    if (e->id == element_id) {
      target = e.get();
      break;
    }
  }
  if (!target) return std::nullopt;
  const Shape* shape = raw_shape(*target);
  if (!shape) return std::nullopt;

  // An anchor of any raw shape of the layer wins, even a neighbour's.
  std::optional<Vec2> best;
  float best_distance = std::numeric_limits<float>::infinity();
  for (const Shared<Element>& e : elements) {
    const Shape* s = raw_shape(*e);
    if (!s) continue;
    const float grow = stage_reach(s->stroke, e->transform) + kAnchorBoxSlack + point_radius;
    if (!box_holds(stage_box(*s->path, e->transform), x, y, grow)) continue;
    for (const auto& [index, anchor] : path_indexed_end_points(*s->path)) {
      const Vec2 p = e->transform.apply(anchor);
      const float d = std::hypot(p.x - x, p.y - y);
      if (d <= point_radius && d < best_distance) {
        best_distance = d;
        best = p;
      }
    }
  }
  if (best) return RawHit{RawHitKind::point, layer_id, 0, 0, 0, *best};

  if (shape->fill && path_distance_to_point(*shape->path, x, y, target->transform) > tolerance)
    return RawHit{RawHitKind::fill, layer_id, element_id, 0, 0, {}};

  const auto nearest = path_nearest_point(*shape->path, x, y, target->transform);
  if (!nearest) return std::nullopt;
  // Nearest on a closing line: there is no drawing command to name.
  const auto on_path = path_command_point_at(*shape->path, nearest->first, nearest->second);
  if (!on_path) return std::nullopt;
  return RawHit{RawHitKind::segment, layer_id,        element_id,
                nearest->first,      nearest->second, target->transform.apply(*on_path)};
}

}  // namespace kestrova
