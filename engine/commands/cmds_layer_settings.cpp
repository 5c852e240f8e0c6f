// A layer's settings: row height, opacity, colour, mask type, onion skin,
// several at once, and the report of them all.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/color_ops.hpp"
#include "doc/document.hpp"
#include "doc/timeline_query.hpp"
#include "engine/commands/cmds_layer.hpp"
#include "engine/commands/cmds_timeline.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"

namespace kestrova {
namespace {

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

constexpr std::string_view kMaskNames[] = {"coverage", "alpha", "luminance"};

std::string_view mask_name(MaskMode mode) {
  return kMaskNames[static_cast<std::size_t>(mode)];
}

CommandExpected<std::optional<MaskMode>> param_mask(const Json& params) {
  auto text = param_string(params, "mask");
  if (!text) return fail(std::move(text.error()));
  if (!*text) return std::nullopt;
  for (std::size_t i = 0; i < std::size(kMaskNames); ++i)
    if (**text == kMaskNames[i]) return static_cast<MaskMode>(i);
  return fail(CommandError::bad_param("'mask' is coverage, alpha or luminance, not '" +
                                      std::string(**text) + "'"));
}

CommandExpected<std::optional<float>> param_opacity(const Json& params) {
  auto value = param_f32(params, "opacity");
  if (!value) return fail(std::move(value.error()));
  if (!*value) return std::nullopt;
  if (!(**value >= 0 && **value <= 100))
    return fail(CommandError::bad_param("param 'opacity' must be between 0 and 100 (percent)"));
  return **value / 100.0f;
}

CommandExpected<std::optional<std::uint8_t>> param_height(const Json& params) {
  auto value = param_u32(params, "height");
  if (!value) return fail(std::move(value.error()));
  if (!*value) return std::nullopt;
  if (**value != 100 && **value != 200 && **value != 300)
    return fail(CommandError::bad_param("param 'height' must be 100, 200 or 300 (percent)"));
  return static_cast<std::uint8_t>(**value / 100);
}

double opacity_percent(float opacity) {
  if (!std::isfinite(opacity)) return 100;
  return std::round(static_cast<double>(std::clamp(opacity, 0.0f, 1.0f)) * 10'000) / 100;
}

std::uint32_t height_percent(std::uint8_t height) {
  return std::clamp<std::uint32_t>(height, 1, 3) * 100;
}

Json video_json(const VideoRef& video) {
  const auto finite_or_null = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
  Json out = Json::object();
  out["path"] = video.path;
  out["width"] = video.width;
  out["height"] = video.height;
  out["start"] = video.start;
  out["offset"] = finite_or_null(video.offset);
  out["seconds"] = finite_or_null(video.duration);
  out["missing"] = !vfs_is_file(video.path);
  return out;
}

CommandResult properties_report(const Engine& engine, std::uint64_t id) {
  const Layer* layer = find_layer(*edited_timeline(engine).timeline, id);
  if (!layer) return fail(no_layer_with_id(id));
  Json out = Json::object();
  out["layer"] = id;
  out["name"] = layer->name;
  out["type"] = layer_type_name(engine, *layer);
  out["mask"] = layer->kind == LayerKind::Mask ? Json(mask_name(layer->mask_mode)) : Json(nullptr);
  out["color"] = rgb_to_hex(layer->color);
  out["outline"] = layer->outline;
  out["height"] = height_percent(layer->height);
  out["opacity"] = opacity_percent(layer->opacity);
  out["visible"] = layer->visible;
  out["locked"] = layer->locked;
  out["onion"] = layer->onion;
  if (layer->video) out["video"] = video_json(*layer->video);
  return out;
}

CommandExpected<Layer*> layer_from_params(Engine& engine, const Json& params) {
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  return layer_mut_by_id(engine, *id);
}

Rgba opaque(Rgba color) {
  color.a = 1;
  return color;
}

CommandError not_a_mask() {
  return CommandError::failed("only a mask layer has a mask type");
}

}  // namespace

CommandExpected<CommandOutcome> cmd_layer_set_height(CommandContext& run) {
  auto height = param_height(run.params);
  if (!height) return fail(std::move(height.error()));
  if (!*height)
    return fail(CommandError::bad_param("param 'height' (100, 200 or 300) is required"));
  auto layer = layer_from_params(run.engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  (*layer)->height = **height;
  Json out = Json::object();
  out["height"] = height_percent(**height);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_opacity(CommandContext& run) {
  auto opacity = param_opacity(run.params);
  if (!opacity) return fail(std::move(opacity.error()));
  if (!*opacity)
    return fail(CommandError::bad_param("param 'opacity' (0 to 100, percent) is required"));
  auto layer = layer_from_params(run.engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  (*layer)->opacity = **opacity;
  Json out = Json::object();
  out["layer"] = (*layer)->id;
  out["opacity"] = opacity_percent(**opacity);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_color(CommandContext& run) {
  auto color = param_color(run.params, "color");
  if (!color) return fail(std::move(color.error()));
  if (!*color) return fail(CommandError::bad_param("param 'color' (like \"#ff8800\") is required"));
  auto layer = layer_from_params(run.engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  (*layer)->color = opaque(**color);
  Json out = Json::object();
  out["color"] = rgb_to_hex((*layer)->color);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_mask(CommandContext& run) {
  auto mask = param_mask(run.params);
  if (!mask) return fail(std::move(mask.error()));
  if (!*mask)
    return fail(CommandError::bad_param("param 'mask' (coverage, alpha or luminance) is required"));
  auto layer = layer_from_params(run.engine, run.params);
  if (!layer) return fail(std::move(layer.error()));
  if ((*layer)->kind != LayerKind::Mask) return fail(not_a_mask());
  (*layer)->mask_mode = **mask;
  Json out = Json::object();
  out["layer"] = (*layer)->id;
  out["mask"] = mask_name(**mask);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_onion(CommandContext& run) {
  Engine& engine = run.engine;
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto solo = param_bool(run.params, "solo");
  if (!solo) return fail(std::move(solo.error()));
  auto onion = param_bool(run.params, "onion");
  if (!onion) return fail(std::move(onion.error()));
  const std::uint64_t target = id->value_or(engine.layer);
  auto open = edited_timeline_mut(engine);
  if (!open) return fail(std::move(open.error()));
  std::vector<Shared<Layer>>& layers = (**open).layers;
  const auto counts = [](const Layer& l) {
    return l.kind != LayerKind::Folder && l.kind != LayerKind::Camera;
  };
  if (solo->value_or(false)) {
    bool already_solo = true;
    for (const Shared<Layer>& l : layers)
      if (counts(*l) && l->onion != (l->id == target)) already_solo = false;
    for (Shared<Layer>& l : layers) {
      const bool value = already_solo || l->id == target;
      if (counts(*l) && l->onion != value) layer_make_mut(l).onion = value;
    }
  } else {
    Shared<Layer>* slot = nullptr;
    for (Shared<Layer>& l : layers)
      if (l->id == target) slot = &l;
    if (!slot) return fail(no_layer_with_id(target));
    Layer& layer = layer_make_mut(*slot);
    layer.onion = onion->value_or(!layer.onion);
  }
  Json out = Json::object();
  const Layer* layer = find_layer(**open, target);
  out["layer"] = target;
  out["onion"] = layer && layer->onion;
  Json on = Json::array();
  for (const Shared<Layer>& l : layers)
    if (counts(*l) && l->onion) on.push_back(l->id);
  out["onion_layers"] = std::move(on);
  return out;
}

CommandExpected<CommandOutcome> cmd_layer_set_properties(CommandContext& run) {
  Engine& engine = run.engine;
  const Json& params = run.params;
  auto id = param_layer_id(params, "layer");
  if (!id) return fail(std::move(id.error()));
  auto name = param_string(params, "name");
  if (!name) return fail(std::move(name.error()));
  std::optional<std::string> new_name;
  if (*name) {
    const std::string_view cut = utf8_truncate(**name, 128);
    if (trim_unicode_space(cut).empty())
      return fail(CommandError::failed("layer name must not be empty"));
    new_name = std::string(cut);
  }
  auto type = param_string(params, "type");
  if (!type) return fail(std::move(type.error()));
  auto color = param_color(params, "color");
  if (!color) return fail(std::move(color.error()));
  auto outline = param_bool(params, "outline");
  if (!outline) return fail(std::move(outline.error()));
  auto height = param_height(params);
  if (!height) return fail(std::move(height.error()));
  auto opacity = param_opacity(params);
  if (!opacity) return fail(std::move(opacity.error()));
  auto mask = param_mask(params);
  if (!mask) return fail(std::move(mask.error()));
  auto visible = param_bool(params, "visible");
  if (!visible) return fail(std::move(visible.error()));
  auto locked = param_bool(params, "locked");
  if (!locked) return fail(std::move(locked.error()));
  auto onion = param_bool(params, "onion");
  if (!onion) return fail(std::move(onion.error()));

  const std::uint64_t target = id->value_or(engine.layer);
  if (*type) {
    const Layer* now = find_layer(*edited_timeline(engine).timeline, target);
    if (!now || layer_type_name(engine, *now) != **type) {
      if (auto changed = change_layer_kind(engine, target, **type); !changed)
        return fail(std::move(changed.error()));
    }
  }
  auto open = layer_mut_by_id(engine, target);
  if (!open) return fail(std::move(open.error()));
  Layer& layer = **open;
  if (*mask) {
    if (layer.kind != LayerKind::Mask) return fail(not_a_mask());
    layer.mask_mode = **mask;
  }
  if (new_name) layer.name = std::move(*new_name);
  if (*color) layer.color = opaque(**color);
  if (*outline) layer.outline = **outline;
  if (*height) layer.height = **height;
  if (*opacity) layer.opacity = **opacity;
  if (*visible) layer.visible = **visible;
  if (*locked) layer.locked = **locked;
  if (*onion) layer.onion = **onion;
  return properties_report(engine, target);
}

CommandExpected<CommandOutcome> cmd_layer_properties(CommandContext& run) {
  auto id = param_layer_id(run.params, "layer");
  if (!id) return fail(std::move(id.error()));
  return properties_report(run.engine, id->value_or(run.engine.layer));
}

}  // namespace kestrova
