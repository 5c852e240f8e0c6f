// Moving keyframes and spans, and moving the playhead.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "doc/document.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/keyframe_move.hpp"
#include "doc/layer_order.hpp"
#include "doc/motion_keys.hpp"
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

constexpr std::int64_t kMaxFrameShift = 100'000;

std::unexpected<CommandError> fail(CommandError error) {
  return std::unexpected(std::move(error));
}

struct MoveRange {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::int64_t by = 0;
  std::int64_t layer_by = 0;
};

// A JSON integer of either sign that fits 64 signed bits; none otherwise.
std::optional<std::int64_t> whole(const Json& value) {
  if (value.is_number_unsigned()) {
    const std::uint64_t v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

CommandExpected<MoveRange> param_move_range(const Json& params) {
  MoveRange out;
  auto from = param_u32(params, "from");
  if (!from) return fail(std::move(from.error()));
  if (!*from) return fail(CommandError::bad_param("param 'from' is required"));
  auto to = param_u32(params, "to");
  if (!to) return fail(std::move(to.error()));
  out.from = **from;
  out.to = to->value_or(out.from);
  const auto by = params.is_object() ? params.find("by") : params.end();
  const std::optional<std::int64_t> shift =
      params.is_object() && by != params.end() ? whole(*by) : std::nullopt;
  if (!shift) return fail(CommandError::bad_param("param 'by' must be a whole number of frames"));
  out.by = *shift;
  if (out.to < out.from || out.to > kMaxKeyframeFrame || out.by < -kMaxFrameShift ||
      out.by > kMaxFrameShift)
    return fail(CommandError::bad_param("frames must be in order and within 100000"));
  const auto rows = params.find("layer_by");
  if (rows != params.end() && !rows->is_null()) {
    const std::optional<std::int64_t> layer_by = whole(*rows);
    if (!layer_by)
      return fail(CommandError::bad_param("param 'layer_by' must be a whole number of layers"));
    out.layer_by = *layer_by;
  }
  return out;
}

CommandError move_refusal(SpanMoveRefusal refusal) {
  switch (refusal) {
    case SpanMoveRefusal::before_start:
      return CommandError::failed("keyframes cannot move before frame 1");
    case SpanMoveRefusal::past_end:
      return CommandError::failed("keyframes would move past the end of the timeline");
    case SpanMoveRefusal::artwork_on_camera:
      return CommandError::failed(
          "the camera layer holds only the camera; put artwork on another layer");
    case SpanMoveRefusal::camera_off_camera:
      break;
  }
  return CommandError::failed("camera keyframes belong on the camera layer");
}

Json moved_answer(std::uint64_t moved) {
  Json out = Json::object();
  out["moved"] = moved;
  return out;
}

// Every chosen layer gives up its spans before any span lands, so layers
// moving onto each other's rows do not pick up what just arrived.
CommandExpected<CommandOutcome> move_spans_across_layers(Engine& engine, const Json& params,
                                                         const MoveRange& range, bool copy) {
  auto ids = chosen_layer_ids(engine, params);
  if (!ids) return fail(std::move(ids.error()));
  const Timeline& timeline = *edited_timeline(engine).timeline;
  std::vector<std::size_t> rows;
  for (std::uint64_t id : *ids)
    rows.push_back(*layer_index_of(timeline, id));
  std::ranges::sort(rows);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
  const auto count = static_cast<std::int64_t>(timeline.layers.size());
  for (std::size_t row : rows) {
    const std::int64_t target = static_cast<std::int64_t>(row) + range.layer_by;
    if (target < 0 || target >= count)
      return fail(CommandError::failed("there is no layer there to move the frames to"));
    // A folder row holds no frames of its own to land on.
    if (timeline.layers[static_cast<std::size_t>(target)]->kind == LayerKind::Folder)
      return fail(folder_has_no_frames());
    pairs.emplace_back(timeline.layers[row]->id,
                       timeline.layers[static_cast<std::size_t>(target)]->id);
  }
  std::vector<std::vector<Shared<Keyframe>>> lifted;
  for (const auto& pair : pairs) {
    auto source = layer_mut_by_id(engine, pair.first);
    if (!source) return fail(std::move(source.error()));
    lifted.push_back(lift_spans(**source, range.from, range.to, copy));
  }
  std::uint64_t moved = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (lifted[i].empty()) continue;
    auto target = layer_mut_by_id(engine, pairs[i].second);
    if (!target) return fail(std::move(target.error()));
    auto landed = land_spans(**target, lifted[i], range.by);
    if (!landed) return fail(move_refusal(landed.error()));
    moved += *landed;
  }
  return moved_answer(moved);
}

Json frame_answer(const Engine& engine) {
  Json out = Json::object();
  out["frame"] = engine.frame;
  return out;
}

Json put_playhead(Engine& engine, std::uint32_t frame) {
  engine.frame = std::min(frame, kMaxKeyframeFrame);
  repair_view_state(engine);
  return frame_answer(engine);
}

Json step_playhead(Engine& engine, std::int64_t step) {
  const std::uint32_t now = engine.frame;
  std::uint32_t bound = now;
  if (!edited_timeline(engine).timeline->layers.empty())
    bound = std::max(std::max<std::uint32_t>(timeline_length(engine), 1) - 1, now);
  const std::int64_t target = std::int64_t{now} + step;
  const std::uint32_t frame =
      target < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(target, bound));
  return put_playhead(engine, frame);
}

CommandExpected<std::uint32_t> param_span_length(const Json& params) {
  auto frames = param_u32(params, "frames");
  if (!frames) return fail(std::move(frames.error()));
  if (!*frames)
    return fail(CommandError::bad_param("param 'frames' (the span's new length) is required"));
  if (**frames < 1 || **frames > kMaxKeyframeFrame)
    return fail(CommandError::bad_param("param 'frames' must be between 1 and 100000"));
  return **frames;
}

// A motion's keys stretch with the span only when both lengths have room
// for a first and a last frame.
bool set_span_length(Keyframe& keyframe, std::uint32_t length, bool scale) {
  const std::uint32_t old = std::max<std::uint32_t>(keyframe.duration, 1);
  keyframe.duration = length;
  if (!keyframe.motion || !scale || length == old || length < 2 || old < 2) return false;
  motion_rescale_keys(*keyframe.motion, old, length);
  return true;
}

}  // namespace

CommandExpected<CommandOutcome> cmd_timeline_resize_span(CommandContext& run) {
  auto length = param_span_length(run.params);
  if (!length) return fail(std::move(length.error()));
  auto scale = param_bool(run.params, "scale_keys");
  if (!scale) return fail(std::move(scale.error()));
  auto address = param_layer_and_frame(run.engine, run.params);
  if (!address) return fail(std::move(address.error()));
  auto found = layer_mut_by_id(run.engine, address->layer);
  if (!found) return fail(std::move(found.error()));
  Layer& layer = **found;
  if (layer.kind == LayerKind::Folder) return fail(folder_has_no_frames());
  const std::optional<std::size_t> slot = keyframe_slot_at(layer, address->frame);
  if (!slot)
    return fail(CommandError::failed("frame " + std::to_string(std::uint64_t{address->frame} + 1) +
                                     " is empty on this layer"));
  const Keyframe& span = *layer.keyframes[*slot];
  const std::uint32_t start = span.start;
  const std::uint32_t old_end = span_end(span);
  // A stored length of 0 reads as 1 here too, so later spans move by what
  // the span really gained or lost.
  const std::int64_t change = std::int64_t{*length} - (old_end - start);
  if (change > 0 && std::int64_t{span_end(*layer.keyframes.back())} + change >
                        std::int64_t{kMaxKeyframeFrame} + 1)
    return fail(CommandError::failed("the timeline is at its maximum length"));
  const bool scaled =
      set_span_length(keyframe_make_mut(layer.keyframes[*slot]), *length, scale->value_or(true));
  for (Shared<Keyframe>& keyframe : layer.keyframes) {
    if (keyframe->start < old_end) continue;
    keyframe_make_mut(keyframe).start = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(std::int64_t{keyframe->start} + change, 0, kMaxKeyframeFrame));
  }
  fix_layer_keyframes(layer);
  Json out = Json::object();
  out["start"] = start;
  out["frames"] = *length;
  out["scaled"] = scaled;
  return out;
}

CommandExpected<CommandOutcome> cmd_timeline_move_keyframes(CommandContext& run) {
  auto range = param_move_range(run.params);
  if (!range) return fail(std::move(range.error()));
  if (range->layer_by != 0) return move_spans_across_layers(run.engine, run.params, *range, false);
  auto ids = chosen_layer_ids(run.engine, run.params);
  if (!ids) return fail(std::move(ids.error()));
  std::uint64_t moved = 0;
  for (std::uint64_t id : *ids) {
    auto layer = layer_mut_by_id(run.engine, id);
    if (!layer) return fail(std::move(layer.error()));
    auto count = move_keyframes_in_layer(**layer, range->from, range->to, range->by);
    if (!count) return fail(move_refusal(count.error()));
    moved += *count;
  }
  return moved_answer(moved);
}

CommandExpected<CommandOutcome> cmd_timeline_move_spans(CommandContext& run) {
  auto range = param_move_range(run.params);
  if (!range) return fail(std::move(range.error()));
  auto copy = param_bool(run.params, "copy");
  if (!copy) return fail(std::move(copy.error()));
  const bool copying = copy->value_or(false);
  if (range->by == 0 && range->layer_by == 0) {
    if (copying)
      return fail(CommandError::failed(
          "the copy would land on the frames it copies: drag it somewhere else"));
    return moved_answer(0);
  }
  return move_spans_across_layers(run.engine, run.params, *range, copying);
}

CommandExpected<CommandOutcome> cmd_timeline_goto(CommandContext& run) {
  auto frame = param_u32(run.params, "frame");
  if (!frame) return fail(std::move(frame.error()));
  if (!*frame) return fail(CommandError::bad_param("param 'frame' is required"));
  return put_playhead(run.engine, **frame);
}

CommandExpected<CommandOutcome> cmd_timeline_next_frame(CommandContext& run) {
  return step_playhead(run.engine, 1);
}

CommandExpected<CommandOutcome> cmd_timeline_prev_frame(CommandContext& run) {
  return step_playhead(run.engine, -1);
}

CommandExpected<CommandOutcome> cmd_timeline_first_frame(CommandContext& run) {
  return put_playhead(run.engine, 0);
}

CommandExpected<CommandOutcome> cmd_timeline_last_frame(CommandContext& run) {
  return put_playhead(run.engine, std::max<std::uint32_t>(timeline_length(run.engine), 1) - 1);
}

}  // namespace kestrova
