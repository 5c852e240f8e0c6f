#pragma once
// Calling a command handler directly, as the dispatcher would but without
// its steps around the run: the result only.

#include <utility>

#include "engine/session/command_context.hpp"
#include "engine/session/command_registry.hpp"

namespace kestrova::testing_handlers {

inline CommandResult call(CommandHandler handler, Engine& engine, const Json& params) {
  CommandContext run{engine, params};
  CommandOutcomeResult outcome = handler(run);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return std::move(outcome->result);
}

}  // namespace kestrova::testing_handlers
