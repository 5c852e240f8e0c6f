#pragma once
// One run of a command: what its handler is given, and what it gives back to
// the dispatcher besides its result.

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/command_error.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {

struct CommandContext {
  Engine& engine;
  const Json& params;  // read-only; the dispatcher logs it as given
};

// A handler's answer. Built implicitly from the result, so a handler that
// only answers writes `return result;`.
struct CommandOutcome {
  CommandOutcome(Json value) : result(std::move(value)) {}  // NOLINT: implicit by design

  Json result;
  // The history step's name when it is not the command's id (a saved
  // command's run names its step after the command).
  std::optional<std::string> undo_label;
  // A "Select Parts" cut: the pieces stay selectable apart from their
  // sources until the user turns away (engine/session/part_cut.hpp).
  std::optional<PartCutRequest> part_cut;
};

using CommandOutcomeResult = CommandExpected<CommandOutcome>;

}  // namespace kestrova
