#pragma once
// The symbol family: opening symbols, instances and groups for editing in
// place, and closing them again.

#include "base/command_error.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;

// symbol.edit: {symbol? | id?} -> the edit path.
CommandExpected<CommandOutcome> cmd_symbol_edit(CommandContext& run);
// symbol.exit: {all?} -> the edit path.
CommandExpected<CommandOutcome> cmd_symbol_exit(CommandContext& run);

}  // namespace kestrova
