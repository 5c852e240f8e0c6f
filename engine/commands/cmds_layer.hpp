#pragma once
// The layer family: making, deleting, renaming and reordering layers and
// folders, the layer selection and view flags, layer kinds, masks and
// guides, and the layer's settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "doc/color.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;
struct Engine;
struct Layer;
enum class LayerKind : std::uint8_t;

// The colours new layers take in turn.
inline constexpr Rgba kLayerColorPalette[] = {
    rgb255(79, 163, 255),  rgb255(255, 107, 74), rgb255(102, 187, 106), rgb255(255, 213, 74),
    rgb255(186, 104, 200), rgb255(77, 208, 225), rgb255(255, 138, 101)};

// A timeline holds at most this many layers.
inline constexpr std::size_t kMaxTimelineLayers = 1000;
CommandError too_many_layers();

// A fresh layer: the record's defaults with one empty one-frame keyframe.
Layer engine_layer_new(std::uint64_t id, std::string name);
// Makes a layer or folder above the current layer, which it becomes;
// answers {layer}.
CommandResult insert_new_layer(Engine& engine, const Json& params, LayerKind kind);
// `layers`, else `layer`, else the selected layers: in timeline order, each once.
CommandExpected<std::vector<std::uint64_t>> param_target_layers(const Engine& engine,
                                                                const Json& params);
// Deletes one layer (a folder with its contents); answers {deleted, layers}.
CommandResult delete_layer_by_id(Engine& engine, std::uint64_t id);

// What a layer is, as commands name it: "normal", "masked", "guided",
// "guide", "mask", "folder", "camera" or "armature".
std::string layer_type_name(const Engine& engine, const Layer& layer);
// {layer, type, masked_by, guided_by, folder}; empty for a missing layer.
Json layer_type_report(const Engine& engine, std::uint64_t id);
// Makes the layer a "normal", "mask", "masked", "guide" or "guided" layer.
CommandExpected<void> change_layer_kind(Engine& engine, std::uint64_t id, std::string_view type);

CommandExpected<CommandOutcome> cmd_layer_new(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_new_folder(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_delete(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_rename(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_move(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_move_up(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_move_down(CommandContext& run);

CommandExpected<CommandOutcome> cmd_layer_select(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_toggle_visible(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_toggle_lock(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_toggle_outline(CommandContext& run);

CommandExpected<CommandOutcome> cmd_layer_toggle_mask(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_type(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_add_motion_guide(CommandContext& run);

CommandExpected<CommandOutcome> cmd_layer_set_onion(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_color(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_height(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_opacity(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_mask(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_properties(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_properties(CommandContext& run);

}  // namespace kestrova
