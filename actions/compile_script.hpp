#pragma once
// The one entry of the frame-script front end: a script's text to its
// compiled form, ready for the player, or the diagnostics that say why it
// doesn't run. Pure: nothing survives a call but its result.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "actions/compiled.hpp"
#include "actions/diagnostic.hpp"

namespace kestrova {

// The longest script text, in UTF-8 bytes, that is compiled.
inline constexpr std::size_t kMaxScriptBytes = 262144;
// The most diagnostics (and notes) a compile hands out.
inline constexpr std::size_t kMaxReported = 32;

enum class UsedKind : std::uint8_t { Variable = 0, Function = 1 };

// A timeline name a script uses without declaring it; another frame script
// of the same timeline must declare it.
struct UsedName {
  std::string name;
  SourcePos pos;
  UsedKind kind = UsedKind::Variable;
  friend bool operator==(const UsedName&, const UsedName&) = default;
};

struct ScriptVar {
  std::string name;
  ValueType type = ValueType::Any;
  friend bool operator==(const ScriptVar&, const ScriptVar&) = default;
};

// Immutable once built; its functions are shared with whoever runs them.
struct CompiledScript {
  StmtList body;
  std::vector<SharedFunction> inner;      // listeners written in place at the top level
  std::vector<SharedFunction> functions;  // by name, byte order
  std::vector<ScriptVar> vars;            // by name, one per name
  std::vector<UsedName> free;             // in the order the compiler met them
  std::vector<Diagnostic> notes;          // warnings, sorted, at most 32
  std::uint64_t steps = 0;
};

// A failure holds 1 to 32 diagnostics.
using CompileResult = std::expected<CompiledScript, std::vector<Diagnostic>>;

CompileResult compile_script(std::string_view text);

// Sorted by line, column and message bytes, repeats removed, at most 32.
std::vector<Diagnostic> finish_diagnostics(std::vector<Diagnostic> list);

// One per statement, nested branch and loop bodies included.
std::uint64_t count_steps(const StmtList& statements);

}  // namespace kestrova
