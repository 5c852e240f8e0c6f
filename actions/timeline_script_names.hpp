#pragma once
// The names a timeline's frame scripts share: what each script uses without
// declaring it must be declared by one of them, and no two of them may
// declare one name differently. Also the one-line status of a frame script,
// which tells whether it runs.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actions/compile_script.hpp"
#include "actions/compiled.hpp"
#include "doc/script.hpp"

namespace kestrova {

class CompiledScriptCache;
struct Timeline;

// What the compiled frame scripts of one timeline declare; the first
// declaration of a name is the one kept.
struct TimelineSymbols {
  std::map<std::string, SharedFunction, std::less<>> functions;
  std::map<std::string, ValueType, std::less<>> variables;
};

// At most 32 diagnostics, empty when every name checks out.
std::vector<Diagnostic> check_timeline_script_names(const TimelineSymbols& symbols,
                                                    const CompiledScript& script);

// Over the source scripts of the layers that run scripts, in keyframe order,
// those that compile.
TimelineSymbols timeline_frame_scripts(const Timeline& timeline, CompiledScriptCache& cache);

// The status line, with a source script's state read through the cache.
std::string frame_script_status(const FrameScript& script, CompiledScriptCache& cache);

}  // namespace kestrova
