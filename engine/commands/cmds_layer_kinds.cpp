// Layer kinds: masks, masked layers, motion guides and guided layers.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/layer_order.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

constexpr Rgba kGuideColor = rgb255(158, 158, 158);

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

std::optional<LayerKind> parent_kind(const Timeline& timeline, const Layer& layer) {
  if (!layer.parent) return std::nullopt;
  const Layer* parent = find_layer(timeline, *layer.parent);
  if (!parent) return std::nullopt;
  return parent->kind;
}

Json id_or_null(std::optional<std::uint64_t> id) {
  return id ? Json(*id) : Json(nullptr);
}

CommandError fixed_kind(LayerKind kind) {
  switch (kind) {
    case LayerKind::Folder:
      return CommandError::failed("a folder holds layers; it can't become another kind of layer");
    case LayerKind::Camera:
      return CommandError::failed(
          "the camera layer holds the camera; it can't become another kind of layer (Remove "
          "Camera takes it away)");
    default:
      break;
  }
  return CommandError::failed(
      "an armature layer holds its armature; it can't become another kind of layer (removing its "
      "bones frees the instances)");
}

struct KindAndParent {
  LayerKind kind = LayerKind::Normal;
  std::optional<std::uint64_t> parent;
};

CommandExpected<KindAndParent> kind_for_type(const Timeline& timeline, std::size_t index,
                                             std::string_view type) {
  const std::optional<std::uint64_t> folder = enclosing_folder(timeline, index);
  if (type == "mask") return KindAndParent{LayerKind::Mask, folder};
  if (type == "guide") return KindAndParent{LayerKind::Guide, folder};
  if (type == "normal") return KindAndParent{LayerKind::Normal, folder};
  if (type == "masked") {
    const std::optional<std::uint64_t> mask = mask_layer_above(timeline, index);
    if (!mask)
      return fail(CommandError::failed(
          "only a layer directly under a mask layer (or its masked layers) can be masked"));
    return KindAndParent{LayerKind::Normal, mask};
  }
  if (type == "guided") {
    const std::optional<std::uint64_t> guide = guide_layer_above(timeline, index);
    if (!guide)
      return fail(CommandError::failed(
          "only a layer directly under a motion guide (or a layer it guides) can be guided"));
    return KindAndParent{LayerKind::Normal, guide};
  }
  return fail(CommandError::failed("unknown layer type '" + std::string(type) +
                                   "' (normal, mask, masked, guide or guided)"));
}

}  // namespace

std::string layer_type_name(const Engine& engine, const Layer& layer) {
  switch (layer.kind) {
    case LayerKind::Guide:
      return "guide";
    case LayerKind::Mask:
      return "mask";
    case LayerKind::Folder:
      return "folder";
    case LayerKind::Camera:
      return "camera";
    case LayerKind::Armature:
      return "armature";
    case LayerKind::Normal:
      break;
  }
  const std::optional<LayerKind> above = parent_kind(*edited_timeline(engine).timeline, layer);
  if (above == LayerKind::Mask) return "masked";
  if (above == LayerKind::Guide) return "guided";
  return "normal";
}

Json layer_type_report(const Engine& engine, std::uint64_t id) {
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> at = layer_index_of(timeline, id);
  Json out = Json::object();
  if (!at) return out;
  const Layer& layer = *timeline.layers[*at];
  const std::optional<LayerKind> above = parent_kind(timeline, layer);
  out["layer"] = id;
  out["type"] = layer_type_name(engine, layer);
  out["masked_by"] = above == LayerKind::Mask ? id_or_null(layer.parent) : Json(nullptr);
  out["guided_by"] = above == LayerKind::Guide ? id_or_null(layer.parent) : Json(nullptr);
  out["folder"] = id_or_null(enclosing_folder(timeline, *at));
  return out;
}

CommandExpected<void> change_layer_kind(Engine& engine, std::uint64_t id, std::string_view type) {
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  Timeline& timeline = **open;
  const std::optional<std::size_t> at = layer_index_of(timeline, id);
  if (!at) return fail(no_layer_with_id(id));
  const LayerKind kind = timeline.layers[*at]->kind;
  if (kind == LayerKind::Folder || kind == LayerKind::Camera || kind == LayerKind::Armature)
    return fail(fixed_kind(kind));
  auto wanted = kind_for_type(timeline, *at, type);
  if (!wanted) return fail(std::move(wanted.error()));
  Layer& layer = layer_make_mut(timeline.layers[*at]);
  layer.kind = wanted->kind;
  layer.parent = wanted->parent;
  repair_layer_parents(timeline);
  return {};
}

CommandExpected<CommandOutcome> cmd_layer_set_type(CommandContext& run) {
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto type = require_string(run.params, "type");
  if (!type) return fail(std::move(type.error()));
  const std::uint64_t layer = id->value_or(run.engine.layer);
  if (auto changed = change_layer_kind(run.engine, layer, *type); !changed)
    return fail(std::move(changed.error()));
  return layer_type_report(run.engine, layer);
}

CommandExpected<CommandOutcome> cmd_layer_toggle_mask(CommandContext& run) {
  Engine& engine = run.engine;
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  const std::uint64_t layer = id->value_or(engine.layer);
  const Layer* found = find_layer(*edited_timeline(engine).timeline, layer);
  if (!found) return fail(no_layer_with_id(layer));
  const bool was_mask = found->kind == LayerKind::Mask;
  if (auto changed = change_layer_kind(engine, layer, was_mask ? "normal" : "mask"); !changed)
    return fail(std::move(changed.error()));
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<Shared<Layer>>& layers = (**open).layers;
  const std::size_t at = *layer_index_of(**open, layer);
  if (!was_mask) {
    if (at + 1 < layers.size() && layers[at + 1]->kind == LayerKind::Normal &&
        layers[at + 1]->parent == layers[at]->parent) {
      layer_make_mut(layers[at + 1]).parent = layer;
    }
    layer_make_mut(layers[at]).locked = true;
    repair_layer_parents(**open);
  }
  Json out = layer_type_report(engine, layer);
  out["locked"] = find_layer(**open, layer)->locked;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_add_motion_guide(CommandContext& run) {
  Engine& engine = run.engine;
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  const std::uint64_t guided = id->value_or(engine.layer);
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::optional<std::size_t> at = layer_index_of(timeline, guided);
  if (!at) return fail(no_layer_with_id(guided));
  const Layer& layer = *timeline.layers[*at];
  if (layer.kind != LayerKind::Normal)
    return fail(CommandError::failed("a motion guide guides a normal layer"));
  if (timeline.layers.size() >= kMaxTimelineLayers) return fail(too_many_layers());
  if (parent_kind(timeline, layer) == LayerKind::Mask)
    return fail(CommandError::failed("a masked layer can't also follow a motion guide"));
  const std::optional<std::uint64_t> folder = enclosing_folder(timeline, *at);
  const std::uint32_t length = timeline_length(engine);
  std::string name(utf8_truncate("Guide: " + layer.name, 128));
  const std::optional<std::uint64_t> guide_id = take_next_id(engine.document);
  if (!guide_id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));

  Layer guide = engine_layer_new(*guide_id, std::move(name));
  guide.kind = LayerKind::Guide;
  guide.parent = folder;
  guide.color = kGuideColor;
  keyframe_make_mut(guide.keyframes.front()).duration = length;
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<Shared<Layer>>& layers = (**open).layers;
  layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(*at),
                make_shared_record<Layer>(std::move(guide)));
  layer_make_mut(layers[*at + 1]).parent = *guide_id;
  repair_layer_parents(**open);
  engine.layer = *guide_id;
  selection_clear(engine.selection);
  Json out = Json::object();
  out["guide"] = *guide_id;
  out["guided"] = guided;
  return out;
}

}  // namespace kestrova
