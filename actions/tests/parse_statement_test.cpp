#include <gtest/gtest.h>

#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::parse_result_text;
using test::parse_text;

TEST(ParseStatement, BuildsEachStatementForm) {
  struct Case {
    std::string script;
    std::string tree;
  };
  const Case cases[] = {
      {"if (a) b; else c;", "(if a {b} {c})"},
      {"if (a) b\nelse c", "(if a {b} {c})"},
      {"if (a) {}", "(if a {{}} {})"},
      {"if (a) b; else if (c) d;", "(if a {b} {(if c {d} {})})"},
      {"while (a) b()", "(while a {(call b)})"},
      {"do x++; while (x < 5)", "(do {(post++ x)} (< x 5))"},
      {"for (;;) {}", "(for - - - {{}})"},
      {"for (var i:int = 0, j = 1; i < j; i++) f(i);",
       "(for (var i:int=0 j=1) (< i j) (post++ i) {(call f i)})"},
      {"for (i = 0; i < 3;) {}", "(for (= i 0) (< i 3) - {{}})"},
      {"for (var k in o) f(k);", "(unsupported \"for in\" {(call f k)})"},
      {"for (k in o) {}", "(unsupported \"for in\" {{}})"},
      {"for (var k:String in o) {}", "(unsupported \"for in\" {{}})"},
      {"for (var x = a in b) {}", "(unsupported \"for in\" {{}})"},
      {"for ((k in o);;) {}", "(unsupported \"for in\" {{}})"},
      {"for each (var v in o) {}", "(unsupported \"for each\" {{}})"},
      {"break;", "break"},
      {"continue", "continue"},
      {"break outer; continue outer;",
       "(unsupported \"labelled break\" {}) (unsupported \"labelled break\" {})"},
      {"break\nx", "break x"},
      {"return\nx", "(return -) x"},
      {"return a, b", "(return (, a b))"},
      {"throw new Error(\"x\");", "(unsupported \"throw\" {})"},
      {"throw;", "(unsupported \"throw\" {})"},
      {"try { a(); } catch (e:Error) { b(); } finally { c(); }",
       "(unsupported \"try\" {(call a) (call b) (call c)})"},
      {"try { a(); } catch (e) { b(); } catch (f) {}", "(unsupported \"try\" {(call a) (call b)})"},
      {"try {} finally { c(); }", "(unsupported \"try\" {(call c)})"},
      {"switch (k) { case 1: f(); break; }", "(unsupported \"switch\" {})"},
      {"with (x) y;", "(unsupported \"with\" {y})"},
      {"import flash.events.*; import flash.display.MovieClip;", "import import"},
      {"function f() {}", "(function f () {})"},
      {"function () {}", "(function - () {})"},
      {"{ }", "{}"},
      {";", ";"},
      {"{ a = 1 }", "{(= a 1)}"},
      {"static = 1;", "(= static 1)"},
      {"each; get; NaN", "each get NaN"},
      {"var a, b = 1, c:String;", "(var a b=1 c:String)"},
      {"const LIMIT = 10; const LIMIT;", "(const LIMIT=10) (const LIMIT)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_result_text(c.script), c.tree) << c.script;
}

TEST(ParseStatement, KeepsTheFirstTokenAsThePosition) {
  auto program = parse_text("  if (a) {\n    b;\n  }\n;");
  ASSERT_TRUE(program);
  ASSERT_EQ(program->size(), 2u);
  EXPECT_EQ((*program)[0].pos, (SourcePos{1, 3}));
  EXPECT_EQ((*program)[1].pos, (SourcePos{4, 1}));
  const auto& body = std::get<AstStmt::If>((*program)[0].node).then_body;
  EXPECT_EQ(body[0].pos, (SourcePos{1, 10}));
  EXPECT_EQ(std::get<AstStmt::Block>(body[0].node).body[0].pos, (SourcePos{2, 5}));
}

TEST(ParseStatement, RefusesClassFormsLabelsAndBrokenStatements) {
  struct Case {
    std::string script;
    std::string message;
    SourcePos pos;
  };
  const Case cases[] = {
      {"a = 1 b = 2", "expected `;` or a new line, found `b`", {1, 7}},
      {"if (a) b else c", "expected `;` or a new line, found `else`", {1, 10}},
      {"do x++ while (x < 5)", "expected `;` or a new line, found `while`", {1, 8}},
      {"outer: while (x) {}", "statement labels aren't supported", {1, 1}},
      {"(a): 1", "expected `;` or a new line, found `:`", {1, 4}},
      {"try { a(); }\nx();",
       "expected `catch` or `finally` after the `try` block, found `x`",
       {2, 1}},
      {"public function f() {}",
       "`public` declarations belong to classes and aren't supported in frame scripts",
       {1, 1}},
      {"static var n = 1;",
       "`static` declarations belong to classes and aren't supported in frame scripts",
       {1, 1}},
      {"class A {}", "`class` belongs to class files and isn't supported in frame scripts", {1, 1}},
      {"x;\ndefault: x",
       "`default` belongs to class files and isn't supported in frame scripts",
       {2, 1}},
      {"package {}",
       "`package` belongs to class files and isn't supported in frame scripts",
       {1, 1}},
      {"import flash.;", "expected a name, found `;`", {1, 14}},
      {"import ;", "expected a package name after `import`, found `;`", {1, 8}},
      {"else x;", "expected an expression, found `else`", {1, 1}},
      {"if a", "expected `(` after `if`, found `a`", {1, 4}},
      {"if (a {", "expected `)` after the condition, found `{`", {1, 7}},
      {"while a", "expected `(` after `while`, found `a`", {1, 7}},
      {"do {} until (a)", "expected `while` after the `do` body, found `until`", {1, 7}},
      {"for a", "expected `(` after `for`, found `a`", {1, 5}},
      {"for (a b", "expected `;` after the loop's start, found `b`", {1, 8}},
      {"for (;a b", "expected `;` after the loop's condition, found `b`", {1, 9}},
      {"for (;;a b", "expected `)` to close the loop's head, found `b`", {1, 10}},
      {"{ a", "expected `}` to close the block, found the end of the script", {1, 4}},
      {"try x", "expected `{` to open the block, found `x`", {1, 5}},
      {"with", "this bracket is never closed", {1, 5}},
      {"with x", "expected a bracket", {1, 6}},
      {"with )", "`)` doesn't match an opening bracket", {1, 6}},
      {"with (a", "this bracket is never closed", {1, 6}},
      {"switch (a] {}", "`]` doesn't match an opening bracket", {1, 10}},
      {"for (k in o", "this bracket is never closed", {1, 5}},
  };
  for (const Case& c : cases) {
    auto program = parse_text(c.script);
    ASSERT_FALSE(program) << c.script;
    EXPECT_EQ(program.error().message, c.message) << c.script;
    EXPECT_EQ(program.error().pos, c.pos) << c.script << ": " << program.error().message;
  }
}

}  // namespace
}  // namespace kestrova
