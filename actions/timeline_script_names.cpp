#include "actions/timeline_script_names.hpp"

#include "actions/compile_context.hpp"
#include "actions/compiled_script_cache.hpp"
#include "doc/action_checks.hpp"
#include "doc/frame_scripts.hpp"

namespace kestrova {
namespace {

void check_used(const TimelineSymbols& symbols, const UsedName& u, std::vector<Diagnostic>& out) {
  const bool function = has(symbols.functions, u.name);
  const bool variable = has(symbols.variables, u.name);
  if (u.kind == UsedKind::Function) {
    if (function) return;
    if (variable) {
      out.push_back({quoted(u.name) + " is a variable, not a function", u.pos});
    } else {
      out.push_back({quoted(u.name) +
                         " isn't a function of this timeline (declare it in one of its frame "
                         "scripts)",
                     u.pos});
    }
    return;
  }
  if (variable) return;
  if (function) {
    out.push_back(
        {quoted(u.name) + " is a function; call it, as in " + quoted(u.name + "()"), u.pos});
  } else {
    out.push_back({quoted(u.name) +
                       " isn't a variable of this timeline (declare it with `var` in one of its "
                       "frame scripts)",
                   u.pos});
  }
}

}  // namespace

std::vector<Diagnostic> check_timeline_script_names(const TimelineSymbols& symbols,
                                                    const CompiledScript& script) {
  std::vector<Diagnostic> out;
  for (const UsedName& u : script.free) {
    if (out.size() >= kMaxReported) return out;
    check_used(symbols, u, out);
  }
  for (const SharedFunction& f : script.functions) {
    if (out.size() >= kMaxReported) return out;
    auto it = symbols.functions.find(f->name);
    if (it == symbols.functions.end() || it->second == f || same_compiled_function(*it->second, *f))
      continue;
    out.push_back(
        {quoted(f->name) + " is also declared on another frame of this timeline", {f->line, 1}});
  }
  for (const ScriptVar& v : script.vars) {
    if (out.size() >= kMaxReported) return out;
    auto it = symbols.variables.find(v.name);
    if (it == symbols.variables.end() || it->second == v.type) continue;
    out.push_back(
        {quoted(v.name) + " is declared with another type on another frame of this timeline",
         {0, 0}});
  }
  return out;
}

TimelineSymbols timeline_frame_scripts(const Timeline& timeline, CompiledScriptCache& cache) {
  TimelineSymbols symbols;
  for (const FrameScriptSource& source : frame_script_sources(timeline)) {
    const CompileResult& compiled = cache.get(source.script);
    if (!compiled) continue;
    for (const SharedFunction& f : compiled->functions)
      symbols.functions.try_emplace(f->name, f);
    for (const ScriptVar& v : compiled->vars)
      symbols.variables.try_emplace(v.name, v.type);
  }
  return symbols;
}

std::string frame_script_status(const FrameScript& script, CompiledScriptCache& cache) {
  const auto* source = std::get_if<Shared<SourceScript>>(&script);
  const bool runs = source && cache.get(*source).has_value();
  return frame_script_status(script, runs);
}

}  // namespace kestrova
