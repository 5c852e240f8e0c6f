#include "engine/commands/cmds_timeline.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <utility>

#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/frame_compose.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/timeline_query.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/params.hpp"
#include "engine/session/session_access.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kMaxFrameCount = 10'000;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

CommandError frame_empty(std::uint32_t frame) {
  return CommandError::failed("frame " + std::to_string(std::uint64_t{frame} + 1) +
                              " is empty on this layer");
}

// `advance` and `all_layers` read as a plain bool, false when not given.
CommandExpected<bool> flag(const Json& params, std::string_view name) {
  auto value = param_bool(params, name);
  if (!value) return fail(std::move(value.error()));
  return value->value_or(false);
}

std::optional<MeasuredPolyline> guide_of(const Timeline& timeline, const Layer& layer,
                                         std::uint32_t frame) {
  if (!layer.parent) return std::nullopt;
  const Layer* guide = find_layer(timeline, *layer.parent);
  if (!guide || guide->kind != LayerKind::Guide) return std::nullopt;
  return guide_paths_at_frame(*guide, frame);
}

}  // namespace

CommandError no_layer_with_id(std::uint64_t id) {
  return CommandError::failed("no layer with id " + std::to_string(id));
}

CommandError folder_has_no_frames() {
  return CommandError::failed("a folder holds layers, not frames; pick a layer inside it");
}

CommandExpected<std::optional<std::uint64_t>> param_layer_id(const Json& params,
                                                             std::string_view name) {
  auto id = param_index(params, name);
  if (!id) return fail(std::move(id.error()));
  return *id;
}

CommandExpected<LayerAndFrame> param_layer_and_frame(const Engine& engine, const Json& params) {
  LayerAndFrame out;
  auto layer = param_layer_id(params, "layer");
  if (!layer) return fail(std::move(layer.error()));
  out.layer = *layer;
  auto frame = param_u32(params, "frame");
  if (!frame) return fail(std::move(frame.error()));
  out.frame = frame->value_or(engine.frame);
  if (out.frame > kMaxKeyframeFrame)
    return fail(param_must_be("frame", "at most " + std::to_string(kMaxKeyframeFrame)));
  return out;
}

CommandExpected<std::uint32_t> param_frame_count(const Json& params) {
  auto count = param_u32(params, "count");
  if (!count) return fail(std::move(count.error()));
  const std::uint32_t n = count->value_or(1);
  if (n == 0 || n > kMaxFrameCount)
    return fail(CommandError::bad_param("param 'count' must be between 1 and 10,000"));
  return n;
}

CommandExpected<std::vector<std::uint64_t>> chosen_layer_ids(const Engine& engine,
                                                             const Json& params) {
  auto listed = param_id_list(params, "layers");
  if (!listed) return fail(std::move(listed.error()));
  std::vector<std::uint64_t> candidates;
  if (*listed) {
    if ((*listed)->empty())
      return fail(CommandError::bad_param("param 'layers' must not be empty"));
    candidates = std::move(**listed);
  } else {
    auto layer = param_layer_id(params, "layer");
    if (!layer) return fail(std::move(layer.error()));
    candidates.push_back(layer->value_or(engine.layer));
  }
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::vector<std::uint64_t> out;
  std::unordered_set<std::uint64_t> taken;
  bool folder_skipped = false;
  for (std::uint64_t id : candidates) {
    const Layer* layer = find_layer(timeline, id);
    if (!layer) return fail(no_layer_with_id(id));
    if (layer->kind == LayerKind::Folder) {
      folder_skipped = true;
      continue;
    }
    if (taken.insert(id).second) out.push_back(id);
  }
  if (out.empty() && folder_skipped) return fail(folder_has_no_frames());
  return out;
}

std::vector<std::uint64_t> layers_reaching_frame(const Engine& engine, std::uint32_t frame) {
  std::vector<std::uint64_t> out;
  for (const Shared<Layer>& layer : edited_timeline(engine).timeline->layers) {
    if (layer->kind == LayerKind::Folder || layer->keyframes.empty()) continue;
    if (span_end(*layer->keyframes.back()) > frame) out.push_back(layer->id);
  }
  if (out.empty()) out.push_back(engine.layer);
  return out;
}

CommandExpected<std::vector<std::uint64_t>> chosen_layer_ids_or_all(const Engine& engine,
                                                                    const Json& params,
                                                                    std::uint32_t frame) {
  auto all = flag(params, "all_layers");
  if (!all) return fail(std::move(all.error()));
  if (*all) return layers_reaching_frame(engine, frame);
  return chosen_layer_ids(engine, params);
}

CommandExpected<Keyframe*> keyframe_for_edit(Engine& engine, const Json& params) {
  auto address = param_layer_and_frame(engine, params);
  if (!address) return fail(std::move(address.error()));
  auto layer = layer_mut_by_id(engine, address->layer);
  if (!layer) return fail(std::move(layer.error()));
  const std::optional<std::size_t> slot = keyframe_slot_at(**layer, address->frame);
  if (!slot) return fail(frame_empty(address->frame));
  return &keyframe_make_mut((*layer)->keyframes[*slot]);
}

namespace {

// The first frame of F6 / F7: past the keyframes every chosen layer has
// there when `advance` asks for it.
CommandExpected<std::uint32_t> keyframe_target_frame(const Engine& engine, const Json& params) {
  auto address = param_layer_and_frame(engine, params);
  if (!address) return fail(std::move(address.error()));
  auto advance = flag(params, "advance");
  if (!advance) return fail(std::move(advance.error()));
  if (!*advance) return address->frame;
  auto ids = chosen_layer_ids(engine, params);
  if (!ids) return fail(std::move(ids.error()));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  const std::uint32_t frame = address->frame;
  const bool all_keyed = std::ranges::all_of(*ids, [&](std::uint64_t id) {
    const Layer* layer = find_layer(timeline, id);
    const Keyframe* covering = layer ? keyframe_at(*layer, frame) : nullptr;
    return covering && covering->start == frame;
  });
  return all_keyed && frame < kMaxKeyframeFrame ? frame + 1 : frame;
}

CommandExpected<CommandOutcome> keyframe_command_result(Engine& engine, const Json& params,
                                                        std::uint32_t frame) {
  Json out = Json::object();
  out["keyframe"] = frame;
  auto advance = flag(params, "advance");
  if (!advance) return fail(std::move(advance.error()));
  if (*advance) {
    engine.frame = std::min(frame, kMaxKeyframeFrame);
    repair_view_state(engine);
    out["playhead"] = frame;
  }
  return out;
}

void key_frame_copying(const Timeline& timeline, Layer& layer, std::uint32_t frame) {
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, frame);
  if (slot) {
    const Keyframe& covering = *layer.keyframes[*slot];
    if (covering.start == frame) return;
    if (covering.motion) {
      motion_key_all_at(keyframe_make_mut(layer.keyframes[*slot]), frame - covering.start);
      return;
    }
  }
  const std::optional<MeasuredPolyline> guide = guide_of(timeline, layer, frame);
  insert_keyframe_at(layer, frame, true, guide ? &*guide : nullptr);
}

CommandExpected<CommandOutcome> insert_keyframes(CommandContext& run, bool copy) {
  Engine& engine = run.engine;
  auto first = keyframe_target_frame(engine, run.params);
  if (!first) return fail(std::move(first.error()));
  auto count = param_frame_count(run.params);
  if (!count) return fail(std::move(count.error()));
  auto ids = chosen_layer_ids(engine, run.params);
  if (!ids) return fail(std::move(ids.error()));
  const std::uint32_t from = *first;
  const std::uint32_t last = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{from} + *count - 1, kMaxKeyframeFrame));
  for (std::uint64_t id : *ids) {
    auto layer = layer_mut_by_id(engine, id);
    if (!layer) return fail(std::move(layer.error()));
    Layer& open = **layer;
    const Timeline& timeline = *edited_timeline(engine).timeline;
    for (std::uint32_t f = from; f <= last; ++f) {
      if (copy) {
        key_frame_copying(timeline, open, f);
        continue;
      }
      const Keyframe* covering = keyframe_at(open, f);
      if (last > from && covering && covering->start == f) continue;
      insert_keyframe_at(open, f, false);
    }
  }
  return keyframe_command_result(engine, run.params, from);
}

}  // namespace

CommandExpected<CommandOutcome> cmd_timeline_insert_keyframe(CommandContext& run) {
  return insert_keyframes(run, true);
}

CommandExpected<CommandOutcome> cmd_timeline_insert_blank_keyframe(CommandContext& run) {
  return insert_keyframes(run, false);
}

CommandExpected<CommandOutcome> cmd_timeline_insert_frame(CommandContext& run) {
  Engine& engine = run.engine;
  auto address = param_layer_and_frame(engine, run.params);
  if (!address) return fail(std::move(address.error()));
  auto count = param_frame_count(run.params);
  if (!count) return fail(std::move(count.error()));
  auto in_step = flag(run.params, "all_layers");
  if (!in_step) return fail(std::move(in_step.error()));
  const std::uint32_t frame = address->frame;
  CommandExpected<std::vector<std::uint64_t>> ids =
      *in_step ? layers_reaching_frame(engine, frame) : chosen_layer_ids(engine, run.params);
  if (!ids) return fail(std::move(ids.error()));

  std::uint32_t frames = 0;
  for (std::uint64_t id : *ids) {
    auto layer = layer_mut_by_id(engine, id);
    if (!layer) return fail(std::move(layer.error()));
    Layer& open = **layer;
    if (open.kind == LayerKind::Folder) return fail(folder_has_no_frames());
    if (!insert_frames_at(open, frame, *count, *in_step))
      return fail(CommandError::failed("the timeline is at its maximum length"));
    if (!open.keyframes.empty()) frames = std::max(frames, span_end(*open.keyframes.back()));
  }
  Json out = Json::object();
  out["frames"] = frames;
  out["layers"] = *ids;
  auto advance = flag(run.params, "advance");
  if (!advance) return fail(std::move(advance.error()));
  if (*advance) {
    const std::uint64_t last = frames == 0 ? 0 : frames - 1;
    engine.frame = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        {std::uint64_t{frame} + *count, last, std::uint64_t{kMaxKeyframeFrame}}));
    repair_view_state(engine);
    out["playhead"] = engine.frame;
  }
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_remove_frame(CommandContext& run) {
  Engine& engine = run.engine;
  auto address = param_layer_and_frame(engine, run.params);
  if (!address) return fail(std::move(address.error()));
  auto count = param_frame_count(run.params);
  if (!count) return fail(std::move(count.error()));
  auto in_step = flag(run.params, "all_layers");
  if (!in_step) return fail(std::move(in_step.error()));
  const std::uint32_t frame = address->frame;
  auto ids = chosen_layer_ids_or_all(engine, run.params, frame);
  if (!ids) return fail(std::move(ids.error()));

  std::uint64_t removed = 0;
  std::optional<CommandError> first_failure;
  for (std::uint64_t id : *ids) {
    auto layer = layer_mut_by_id(engine, id);
    if (!layer) return fail(std::move(layer.error()));
    const RemovedFrames gone = remove_frames_at(**layer, frame, *count, *in_step);
    removed += gone.removed;
    if (first_failure || gone.stop == RemoveStop::none) continue;
    first_failure = gone.stop == RemoveStop::only_frame
                        ? CommandError::failed("cannot remove the layer's only frame")
                        : frame_empty(frame);
  }
  if (removed == 0 && first_failure) return fail(std::move(*first_failure));
  const std::uint32_t length = timeline_length(engine);
  Json out = Json::object();
  out["removed"] = removed;
  out["frames"] = length;
  if (*in_step && engine.frame >= length) {
    engine.frame = std::min(length == 0 ? 0 : length - 1, kMaxKeyframeFrame);
    repair_view_state(engine);
    out["playhead"] = engine.frame;
  }
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_clear_keyframe(CommandContext& run) {
  Engine& engine = run.engine;
  auto address = param_layer_and_frame(engine, run.params);
  if (!address) return fail(std::move(address.error()));
  auto count = param_frame_count(run.params);
  if (!count) return fail(std::move(count.error()));
  const std::uint32_t frame = address->frame;
  auto ids = chosen_layer_ids_or_all(engine, run.params, frame);
  if (!ids) return fail(std::move(ids.error()));
  std::uint64_t cleared = 0;
  for (std::uint64_t id : *ids) {
    auto layer = layer_mut_by_id(engine, id);
    if (!layer) return fail(std::move(layer.error()));
    cleared += clear_keyframes_in(**layer, frame, *count);
  }
  if (cleared == 0) {
    if (*count == 1)
      return fail(CommandError::failed("frame " + std::to_string(std::uint64_t{frame} + 1) +
                                       " is not a keyframe"));
    return fail(CommandError::failed("no keyframes in the selected frames"));
  }
  Json out = Json::object();
  out["cleared"] = cleared;
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_set_label(CommandContext& run) {
  auto label = require_string(run.params, "label");
  if (!label) return fail(std::move(label.error()));
  std::string text(utf8_truncate(*label, 256));
  auto keyframe = keyframe_for_edit(run.engine, run.params);
  if (!keyframe) return fail(std::move(keyframe.error()));
  (*keyframe)->label = text;
  Json out = Json::object();
  out["label"] = std::move(text);
  return out;
}

}  // namespace kestrova
