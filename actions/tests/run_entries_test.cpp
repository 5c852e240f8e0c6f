// Running compiled frame scripts and listeners under the player's budget.

#include "actions/run_entries.hpp"

#include <gtest/gtest.h>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::RecordingHost;

CompiledScript compiled(std::string_view text) {
  auto r = compile_script(text);
  EXPECT_TRUE(r) << test::diagnostics_text(r.error());
  return std::move(*r);
}

std::string result_text(const RunOutcome& run) {
  return run.result ? "ok" : script_error_text(run.result.error());
}

TEST(RunFrameScript, BudgetAndOutcomes) {
  struct Case {
    std::string script;
    std::uint64_t budget;
    std::string result;
    std::uint64_t steps;
  };
  const std::vector<Case> cases = {
      {"", 0, "ok", 0},
      {"", 100, "ok", 0},
      {"stop();", 0, "it ran more than 100000 steps (an endless loop?)", 0},
      {"return 'done'; stop();", 10, "ok", 2},  // the statement and its value
      {"while (true) {}", 50, "it ran more than 100000 steps (an endless loop?)", 50},
      {"trace(nope);", 10, "line 1: `nope` isn't a variable of this timeline", 2},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    const CompiledScript script = compiled(c.script);
    const RunOutcome run = run_frame_script(host, script.body, script.inner, c.budget);
    EXPECT_EQ(result_text(run), c.result) << c.script;
    EXPECT_EQ(run.steps_used, c.steps) << c.script;
  }
}

TEST(RunFrameScript, InlineListenersAreReachedFromTheTopLevel) {
  RecordingHost host;
  const CompiledScript script =
      compiled("addEventListener(Event.ENTER_FRAME, function (e) { stop(); });");
  const RunOutcome run = run_frame_script(host, script.body, script.inner, 100);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"listen  5 function at line 1, column 37 add"}));
}

TEST(RunFrameScript, AHaltedHostStopsTheRun) {
  RecordingHost host;
  host.write_answer = HostStatus::halted();
  const CompiledScript script = compiled("stop(); play();");
  const RunOutcome run = run_frame_script(host, script.body, script.inner, 100);
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error().kind, ScriptError::Kind::Stopped);
  EXPECT_EQ(run.steps_used, 1u);
}

TEST(RunScriptListener, BindsTheEventAndReportsLines) {
  struct Case {
    std::string script;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"function f(e:MouseEvent) { trace(e.target.name); }", "ok"},
      {"function f(e) {\n\ntrace(nope);\n}", "line 3: `nope` isn't a variable of this timeline"},
      {"\n\nfunction f(a:int) { stop(); }",
       "line 3: the event can only be passed to a function's event parameter"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    const CompiledScript script = compiled(c.script);
    const RunOutcome run = run_script_listener(host, *script.functions.at(0), 100);
    EXPECT_EQ(result_text(run), c.result) << c.script;
  }
}

TEST(RunScriptListener, StepsUsedAreTheBudgetSpent) {
  RecordingHost host;
  const CompiledScript script = compiled("function f(e) { while (true) {} }");
  const RunOutcome run = run_script_listener(host, *script.functions[0], 40);
  ASSERT_FALSE(run.result);
  EXPECT_EQ(run.result.error().kind, ScriptError::Kind::OutOfSteps);
  EXPECT_EQ(run.steps_used, 40u);
}

}  // namespace
}  // namespace kestrova
