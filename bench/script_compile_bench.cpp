// Compiling frame scripts: a generated 256 KiB script (the size cap; a few
// milliseconds expected), a read of a script whose compiled form is cached
// (one acquire load after a short lock-free lookup), and the name check of
// one timeline's few hundred frame scripts.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "actions/compile_script.hpp"
#include "actions/compiled_script_cache.hpp"
#include "actions/timeline_script_names.hpp"

namespace kestrova {
namespace {

std::string generated_script() {
  std::string s;
  for (int i = 0; s.size() < kMaxScriptBytes - 300; ++i) {
    const std::string n = std::to_string(i);
    s += "var counter_value_" + n + ":Number = counter_value_" + std::to_string(i / 2) +
         " * 1.5 + 0x1F; // keep " + n + "\n";
    if (i % 8 == 0) {
      s += "function step_" + n + "(a:int, b:String = \"x\"):void { if (a < 10) { trace(a, b); } " +
           "else { hero_mc.x += 2; gotoAndStop(a); } }\n";
    }
  }
  return s;
}

void BM_CompileScript256KiB(benchmark::State& state) {
  const std::string text = generated_script();
  if (!compile_script(text)) state.SkipWithError("the generated script doesn't compile");
  for (auto _ : state)
    benchmark::DoNotOptimize(compile_script(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CompileScript256KiB)->Unit(benchmark::kMillisecond);

void BM_CachedCompiledRead(benchmark::State& state) {
  CompiledScriptCache cache;
  std::vector<Shared<SourceScript>> scripts;
  for (int i = 0; i < 300; ++i)
    scripts.push_back(make_shared_record<SourceScript>(
        ScriptLanguage::actionscript3, "gotoAndPlay(" + std::to_string(i + 1) + ");"));
  for (const auto& s : scripts)
    cache.get(s);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&cache.get(scripts[i]));
    i = (i + 1) % scripts.size();
  }
}
BENCHMARK(BM_CachedCompiledRead);

// Frame i declares v_i and f_i and uses the names of frames i-1 and i+1.
std::vector<CompiledScript> timeline_scripts(int count) {
  std::vector<CompiledScript> out;
  for (int i = 0; i < count; ++i) {
    const std::string me = std::to_string(i);
    const std::string prev = std::to_string((i + count - 1) % count);
    const std::string next = std::to_string((i + 1) % count);
    auto r = compile_script("var v_" + me + ":int = v_" + prev + " + 1;\nfunction f_" + me +
                            "(e) { f_" + next + "(e); v_" + next + " += 1; }\nf_" + prev +
                            "(1); addEventListener(MouseEvent.CLICK, f_" + next + ");\n");
    if (r) out.push_back(std::move(*r));
  }
  return out;
}

void BM_CheckTimelineScriptNames(benchmark::State& state) {
  const std::vector<CompiledScript> scripts = timeline_scripts(static_cast<int>(state.range(0)));
  if (scripts.size() != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("a generated frame script doesn't compile");
  TimelineSymbols symbols;
  for (const CompiledScript& s : scripts) {
    for (const SharedFunction& f : s.functions)
      symbols.functions.try_emplace(f->name, f);
    for (const ScriptVar& v : s.vars)
      symbols.variables.try_emplace(v.name, v.type);
  }
  for (auto _ : state) {
    for (const CompiledScript& s : scripts)
      benchmark::DoNotOptimize(check_timeline_script_names(symbols, s));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckTimelineScriptNames)->Arg(300);

}  // namespace
}  // namespace kestrova
