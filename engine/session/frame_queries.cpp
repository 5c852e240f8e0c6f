#include "engine/session/frame_queries.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

#include "base/saturate.hpp"
#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/frame_compose.hpp"
#include "doc/rig_pose.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/after_command.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/parent_edits.hpp"
#include "engine/session/session_access.hpp"
#include "geom/affine.hpp"

namespace kestrova {
namespace {

// Highest frame a keyframe may be made on.
constexpr std::uint32_t kMaxKeyFrame = 100'000;
constexpr float kMinParentDeterminant = 1e-12f;

Shared<Layer>* find_layer_slot(Timeline& timeline, std::uint64_t id) {
  for (Shared<Layer>& layer : timeline.layers)
    if (layer->id == id) return &layer;
  return nullptr;
}

CommandError no_layer(std::uint64_t id) {
  return CommandError::failed("no layer with id " + std::to_string(id));
}

// Whether a locked folder holds the layer, looking at most 16 parents up;
// parents that are not folders are passed through unjudged.
bool in_locked_folder(const Timeline& timeline, const Layer& layer) {
  std::optional<std::uint64_t> parent = layer.parent;
  for (std::uint32_t step = 0; parent && step < kMaxFolderSteps; ++step) {
    const Layer* up = find_layer(timeline, *parent);
    if (!up) return false;
    if (up->kind == LayerKind::Folder && up->locked) return true;
    parent = up->parent;
  }
  return false;
}

// A parent transform whose inverse would scatter edits to infinity.
bool parent_unplaceable(const Affine& p) {
  if (p.is_identity()) return false;
  const auto& m = p.m;
  const float det = m[0] * m[3] - m[1] * m[2];
  if (!std::isfinite(det) || !(std::fabs(det) >= kMinParentDeterminant)) return true;
  const float ia = m[3] / det;
  const float ib = -m[1] / det;
  const float ic = -m[2] / det;
  const float id = m[0] / det;
  const float itx = -(ia * m[4] + ic * m[5]);
  const float ity = -(ib * m[4] + id * m[5]);
  for (float v : {ia, ib, ic, id, itx, ity})
    if (!std::isfinite(v)) return true;
  return false;
}

std::optional<GuidePolyline> layer_guide_now(const Timeline& timeline, const Layer& layer,
                                             std::uint32_t frame) {
  if (!layer.parent) return std::nullopt;
  const Layer* guide = find_layer(timeline, *layer.parent);
  if (!guide || guide->kind != LayerKind::Guide) return std::nullopt;
  return guide_paths_at_frame(*guide, frame);
}

std::vector<Shared<Element>> shown_elements(const Layer& layer, std::uint32_t frame,
                                            const std::optional<GuidePolyline>& guide) {
  std::optional<KeyframeFrame> shown =
      layer_frame_elements(layer, frame, guide ? &*guide : nullptr);
  if (!shown) return {};
  return std::move(*shown).layer_frame().elements;
}

// Makes a keyframe at `frame` carrying on what the layer shows there (the
// copying form of the timeline's keyframe insertion, in the cases the
// playhead edit meets: a covering span is split only when it has no motion).
CommandExpected<void> key_frame_for_edit(Layer& layer, std::uint32_t frame,
                                         const std::optional<GuidePolyline>& guide) {
  if (frame > kMaxKeyFrame) {
    return std::unexpected(
        CommandError::bad_param("frame must be at most " + std::to_string(kMaxKeyFrame)));
  }
  std::vector<Shared<Keyframe>>& keys = layer.keyframes;
  const auto after = std::partition_point(
      keys.begin(), keys.end(), [frame](const Shared<Keyframe>& k) { return k->start < frame; });
  if (after != keys.end() && (*after)->start == frame) return {};
  const std::size_t insert_at = static_cast<std::size_t>(after - keys.begin());

  Keyframe fresh;
  fresh.start = frame;
  fresh.duration = 1;
  if (insert_at > 0) {
    Shared<Keyframe>& before = keys[insert_at - 1];
    const std::uint32_t end =
        saturating_add(before->start, std::max<std::uint32_t>(before->duration, 1));
    if (end > frame) {
      // Split: the new key takes the rest of the span with what the tween
      // shows at the playhead.
      fresh.elements = shown_elements(layer, frame, guide);
      fresh.pose = armature_pose_at_frame(layer, frame).value_or(std::vector<JointAngle>{});
      fresh.duration = std::max<std::uint32_t>(end - frame, 1);
      Keyframe& cut = keyframe_make_mut(before);
      fresh.tween = cut.tween;
      cut.duration = frame - cut.start;
    } else {
      // Gap: the span before grows up to the new key, which carries on its
      // artwork (its end state when a motion moved it).
      std::vector<Shared<Element>> carried;
      if (before->motion) {
        carried = shown_elements(layer, end - 1, guide);
      } else {
        carried = before->elements;
      }
      fresh.elements = std::move(carried);
      if (insert_at < keys.size()) fresh.duration = keys[insert_at]->start - frame;
      Keyframe& grown = keyframe_make_mut(before);
      fresh.pose = grown.pose;
      grown.duration = frame - grown.start;
    }
  }
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(insert_at),
              Shared<Keyframe>::make(std::move(fresh)));
  fix_layer_keyframes(layer);
  return {};
}

// The pad a stroke adds around its path's box.
float stroke_reach(const std::optional<Stroke>& stroke) {
  if (!stroke) return 0;
  const float half = std::isfinite(stroke->width) && stroke->width > 0 ? stroke->width / 2 : 0;
  float profile = 1;
  if (stroke->profile) {
    profile = 0;
    for (const WidthPoint& p : *stroke->profile) {
      if (p.left == p.left) profile = std::max(profile, p.left);
      if (p.right == p.right) profile = std::max(profile, p.right);
    }
  }
  float join = 1;
  if (stroke->style.join == LineJoin::miter) {
    const float limit = stroke->style.miter_limit;
    join = limit == limit ? std::clamp(limit, 1.0f, 100.0f) : 1.0f;
  }
  const bool dotted = std::holds_alternative<DottedDash>(stroke->style.dash);
  const float cap = stroke->style.cap == LineCap::square && !dotted ? 1.4142135f : 1.0f;
  return std::max(join, cap) * half * profile;
}

}  // namespace

std::uint32_t timeline_length(const Engine& engine) {
  return timeline_frame_count(*edited_timeline(engine).timeline);
}

const Layer* current_layer(const Engine& engine) {
  return find_layer(*edited_timeline(engine).timeline, engine.layer);
}

std::optional<std::size_t> current_layer_index(const Engine& engine) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  for (std::size_t i = 0; i < timeline.layers.size(); ++i)
    if (timeline.layers[i]->id == engine.layer) return i;
  return std::nullopt;
}

FrameDisplayKey frame_display_key(const Engine& engine) {
  FrameDisplayKey key{engine.state, engine.scene, engine.frame, std::nullopt};
  if (!engine.edit_path.empty()) {
    const EditStep& step = engine.edit_path.back();
    EditPathKey path;
    path.depth = engine.edit_path.size();
    path.kind = static_cast<std::uint8_t>(step.kind);
    path.symbol = step.kind == EditKind::SymbolStep ? step.symbol : 0;
    if (step.placement) {
      path.placed = true;
      path.placement_layer = step.placement->first;
      path.placement_element = step.placement->second;
    }
    key.path = path;
  }
  return key;
}

std::shared_ptr<const DisplayList> frame_display_list(const Engine& engine) {
  const FrameDisplayKey key = frame_display_key(engine);
  if (engine.display_cache && engine.display_cache->key == key) return engine.display_cache->list;

  auto list = std::make_shared<DisplayList>();
  ItemBudget budget;
  const DrawContext context = draw_context_new(std::nullopt, budget);
  emit_timeline_display_items(engine.document, *edited_timeline(engine).timeline, engine.frame,
                              context, *list, nullptr);
  list->truncated = budget.exhausted;
  std::shared_ptr<const DisplayList> shared = std::move(list);
  engine.display_cache = std::make_shared<const FrameDisplayCache>(FrameDisplayCache{key, shared});
  return shared;
}

void clear_frame_display_cache(const Engine& engine) {
  engine.display_cache.reset();
}

std::vector<std::uint64_t> selected_layers(const Engine& engine) {
  const std::vector<std::uint64_t>& rows = engine.selected_layer_ids;
  if (std::find(rows.begin(), rows.end(), engine.layer) == rows.end()) return {engine.layer};
  std::vector<std::uint64_t> out;
  bool has_current = false;
  for (const Shared<Layer>& layer : edited_timeline(engine).timeline->layers) {
    if (std::find(rows.begin(), rows.end(), layer->id) == rows.end()) continue;
    out.push_back(layer->id);
    has_current = has_current || layer->id == engine.layer;
  }
  if (!has_current) return {engine.layer};
  return out;
}

Rect display_item_bounds(const DisplayItem& item) {
  Rect local;
  if (item.path) {
    for (const Vec2& p : item.path->points())
      local.add(p);
  }
  if (local.empty()) return Rect{};
  const float r = stroke_reach(item.stroke);
  local.min_x -= r;
  local.min_y -= r;
  local.max_x += r;
  local.max_y += r;
  return rect_transformed_bounds(local, item.transform);
}

Rect elements_bounds(const Engine& engine, std::uint64_t element) {
  Rect box;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  for (const DisplayItem& item : list->items) {
    if (item.element_id != element) continue;
    const Rect b = display_item_bounds(item);
    if (b.empty()) continue;
    box.add(b.min_x, b.min_y);
    box.add(b.max_x, b.max_y);
  }
  return box;
}

CommandExpected<Layer*> layer_mut_by_id(Engine& engine, std::optional<std::uint64_t> layer) {
  const std::uint64_t id = layer.value_or(engine.layer);
  CommandExpected<Timeline*> timeline = edited_timeline_mut(engine);
  if (!timeline) return std::unexpected(std::move(timeline.error()));
  Shared<Layer>* slot = find_layer_slot(**timeline, id);
  if (!slot) return std::unexpected(no_layer(id));
  return &layer_make_mut(*slot);
}

namespace {

// The current layer taken for change, refused when it is locked.
CommandExpected<Layer*> unlocked_current_layer_mut(Engine& engine) {
  CommandExpected<Layer*> layer = layer_mut_by_id(engine, std::nullopt);
  if (layer && (*layer)->locked) {
    return std::unexpected(CommandError::failed("layer '" + (*layer)->name + "' is locked"));
  }
  return layer;
}

}  // namespace

CommandExpected<Keyframe*> editable_keyframe(Engine& engine, EditTarget target) {
  const std::uint32_t frame = engine.frame;
  const Affine parent = layer_parent_transform_now(engine, engine.layer);
  if (parent_unplaceable(parent)) {
    return std::unexpected(CommandError::failed(
        "this layer's parent is scaled to nothing at this frame, so its artwork can't be placed "
        "here: edit it at another frame, or remove the parent (Modify › Timeline › Remove "
        "Parent)"));
  }

  std::optional<GuidePolyline> guide;
  {
    const Timeline& timeline = *edited_timeline(engine).timeline;
    if (const Layer* layer = find_layer(timeline, engine.layer)) {
      const std::string quoted = "'" + layer->name + "'";
      if (layer->kind == LayerKind::Folder) {
        return std::unexpected(
            CommandError::failed(quoted + " is a folder; pick a layer inside it to draw on"));
      }
      const bool camera = layer->kind == LayerKind::Camera;
      if (camera && target != EditTarget::Camera) {
        return std::unexpected(CommandError::failed(
            quoted +
            " is the camera layer: it holds the camera, not artwork. Pick another layer to draw "
            "on, or move the camera with the Camera tool"));
      }
      if (!camera && target == EditTarget::Camera) {
        return std::unexpected(CommandError::failed("that is not the camera layer"));
      }
      const bool armature = layer->kind == LayerKind::Armature;
      if (armature && target != EditTarget::Armature) {
        return std::unexpected(CommandError::failed(
            quoted +
            " is an armature layer: it holds the armature's instances, posed by their bones. "
            "Drag a bone (or an instance) to pose it, drag the root instance to move it all, or "
            "pick another layer to draw on"));
      }
      if (!armature && target == EditTarget::Armature) {
        return std::unexpected(CommandError::failed("that is not an armature layer"));
      }
      if (in_locked_folder(timeline, *layer)) {
        return std::unexpected(
            CommandError::failed("layer '" + layer->name + "' is in a locked folder"));
      }
      guide = layer_guide_now(timeline, *layer, frame);
    }
  }

  CommandExpected<Layer*> found = unlocked_current_layer_mut(engine);
  if (!found) return std::unexpected(std::move(found.error()));
  Layer& layer = **found;

  const Keyframe* covering = keyframe_at(layer, frame);
  if (!covering || (covering->tween && !covering->motion && covering->start != frame)) {
    CommandExpected<void> keyed = key_frame_for_edit(layer, frame, guide);
    if (!keyed) return std::unexpected(std::move(keyed.error()));
  }
  const std::optional<std::size_t> index = keyframe_slot_at(layer, frame);
  if (!index) return std::unexpected(CommandError::failed("no keyframe at the playhead"));
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes[*index]);

  // The first edit on a motion span edits the posed element; the
  // after-command step turns the difference into motion keys.
  if (!engine.in_flight.motion_capture)
    engine.in_flight.motion_capture = motion_key_capture(layer.id, keyframe, frame);
  queue_parented_keyframe(engine.in_flight.parented_queue, layer.id, frame, parent, keyframe);
  return &keyframe;
}

CommandExpected<std::vector<Element*>> selected_on_current_layer(Engine& engine) {
  const std::vector<std::uint64_t> ids = selected_ids_on_layer(engine.selection, engine.layer);
  if (ids.empty()) return std::unexpected(CommandError::failed("nothing is selected"));
  const std::unordered_set<std::uint64_t> wanted(ids.begin(), ids.end());
  CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
  if (!keyframe) return std::unexpected(std::move(keyframe.error()));
  std::vector<Element*> out;
  for (Shared<Element>& element : (*keyframe)->elements) {
    if (wanted.contains(element->id)) out.push_back(&element_make_mut(element));
  }
  return out;
}

CommandExpected<std::vector<Element*>> selection_for_effects(Engine& engine) {
  {
    const Timeline& timeline = *edited_timeline(engine).timeline;
    const Layer* layer = find_layer(timeline, engine.layer);
    if (!layer || layer->kind != LayerKind::Armature) return selected_on_current_layer(engine);
    if (selected_ids_on_layer(engine.selection, engine.layer).empty()) {
      return std::unexpected(CommandError::failed("nothing is selected"));
    }
    if (in_locked_folder(timeline, *layer)) {
      return std::unexpected(CommandError::failed("the armature layer is in a locked folder"));
    }
  }
  const std::vector<std::uint64_t> ids = selected_ids_on_layer(engine.selection, engine.layer);
  const std::unordered_set<std::uint64_t> wanted(ids.begin(), ids.end());

  CommandExpected<Layer*> found = unlocked_current_layer_mut(engine);
  if (!found) return std::unexpected(std::move(found.error()));
  Layer& layer = **found;
  std::vector<Element*> out;
  for (Shared<Keyframe>& key_slot : layer.keyframes) {
    const bool holds =
        std::any_of(key_slot->elements.begin(), key_slot->elements.end(),
                    [&](const Shared<Element>& e) { return wanted.contains(e->id); });
    if (!holds) continue;
    Keyframe& keyframe = keyframe_make_mut(key_slot);
    for (Shared<Element>& element : keyframe.elements) {
      if (wanted.contains(element->id)) out.push_back(&element_make_mut(element));
    }
  }
  return out;
}

}  // namespace kestrova
