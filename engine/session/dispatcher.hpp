#pragma once
// The one road every command takes: lookup, file access, confirmation, the
// editing context's refusals, the undo snapshot, the handler, automatic
// motion keys, restore on failure, counters, command log and undo step.

#include <string_view>
#include <vector>

#include "base/command_error.hpp"
#include "base/json.hpp"
#include "engine/session/command_registry.hpp"

namespace kestrova {

struct EditStep;
struct Engine;

// Looks the id up and runs it with `run_command`; an unknown id answers
// "unknown command '{id}'" with the session untouched.
CommandResult engine_run(Engine& engine, std::string_view id, const Json& params);

// Runs one command inside an outer command that owns the undo step (a saved
// command's steps, a plug-in's requests): it never confirms a question that
// asks, never chooses the video program, pushes nothing and logs nothing.
CommandResult engine_run_nested(Engine& engine, std::string_view id, const Json& params);

// The same runs for a record the caller holds; the lookup is the only
// difference.
CommandResult run_command(Engine& engine, const CommandSpec& spec, const Json& params);
CommandResult run_command_nested(Engine& engine, const CommandSpec& spec, const Json& params);

// Refuses timeline-changing commands while a group (or drawing object) is
// open: it has one layer and one frame.
CommandExpected<void> check_group_editing(const std::vector<EditStep>& edit_path,
                                          const CommandSpec& spec);

// Inside an open group the frame stays 0.
void keep_group_frame(Engine& engine);

}  // namespace kestrova
