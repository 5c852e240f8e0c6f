// Running compiled frame scripts: a tight counting loop to 1,000,000 steps
// (the player's whole per-frame budget) and a concatenation loop that grows
// a text to the 16,384-unit cap. Both should stay well inside one UI frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "actions/interpreter.hpp"
#include "actions/script_host.hpp"

namespace {

using namespace kestrova;

constexpr std::uint64_t kFrameBudget = 1000000;
constexpr std::string_view kFunctionName = "f";

// Answers every operation at once; only function lookups matter here.
class BenchHost : public ScriptHost {
 public:
  SharedFunction function;
  HostStatus host_run_action(TargetBase, const Action&) override { return HostStatus::done(); }
  HostRead host_get_property(const Target&, Property) override { return ScriptValue(); }
  HostStatus host_set_property(const Target&, Property, double) override {
    return HostStatus::done();
  }
  HostStatus host_set_text(const Target&, std::string) override { return HostStatus::done(); }
  HostStatus host_set_text_value(const Target&, Property, const ScriptValue&) override {
    return HostStatus::done();
  }
  void host_trace(std::string) override {}
  HostRead host_read_variable(std::string_view) override { return ScriptValue(); }
  std::expected<void, std::string> host_set_variable(std::string_view,
                                                     const ScriptValue&) override {
    return {};
  }
  SharedFunction host_find_function(std::string_view) override { return function; }
  HostStatus host_listen(const Target&, EventKind, const SharedFunction&, bool) override {
    return HostStatus::done();
  }
  double host_random() override { return 0.5; }
  std::expected<bool, std::string> host_same_instance(const Target&, const Target&) override {
    return true;
  }
  std::expected<double, std::string> host_key_code() override { return 0.0; }
};

ExprPtr ptr(Expr e) {
  return std::make_unique<Expr>(std::move(e));
}

Expr lit(ScriptValue v) {
  return Expr{Expr::Lit{std::move(v)}};
}

// function f() { var s; while (c) { body } } with `s` in slot 0 of `type`.
SharedFunction looping_function(ValueType type, Expr condition, Expr body) {
  auto f = std::make_shared<CompiledFunction>();
  f->name = std::string(kFunctionName);
  f->slot_types = {type};
  StmtList loop_body;
  loop_body.push_back(Stmt{2, Stmt::Do{std::move(body)}});
  f->body.push_back(Stmt{1, Stmt::Loop{std::move(condition), std::move(loop_body), {}, true}});
  return f;
}

// Runs `f` from a top-level call under the frame budget.
void run(benchmark::State& state, const SharedFunction& f, ScriptError::Kind expected) {
  BenchHost host;
  host.function = f;
  StmtList top;
  top.push_back(Stmt{1, Stmt::Do{Expr{Expr::Call{std::string(kFunctionName), {}}}}});
  std::uint64_t steps = 0;
  for (auto _ : state) {
    ExecContext ctx{host, kFrameBudget};
    CallFrame frame;
    auto result = exec_block(ctx, top, frame);
    if (result || result.error().kind != expected) {
      state.SkipWithError("the run did not end as expected");
      return;
    }
    steps += kFrameBudget - ctx.steps_left;
  }
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

void BM_ScriptRunTightLoop(benchmark::State& state) {
  // while (i < 1e9) { i++; } with `i:int`: runs out of steps.
  const SharedFunction f = looping_function(
      ValueType::Int,
      Expr{Expr::Bin{BinaryOp::lt, ptr(Expr{Expr::Local{0}}), ptr(lit(ScriptValue::number(1e9)))}},
      Expr{Expr::Step{Place{Place::Local{0}}, 1, true}});
  run(state, f, ScriptError::Kind::OutOfSteps);
}
BENCHMARK(BM_ScriptRunTightLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptRunConcatenationToCap(benchmark::State& state) {
  // while (true) { s += "abcdefgh"; } with `s:String = ""`: meets the text cap.
  const SharedFunction f =
      looping_function(ValueType::Any, lit(ScriptValue::boolean(true)),
                       Expr{Expr::Set{Place{Place::Local{0}}, BinaryOp::add,
                                      ptr(lit(make_string_value("abcdefgh")))}});
  run(state, f, ScriptError::Kind::Failed);
}
BENCHMARK(BM_ScriptRunConcatenationToCap)->Unit(benchmark::kMillisecond);

}  // namespace
