#include <gtest/gtest.h>

#include <string>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::parse_result_text;
using test::parse_text;

TEST(ParseFunction, ReadsParametersDeclaratorsAndTypes) {
  struct Case {
    std::string script;
    std::string tree;
  };
  const Case cases[] = {
      {"function f(a, b:int = 2, ...rest):void { }", "(function f (a b:int=2 ...rest):void {})"},
      {"function f(...a, b) {}", "(function f (...a b) {})"},
      {"function get() {} function set(v) {}", "(function get () {}) (function set (v) {})"},
      {"function f(e:flash.events.MouseEvent):* { return e; }",
       "(function f (e:flash.events.MouseEvent):* {(return e)})"},
      {"var f = function () {};", "(var f=(function - () {}))"},
      {"var f = function g() {};", "(var f=(function g () {}))"},
      {"var x:Vector.<int> = null;", "(var x:Vector.<int>=null)"},
      {"var t:flash.text.TextField;", "(var t:flash.text.TextField)"},
      {"var n:*;", "(var n:*)"},
      {"var v:Vector.<Vector.<int> >;", "(var v:Vector.<Vector.<int>>)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_result_text(c.script), c.tree) << c.script;

  auto program = parse_text("function f(a,\n  b:int) {}");
  ASSERT_TRUE(program);
  const FunctionDef& def = *std::get<AstStmt::Function>(program->front().node).def;
  EXPECT_EQ(def.pos, (SourcePos{1, 1}));
  EXPECT_EQ(def.params[1].pos, (SourcePos{2, 3}));
  EXPECT_EQ(def.params[1].type->pos, (SourcePos{2, 5}));
}

TEST(ParseFunction, RefusesBrokenDeclarations) {
  struct Case {
    std::string script;
    std::string message;
    SourcePos pos;
  };
  const Case cases[] = {
      {"function get x() {}",
       "getters and setters belong to classes and aren't supported in frame scripts",
       {1, 1}},
      {"x = function set y() {}",
       "getters and setters belong to classes and aren't supported in frame scripts",
       {1, 5}},
      {"function if() {}", "expected a function name, found `if`", {1, 10}},
      {"var f = function if() {};", "expected `(` to open the parameter list, found `if`", {1, 18}},
      {"function f(a b) {}", "expected `,` or `)` after the parameter, found `b`", {1, 14}},
      {"function f(a,) {}", "expected a parameter name, found `)`", {1, 14}},
      {"function f() return 1;", "expected `{` to open the block, found `return`", {1, 14}},
      {"var v:Vector.<Vector.<int>>;", "expected `>` to close the type, found `>>`", {1, 26}},
      {"var x:;", "expected a type, found `;`", {1, 7}},
      {"var x:null;", "expected a type, found `null`", {1, 7}},
      {"var x:a.;", "expected a type, found `;`", {1, 9}},
      {"var if = 1;", "expected a variable name, found `if`", {1, 5}},
      {"var to = 1;", "expected a variable name, found `to`", {1, 5}},
      {"var a = ;", "expected an expression, found `;`", {1, 9}},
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
