#include "engine/commands/cmds_layer.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/layer_order.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxLayerName = 128;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

std::size_t folder_count(const Timeline& timeline) {
  return static_cast<std::size_t>(std::ranges::count_if(
      timeline.layers, [](const Shared<Layer>& l) { return l->kind == LayerKind::Folder; }));
}

CommandExpected<std::string> new_layer_name(const Timeline& timeline, const Json& params,
                                            LayerKind kind) {
  auto given = param_string(params, "name");
  if (!given) return fail(std::move(given.error()));
  if (*given) return std::string(utf8_truncate(**given, kMaxLayerName));
  if (kind == LayerKind::Folder) return "Folder " + std::to_string(folder_count(timeline) + 1);
  return "Layer " + std::to_string(timeline.layers.size() + 1);
}

CommandError move_refusal(const LayerMoveError& error) {
  switch (error.refusal) {
    case LayerMoveRefusal::missing:
      return no_layer_with_id(error.id);
    case LayerMoveRefusal::camera:
      return CommandError::failed("The camera layer stays on top");
    case LayerMoveRefusal::not_a_folder:
      return CommandError::failed("Only a folder takes layers: pass a folder's id as into");
    case LayerMoveRefusal::into_itself:
      return CommandError::failed("A folder can't go inside itself");
    case LayerMoveRefusal::not_normal:
      return CommandError::failed("Only a normal layer can go under a mask or a guide");
    case LayerMoveRefusal::too_deep:
      break;
  }
  return CommandError::failed("Folders nest at most " + std::to_string(kMaxLayerNesting) + " deep");
}

Json parent_json(const std::optional<std::uint64_t>& parent) {
  return parent ? Json(*parent) : Json(nullptr);
}

// Wraps the selected layers into a new folder where the top one was.
CommandResult wrap_in_folder(Engine& engine, const Json& params,
                             std::vector<std::uint64_t> wrapped) {
  const std::uint64_t was_current = engine.layer;
  engine.layer = wrapped.front();
  CommandResult folder = insert_new_layer(engine, params, LayerKind::Folder);
  if (!folder) {
    engine.layer = was_current;
    return folder;
  }
  const std::uint64_t folder_id = (*folder)["layer"].get<std::uint64_t>();
  auto timeline = edited_timeline_mut(engine);
  if (!timeline) return fail(std::move(timeline.error()));
  auto moved = move_layer_blocks(**timeline, wrapped, LayerMoveMode::into, folder_id);
  if (!moved) {
    engine.layer = was_current;
    return fail(move_refusal(moved.error()));
  }
  Json out = Json::object();
  out["layer"] = folder_id;
  out["wrapped"] = wrapped.size();
  return out;
}

}  // namespace

CommandError too_many_layers() {
  return CommandError::failed("too many layers (limit 1000)");
}

Layer engine_layer_new(std::uint64_t id, std::string name) {
  return layer_new(id, std::move(name));
}

CommandResult insert_new_layer(Engine& engine, const Json& params, LayerKind kind) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::size_t n = timeline.layers.size();
  if (n >= kMaxTimelineLayers) return fail(too_many_layers());
  auto name = new_layer_name(timeline, params, kind);
  if (!name) return fail(std::move(name.error()));
  const std::optional<std::size_t> current = layer_index_of(timeline, engine.layer);
  const std::size_t position = current.value_or(0);
  std::optional<std::uint64_t> parent = current ? timeline.layers[*current]->parent : std::nullopt;
  if (parent && kind == LayerKind::Folder) {
    const Layer* holder = find_layer(timeline, *parent);
    if (holder && holder->kind == LayerKind::Mask) parent = holder->parent;
  }
  const std::uint32_t length = timeline_length(engine);
  const std::optional<std::uint64_t> id = take_next_id(engine.document);
  if (!id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));

  Layer layer = engine_layer_new(*id, std::move(*name));
  layer.kind = kind;
  layer.parent = parent;
  if (kind == LayerKind::Folder) {
    layer.keyframes.clear();
  } else {
    keyframe_make_mut(layer.keyframes.front()).duration = length;
  }
  layer.color = kLayerColorPalette[(n + 1) % std::size(kLayerColorPalette)];
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  Timeline& list = **open;
  list.layers.insert(list.layers.begin() + static_cast<std::ptrdiff_t>(position),
                     make_shared_record<Layer>(std::move(layer)));
  repair_layer_parents(list);
  engine.layer = *id;
  selection_clear(engine.selection);
  Json out = Json::object();
  out["layer"] = *id;
  return out;
}

CommandExpected<std::vector<std::uint64_t>> param_target_layers(const Engine& engine,
                                                                const Json& params) {
  auto listed = param_id_list(params, "layers");
  if (!listed) return fail(std::move(listed.error()));
  auto layer = param_layer_id(params, "layer");
  if (!layer) return fail(std::move(layer.error()));
  std::vector<std::uint64_t> ids;
  if (*listed) {
    if ((*listed)->empty())
      return fail(CommandError::bad_param("param 'layers' must not be empty"));
    ids = std::move(**listed);
  } else if (*layer) {
    ids.push_back(**layer);
  } else {
    ids = selected_layers(engine);
  }
  const Timeline& timeline = *edited_timeline(engine).timeline;
  for (std::uint64_t id : ids)
    if (!find_layer(timeline, id)) return fail(no_layer_with_id(id));
  const std::unordered_set<std::uint64_t> wanted(ids.begin(), ids.end());
  std::vector<std::uint64_t> out;
  for (const Shared<Layer>& l : timeline.layers)
    if (wanted.contains(l->id)) out.push_back(l->id);
  return out;
}

CommandResult delete_layer_by_id(Engine& engine, std::uint64_t id) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> at = layer_index_of(timeline, id);
  if (!at) return fail(no_layer_with_id(id));
  const bool folder = timeline.layers[*at]->kind == LayerKind::Folder;
  const LayerSpan range = folder ? layer_folder_span(timeline, *at) : LayerSpan{*at, *at + 1};
  bool drawable_left = false;
  for (std::size_t i = 0; i < timeline.layers.size() && !drawable_left; ++i) {
    const LayerKind kind = timeline.layers[i]->kind;
    drawable_left = (i < range.first || i >= range.end) && kind != LayerKind::Folder &&
                    kind != LayerKind::Camera;
  }
  if (!drawable_left)
    return fail(CommandError::failed("a document needs at least one layer to draw on"));

  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<Shared<Layer>>& layers = (**open).layers;
  if (!folder) {
    const std::optional<std::uint64_t> up = layers[*at]->parent;
    for (Shared<Layer>& l : layers)
      if (l->parent == id) layer_make_mut(l).parent = up;
  }
  bool current_gone = false;
  for (std::size_t i = range.first; i < range.end; ++i)
    current_gone = current_gone || layers[i]->id == engine.layer;
  layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(range.first),
               layers.begin() + static_cast<std::ptrdiff_t>(range.end));
  repair_layer_parents(**open);
  if (current_gone) {
    engine.layer = layers.empty() ? 0 : layers[std::min(range.first, layers.size() - 1)]->id;
    selection_clear(engine.selection);
  }
  Json out = Json::object();
  out["deleted"] = id;
  out["layers"] = range.end - range.first;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_new(CommandContext& run) {
  return insert_new_layer(run.engine, run.params, LayerKind::Normal);
}

CommandExpected<CommandOutcome> cmd_layer_new_folder(CommandContext& run) {
  Engine& engine = run.engine;
  auto wrap = param_bool(run.params, "wrap");
  if (!wrap) return fail(std::move(wrap.error()));
  const std::vector<std::uint64_t> selected = selected_layers(engine);
  if (!wrap->value_or(selected.size() > 1))
    return insert_new_layer(engine, run.params, LayerKind::Folder);
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::vector<std::uint64_t> wrapped = outermost_listed_layers(timeline, selected);
  drop_camera_from_list(wrapped, timeline);
  if (wrapped.empty()) return insert_new_layer(engine, run.params, LayerKind::Folder);
  return wrap_in_folder(engine, run.params, std::move(wrapped));
}

CommandExpected<CommandOutcome> cmd_layer_delete(CommandContext& run) {
  Engine& engine = run.engine;
  auto targets = param_target_layers(engine, run.params);
  if (!targets) return fail(std::move(targets.error()));
  if (targets->size() == 1) return delete_layer_by_id(engine, targets->front());
  Json deleted = Json::array();
  std::uint64_t removed = 0;
  for (std::uint64_t id : *targets) {
    if (!find_layer(*edited_timeline(engine).timeline, id)) continue;
    CommandResult one = delete_layer_by_id(engine, id);
    if (!one) return fail(std::move(one.error()));
    deleted.push_back(id);
    removed += (*one)["layers"].get<std::uint64_t>();
  }
  Json out = Json::object();
  out["deleted"] = deleted.empty() ? Json(nullptr) : deleted.front();
  out["deleted_layers"] = std::move(deleted);
  out["layers"] = removed;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_rename(CommandContext& run) {
  auto name = require_string(run.params, "name");
  if (!name) return fail(std::move(name.error()));
  const std::string_view cut = utf8_truncate(*name, kMaxLayerName);
  if (trim_unicode_space(cut).empty())
    return fail(CommandError::failed("layer name must not be empty"));
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto layer = layer_mut_by_id(run.engine, *id);
  if (!layer) return fail(std::move(layer.error()));
  (*layer)->name = std::string(cut);
  Json out = Json::object();
  out["name"] = (*layer)->name;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_move(CommandContext& run) {
  LayerMoveMode mode = LayerMoveMode::bottom;
  std::uint64_t target = 0;
  int given = 0;
  for (const auto& [name, kind] :
       {std::pair{"before", LayerMoveMode::before}, std::pair{"after", LayerMoveMode::after},
        std::pair{"into", LayerMoveMode::into}}) {
    auto id = param_layer_id(run.params, name);
    if (!id) return fail(std::move(id.error()));
    if (!*id) continue;
    ++given;
    mode = kind;
    target = **id;
  }
  if (given > 1) return fail(CommandError::bad_param("pass one of before, after and into"));
  auto targets = param_target_layers(run.engine, run.params);
  if (!targets) return fail(std::move(targets.error()));
  auto open = edited_timeline_mut(run.engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<std::uint64_t> ids = outermost_listed_layers(**open, *targets);
  if (ids.size() > 1) drop_camera_from_list(ids, **open);
  auto moved = move_layer_blocks(**open, ids, mode, target);
  if (!moved) return fail(move_refusal(moved.error()));
  Json out = Json::object();
  out["index"] = moved->index;
  out["parent"] = parent_json(moved->parent);
  if (ids.size() > 1) out["moved"] = ids.size();
  return out;
}

namespace {

CommandExpected<CommandOutcome> step_layer(Engine& engine, const Json& params, int direction) {
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  const std::uint64_t layer = id->value_or(engine.layer);
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  const std::optional<std::size_t> at = layer_index_of(**open, layer);
  if (!at) return fail(no_layer_with_id(layer));
  Json out = Json::object();
  out["index"] = step_layer_at(**open, *at, direction);
  return out;
}

}  // namespace

CommandExpected<CommandOutcome> cmd_layer_move_up(CommandContext& run) {
  return step_layer(run.engine, run.params, -1);
}

CommandExpected<CommandOutcome> cmd_layer_move_down(CommandContext& run) {
  return step_layer(run.engine, run.params, 1);
}

}  // namespace kestrova
