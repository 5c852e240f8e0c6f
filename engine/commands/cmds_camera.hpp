#pragma once
// The camera family: adding, setting, reading and removing a scene's camera,
// with the layer depth and attachment commands the camera gives meaning to.

#include <cstdint>

#include "base/command_error.hpp"
#include "base/json.hpp"

namespace kestrova {

struct CameraView;
struct CommandContext;
struct CommandOutcome;
struct Layer;
struct Stage;

// {x, y, zoom (%), rotation (°), color_effect, frame: four [x, y] corners}.
Json camera_json(const CameraView& view, const Stage& stage);
// The layer's depth at `frame`: its keys interpolated, or its one value.
float layer_depth_at(const Layer& layer, std::uint32_t frame);

CommandExpected<CommandOutcome> cmd_camera_add(CommandContext& run);
CommandExpected<CommandOutcome> cmd_camera_set(CommandContext& run);
CommandExpected<CommandOutcome> cmd_camera_info(CommandContext& run);
CommandExpected<CommandOutcome> cmd_camera_remove(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_attached(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_set_depth(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_remove_depth_key(CommandContext& run);
CommandExpected<CommandOutcome> cmd_layer_depths(CommandContext& run);

}  // namespace kestrova
