#include "engine/commands/cmds_symbol.hpp"

#include "engine/session/command_context.hpp"
#include "engine/session/edit_context.hpp"

namespace kestrova {

CommandExpected<CommandOutcome> cmd_symbol_edit(CommandContext& run) {
  return open_edit_level(run.engine, run.params);
}

CommandExpected<CommandOutcome> cmd_symbol_exit(CommandContext& run) {
  return close_edit_level(run.engine, run.params);
}

}  // namespace kestrova
