#include "engine/commands/cmds_camera.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>

#include "doc/camera_frame.hpp"
#include "doc/camera_view.hpp"
#include "doc/color_transform.hpp"
#include "doc/document.hpp"
#include "doc/draw_order.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/descriptions.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/effect_params.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/session_access.hpp"
#include "geom/orderings.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxDepthKeys = 4096;
constexpr Rgba kCameraLayerColor = rgb255(232, 131, 58);
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kMaxCameraCentre = 1'000'000;
constexpr float kMinZoom = 0.05f;
constexpr float kMaxZoom = 20;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

CommandError no_camera() {
  return CommandError::failed(
      "this scene has no camera; add one first (Add Camera on the timeline, or camera.add)");
}

const Layer* scene_camera(const Timeline& timeline) {
  if (timeline.layers.empty() || timeline.layers.front()->kind != LayerKind::Camera) return nullptr;
  return timeline.layers.front().get();
}

CameraView rest_view(const Stage& stage) {
  return camera_view_from_elements({}, stage);
}

bool is_camera(const Element& element) {
  return std::holds_alternative<Camera>(element.kind);
}

bool alpha_request(const ColorEffectParams& request) {
  if (request.style == ColorEffectStyle::alpha) return true;
  return std::ranges::any_of(request.values, [](const auto& value) {
    return value.first == EffectValue::alpha || value.first == EffectValue::alpha_multiplier ||
           value.first == EffectValue::alpha_offset;
  });
}

struct CameraRequest {
  std::uint32_t frame = 0;
  std::optional<float> x, y, dx, dy, zoom, zoom_by, rotation, rotate_by;
  std::optional<ColorEffectParams> effect;
  bool reset = false;
};

CommandExpected<CameraRequest> read_camera_request(const Engine& engine, const Json& params) {
  CameraRequest out;
  auto address = param_layer_and_frame(engine, params);
  if (!address) return fail(std::move(address.error()));
  out.frame = address->frame;
  for (auto [name, slot] :
       {std::pair{"x", &out.x}, std::pair{"y", &out.y}, std::pair{"dx", &out.dx},
        std::pair{"dy", &out.dy}, std::pair{"zoom", &out.zoom}, std::pair{"zoom_by", &out.zoom_by},
        std::pair{"rotation", &out.rotation}, std::pair{"rotate_by", &out.rotate_by}}) {
    auto value = param_f32(params, name);
    if (!value) return fail(std::move(value.error()));
    *slot = *value;
  }
  auto effect = param_color_effect(params);
  if (!effect) return fail(std::move(effect.error()));
  if (*effect && alpha_request(**effect))
    return fail(CommandError::bad_param(
        "the camera has no opacity: give brightness, tint or advanced colour values (no alpha)"));
  out.effect = std::move(*effect);
  auto reset = param_bool(params, "reset");
  if (!reset) return fail(std::move(reset.error()));
  out.reset = reset->value_or(false);
  if (out.zoom && !(*out.zoom >= 5 && *out.zoom <= 2000))
    return fail(CommandError::bad_param("param 'zoom' must be between 5 and 2000 (%)"));
  if (out.zoom_by && !(*out.zoom_by > 0))
    return fail(CommandError::bad_param("param 'zoom_by' must be above 0"));
  return out;
}

CameraView next_view(const CameraView& base, const CameraRequest& request) {
  CameraView view = base;
  view.x = request.x.value_or(base.x) + request.dx.value_or(0);
  view.y = request.y.value_or(base.y) + request.dy.value_or(0);
  view.x = std::clamp(view.x, -kMaxCameraCentre, kMaxCameraCentre);
  view.y = std::clamp(view.y, -kMaxCameraCentre, kMaxCameraCentre);
  float zoom = request.zoom ? *request.zoom / 100 : base.zoom;
  if (request.zoom_by) zoom *= *request.zoom_by;
  view.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (request.rotation) view.rotation = *request.rotation * kRadiansPerDegree;
  if (request.rotate_by) view.rotation += *request.rotate_by * kRadiansPerDegree;
  ColorEffect effect = base.color;
  if (request.effect) effect = apply_color_effect_values(*request.effect, effect);
  view.color = camera_color_effect(color_effect_clamped(effect));
  return view;
}

// Puts the current layer and frame back however the edit ends.
struct PlayheadScope {
  Engine& engine;
  std::uint64_t layer;
  std::uint32_t frame;
  ~PlayheadScope() {
    engine.layer = layer;
    engine.frame = frame;
  }
};

CommandResult camera_set_apply(Engine& engine, const CameraRequest& request) {
  const Stage stage = engine.document.stage;
  auto keyframe = editable_keyframe(engine, EditTarget::Camera);
  if (!keyframe) return fail(std::move(keyframe.error()));
  std::vector<Shared<Element>>& elements = (*keyframe)->elements;
  auto found =
      std::ranges::find_if(elements, [](const Shared<Element>& e) { return is_camera(*e); });
  if (found == elements.end()) {
    const std::optional<std::uint64_t> id = take_next_id(engine.document);
    if (!id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));
    elements.push_back(
        make_shared_record<Element>(camera_element_from_view(rest_view(stage), *id)));
    found = elements.end() - 1;
  }
  const CameraView base = request.reset ? rest_view(stage)
                                        : camera_view_from_elements(
                                              std::span<const Shared<Element>>(&*found, 1), stage);
  const CameraView view = next_view(base, request);
  const Element placed = camera_element_from_view(view, (*found)->id);
  Element& element = element_make_mut(*found);
  element.transform = placed.transform;
  element.color = placed.color;
  return camera_json(view, stage);
}

CommandError no_depth(const Layer& layer) {
  return CommandError::failed("'" + layer.name +
                              "' has no depth of its own (only layers with artwork do)");
}

CommandExpected<Layer*> depth_layer_param(Engine& engine, const Json& params) {
  if (!engine.edit_path.empty())
    return fail(CommandError::failed(
        "layer depth belongs to a scene's layers: close the symbol you are editing first (Edit › "
        "Edit Document)"));
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto layer = layer_mut_by_id(engine, *id);
  if (!layer) return fail(std::move(layer.error()));
  const LayerKind kind = (*layer)->kind;
  if (kind == LayerKind::Guide || kind == LayerKind::Folder || kind == LayerKind::Camera)
    return fail(no_depth(**layer));
  return layer;
}

bool has_depth(const Layer& layer) {
  return layer.kind == LayerKind::Normal || layer.kind == LayerKind::Mask ||
         layer.kind == LayerKind::Armature;
}

float held_depth(float depth) {
  if (!std::isfinite(depth)) return 0;
  return std::clamp(depth, kLayerDepthMin, kLayerDepthMax);
}

CommandExpected<std::uint32_t> frame_param(const Engine& engine, const Json& params) {
  auto frame = param_u32(params, "frame");
  if (!frame) return fail(std::move(frame.error()));
  return frame->value_or(engine.frame);
}

}  // namespace

Json camera_json(const CameraView& view, const Stage& stage) {
  Json out = Json::object();
  out["x"] = json_f32(view.x);
  out["y"] = json_f32(view.y);
  out["zoom"] = json_f32(view.zoom * 100);
  out["rotation"] = json_f32(view.rotation * kDegreesPerRadian);
  out["color_effect"] = color_effect_to_json(view.color);
  Json corners = Json::array();
  for (const Vec2& corner : camera_frame_corners(view, stage))
    corners.push_back(Json::array({json_f32(corner.x), json_f32(corner.y)}));
  out["frame"] = std::move(corners);
  return out;
}

float layer_depth_at(const Layer& layer, std::uint32_t frame) {
  const std::vector<DepthKey>& keys = layer.depth_keys;
  if (keys.empty()) return held_depth(layer.depth);
  const auto after = std::ranges::upper_bound(keys, frame, {}, &DepthKey::frame);
  const auto n = static_cast<std::size_t>(after - keys.begin());
  if (n == 0) return held_depth(keys.front().depth);
  if (n == keys.size()) return held_depth(keys.back().depth);
  const DepthKey& a = keys[n - 1];
  const DepthKey& b = keys[n];
  if (a.frame >= b.frame) return held_depth(a.depth);
  const float t = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
  return held_depth(a.depth + (b.depth - a.depth) * t);
}

CommandExpected<CommandOutcome> cmd_camera_add(CommandContext& run) {
  Engine& engine = run.engine;
  if (!engine.edit_path.empty())
    return fail(CommandError::failed(
        "the camera belongs to a scene: close the symbol you are editing first (Edit › Edit "
        "Document)"));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  Json out = Json::object();
  if (const Layer* camera = scene_camera(timeline)) {
    engine.layer = camera->id;
    selection_clear(engine.selection);
    out["layer"] = camera->id;
    out["added"] = false;
    return out;
  }
  if (timeline.layers.size() >= kMaxTimelineLayers) return fail(too_many_layers());
  const std::uint32_t length = timeline_length(engine);
  const std::optional<std::uint64_t> layer_id = take_next_id(engine.document);
  const std::optional<std::uint64_t> element_id =
      layer_id ? take_next_id(engine.document) : std::nullopt;
  if (!element_id) return fail(CommandError::failed(std::string(kOutOfIdsMessage)));

  Layer layer = engine_layer_new(*layer_id, "Camera");
  layer.kind = LayerKind::Camera;
  layer.color = kCameraLayerColor;
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes.front());
  keyframe.duration = length;
  keyframe.elements.push_back(make_shared_record<Element>(
      camera_element_from_view(rest_view(engine.document.stage), *element_id)));
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  (**open).layers.insert((**open).layers.begin(), make_shared_record<Layer>(std::move(layer)));
  repair_layer_parents(**open);
  engine.layer = *layer_id;
  selection_clear(engine.selection);
  out["layer"] = *layer_id;
  out["added"] = true;
  return out;
}

CommandExpected<CommandOutcome> cmd_camera_set(CommandContext& run) {
  Engine& engine = run.engine;
  const Layer* camera = scene_camera(*edited_timeline(engine).timeline);
  if (!camera) return fail(no_camera());
  const std::uint64_t camera_id = camera->id;
  auto request = read_camera_request(engine, run.params);
  if (!request) return fail(std::move(request.error()));
  PlayheadScope scope{engine, engine.layer, engine.frame};
  engine.layer = camera_id;
  engine.frame = request->frame;
  return camera_set_apply(engine, *request);
}

CommandExpected<CommandOutcome> cmd_camera_info(CommandContext& run) {
  const Engine& engine = run.engine;
  auto frame = frame_param(engine, run.params);
  if (!frame) return fail(std::move(frame.error()));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const Layer* camera = scene_camera(timeline);
  if (!camera) return Json{{"camera", false}};
  const std::optional<CameraView> view =
      camera_at_frame(timeline, std::min(*frame, kMaxKeyframeFrame), engine.document.stage);
  Json out = view ? camera_json(*view, engine.document.stage) : Json::object();
  out["camera"] = true;
  out["layer"] = camera->id;
  out["on"] = camera->visible;
  return out;
}

CommandExpected<CommandOutcome> cmd_camera_remove(CommandContext& run) {
  Engine& engine = run.engine;
  const Layer* camera = scene_camera(*edited_timeline(engine).timeline);
  if (!camera) return fail(no_camera());
  const std::uint64_t id = camera->id;
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<Shared<Layer>>& layers = (**open).layers;
  std::erase_if(layers, [id](const Shared<Layer>& l) { return l->id == id; });
  repair_layer_parents(**open);
  if (engine.layer == id) {
    engine.layer = layers.empty() ? 0 : layers.front()->id;
    selection_clear(engine.selection);
  }
  Json out = Json::object();
  out["removed"] = id;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_attached(CommandContext& run) {
  auto attached = param_bool(run.params, "attached");
  if (!attached) return fail(std::move(attached.error()));
  auto layer = depth_layer_param(run.engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  (*layer)->attached = attached->value_or(!(*layer)->attached);
  Json out = Json::object();
  out["layer"] = (*layer)->id;
  out["attached"] = (*layer)->attached;
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_depth(CommandContext& run) {
  Engine& engine = run.engine;
  auto depth = require_f32(run.params, "depth");
  if (!depth) return fail(std::move(depth.error()));
  if (!(*depth >= kLayerDepthMin && *depth <= kLayerDepthMax))
    return fail(CommandError::bad_param("param 'depth' must be between -500 and 10000"));
  auto key = param_bool(run.params, "key");
  if (!key) return fail(std::move(key.error()));
  auto address = param_layer_and_frame(engine, run.params);
  if (!address) return fail(std::move(address.error()));
  const std::uint32_t frame = address->frame;
  auto found = depth_layer_param(engine, run.params);
  if (!found) return fail(std::move(found.error()));
  Layer& layer = **found;
  const bool keyed = key->value_or(!layer.depth_keys.empty());
  if (keyed) {
    const bool key_here = std::ranges::any_of(
        layer.depth_keys, [frame](const DepthKey& k) { return k.frame == frame; });
    if (layer.depth_keys.size() >= kMaxDepthKeys && !key_here)
      return fail(CommandError::failed("a layer keeps at most 4096 depth keys"));
    if (frame != 0 && layer.depth_keys.empty() && *depth != layer.depth)
      depth_keys_set(layer.depth_keys, 0, layer.depth);
    depth_keys_set(layer.depth_keys, frame, *depth);
    layer.depth = 0;
  } else {
    layer.depth_keys.clear();
    layer.depth = *depth;
  }
  Json out = Json::object();
  out["layer"] = layer.id;
  out["depth"] = *depth;
  out["keyed"] = keyed;
  out["keys"] = layer.depth_keys.size();
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_remove_depth_key(CommandContext& run) {
  auto frame = frame_param(run.engine, run.params);
  if (!frame) return fail(std::move(frame.error()));
  auto found = depth_layer_param(run.engine, run.params);
  if (!found) return fail(std::move(found.error()));
  Layer& layer = **found;
  const auto at = std::ranges::find(layer.depth_keys, *frame, &DepthKey::frame);
  if (at == layer.depth_keys.end())
    return fail(CommandError::failed("'" + layer.name + "' has no depth key on frame " +
                                     std::to_string(std::uint64_t{*frame} + 1)));
  const float was = layer_depth_at(layer, *frame);
  layer.depth_keys.erase(at);
  if (layer.depth_keys.empty()) layer.depth = held_depth(was);
  Json out = Json::object();
  out["layer"] = layer.id;
  out["keys"] = layer.depth_keys.size();
  out["depth"] = layer_depth_at(layer, *frame);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_depths(CommandContext& run) {
  const Engine& engine = run.engine;
  auto frame = frame_param(engine, run.params);
  if (!frame) return fail(std::move(frame.error()));
  const std::uint32_t at = std::min(*frame, kMaxKeyframeFrame);
  const auto& scenes = engine.document.scenes;
  Json out = Json::object();
  Json rows = Json::array();
  if (engine.scene < scenes.size()) {
    const Timeline& timeline = scenes[engine.scene]->timeline;
    std::vector<std::pair<float, const Layer*>> order;
    for (const Shared<Layer>& layer : timeline.layers)
      if (has_depth(*layer)) order.emplace_back(layer_depth_at(*layer, at), layer.get());
    std::ranges::stable_sort(
        order, [](const auto& a, const auto& b) { return total_order_less(a.first, b.first); });
    for (const auto& [depth, layer] : order) {
      Json row = Json::object();
      row["layer"] = layer->id;
      row["name"] = layer->name;
      row["depth"] = json_f32(depth);
      row["keyed"] = !layer->depth_keys.empty();
      row["key_here"] =
          std::ranges::any_of(layer->depth_keys, [at](const DepthKey& k) { return k.frame == at; });
      row["attached"] = layer->attached;
      rows.push_back(std::move(row));
    }
    out["camera"] = scene_camera(timeline) != nullptr;
  } else {
    out["camera"] = false;
  }
  out["layers"] = std::move(rows);
  return out;
}

}  // namespace kestrova
