#pragma once
// The timeline family: keyframes, frames and spans, labels and the playhead,
// and the frame clipboard; with the readers every timeline command uses to
// name its layers and frames.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;
struct Engine;
struct Keyframe;
struct Layer;

// ---- Naming layers and frames

struct LayerAndFrame {
  std::optional<std::uint64_t> layer;
  std::uint32_t frame = 0;  // the playhead when not given; at most 100,000
};
CommandExpected<LayerAndFrame> param_layer_and_frame(const Engine& engine, const Json& params);
// `count`: 1 when absent, else 1 to 10,000.
CommandExpected<std::uint32_t> param_frame_count(const Json& params);
// The layers of `layers`, else `layer`, else the current one: each once, in
// the order given, folders skipped (refused when only folders were named).
CommandExpected<std::vector<std::uint64_t>> chosen_layer_ids(const Engine& engine,
                                                             const Json& params);
// As chosen_layer_ids, or with `all_layers` true the layers reaching `frame`.
CommandExpected<std::vector<std::uint64_t>> chosen_layer_ids_or_all(const Engine& engine,
                                                                    const Json& params,
                                                                    std::uint32_t frame);
// Layers other than folders whose last span ends after `frame`, in timeline
// order; the current layer alone when none does.
std::vector<std::uint64_t> layers_reaching_frame(const Engine& engine, std::uint32_t frame);
// The keyframe covering the addressed frame of the addressed layer, for change.
CommandExpected<Keyframe*> keyframe_for_edit(Engine& engine, const Json& params);
CommandError no_layer_with_id(std::uint64_t id);
// The sentence for a folder where a layer with frames is needed.
CommandError folder_has_no_frames();
// `layer` as an id: absent or null gives none.
CommandExpected<std::optional<std::uint64_t>> param_layer_id(const Json& params,
                                                             std::string_view name);

// ---- Handlers

CommandExpected<CommandOutcome> cmd_timeline_insert_keyframe(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_insert_blank_keyframe(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_insert_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_remove_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_clear_keyframe(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_move_keyframes(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_move_spans(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_resize_span(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_set_label(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_goto(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_next_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_prev_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_first_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_last_frame(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_copy_frames(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_cut_frames(CommandContext& run);
CommandExpected<CommandOutcome> cmd_timeline_paste_frames(CommandContext& run);

}  // namespace kestrova
