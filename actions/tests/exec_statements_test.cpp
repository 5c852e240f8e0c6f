#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using namespace test;

constexpr ValueType kAny = ValueType::Any;

Stmt loop(std::uint32_t line, std::optional<Expr> c, StmtList body, bool first = true,
          std::optional<Expr> next = std::nullopt) {
  return stmt(line, Stmt::Loop{std::move(c), std::move(body), std::move(next), first});
}

Stmt act(std::uint32_t line, TimelineMethod m, std::vector<Expr> args, std::string path = "") {
  return stmt(line, Stmt::Act{at(std::move(path)), m, std::move(args)});
}

CompiledParam param(ValueType type, std::optional<ScriptValue> d = std::nullopt,
                    bool is_event = false) {
  return CompiledParam{std::move(d), type, is_event};
}

TEST(ExecStatements, CountsOneStepPerStatementPassAndExpression) {
  struct Case {
    const char* name;
    StmtList body;
    std::uint64_t steps;
  };
  Case cases[] = {
      {"empty", stmts(), 0},
      {"one expression statement", stmts(do_(1, num(1))), 2},
      {"a binary expression", stmts(do_(1, bin(BinaryOp::add, num(1), num(2)))), 4},
      {"a do-while whose condition fails",
       stmts(loop(1, value(ScriptValue::boolean(false)), stmts(do_(2, num(1))), false)), 5},
      {"a while whose condition fails at once",
       stmts(loop(1, value(ScriptValue::boolean(false)), stmts(do_(2, num(1))))), 2},
      {"a trace of two values", stmts(trace(1, exprs(num(1), str("a")))), 3},
  };
  for (Case& c : cases) {
    RecordingHost host;
    const BlockRun run = run_block(host, c.body, 1000);
    EXPECT_TRUE(run.result) << c.name;
    EXPECT_EQ(run.steps_used, c.steps) << c.name;
  }
}

TEST(ExecStatements, EndlessLoopsStopAtTheBudget) {
  for (const std::uint64_t budget : {0u, 1u, 100u, 1000000u}) {
    RecordingHost host;
    const StmtList body = stmts(loop(3, std::nullopt, stmts(do_(4, num(1)))));
    const BlockRun run = run_block(host, body, budget);
    ASSERT_FALSE(run.result);
    EXPECT_EQ(run.result.error().kind, ScriptError::Kind::OutOfSteps);
    EXPECT_EQ(run.steps_used, budget);
    EXPECT_EQ(outcome(run.result), "it ran more than 100000 steps (an endless loop?)");
  }
}

TEST(ExecStatements, LoopsRunUpdateAndConditionAndHonourBreak) {
  RecordingHost host;
  host.declare("i", ValueType::Int);
  // for (i = 0; i < 5; i++) { if (i == 3) break; trace(i); }
  const StmtList body = stmts(do_(1, assign(var_place("i"), num(0))),
                              loop(1, bin(BinaryOp::lt, var("i"), num(5)),
                                   stmts(stmt(2, Stmt::If{bin(BinaryOp::eq, var("i"), num(3)),
                                                          stmts(stmt(2, Stmt::Break{})),
                                                          {}}),
                                         trace(3, exprs(var("i")))),
                                   true, step(var_place("i"), 1, true)));
  const BlockRun run = run_block(host, body, 10000);
  ASSERT_TRUE(run.result) << outcome(run.result);
  EXPECT_EQ(host.traces, (std::vector<std::string>{"0", "1", "2"}));

  // A do-while runs its body once even when the condition is false from the start.
  RecordingHost once;
  const StmtList do_while =
      stmts(loop(1, value(ScriptValue::boolean(false)), stmts(trace(2, exprs(str("x")))), false));
  ASSERT_TRUE(run_block(once, do_while, 100).result);
  EXPECT_EQ(once.traces, (std::vector<std::string>{"x"}));
}

TEST(ExecStatements, ReturnInsideALoopEndsTheFunction) {
  RecordingHost host;
  // function f() { while (true) { while (true) break; return 7; } }
  host.functions["f"] = function(
      "f", {}, {},
      stmts(loop(2, value(ScriptValue::boolean(true)),
                 stmts(loop(3, value(ScriptValue::boolean(true)), stmts(stmt(3, Stmt::Break{}))),
                       stmt(4, Stmt::Return{num(7)})))),
      1, ValueType::Int);
  const StmtList body = stmts(trace(9, exprs(call("f"))));
  ASSERT_TRUE(run_block(host, body, 1000).result);
  EXPECT_EQ(host.traces, (std::vector<std::string>{"7"}));
}

TEST(ExecStatements, CallsNestAtMost16Deep) {
  RecordingHost host;
  host.functions["f"] = function("f", {}, {}, stmts(do_(11, call("f"))), 10);
  const BlockRun run = run_block(host, stmts(do_(2, call("f"))), 100000);
  ASSERT_FALSE(run.result);
  EXPECT_EQ(outcome(run.result), "line 11: functions call each other more than 16 deep");
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "find f"), 17);
}

TEST(ExecStatements, WordsArgumentCountFailures) {
  struct Case {
    std::vector<CompiledParam> params;
    std::size_t args;
    std::string outcome;
  };
  const ScriptValue one = ScriptValue::number(1);
  const Case cases[] = {
      {{param(kAny), param(kAny)}, 1, "line 5: `f` takes 2 arguments, not 1"},
      {{}, 1, "line 5: `f` takes 0 arguments, not 1"},
      {{param(kAny), param(kAny, one)}, 3, "line 5: `f` takes 1 to 2 arguments, not 3"},
      {{param(kAny, one)}, 2, "line 5: `f` takes 0 to 1 argument, not 2"},
      {{param(kAny)}, 1, "ok"},
      {{param(kAny, one), param(kAny)}, 1, "ok"},
      {{}, 0, "ok"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    std::vector<CompiledParam> params = c.params;
    std::vector<ValueType> slots(params.size(), kAny);
    host.functions["f"] = function("f", std::move(params), std::move(slots), {});
    std::vector<Expr> args;
    for (std::size_t i = 0; i < c.args; ++i)
      args.push_back(num(0));
    EXPECT_EQ(outcome(run_block(host, stmts(do_(5, call("f", std::move(args)))), 100).result),
              c.outcome)
        << c.params.size() << " parameters, " << c.args << " arguments";
  }
}

// One required parameter, so one argument is enough; the parameter left
// without an argument holds Undefined coerced to its type.
TEST(ExecStatements, BindsDefaultsAndSlotTypes) {
  struct Case {
    ValueType second;
    std::string traced;
  };
  const Case cases[] = {
      {ValueType::Number, "x NaN 0 false"},
      {ValueType::String, "x null 0 false"},
      {ValueType::Int, "x 0 0 false"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    // function f(a = 1, b:T) { var d:int; var e:Boolean; trace(a, b, d, e); }
    host.functions["f"] = function("f", {param(kAny, ScriptValue::number(1)), param(c.second)},
                                   {kAny, c.second, ValueType::Int, ValueType::Boolean},
                                   stmts(trace(2, exprs(local(0), local(1), local(2), local(3)))));
    const BlockRun run = run_block(host, stmts(do_(1, call("f", exprs(str("x"))))), 100);
    ASSERT_TRUE(run.result) << outcome(run.result);
    EXPECT_EQ(host.traces, (std::vector<std::string>{c.traced}));
  }
}

TEST(ExecStatements, PassesTheEventOnlyToEventParameters) {
  struct Case {
    CompiledParam param;
    std::string outcome;
  };
  const std::string refused =
      "line 1: the event can only be passed to a function's event parameter";
  const Case cases[] = {
      {param(ValueType::Number, std::nullopt, true), "ok"},
      {param(kAny), "ok"},
      {param(ValueType::Number), refused},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.functions["f"] =
        function("f", {c.param}, {c.param.type}, stmts(trace(2, exprs(local(0)))));
    const BlockRun run = run_block(host, stmts(do_(1, call("f", exprs(Expr{Expr::Event{}})))), 100);
    EXPECT_EQ(outcome(run.result), c.outcome);
    if (run.result) {
      EXPECT_EQ(host.traces, (std::vector<std::string>{c.param.type == kAny ? "null" : "0"}));
    }
  }
}

TEST(ExecStatements, CoercesReturnValuesToTheReturnType) {
  struct Case {
    ValueType type;
    std::string traced;
  };
  const Case cases[] = {
      {ValueType::Int, "3"},      {ValueType::Void, "undefined"}, {kAny, "3.7"},
      {ValueType::String, "3.7"}, {ValueType::Boolean, "true"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.functions["f"] = function("f", {}, {}, stmts(stmt(2, Stmt::Return{num(3.7)})), 1, c.type);
    ASSERT_TRUE(run_block(host, stmts(trace(1, exprs(call("f")))), 100).result);
    EXPECT_EQ(host.traces, (std::vector<std::string>{c.traced}));
  }
}

TEST(ExecStatements, ChecksFrameAndSceneArgumentsOfTimelineMethods) {
  struct Case {
    TimelineMethod m;
    std::vector<ScriptValue> args;
    std::string outcome;  // or the request the host was handed
  };
  const auto n = [](double v) { return ScriptValue::number(v); };
  const auto s = [](std::string v) { return make_string_value(std::move(v)); };
  const TimelineMethod stop_at = TimelineMethod::goto_and_stop;
  const Case cases[] = {
      {stop_at, {n(0)}, "line 4: `gotoAndStop` needs a frame number from 1 or a label, not 0"},
      {stop_at, {n(2.5)}, "line 4: `gotoAndStop` needs a frame number from 1 or a label, not 2.5"},
      {stop_at,
       {n(100002)},
       "line 4: `gotoAndStop` needs a frame number from 1 or a label, not 100002"},
      {TimelineMethod::goto_and_play,
       {s("  ")},
       "line 4: `gotoAndPlay` needs a frame number from 1 or a label, not \"  \""},
      {stop_at,
       {ScriptValue::boolean(true)},
       "line 4: `gotoAndStop` needs a frame number from 1 or a label, not true"},
      {stop_at, {n(100001)}, "action 0 Go to frame 100001 and stop (hero)"},
      {stop_at, {n(1)}, "action 0 Go to frame 1 and stop (hero)"},
      {TimelineMethod::goto_and_play,
       {s("intro")},
       "action 0 Go to \u201Cintro\u201D and play (hero)"},
      {stop_at, {n(3), ScriptValue()}, "action 0 Go to frame 3 and stop (hero)"},
      {stop_at, {n(3), ScriptValue::null()}, "action 0 Go to frame 3 and stop (hero)"},
      {stop_at, {n(3), s("Intro")}, "action 0 Go to frame 3 in \u201CIntro\u201D and stop (hero)"},
      {stop_at, {n(3), n(5)}, "line 4: the scene is its name, not 5"},
      {stop_at, {n(3), s("")}, "line 4: the scene is its name, not \"\""},
      {stop_at,
       {n(3), s(std::string(257, 'a'))},
       "line 4: the scene is its name, not \"" + std::string(40, 'a') + "\""},
      {TimelineMethod::stop, {}, "action 0 Stop (hero)"},
      {TimelineMethod::next_frame, {}, "action 0 Next frame (hero)"},
      {TimelineMethod::prev_scene, {}, "action 0 Previous scene"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    std::vector<Expr> args;
    for (const ScriptValue& v : c.args)
      args.push_back(value(v));
    const BlockRun run = run_block(host, stmts(act(4, c.m, std::move(args), "hero")), 100);
    EXPECT_EQ(run.result ? host.calls.back() : outcome(run.result), c.outcome);
  }
}

TEST(ExecStatements, HostAnswersEndOrStopTheRun) {
  struct Case {
    HostStatus answer;
    std::string outcome;
  };
  const Case cases[] = {
      {HostStatus::done(), "ok"},
      {HostStatus::halted(), "the frame's budget ran out"},
      {HostStatus::failed("the stage has no playhead"), "line 2: the stage has no playhead"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.write_answer = c.answer;
    const StmtList body = stmts(act(2, TimelineMethod::play, {}), trace(3, exprs(str("after"))));
    EXPECT_EQ(outcome(run_block(host, body, 100).result), c.outcome);
    EXPECT_EQ(host.traces.size(), c.answer.kind == HostStatus::Kind::Done ? 1u : 0u);
  }
}

TEST(ExecStatements, TracesClipTo1000Units) {
  struct Case {
    std::vector<Expr> args;
    std::string line;
  };
  std::string bmp;
  for (int i = 0; i < 1500; ++i)
    bmp += "\xC3\xA9";
  std::string expected_bmp;
  for (int i = 0; i < 1000; ++i)
    expected_bmp += "\xC3\xA9";
  Case cases[] = {
      {exprs(), ""},
      {exprs(num(1), str("a"), value(ScriptValue::null()), value(ScriptValue())),
       "1 a null undefined"},
      {exprs(str(bmp)), expected_bmp + "\u2026"},
      {exprs(str(std::string(999, 'a') + "\xF0\x9F\x98\x80")), std::string(999, 'a') + "\u2026"},
      {exprs(str(std::string(998, 'a') + "\xF0\x9F\x98\x80")),
       std::string(998, 'a') + "\xF0\x9F\x98\x80"},
  };
  for (Case& c : cases) {
    RecordingHost host;
    ASSERT_TRUE(run_block(host, stmts(trace(1, std::move(c.args))), 100).result);
    ASSERT_EQ(host.traces.size(), 1u);
    EXPECT_EQ(host.traces[0], c.line);
  }
}

TEST(ExecStatements, ListenersComeFromTheFrameOrTheTimeline) {
  struct Case {
    ListenerRef f;
    std::string outcome;
  };
  const Case cases[] = {
      {{ListenerRef::Inline{0}}, "listen btn 0 inline0 add"},
      {{ListenerRef::Inline{3}}, "line 6: the listener's function is missing"},
      {{ListenerRef::Named{"onClick"}}, "listen btn 0 onClick add"},
      {{ListenerRef::Named{"nothing"}}, "line 6: there's no function `nothing` on this timeline"},
  };
  const std::vector<SharedFunction> inline_functions = {function("inline0", {}, {}, {})};
  for (const Case& c : cases) {
    RecordingHost host;
    host.functions["onClick"] = function("onClick", {}, {}, {});
    const StmtList body = stmts(stmt(6, Stmt::Listen{at("btn"), EventKind::click, c.f, true}));
    const BlockRun run = run_block(host, body, 100, inline_functions);
    EXPECT_EQ(run.result ? host.calls.back() : outcome(run.result), c.outcome);
  }
}

TEST(ExecStatements, WordsRunFailures) {
  EXPECT_EQ(script_error_text(ScriptError::failed("boom", 0)), "boom");
  EXPECT_EQ(script_error_text(ScriptError::failed("boom", 12)), "line 12: boom");
  EXPECT_EQ(script_error_text(ScriptError::out_of_steps()),
            "it ran more than 100000 steps (an endless loop?)");
  EXPECT_EQ(script_error_text(ScriptError::stopped()), "the frame's budget ran out");
}

}  // namespace
}  // namespace kestrova
