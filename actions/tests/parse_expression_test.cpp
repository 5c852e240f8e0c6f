#include <gtest/gtest.h>

#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::parse_result_text;
using test::parse_text;

struct Case {
  std::string script;
  std::string tree;
};

void expect_trees(std::span<const Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(parse_result_text(c.script), c.tree) << c.script;
}

TEST(ParseExpression, FollowsPrecedenceAndAssociativity) {
  const Case cases[] = {
      {"a + b * c - d", "(- (+ a (* b c)) d)"},
      {"a || b && c", "(|| a (&& b c))"},
      {"a < b == c", "(== (< a b) c)"},
      {"a | b ^ c & d", "(| a (^ b (& c d)))"},
      {"a << 1 + 2", "(<< a (+ 1 2))"},
      {"a in b; a instanceof B", "(in a b) (instanceof a B)"},
      {"a ? b : c ? d : e", "(? a b (? c d e))"},
      {"a ? b = 1 : c", "(? a (= b 1) c)"},
      {"x = y ? 1 : 2", "(= x (? y 1 2))"},
      {"a = b += c", "(= a (+= b c))"},
      {"a >>>= 1; a ||= b", "(>>>= a 1) (||= a b)"},
      {"a, b, c", "(, a b c)"},
      {"(a)", "a"},
      {"((a + b)) * c", "(* (+ a b) c)"},
      {"-x.y()", "(- (call (. x y)))"},
      {"-x++", "(- (post++ x))"},
      {"!~+a", "(! (~ (+ a)))"},
      {"typeof a; void 0; delete o.p", "(typeof a) (void 0) (delete (. o p))"},
      {"++x", "(++ x)"},
      {"x ++", "(post++ x)"},
      {"x\n++y", "x (++ y)"},
      {"x++\ny", "(post++ x) y"},
  };
  expect_trees(cases);
}

TEST(ParseExpression, BuildsPostfixChainsPrimariesAndNew) {
  const Case cases[] = {
      {"a.b.c = 1", "(= (. (. a b) c) 1)"},
      {"a[0] = 1", "(= ([] a 0) 1)"},
      {"(a) = 1", "(= a 1)"},
      {"f(a, b)(c)[d]", "([] (call (call f a b) c) d)"},
      {"obj.default; obj.new; obj.class", "(. obj default) (. obj new) (. obj class)"},
      {"new A", "(new A)"},
      {"new A.B(1)", "(new (. A B) 1)"},
      {"new A().b", "(. (new A) b)"},
      {"new A[0]", "([] (new A) 0)"},
      {"new new A()()", "(new (new A))"},
      {"x as Vector.<int>", "(as x *)"},
      {"x as a.B", "(as x *)"},
      {"x as *", "(as x *)"},
      {"x is MouseEvent", "(is x MouseEvent)"},
      {"x is int == y", "(== (is x int) y)"},
      {"[1,,2,]", "[ 1 2 ]"},
      {"[,]", "[ ]"},
      {"x = {a: 1, \"b\": 2, 3: 4,}", "(= x { a: 1 b: 2 3: 4 })"},
      {"x = {1.5: a, default: d, 1e21: e}",
       "(= x { 1.5: a default: d 1000000000000000000000: e })"},
      {"x = {}", "(= x { })"},
      {"x = 'hi' + true + null + this", "(= x (+ (+ (+ \"hi\" true) null) this))"},
      {"x = function () {}", "(= x (function - () {}))"},
      {"x = function g(a) { return a; }", "(= x (function g (a) {(return a)}))"},
  };
  expect_trees(cases);
}

TEST(ParseExpression, KeepsThePositionOfTheLeftmostToken) {
  struct PosCase {
    std::string script;
    SourcePos pos;
  };
  const PosCase cases[] = {
      {"(a)", {1, 2}},       {"((a))", {1, 3}},       {"++x", {1, 1}},     {"  x++", {1, 3}},
      {" a.b(c).d", {1, 2}}, {"  a + b * c", {1, 3}}, {"(a + b)", {1, 2}}, {"x = new A", {1, 1}},
      {"\n [1]", {2, 2}},    {"a ? b : c", {1, 1}},   {"a, b", {1, 1}},
  };
  for (const PosCase& c : cases) {
    auto program = parse_text(c.script);
    ASSERT_TRUE(program) << c.script;
    const auto& stmt = std::get<AstStmt::Expression>(program->front().node);
    EXPECT_EQ(stmt.expr->pos, c.pos) << c.script;
  }
  auto program = parse_text("x as\n  Vector.<int>");
  ASSERT_TRUE(program);
  const auto& as =
      std::get<AstExpr::Binary>(std::get<AstStmt::Expression>(program->front().node).expr->node);
  EXPECT_EQ(as.right->pos, (SourcePos{2, 3}));
}

TEST(ParseExpression, RefusesWhatTheSubsetLeavesOut) {
  struct ErrorCase {
    std::string script;
    std::string message;
    SourcePos pos;
  };
  const ErrorCase cases[] = {
      {"(a ? b : c) = 1", "the left side of this assignment can't be assigned to", {1, 13}},
      {"1 = a", "the left side of this assignment can't be assigned to", {1, 3}},
      {"f() = 1", "the left side of this assignment can't be assigned to", {1, 5}},
      {"obj.\"x\"", "expected a property name after `.`, found a string", {1, 4}},
      {"obj.", "expected a property name after `.`, found the end of the script", {1, 4}},
      {"x..y", "XML descendant access (`..`) isn't supported", {1, 2}},
      {"ns::x", "namespace-qualified names (`::`) isn't supported", {1, 3}},
      {"a.(b)", "XML filters aren't supported", {1, 2}},
      {"new Vector.<int>()", "typed vectors (`Vector.<T>`) aren't supported", {1, 11}},
      {"v.<int>", "typed vectors (`Vector.<T>`) isn't supported", {1, 2}},
      {"new a.+", "expected a name after `.`, found `+`", {1, 7}},
      {"f(...args)", "spreading arguments (`...`) isn't supported", {1, 6}},
      {"f(a, b,)", "expected an expression, found `)`", {1, 8}},
      {"f(a b)", "expected `,` or `)` after the argument, found `b`", {1, 5}},
      {"a[1", "expected `]` to close the index, found the end of the script", {1, 4}},
      {"(a", "expected `)` to close the parenthesis, found the end of the script", {1, 3}},
      {"x = a ? b", "expected `:` in the `? :` expression, found the end of the script", {1, 10}},
      {"x = [a b]", "expected `,` or `]` in the array, found `b`", {1, 8}},
      {"x = {(a): 1}", "expected a field name in the object", {1, 6}},
      {"x = {a 1}", "expected `:` after the field name, found a number", {1, 8}},
      {"x = {a: 1 b}", "expected `,` or `}` in the object, found `b`", {1, 11}},
      {"/ab/", "regular expressions aren't supported", {1, 1}},
      {"x = /=a/", "regular expressions aren't supported", {1, 5}},
      {"<a/>", "XML literals aren't supported", {1, 1}},
      {"x = while", "expected an expression, found `while`", {1, 5}},
      {"x = super.y", "`super` belongs to classes and isn't supported in frame scripts", {1, 5}},
      {")", "expected an expression, found `)`", {1, 1}},
      {"x =", "expected an expression, found the end of the script", {1, 4}},
  };
  for (const ErrorCase& c : cases) {
    auto program = parse_text(c.script);
    ASSERT_FALSE(program) << c.script;
    EXPECT_EQ(program.error().message, c.message) << c.script;
    EXPECT_EQ(program.error().pos, c.pos) << c.script << ": " << program.error().message;
  }
}

}  // namespace
}  // namespace kestrova
