#pragma once
// The doc family: what the document holds.

#include "base/command_error.hpp"

namespace kestrova {

struct CommandContext;
struct CommandOutcome;

// doc.info: {} -> the description.
CommandExpected<CommandOutcome> cmd_doc_info(CommandContext& run);

}  // namespace kestrova
