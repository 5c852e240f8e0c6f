// The compile pipeline: the size limit, which stage reports, the order,
// repeats and cap of diagnostics, and what a compiled script lists.

#include <gtest/gtest.h>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::diagnostics_text;

std::string padded(std::string_view start, std::size_t bytes) {
  std::string s(start);
  s.resize(bytes, ' ');
  return s;
}

TEST(CompileScript, SizeLimit) {
  EXPECT_TRUE(compile_script(padded("stop();", kMaxScriptBytes)));
  auto over = compile_script(padded("@@@ ' unclosed", kMaxScriptBytes + 1));
  ASSERT_FALSE(over);
  EXPECT_EQ(diagnostics_text(over.error()),
            "the script is longer than 256 KiB, the most that runs @0:0");
}

TEST(CompileScript, EmptyScriptCompilesToNothing) {
  for (std::string_view text : {"", "  \n// only a comment\n"}) {
    auto r = compile_script(text);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->body.empty() && r->inner.empty() && r->functions.empty() && r->vars.empty() &&
                r->free.empty() && r->notes.empty());
    EXPECT_EQ(r->steps, 0u);
  }
}

TEST(CompileScript, TokenizerAndParserReportTheirFirstErrorOnly) {
  const std::string lexical = "x = ;\ny = 'unclosed";
  auto tokens = tokenize(lexical);
  ASSERT_FALSE(tokens);
  EXPECT_EQ(compile_script(lexical).error(), std::vector<Diagnostic>{tokens.error()});

  const std::string two_parse_errors = "x = ;\ny = );";
  auto parsed = test::parse_text(two_parse_errors);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(compile_script(two_parse_errors).error(), std::vector<Diagnostic>{parsed.error()});
}

TEST(CompileScript, LaterErrorsAreAllReportedInPositionOrder) {
  EXPECT_EQ(test::compile_errors("stop(1);\n\nvar a:Array;\nfunction f() {} function f() {}"),
            "`stop()` takes no arguments @1:1 | variables of type `Array` aren't supported yet "
            "(Number, int, uint, Boolean, String and untyped ones are) @3:7 | `f` is declared "
            "twice @4:17");
}

TEST(CompileScript, AtMost32DiagnosticsAreReported) {
  auto r = compile_script(test::repeat("a[0];\n", 40));
  ASSERT_FALSE(r);
  ASSERT_EQ(r.error().size(), kMaxReported);
  for (std::size_t i = 0; i < kMaxReported; ++i)
    EXPECT_EQ(r.error()[i].pos.line, i + 1);
}

TEST(CompileScript, ErrorsPastTheCapStillFailTheScript) {
  // 128 declaration errors fill the list; the function's own error is then
  // dropped, but the script must not run.
  const std::string script = test::repeat("var stop;\n", 128) + "function f(a = 1 + 1) {}\n";
  auto r = compile_script(script);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().size(), kMaxReported);
  EXPECT_FALSE(compile_script(test::repeat("var stop;\n", 127) + "function f(a = 1 + 1) {}\n"));
  EXPECT_FALSE(compile_script(test::repeat("a[0];\n", 300)));
}

TEST(CompileScript, FinishDiagnosticsSortsDropsRepeatsAndCuts) {
  const std::vector<Diagnostic> in = {{"b", {2, 1}}, {"a", {2, 1}}, {"ab", {1, 5}},
                                      {"a", {1, 5}}, {"a", {2, 1}}, {"z", {0, 0}}};
  EXPECT_EQ(diagnostics_text(finish_diagnostics(in)),
            "z @0:0 | a @1:5 | ab @1:5 | a @2:1 | b @2:1");
  std::vector<Diagnostic> many;
  for (std::uint32_t i = 40; i > 0; --i)
    many.push_back({"m", {i, 1}});
  auto cut = finish_diagnostics(many);
  ASSERT_EQ(cut.size(), kMaxReported);
  EXPECT_EQ(cut.front().pos.line, 1u);
  EXPECT_EQ(cut.back().pos.line, 32u);
}

TEST(CompileScript, DeclarationsAndNamesOfACompiledScript) {
  auto r = compile_script(
      "function b() {}\nfunction a() {}\nvar n:Number;\nvar n:Number;\nvar m;\n"
      "score = score + 1; go(); addEventListener(MouseEvent.CLICK, onClick); a();");
  ASSERT_TRUE(r) << diagnostics_text(r.error());
  ASSERT_EQ(r->functions.size(), 2u);
  EXPECT_EQ(r->functions[0]->name, "a");
  EXPECT_EQ(r->functions[1]->name, "b");
  EXPECT_EQ(r->vars, (std::vector<ScriptVar>{{"m", ValueType::Any}, {"n", ValueType::Number}}));
  EXPECT_EQ(r->free, (std::vector<UsedName>{{"score", {6, 1}, UsedKind::Variable},
                                            {"go", {6, 20}, UsedKind::Function},
                                            {"onClick", {6, 61}, UsedKind::Function}}));
}

TEST(CompileScript, UsedNamesStopAt1024) {
  std::string s;
  for (int i = 0; i < 1100; ++i)
    s += "v" + std::to_string(i) + " = 1;\n";
  auto r = compile_script(s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->free.size(), 1024u);
  EXPECT_EQ(r->body.size(), 1100u);
}

TEST(CompileScript, StepsCountNestedStatementsOfBodyAndFunctions) {
  struct Case {
    std::string script;
    std::uint64_t steps;
  };
  for (const Case& c : std::vector<Case>{
           {"if (a) { b(); c(); } else { d(); }", 4},
           {"while (a) { if (b) { c(); } }", 3},
           {"function f() { stop(); play(); } stop();", 3},
       }) {
    auto r = compile_script(c.script);
    ASSERT_TRUE(r) << c.script;
    EXPECT_EQ(r->steps, c.steps) << c.script;
    EXPECT_EQ(
        count_steps(r->body) + (r->functions.empty() ? 0 : count_steps(r->functions[0]->body)),
        c.steps);
  }
}

}  // namespace
}  // namespace kestrova
