#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using namespace test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Evaluates `e` in a frame of `locals` (all of type Any unless `types` says).
struct Eval {
  RecordingHost host;
  std::vector<ScriptValue> locals;
  std::vector<ValueType> types;
  std::uint64_t budget = 10000;
  std::uint64_t steps_left = 0;

  RunResult<ScriptValue> operator()(const Expr& e) {
    ExecContext ctx{host, budget, 0, 7};
    CallFrame frame;
    frame.locals = locals;
    frame.slot_types = types;
    auto r = eval_expr(ctx, e, frame);
    locals = frame.locals;
    steps_left = ctx.steps_left;
    return r;
  }
};

std::string shown(const RunResult<ScriptValue>& r) {
  if (!r) return script_error_text(r.error());
  const std::string kind[] = {"undefined", "null", "bool", "number", "string"};
  const std::string text = value_to_text(*r);
  return kind[static_cast<int>(r->kind())] + " " + text;
}

Expr math(MathFn f, std::vector<Expr> args) {
  return Expr{Expr::Math{f, std::move(args)}};
}

TEST(EvalExpression, AppliesBinaryOperatorsToValues) {
  struct Case {
    BinaryOp op;
    ScriptValue a;
    ScriptValue b;
    std::string result;
  };
  const auto n = [](double v) { return ScriptValue::number(v); };
  const auto s = [](std::string v) { return make_string_value(std::move(v)); };
  const ScriptValue undef;
  const ScriptValue null = ScriptValue::null();
  const ScriptValue yes = ScriptValue::boolean(true);
  const Case cases[] = {
      {BinaryOp::add, s("a"), n(1), "string a1"},
      {BinaryOp::add, n(1), yes, "number 2"},
      {BinaryOp::add, null, n(1), "number 1"},
      {BinaryOp::add, undef, n(1), "number NaN"},
      {BinaryOp::add, s("x"), null, "string xnull"},
      {BinaryOp::add, n(0.1), n(0.2), "number 0.30000000000000004"},
      {BinaryOp::sub, s("5"), n(2), "number 3"},
      {BinaryOp::div, n(1), n(0), "number Infinity"},
      {BinaryOp::div, n(0), n(0), "number NaN"},
      {BinaryOp::mod, n(7), n(-3), "number 1"},
      {BinaryOp::mod, n(-7), n(3), "number -1"},
      {BinaryOp::mod, n(5), n(0), "number NaN"},
      {BinaryOp::lt, s("10"), s("9"), "bool true"},
      {BinaryOp::lt, s("10"), n(9), "bool false"},
      {BinaryOp::gt, s("a"), s("B"), "bool true"},
      {BinaryOp::lt, s("abc"), n(1), "bool false"},
      {BinaryOp::ge, s("abc"), n(1), "bool false"},
      {BinaryOp::le, n(2), n(2), "bool true"},
      {BinaryOp::eq, null, undef, "bool true"},
      {BinaryOp::ne, null, n(0), "bool true"},
      {BinaryOp::strict_eq, null, undef, "bool false"},
      {BinaryOp::strict_ne, n(1), s("1"), "bool true"},
      {BinaryOp::eq, s("1"), yes, "bool true"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    ExecContext ctx{host, 100};
    EXPECT_EQ(shown(apply_binary(ctx, c.op, c.a, c.b)), c.result)
        << value_display(c.a) << " op " << static_cast<int>(c.op) << " " << value_display(c.b);
  }
}

// Texts built by `+` cost one step per 64 UTF-16 units and stop at 16384.
TEST(EvalExpression, CapsTextsBuiltByAddition) {
  struct Case {
    std::string a;
    std::string b;
    std::uint64_t budget;
    std::string outcome;
    std::uint64_t steps_left;
  };
  std::string astral;  // 8191 characters, 16382 units
  for (int i = 0; i < 8191; ++i)
    astral += "\xF0\x9F\x98\x80";
  const std::string too_long = "line 7: this text would be longer than 16384 characters";
  const std::string no_steps = "it ran more than 100000 steps (an endless loop?)";
  const Case cases[] = {
      {std::string(16383, 'a'), "a", 1000, "ok", 1000 - 256},
      {std::string(16383, 'a'), "ab", 1000, too_long, 1000},
      {astral, "ab", 1000, "ok", 1000 - 256},
      {astral, "abc", 1000, too_long, 1000},
      {std::string(127, 'a'), "a", 1000, "ok", 1000 - 2},
      {std::string(16383, 'a'), "a", 255, no_steps, 0},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    ExecContext ctx{host, c.budget, 0, 7};
    auto r = apply_binary(ctx, BinaryOp::add, make_string_value(c.a), make_string_value(c.b));
    EXPECT_EQ(r ? "ok" : script_error_text(r.error()), c.outcome);
    EXPECT_EQ(ctx.steps_left, c.steps_left);
    if (r) {
      EXPECT_EQ(r->text().size(), c.a.size() + c.b.size());
    }
  }
}

TEST(EvalExpression, EvaluatesMathFunctions) {
  struct Case {
    MathFn f;
    std::vector<double> args;
    double result;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {MathFn::min, {}, inf},
      {MathFn::max, {}, -inf},
      {MathFn::abs, {}, kNaN},
      {MathFn::min, {0.0, -0.0}, -0.0},
      {MathFn::min, {-0.0, 0.0}, -0.0},
      {MathFn::max, {-0.0, 0.0}, 0.0},
      {MathFn::max, {0.0, -0.0}, 0.0},
      {MathFn::min, {1, kNaN, 0}, kNaN},
      {MathFn::max, {3, 9, -2}, 9},
      {MathFn::abs, {-4, 99}, 4},
      {MathFn::floor, {-1.5}, -2},
      {MathFn::ceil, {-1.5}, -1},
      {MathFn::round, {-0.5}, -0.0},
      {MathFn::round, {-0.2}, -0.0},
      {MathFn::round, {2.5}, 3},
      {MathFn::round, {-2.5}, -2},
      {MathFn::round, {0.49999999999999994}, 0},
      {MathFn::round, {kNaN}, kNaN},
      {MathFn::round, {-inf}, -inf},
      {MathFn::random, {5, 6}, 0.25},
  };
  for (const Case& c : cases) {
    Eval eval;
    std::vector<Expr> args;
    for (double a : c.args)
      args.push_back(num(a));
    auto r = eval(math(c.f, std::move(args)));
    ASSERT_TRUE(r);
    const double got = r->number_value();
    if (std::isnan(c.result)) {
      EXPECT_TRUE(std::isnan(got)) << static_cast<int>(c.f);
    } else {
      EXPECT_EQ(got, c.result) << static_cast<int>(c.f);
      EXPECT_EQ(std::signbit(got), std::signbit(c.result)) << static_cast<int>(c.f);
    }
  }
}

TEST(EvalExpression, StepsAndAssignmentsCoerceToTheSlotType) {
  Eval eval;
  eval.locals = {ScriptValue::number(2147483647)};
  eval.types = {ValueType::Int};
  EXPECT_EQ(shown(eval(step(local_place(0), 1, true))), "number 2147483647");
  EXPECT_EQ(eval.locals[0].number_value(), -2147483648.0);

  eval.locals = {ScriptValue::number(2147483647)};
  EXPECT_EQ(shown(eval(step(local_place(0), 1, false))), "number -2147483648");

  eval.locals = {ScriptValue()};
  eval.types = {ValueType::String};
  EXPECT_EQ(shown(eval(assign(local_place(0), num(5)))), "string 5");
  EXPECT_EQ(shown(eval(assign(local_place(0), str("x"), BinaryOp::add))), "string 5x");

  // Slots the frame doesn't have read as undefined and keep nothing.
  EXPECT_EQ(shown(eval(local(9))), "undefined undefined");
  EXPECT_EQ(shown(eval(assign(local_place(9), num(1)))), "number 1");
  EXPECT_EQ(eval.locals.size(), 1u);
}

TEST(EvalExpression, AndOrConditionalAndCastYieldOperands) {
  struct Case {
    Expr e;
    std::string result;
  };
  Case cases[] = {
      {Expr{Expr::And{ptr(str("x")), ptr(num(0))}}, "number 0"},
      {Expr{Expr::And{ptr(str("")), ptr(num(0))}}, "string "},
      {Expr{Expr::Or{ptr(str("")), ptr(str("y"))}}, "string y"},
      {Expr{Expr::Or{ptr(num(3)), ptr(str("y"))}}, "number 3"},
      {Expr{Expr::Cond{ptr(num(0)), ptr(str("a")), ptr(str("b"))}}, "string b"},
      {Expr{Expr::Un{UnaryOp::not_, ptr(str("0"))}}, "bool false"},
      {Expr{Expr::Un{UnaryOp::neg, ptr(str("4"))}}, "number -4"},
      {Expr{Expr::Un{UnaryOp::plus, ptr(value(ScriptValue::boolean(true)))}}, "number 1"},
      {Expr{Expr::Cast{ValueType::Uint, ptr(num(-1))}}, "number 4294967295"},
      {Expr{Expr::Event{}}, "line 7: the event can only be passed to a function's event parameter"},
  };
  for (Case& c : cases) {
    Eval eval;
    EXPECT_EQ(shown(eval(c.e)), c.result);
  }
}

TEST(EvalExpression, WritesPlacesThroughTheHost) {
  struct Case {
    Place k;
    ScriptValue v;
    std::string result;
    std::string call;  // the host's last call
  };
  const auto n = [](double v) { return ScriptValue::number(v); };
  const auto s = [](std::string v) { return make_string_value(std::move(v)); };
  const Target field = at("field");
  const Case cases[] = {
      {Place{Place::Prop{at("hero"), Property::alpha}}, s("abc"),
       "line 7: `alpha` is set to a number, not \"abc\"", ""},
      {Place{Place::Prop{at("hero"), Property::alpha}}, s("0.5"), "string 0.5",
       "set hero alpha 0.5"},
      {Place{Place::Prop{at("hero"), Property::x}}, n(INFINITY),
       "line 7: `x` is set to a number, not Infinity", ""},
      {Place{Place::Prop{at("hero"), Property::scale_y}}, ScriptValue(),
       "line 7: `scaleY` is set to a number, not undefined", ""},
      {Place{Place::Text{field}}, ScriptValue::null(), "line 7: `text` is set to text, not null",
       ""},
      {Place{Place::Text{field}}, n(5), "number 5", "text field 5"},
      {Place{Place::Field{field, Property::max_chars}}, n(-5), "number 0",
       "field field maxChars 0"},
      {Place{Place::Field{field, Property::max_chars}}, n(3e9), "number 2147483647",
       "field field maxChars 2147483647"},
      {Place{Place::Field{field, Property::max_chars}}, n(2.9), "number 2",
       "field field maxChars 2"},
      {Place{Place::Field{field, Property::max_chars}}, s("abc"),
       "line 7: `maxChars` is set to a number, not \"abc\"", ""},
      {Place{Place::Field{field, Property::restrict}}, ScriptValue::null(), "null null",
       "field field restrict null"},
      {Place{Place::Field{field, Property::restrict}}, n(5), "string 5",
       "field field restrict \"5\""},
      {Place{Place::Field{field, Property::html_text}}, ScriptValue(),
       "line 7: `htmlText` is set to text, not undefined", ""},
      {Place{Place::Field{field, Property::html_text}}, n(1), "string 1",
       "field field htmlText \"1\""},
      {Place{Place::Field{field, Property::length}}, n(1), "line 7: `length` can only be read", ""},
  };
  for (const Case& c : cases) {
    Eval eval;
    EXPECT_EQ(shown(eval(assign(Place(c.k), value(c.v)))), c.result);
    EXPECT_EQ(eval.host.calls.empty() ? "" : eval.host.calls.back(), c.call) << c.result;
  }
}

TEST(EvalExpression, TimelineVariablesReadBackAsTheHostStoredThem) {
  Eval eval;
  eval.host.declare("n", ValueType::Int);
  EXPECT_EQ(shown(eval(assign(var_place("n"), str("3.9")))), "number 3");
  EXPECT_EQ(eval.host.calls, (std::vector<std::string>{"store n \"3.9\"", "read n"}));
  EXPECT_EQ(shown(eval(assign(var_place("m"), num(1)))),
            "line 7: `m` isn't a variable of this timeline");
  EXPECT_EQ(shown(eval(var("m"))), "line 7: `m` isn't a variable of this timeline");
}

// A compound assignment reads its place first: when the read is refused the
// right side never runs.
TEST(EvalExpression, CompoundAssignmentReadsThePlaceFirst) {
  Eval eval;
  eval.host.property_answer = std::unexpected(std::string("the instance is gone"));
  const Place x{Place::Prop{at("hero"), Property::x}};
  EXPECT_EQ(shown(eval(assign(Place(x), call("f"), BinaryOp::add))),
            "line 7: the instance is gone");
  EXPECT_EQ(eval.host.calls, (std::vector<std::string>{"get hero x"}));
}

TEST(EvalExpression, AsksTheHostForKeysInstancesAndFunctions) {
  Eval eval;
  EXPECT_EQ(shown(eval(Expr{Expr::Key{}})), "number 65");
  eval.host.key_answer = std::unexpected(std::string("this isn't a keyboard event"));
  EXPECT_EQ(shown(eval(Expr{Expr::Key{}})), "line 7: this isn't a keyboard event");
  EXPECT_EQ(shown(eval(Expr{Expr::Same{at("a"), at("b"), false}})), "bool true");
  EXPECT_EQ(shown(eval(Expr{Expr::Same{at("a"), at("b"), true}})), "bool false");
  EXPECT_EQ(shown(eval(Expr{Expr::Get{at("hero"), Property::rotation}})), "number 5");
  EXPECT_EQ(shown(eval(call("g"))), "line 7: there's no function `g` on this timeline");
}

// A call runs at the function's lines; the caller's line comes back after.
TEST(EvalExpression, CallsRestoreTheCallersLine) {
  RecordingHost host;
  host.functions["f"] = function("f", {}, {}, stmts(do_(20, num(1))), 19);
  ExecContext ctx{host, 100, 0, 7};
  CallFrame frame;
  ASSERT_TRUE(eval_expr(ctx, call("f"), frame));
  EXPECT_EQ(ctx.line, 7u);
  EXPECT_EQ(ctx.depth, 0u);
}

}  // namespace
}  // namespace kestrova
