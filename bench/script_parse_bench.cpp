// Tokenizing and parsing frame scripts: a generated 256 KiB script (the
// compile size cap) and the worst cases the limits allow: 65,535 tokens,
// code nested 64 levels deep throughout, and a 32,000-link member chain
// (refused at its 62nd link). Each should stay well inside one UI frame.

#include <benchmark/benchmark.h>

#include <string>

#include "actions/parser.hpp"
#include "actions/tokenizer.hpp"

namespace {

constexpr std::size_t kScriptBytes = 256 * 1024;

std::string generated_script() {
  std::string s;
  for (int i = 0; s.size() < kScriptBytes - 200; ++i) {
    const std::string n = std::to_string(i);
    s += "var counter_value_" + n + ":Number = counter_value_" + std::to_string(i / 2) +
         " * 1.5 + 0x1F; // keep " + n + "\n";
    if (i % 8 == 0) {
      s += "function step_" + n + "(a:int, b = \"x\\u00e9\"):void { if (a < b.length) { " +
           "trace(a, b); } else { hero_mc.x += 2; } }\n";
    }
  }
  return s;
}

std::string repeated(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out += piece;
  return out;
}

// Statements nested the full 64 levels (30 parentheses on the right of an
// assignment), over and over up to the token cap.
std::string deeply_nested_script() {
  const std::string one = "x = " + repeated("(", 30) + "a" + repeated(")", 30) + ";\n";
  return repeated(one, 65000 / 65);
}

void run(benchmark::State& state, const std::string& script, bool parses) {
  for (auto _ : state) {
    auto tokens = kestrova::tokenize(script);
    if (!tokens) {
      state.SkipWithError(tokens.error().message.c_str());
      return;
    }
    auto program = kestrova::parse_program(*tokens);
    if (program.has_value() != parses) {
      state.SkipWithError("unexpected parse outcome");
      return;
    }
    benchmark::DoNotOptimize(program);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}

void BM_ScriptParse256KiB(benchmark::State& state) {
  static const std::string script = generated_script();
  run(state, script, true);
}
BENCHMARK(BM_ScriptParse256KiB)->Unit(benchmark::kMillisecond);

void BM_ScriptParseMaxTokens(benchmark::State& state) {
  static const std::string script = repeated("a\n", 65535);
  run(state, script, true);
}
BENCHMARK(BM_ScriptParseMaxTokens)->Unit(benchmark::kMillisecond);

void BM_ScriptParseNested64(benchmark::State& state) {
  static const std::string script = deeply_nested_script();
  run(state, script, true);
}
BENCHMARK(BM_ScriptParseNested64)->Unit(benchmark::kMillisecond);

void BM_ScriptParseMemberChain32k(benchmark::State& state) {
  static const std::string script = "a" + repeated(".a", 32000);
  run(state, script, false);
}
BENCHMARK(BM_ScriptParseMemberChain32k)->Unit(benchmark::kMillisecond);

}  // namespace
