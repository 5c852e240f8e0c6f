#pragma once
// The two ways the player runs compiled scripts: a frame script's top level
// when its frame is entered, and one listener when its event happens. Both
// run under the budget handed in and report the steps they used.

#include <cstdint>
#include <expected>
#include <span>

#include "actions/compiled.hpp"
#include "actions/interpreter.hpp"

namespace kestrova {

class ScriptHost;

struct RunOutcome {
  std::uint64_t steps_used = 0;
  // A value the script returns is never handed out.
  std::expected<void, ScriptError> result;
};

RunOutcome run_frame_script(ScriptHost& host, const StmtList& body,
                            std::span<const SharedFunction> inner, std::uint64_t budget);

RunOutcome run_script_listener(ScriptHost& host, const CompiledFunction& listener,
                               std::uint64_t budget);

}  // namespace kestrova
