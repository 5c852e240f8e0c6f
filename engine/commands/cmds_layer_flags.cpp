// The layer selection of the layer list and the shown, locked and outlined
// flags.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "doc/document.hpp"
#include "doc/layer_order.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/edit_stack.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/selection.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

CommandExpected<std::uint64_t> layer_to_select(const Engine& engine, const Json& params) {
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::uint64_t layer = 0;
  if (*id) {
    layer = **id;
  } else {
    auto index = param_index(params, "index");
    if (!index) return fail(std::move(index.error()));
    if (!*index) return fail(CommandError::bad_param("pass {\"layer\": id} or {\"index\": n}"));
    if (**index >= timeline.layers.size())
      return fail(CommandError::bad_param("layer index out of range"));
    layer = timeline.layers[**index]->id;
  }
  if (!find_layer(timeline, layer)) return fail(no_layer_with_id(layer));
  return layer;
}

Json ids_json(const std::vector<std::uint64_t>& ids) {
  Json out = Json::array();
  for (std::uint64_t id : ids)
    out.push_back(id);
  return out;
}

CommandExpected<void> add_to_layer_selection(Engine& engine, std::uint64_t layer,
                                             std::string_view add) {
  if (add == "toggle") {
    std::vector<std::uint64_t> list = selected_layers(engine);
    const auto at = std::ranges::find(list, layer);
    if (at == list.end()) {
      list.push_back(layer);
    } else if (list.size() > 1) {
      const auto index = static_cast<std::size_t>(at - list.begin());
      list.erase(at);
      if (engine.layer == layer) {
        engine.layer = list[std::min(index, list.size() - 1)];
        selection_clear(engine.selection);
      }
    }
    engine.selected_layer_ids = std::move(list);
    return {};
  }
  if (add == "range") {
    const Timeline& timeline = *edited_timeline(engine).timeline;
    const std::optional<std::size_t> from = layer_index_of(timeline, engine.layer);
    if (!from) return fail(CommandError::failed("no active layer to count the range from"));
    const std::size_t to = *layer_index_of(timeline, layer);
    std::vector<std::uint64_t> list;
    for (std::size_t i = std::min(*from, to); i <= std::max(*from, to); ++i)
      list.push_back(timeline.layers[i]->id);
    engine.selected_layer_ids = std::move(list);
    return {};
  }
  return fail(CommandError::bad_param("unknown add '" + std::string(add) + "' (toggle or range)"));
}

enum class LayerFlag : std::uint8_t { visible, locked, outline };

bool& flag_of(Layer& layer, LayerFlag flag) {
  switch (flag) {
    case LayerFlag::visible:
      return layer.visible;
    case LayerFlag::locked:
      return layer.locked;
    case LayerFlag::outline:
      break;
  }
  return layer.outline;
}

bool flag_value(const Layer& layer, LayerFlag flag) {
  switch (flag) {
    case LayerFlag::visible:
      return layer.visible;
    case LayerFlag::locked:
      return layer.locked;
    case LayerFlag::outline:
      break;
  }
  return layer.outline;
}

// `first` is the value that, held by any layer, sends "all" the other way.
CommandExpected<CommandOutcome> toggle_layer_flag(Engine& engine, const Json& params,
                                                  LayerFlag flag, bool first) {
  auto on = param_bool(params, "on");
  if (!on) return fail(std::move(on.error()));
  auto all = param_bool(params, "all");
  if (!all) return fail(std::move(all.error()));
  if (all->value_or(false)) {
    auto open = edited_timeline_mut(engine);
    if (!open) return fail(std::move(open.error()));
    std::vector<Shared<Layer>>& layers = (**open).layers;
    const auto not_camera = [](const Shared<Layer>& l) { return l->kind != LayerKind::Camera; };
    const bool any_first = std::ranges::any_of(layers, [&](const Shared<Layer>& l) {
      return not_camera(l) && flag_value(*l, flag) == first;
    });
    const bool value = on->value_or(any_first ? !first : first);
    std::uint64_t changed = 0;
    for (Shared<Layer>& l : layers) {
      if (!not_camera(l) || flag_value(*l, flag) == value) continue;
      flag_of(layer_make_mut(l), flag) = value;
      ++changed;
    }
    Json out = Json::object();
    out["all"] = true;
    out["on"] = value;
    out["changed"] = changed;
    return out;
  }
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto layer = layer_mut_by_id(engine, *id);
  if (!layer) return fail(std::move(layer.error()));
  bool& field = flag_of(**layer, flag);
  field = on->value_or(!field);
  Json out = Json::object();
  out["visible"] = (*layer)->visible;
  out["locked"] = (*layer)->locked;
  out["outline"] = (*layer)->outline;
  return out;
}

}  // namespace

CommandExpected<CommandOutcome> cmd_layer_select(CommandContext& run) {
  Engine& engine = run.engine;
  auto layer = layer_to_select(engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  auto add = param_string(run.params, "add");
  if (!add) return fail(std::move(add.error()));
  if (*add) {
    if (auto added = add_to_layer_selection(engine, *layer, **add); !added)
      return fail(std::move(added.error()));
    Json out = Json::object();
    out["layer"] = engine.layer;
    out["layers"] = ids_json(selected_layers(engine));
    return out;
  }
  // Read before anything changes, so a bad value leaves the selection be.
  auto select = param_bool(run.params, "select");
  if (!select) return fail(std::move(select.error()));
  engine.selected_layer_ids.clear();
  Json out = Json::object();
  out["layer"] = *layer;
  if (select->value_or(false)) {
    engine.layer = *layer;
    std::vector<std::uint64_t> ids;
    if (layer_editable(engine, *layer)) {
      for (const Shared<Element>& element : layer_elements_now(engine, *layer))
        ids.push_back(element->id);
    }
    engine.selection = selection_from_id_slice(*layer, ids);
    out["selected"] = ids_json(element_ids_of(engine.selection.entries));
    return out;
  }
  if (engine.layer != *layer) {
    engine.layer = *layer;
    selection_clear(engine.selection);
  }
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_toggle_visible(CommandContext& run) {
  return toggle_layer_flag(run.engine, run.params, LayerFlag::visible, true);
}

CommandExpected<CommandOutcome> cmd_layer_toggle_lock(CommandContext& run) {
  return toggle_layer_flag(run.engine, run.params, LayerFlag::locked, false);
}

CommandExpected<CommandOutcome> cmd_layer_toggle_outline(CommandContext& run) {
  return toggle_layer_flag(run.engine, run.params, LayerFlag::outline, false);
}

}  // namespace kestrova
