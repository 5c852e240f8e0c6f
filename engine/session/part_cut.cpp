#include "engine/session/part_cut.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "doc/equality.hpp"
#include "engine/session/after_command.hpp"
#include "engine/session/command_log.hpp"
#include "engine/session/command_registry.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/merge_new_shape.hpp"
#include "engine/session/parent_edits.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

using IdMap = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Maps hold few entries: a linear search is enough.
const std::uint64_t* map_find(const IdMap& map, std::uint64_t key) {
  for (const auto& [piece, source] : map) {
    if (piece == key) return &source;
  }
  return nullptr;
}

bool selection_holds_piece(const Selection& selection, const std::vector<std::uint64_t>& pieces) {
  const std::unordered_set<std::uint64_t> set(pieces.begin(), pieces.end());
  return std::ranges::any_of(selection.entries,
                             [&](const SelectionPair& pair) { return set.contains(pair.second); });
}

bool add_requested(const Json& params) {
  if (!params.is_object()) return false;
  const auto it = params.find("add");
  return it != params.end() && it->is_boolean() && it->get<bool>();
}

bool layer_in_edited_timeline(const Engine& engine, std::uint64_t layer) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  return std::ranges::any_of(timeline.layers,
                             [&](const Shared<Layer>& l) { return l->id == layer; });
}

bool floating_merge_shape(const Element& element) {
  const Shape* shape = std::get_if<Shape>(&element.kind);
  return shape && shape->merge;
}

// Takes this layer's floating merge shapes out of the current keyframe and
// merges them; false when the keyframe or the merge refused.
bool merge_layer(Engine& engine, const std::unordered_set<std::uint64_t>& ids) {
  CommandExpected<Keyframe*> keyframe = editable_keyframe(engine, EditTarget::Artwork);
  if (!keyframe) return false;
  std::vector<Shared<Element>> taken;
  std::vector<Shared<Element>> kept;
  for (Shared<Element>& element : (*keyframe)->elements) {
    if (ids.contains(element->id) && floating_merge_shape(*element)) {
      taken.push_back(std::move(element));
    } else {
      kept.push_back(std::move(element));
    }
  }
  (*keyframe)->elements = std::move(kept);
  if (taken.empty()) return true;
  return merge_new_shape(engine, std::move(taken)).has_value();
}

}  // namespace

bool part_cut_live(const Engine& engine) {
  return engine.part_cut && engine.part_cut->state == engine.state && !engine.pending_step;
}

void settle_part_cut(Engine& engine, const CommandSpec& spec, const Json& params) {
  if (engine.pending_step || !engine.part_cut) return;
  if (engine.part_cut->state != engine.state) {
    // Reverting would throw away what changed since the cut.
    engine.part_cut.reset();
    return;
  }
  bool keep = false;
  if (selection_holds_piece(engine.selection, engine.part_cut->pieces)) {
    switch (spec.part_cut) {
      case PartCutRule::Keeps:
        keep = true;
        break;
      case PartCutRule::Ends:
        keep = false;
        break;
      case PartCutRule::KeepsWhenAdding:
        keep = add_requested(params);
        break;
    }
  }
  if (!keep) revert_part_cut(engine);
}

std::pair<UndoStep, Document> part_cut_step(std::string_view id, const PartCut& cut) {
  UndoStep step = cut.before;
  step.label = std::string(id);
  return {std::move(step), clone_document(cut.after)};
}

void store_part_cut(Engine& engine, UndoStep step, bool was_live, PartCutRequest request) {
  IdMap map = std::move(request.id_map);
  std::vector<std::uint64_t> pieces = std::move(request.pieces);
  if (was_live && engine.part_cut) {
    PartCut old = std::move(*engine.part_cut);
    engine.part_cut.reset();
    pieces.insert(pieces.end(), old.pieces.begin(), old.pieces.end());
    // Pieces of pieces map to the element as it was before the run.
    for (auto& [piece, source] : map) {
      if (const std::uint64_t* original = map_find(old.id_map, source)) source = *original;
    }
    for (const auto& pair : old.id_map) {
      if (!map_find(map, pair.first)) map.push_back(pair);
    }
  }
  // A tentative cut does not make a clean document dirty.
  if (engine.saved_state == step.state) engine.saved_state = engine.state;
  engine.part_cut = PartCut{std::move(step), clone_document(engine.document), std::move(map),
                            std::move(pieces), engine.state};
}

void absorb_part_cut(Engine& engine) {
  std::optional<PartCut> taken = std::exchange(engine.part_cut, std::nullopt);
  if (taken && engine.saved_state == taken->state) engine.saved_state = taken->before.state;
}

void revert_part_cut(Engine& engine) {
  std::optional<PartCut> taken = std::exchange(engine.part_cut, std::nullopt);
  if (!taken) return;
  PartCut& cut = *taken;
  if (cut.state != engine.state || engine.pending_step) return;

  Selection mapped;
  for (const auto& [layer, element] : engine.selection.entries) {
    const std::uint64_t* source = map_find(cut.id_map, element);
    const SelectionPair pair{layer, source ? *source : element};
    if (mapped.members.insert(pair).second) mapped.entries.push_back(pair);
  }
  if (engine.saved_state == cut.state) engine.saved_state = cut.before.state;
  command_log_reset(engine.command_log);
  engine.document = std::move(cut.before.document);
  engine.state = cut.before.state;
  engine.selection = std::move(mapped);
  clear_frame_display_cache(engine);
  ++engine.revision;
  repair_view_state(engine);
}

void merge_floating(Engine& engine) {
  if (!engine.floating || engine.pending_step) return;
  for (const SelectionPair& pair : engine.floating->shapes) {
    if (engine.selection.members.contains(pair)) return;
  }
  const FloatingShapes floating = std::move(*engine.floating);
  engine.floating.reset();
  const Document before = clone_document(engine.document);
  const std::uint32_t saved_frame = engine.frame;
  const std::uint64_t saved_layer = engine.layer;
  Selection saved_selection = engine.selection;
  engine.frame = floating.frame;

  std::vector<std::uint64_t> layers;
  for (const auto& [layer, element] : floating.shapes) {
    if (std::ranges::find(layers, layer) != layers.end()) continue;
    // Shapes on layers that vanished are left alone.
    if (layer_in_edited_timeline(engine, layer)) layers.push_back(layer);
  }

  bool failed = false;
  for (const std::uint64_t layer : layers) {
    const std::uint64_t previous = engine.layer;
    engine.layer = layer;
    clear_frame_display_cache(engine);
    std::unordered_set<std::uint64_t> ids;
    for (const auto& [l, element] : floating.shapes) {
      if (l == layer) ids.insert(element);
    }
    if (!merge_layer(engine, ids)) failed = true;
    localize_parented_edits(engine);
    if (std::optional<MotionKeyCapture> capture =
            std::exchange(engine.in_flight.motion_capture, std::nullopt)) {
      commit_after_command(engine, std::move(*capture));
    }
    clear_frame_display_cache(engine);
    if (layer_in_edited_timeline(engine, previous)) engine.layer = previous;
  }

  engine.frame = saved_frame;
  engine.layer = saved_layer;
  engine.selection = std::move(saved_selection);
  if (failed) {
    engine.document = before;
  } else if (!document_equal(engine.document, before)) {
    engine.state = draw_state_stamp();
    ++engine.revision;
  }
  clear_frame_display_cache(engine);
  repair_view_state(engine);
}

}  // namespace kestrova
