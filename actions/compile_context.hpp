#pragma once
// What the compiler's routines share while one script compiles: the
// collected diagnostics and used names, the script's declarations, and the
// scope of the function body (or top level) being compiled.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "actions/ast.hpp"
#include "actions/compile_script.hpp"
#include "actions/compiled.hpp"

namespace kestrova {

// Compiler routines stop adding diagnostics at this many per list.
inline constexpr std::size_t kMaxDiagnostics = 128;
inline constexpr std::size_t kMaxUsedNames = 1024;

struct CompileContext {
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> warnings;
  std::vector<UsedName> used_names;
  // The names of `used_names`, a kind's mark first, for the repeat test.
  std::unordered_set<std::string> used_keys;
  std::map<std::string, const FunctionDef*, std::less<>> functions;
  std::map<std::string, ValueType, std::less<>> variables;
  unsigned listener_count = 0;
  unsigned function_depth = 0;
};

struct LocalEntry {
  std::uint16_t slot = 0;
  ValueType type = ValueType::Any;
};

struct FunctionScope {
  std::vector<ValueType> slot_types;
  std::vector<SharedFunction> inline_functions;
  std::map<std::string, LocalEntry, std::less<>> locals;
  // Parameters that stand for the event: declared with an event type, or an
  // untyped first parameter.
  std::set<std::string, std::less<>> event_params;
  // Only these are handed on as the event itself: an untyped first
  // parameter may be a helper's plain argument, which must keep its value.
  std::set<std::string, std::less<>> typed_event_params;
  bool in_function = false;
  unsigned loop_depth = 0;
};

// Both drop the diagnostic once the list holds 128.
void add_error(CompileContext& cx, std::string message, SourcePos pos);
void add_warning(CompileContext& cx, std::string message, SourcePos pos);
// The declaration checks report every bad declaration, without the cap.
void add_error_unlimited(CompileContext& cx, std::string message, SourcePos pos);

// "`name`" with backquotes: the form names take in script messages.
inline std::string quoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '`';
  out += name;
  out += '`';
  return out;
}

template <class Container>
bool has(const Container& c, std::string_view name) {
  return c.find(name) != c.end();
}

}  // namespace kestrova
