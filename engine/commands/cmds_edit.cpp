#include "engine/commands/cmds_edit.hpp"

#include "engine/session/command_context.hpp"
#include "engine/session/undo_steps.hpp"

namespace kestrova {

CommandExpected<CommandOutcome> cmd_edit_undo(CommandContext& run) {
  return engine_undo(run.engine);
}

CommandExpected<CommandOutcome> cmd_edit_redo(CommandContext& run) {
  return engine_redo(run.engine);
}

}  // namespace kestrova
