#include "actions/parser.hpp"

#include <gtest/gtest.h>

#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::parse_text;
using test::repeat;

const std::string kNested = "the code is nested more than 64 levels deep";
const std::string kTooManyOperators =
    "this expression has too many operators in a row (code nests at most 64 levels deep)";

TEST(Parser, BoundsNestingAt64Levels) {
  struct Case {
    std::string script;
    std::string message;  // empty: parses
    SourcePos pos;
  };
  const Case cases[] = {
      {repeat("{", 61) + "a;" + repeat("}", 61), "", {}},
      {repeat("{", 62) + "a;" + repeat("}", 62), kNested, {1, 63}},
      {"with " + repeat("(", 64) + repeat(")", 64) + " x;", "", {}},
      {"with " + repeat("(", 65) + repeat(")", 65) + " x;", kNested, {1, 6}},
      {"x" + repeat(" as T", 62), "", {}},
      {"x" + repeat(" as T", 63), kTooManyOperators, {1, 313}},
      {"a" + repeat("+a", 61), "", {}},
      {"a" + repeat("+a", 62), kNested, {1, 125}},
      {repeat("!", 61) + "a", "", {}},
      {repeat("!", 62) + "a", kNested, {1, 63}},
      {"x = " + repeat("[", 30) + repeat("]", 30), "", {}},
      {"x = " + repeat("[", 40) + repeat("]", 40), kNested, {1, 36}},
  };
  for (const Case& c : cases) {
    auto program = parse_text(c.script);
    if (c.message.empty()) {
      EXPECT_TRUE(program) << c.script << ": " << program.error().message;
      continue;
    }
    ASSERT_FALSE(program) << c.script;
    EXPECT_EQ(program.error().message, c.message) << c.script;
    EXPECT_EQ(program.error().pos, c.pos) << c.script;
  }
}

// Every link of a member, call or index chain deepens the tree by one, so a
// long chain meets the nesting limit instead of growing a tree deeper than
// the later passes can walk.
TEST(Parser, CountsPostfixLinksAsNesting) {
  struct Case {
    std::string script;
    bool parses;
    SourcePos pos;
  };
  const Case cases[] = {
      {"a" + repeat(".a", 61), true, {}},
      {"a" + repeat(".a", 62), false, {1, 124}},
      {"a" + repeat(".a", 32000), false, {1, 124}},
      {"f" + repeat("()", 61), true, {}},
      {"f" + repeat("()", 62), false, {1, 124}},
      {"a" + repeat("[0]", 62), false, {1, 180}},
      {"new a" + repeat(".a", 62), false, {1, 126}},
  };
  for (const Case& c : cases) {
    auto program = parse_text(c.script);
    EXPECT_EQ(program.has_value(), c.parses) << c.script.substr(0, 40);
    if (program || c.parses) continue;
    EXPECT_EQ(program.error().message, kNested);
    EXPECT_EQ(program.error().pos, c.pos) << c.script.substr(0, 40);
  }
}

// Each operator chain gives its nesting back when it ends, so chains of
// successive precedence levels stack up; the tree they build is capped.
TEST(Parser, CapsTheDepthOfStackedOperatorChains) {
  const std::string stacked =
      "x = a" + repeat("*a", 50) + repeat("+a", 50) + repeat("<<a", 50) + repeat("<a", 50);
  EXPECT_TRUE(parse_text(stacked + repeat("==a", 55)));  // a tree 256 deep

  const std::string over = stacked + repeat("==a", 55) + repeat("&a", 3);
  auto program = parse_text(over);
  ASSERT_FALSE(program);
  EXPECT_EQ(program.error().message, kTooManyOperators);
  const auto first_and = static_cast<std::uint32_t>(over.find('&'));
  EXPECT_EQ(program.error().pos, (SourcePos{1, first_and + 1}));

  // Parenthesised operands stack the same way.
  std::string nested = "a";
  for (int i = 0; i < 20; ++i)
    nested = "(" + nested + ")" + repeat("+a", 20);
  program = parse_text("x = " + nested);
  ASSERT_FALSE(program);
  EXPECT_EQ(program.error().message, kTooManyOperators);
}

TEST(Parser, DestroysVeryDeepTreesWithoutRecursion) {
  AstExprPtr e = std::make_unique<AstExpr>(SourcePos{1, 1}, AstExpr::Name{"a"});
  for (int i = 0; i < 300000; ++i) {
    e = std::make_unique<AstExpr>(SourcePos{1, 1}, AstExpr::Binary{"+", std::move(e), nullptr});
  }
  e.reset();
  SUCCEED();
}

TEST(Parser, ParsesAnEmptyScript) {
  auto program = parse_text(" // nothing\n");
  ASSERT_TRUE(program);
  EXPECT_TRUE(program->empty());
}

}  // namespace
}  // namespace kestrova
