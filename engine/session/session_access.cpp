#include "engine/session/session_access.hpp"

#include <algorithm>
#include <memory>

#include "doc/camera_frame.hpp"
#include "doc/camera_view.hpp"
#include "doc/display_list.hpp"
#include "doc/document.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/stage_view.hpp"

namespace kestrova {
namespace {

void unite(Rect& box, const Rect& part) {
  if (part.empty()) return;
  box.add(part.min_x, part.min_y);
  box.add(part.max_x, part.max_y);
}

// The distinct layer ids of the selection, in first-selected order.
std::vector<std::uint64_t> selection_layers(const Selection& selection) {
  std::vector<std::uint64_t> layers;
  for (const SelectionPair& pair : selection.entries) {
    if (std::find(layers.begin(), layers.end(), pair.first) == layers.end())
      layers.push_back(pair.first);
  }
  return layers;
}

}  // namespace

std::vector<std::uint64_t> selected_ids_on_layer(const Selection& selection, std::uint64_t layer) {
  std::vector<std::uint64_t> ids;
  for (const SelectionPair& pair : selection.entries)
    if (pair.first == layer) ids.push_back(pair.second);
  return ids;
}

void selection_clear(Selection& selection) {
  selection.entries.clear();
  selection.members.clear();
}

void selection_remove(Selection& selection, const SelectionPair& pair) {
  if (selection.members.erase(pair) == 0) return;
  std::erase(selection.entries, pair);
}

void selection_toggle(Selection& selection, const SelectionPair& pair) {
  if (selection.members.contains(pair)) {
    selection_remove(selection, pair);
    return;
  }
  selection.members.insert(pair);
  selection.entries.push_back(pair);
}

bool selection_contains(const Selection& selection, const SelectionPair& pair) {
  return selection.members.contains(pair);
}

std::vector<std::uint64_t> element_ids_of(std::span<const SelectionPair> pairs) {
  std::vector<std::uint64_t> ids;
  ids.reserve(pairs.size());
  for (const SelectionPair& pair : pairs)
    ids.push_back(pair.second);
  return ids;
}

bool layer_selectable(const Engine& engine, std::uint64_t layer) {
  if (!layer_editable(engine, layer)) return false;
  const Layer* found = find_layer(*edited_timeline(engine).timeline, layer);
  if (!found) return false;
  const bool needs_current = found->kind == LayerKind::Camera || found->kind == LayerKind::Armature;
  return !needs_current || layer == engine.layer;
}

std::vector<std::uint64_t> selected_layer_ids(const Engine& engine) {
  std::vector<std::uint64_t> out;
  if (engine.selection.empty()) return out;
  const std::vector<std::uint64_t> held = selection_layers(engine.selection);
  for (const Shared<Layer>& layer : edited_timeline(engine).timeline->layers) {
    if (std::find(held.begin(), held.end(), layer->id) != held.end()) out.push_back(layer->id);
  }
  return out;
}

std::vector<std::pair<std::uint64_t, Shared<Element>>> selected_elements(const Engine& engine) {
  std::vector<std::pair<std::uint64_t, Shared<Element>>> out;
  if (engine.selection.members.empty()) return out;
  for (std::uint64_t layer : selected_layer_ids(engine)) {
    for (Shared<Element>& element : layer_elements_now(engine, layer)) {
      if (engine.selection.contains(layer, element->id))
        out.emplace_back(layer, std::move(element));
    }
  }
  return out;
}

Rect selection_bounds(const Engine& engine) {
  Rect box;
  if (engine.selection.empty()) return box;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  for (const DisplayItem& item : list->items) {
    if (!engine.selection.contains(item.layer_id, item.element_id)) continue;
    unite(box, display_item_bounds(item));
  }
  return box;
}

Rect element_bounds_now(const Engine& engine, std::uint64_t layer, std::uint64_t element) {
  Rect box;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  for (const DisplayItem& item : list->items) {
    if (item.layer_id != layer || item.element_id != element) continue;
    unite(box, display_item_bounds(item));
  }
  return box;
}

Rect element_outline_bounds_now(const Engine& engine, std::uint64_t layer, std::uint64_t element) {
  Rect box;
  const std::shared_ptr<const DisplayList> list = frame_display_list(engine);
  for (const DisplayItem& item : list->items) {
    if (item.layer_id != layer || item.element_id != element || !item.path) continue;
    for (const Vec2& p : item.path->points())
      box.add(item.transform.apply(p));
  }
  return box;
}

void repair_view_state(Engine& engine) {
  const std::size_t scenes = engine.document.scenes.size();
  engine.scene = scenes == 0 ? 0 : std::min<std::uint64_t>(engine.scene, scenes - 1);

  const std::size_t resolved = edited_timeline(engine).resolved;
  for (std::size_t open = engine.edit_path.size(); open > resolved; --open) {
    if (!exit_edit_level(engine)) break;
  }

  const Timeline& timeline = *edited_timeline(engine).timeline;
  if (!find_layer(timeline, engine.layer)) {
    engine.layer = timeline.layers.empty() ? 0 : timeline.layers.front()->id;
  }

  if (engine.selection.empty()) return;
  LiveElements live;
  for (std::uint64_t layer : selection_layers(engine.selection)) {
    if (!layer_editable(engine, layer)) continue;
    std::unordered_set<std::uint64_t>& ids = live[layer];
    for (const Shared<Element>& element : layer_elements_now(engine, layer))
      ids.insert(element->id);
  }
  Selection& selection = engine.selection;
  std::erase_if(selection.entries, [&](const SelectionPair& pair) {
    return !retain_live_selection(selection.members, live, pair);
  });
}

std::optional<Affine> camera_transform_now(const Engine& engine, std::uint64_t layer) {
  if (!engine.edit_path.empty()) return std::nullopt;
  const Document& document = engine.document;
  if (engine.scene >= document.scenes.size()) return std::nullopt;
  const Timeline& timeline = document.scenes[engine.scene]->timeline;
  if (timeline.layers.empty()) return std::nullopt;
  const Layer& top = *timeline.layers.front();
  if (top.kind != LayerKind::Camera || !top.visible) return std::nullopt;
  const std::optional<CameraView> view = camera_at_frame(timeline, engine.frame, document.stage);
  if (!view || camera_view_is_identity(*view, document.stage)) return std::nullopt;
  const Layer* target = find_layer(timeline, layer);
  if (!target) return std::nullopt;
  return layer_depth_transform(*view, document.stage, *target, engine.frame);
}

void clear_display_caches(Engine& engine) {
  clear_frame_display_cache(engine);
  clear_stage_view_cache(engine);
}

std::optional<PropertyRange> property_value_range(std::string_view key) {
  const std::optional<PropertyId> id = property_id_from_key(key);
  if (!id) return std::nullopt;
  return property_range(*id);
}

}  // namespace kestrova
