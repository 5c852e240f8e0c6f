#pragma once
// The interpreter: runs compiled statements and expressions against a host,
// under a step budget that bounds every run and a call-depth limit that
// bounds the native stack. A failure ends the whole run; effects that
// happened before it stay with the host.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/compiled.hpp"
#include "actions/script_value.hpp"

namespace kestrova {

class ScriptHost;

inline constexpr std::uint64_t kMaxCallDepth = 16;
// The longest text, in UTF-16 units, that `+` may build.
inline constexpr std::size_t kMaxTextUnits = 16384;

struct ScriptError {
  enum class Kind : std::uint8_t {
    Failed,      // refused, worded by the interpreter or the host
    OutOfSteps,  // a step was needed and none was left
    Stopped,     // the host halted the frame's scripts
  };
  Kind kind = Kind::Failed;
  std::uint32_t line = 0;  // Failed only

  static ScriptError failed(std::string m, std::uint32_t line) {
    return {Kind::Failed, line, std::make_unique<const std::string>(std::move(m))};
  }
  static ScriptError out_of_steps() { return {Kind::OutOfSteps, 0, nullptr}; }
  static ScriptError stopped() { return {Kind::Stopped, 0, nullptr}; }

  // Failed only.
  const std::string& message() const { return *text; }

  // Held apart so a run result stays small: it is returned by every step.
  std::unique_ptr<const std::string> text;
};

template <class T>
using RunResult = std::expected<T, ScriptError>;

// One run's state, owned by the run entry.
struct ExecContext {
  ScriptHost& host;
  std::uint64_t steps_left = 0;
  std::uint64_t depth = 0;  // calls in progress
  std::uint32_t line = 0;   // of the statement being run; failures take it
};

// The frame of a running function; a top-level run has one with no slots.
struct CallFrame {
  std::vector<ScriptValue> locals;
  std::span<const ValueType> slot_types;
  std::span<const SharedFunction> inline_functions;
};

struct Completion {
  enum class Kind : std::uint8_t { Normal, Break, Continue, Return };
  Kind kind = Kind::Normal;
  ScriptValue value;  // Return only
};

RunResult<Completion> exec_block(ExecContext& ctx, const StmtList& statements, CallFrame& frame);

// `args` are the caller's expressions, evaluated in the caller's frame.
RunResult<ScriptValue> call_function(ExecContext& ctx, const CompiledFunction& function,
                                     const ExprList& args, CallFrame& caller);

RunResult<ScriptValue> eval_expr(ExecContext& ctx, const Expr& expr, CallFrame& frame);
RunResult<ScriptValue> read_place(ExecContext& ctx, const Place& place, CallFrame& frame);
// Answers the value the assignment yields.
RunResult<ScriptValue> write_place(ExecContext& ctx, const Place& place, const ScriptValue& value,
                                   CallFrame& frame);
RunResult<ScriptValue> apply_binary(ExecContext& ctx, BinaryOp op, const ScriptValue& a,
                                    const ScriptValue& b);

// The one-line form of a failure the player writes to its output.
std::string script_error_text(const ScriptError& error);

// At most 1000 UTF-16 units, never splitting a pair; a cut text ends in "…".
std::string clip_text_1000(std::string_view text);

}  // namespace kestrova
