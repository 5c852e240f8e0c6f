#pragma once
// The scene family: making, copying, renaming, deleting, reordering and
// visiting the scenes of the movie.

#include <cstddef>

#include "base/command_error.hpp"
#include "base/json.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;
struct Engine;

// A movie holds at most this many scenes.
inline constexpr std::size_t kMaxScenes = 1000;

// `scene`: the current scene when absent, else an existing scene's index.
CommandExpected<std::size_t> param_scene_index(const Engine& engine, const Json& params);
// Closes every open level and puts the session on frame 0 of the scene's
// top layer with nothing selected.
void go_to_scene(Engine& engine, std::size_t index);
// {scene, name, scenes, frames} of the current scene.
Json scene_info_json(const Engine& engine);

CommandExpected<CommandOutcome> cmd_scene_new(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_duplicate(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_rename(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_delete(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_move_up(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_move_down(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_select(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_prev(CommandContext& run);
CommandExpected<CommandOutcome> cmd_scene_next(CommandContext& run);

}  // namespace kestrova
