#include "actions/compiled.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using namespace test;

TEST(Compiled, NameTablesMatchExactly) {
  EXPECT_EQ(property_from_name("scaleX"), Property::scale_x);
  EXPECT_EQ(property_from_name("name"), Property::name);
  EXPECT_EQ(property_from_name("length"), std::nullopt);
  EXPECT_EQ(property_from_name("Alpha"), std::nullopt);
  EXPECT_EQ(property_from_name(" x"), std::nullopt);
  EXPECT_EQ(member_property_from_name("length"), Property::length);
  EXPECT_EQ(member_property_from_name("restrict"), Property::restrict);
  EXPECT_EQ(member_property_from_name("mouseY"), Property::mouse_y);
  for (int p = 0; p <= static_cast<int>(Property::restrict); ++p) {
    const auto property = static_cast<Property>(p);
    EXPECT_EQ(member_property_from_name(property_name(property)), property) << p;
  }

  EXPECT_EQ(binary_op_from_token("!=="), BinaryOp::strict_ne);
  EXPECT_EQ(binary_op_from_token("%"), BinaryOp::mod);
  for (const char* t : {"=", "&&", "<<", "instanceof", ""})
    EXPECT_EQ(binary_op_from_token(t), std::nullopt) << t;

  EXPECT_EQ(math_fn_from_name("random"), MathFn::random);
  EXPECT_EQ(math_fn_from_name("sqrt"), std::nullopt);
  EXPECT_EQ(timeline_method_from_name("gotoAndPlay"), TimelineMethod::goto_and_play);
  EXPECT_EQ(timeline_method_from_name("gotoandplay"), std::nullopt);
  EXPECT_EQ(timeline_method_name(TimelineMethod::prev_scene), "prevScene");
}

// `function f(a = d) { trace(a + 1); }` declared at `line`.
SharedFunction sample(std::uint32_t line, ScriptValue d, std::string text = "x") {
  CompiledParam p{std::move(d), ValueType::Any, false};
  return function("f", {p}, {ValueType::Any},
                  stmts(trace(line + 1, exprs(bin(BinaryOp::add, local(0), str(text))))), line);
}

TEST(Compiled, ComparesFunctionsByStructure) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(same_compiled_function(*sample(3, ScriptValue::number(1)),
                                     *sample(3, ScriptValue::number(1))));
  EXPECT_FALSE(same_compiled_function(*sample(3, ScriptValue::number(1)),
                                      *sample(4, ScriptValue::number(1))));
  EXPECT_TRUE(same_compiled_function(*sample(3, ScriptValue::number(nan)),
                                     *sample(3, ScriptValue::number(nan))));
  EXPECT_FALSE(same_compiled_function(*sample(3, ScriptValue::number(0)),
                                      *sample(3, ScriptValue::number(-0.0))));
  EXPECT_FALSE(same_compiled_function(*sample(3, ScriptValue::number(1)),
                                      *sample(3, ScriptValue::number(1), "y")));
  EXPECT_FALSE(same_compiled_function(*sample(3, ScriptValue::number(1)),
                                      *sample(3, make_string_value("1"))));

  // Inline functions take part, by structure.
  auto a = sample(3, ScriptValue::null());
  auto b = sample(3, ScriptValue::null());
  std::const_pointer_cast<CompiledFunction>(a)->inline_functions.push_back(sample(8, {}));
  EXPECT_FALSE(same_compiled_function(*a, *b));
  std::const_pointer_cast<CompiledFunction>(b)->inline_functions.push_back(sample(8, {}));
  EXPECT_TRUE(same_compiled_function(*a, *b));
}

TEST(Compiled, ComparesStatementsKindLineAndFields) {
  const auto listen = [](std::uint32_t line, ListenerRef f) {
    return stmts(stmt(line, Stmt::Listen{at("btn"), EventKind::click, std::move(f), true}));
  };
  EXPECT_TRUE(
      same_statements(listen(1, {ListenerRef::Inline{0}}), listen(1, {ListenerRef::Inline{0}})));
  EXPECT_FALSE(
      same_statements(listen(1, {ListenerRef::Inline{0}}), listen(1, {ListenerRef::Inline{1}})));
  EXPECT_FALSE(
      same_statements(listen(1, {ListenerRef::Inline{0}}), listen(2, {ListenerRef::Inline{0}})));
  EXPECT_FALSE(
      same_statements(listen(1, {ListenerRef::Named{"f"}}), listen(1, {ListenerRef::Inline{0}})));
  EXPECT_TRUE(same_statements(stmts(stmt(4, Stmt::Break{})), stmts(stmt(4, Stmt::Break{}))));
  EXPECT_FALSE(same_statements(stmts(stmt(4, Stmt::Break{})), stmts(stmt(4, Stmt::Continue{}))));

  const auto act = [](std::string path) {
    return stmts(
        stmt(1, Stmt::Act{at(std::move(path)), TimelineMethod::goto_and_stop, exprs(num(2))}));
  };
  EXPECT_TRUE(same_statements(act("a.b"), act("a.b")));
  EXPECT_FALSE(same_statements(act("a.b"), act("a.c")));

  const auto set = [](Place k) { return stmts(do_(1, assign(std::move(k), num(1)))); };
  EXPECT_TRUE(same_statements(set(var_place("v")), set(var_place("v"))));
  EXPECT_FALSE(same_statements(set(var_place("v")), set(local_place(0))));
  EXPECT_FALSE(same_statements(set(Place{Place::Prop{at("h"), Property::x}}),
                               set(Place{Place::Prop{at("h"), Property::y}})));
}

TEST(Compiled, FreshSlotsHoldTheirTypesDefault) {
  EXPECT_EQ(default_value_of(ValueType::Any).kind(), ValueKind::Undefined);
  EXPECT_TRUE(std::isnan(default_value_of(ValueType::Number).number_value()));
  EXPECT_EQ(default_value_of(ValueType::Int).number_value(), 0);
  EXPECT_EQ(default_value_of(ValueType::Uint).number_value(), 0);
  EXPECT_EQ(default_value_of(ValueType::Boolean).kind(), ValueKind::Boolean);
  EXPECT_EQ(default_value_of(ValueType::String).kind(), ValueKind::Null);
}

}  // namespace
}  // namespace kestrova
