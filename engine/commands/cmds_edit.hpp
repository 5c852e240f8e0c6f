#pragma once
// The edit family's history commands.

#include "base/command_error.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;

// edit.undo and edit.redo: {} -> {"undo": label} / {"redo": label}.
CommandExpected<CommandOutcome> cmd_edit_undo(CommandContext& run);
CommandExpected<CommandOutcome> cmd_edit_redo(CommandContext& run);

}  // namespace kestrova
