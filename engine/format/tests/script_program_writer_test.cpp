// The `script.check` report and the compiled program as result values.

#include "engine/format/script_program_writer.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace kestrova {
namespace {

CompiledScript compiled(std::string_view text) {
  auto r = compile_script(text);
  EXPECT_TRUE(r);
  return std::move(*r);
}

// The first top-level statement of a script.
std::string first_statement(std::string_view text) {
  return script_statements_to_json(compiled(text).body).at(0).dump();
}

TEST(ScriptProgramWriter, ReportOfAScriptThatFails) {
  EXPECT_EQ(
      script_check_report(compile_script("stop(1);")).dump(),
      R"({"notes":[],"problems":[{"column":1,"line":1,"message":"`stop()` takes no arguments"}],"runs":false})");
}

TEST(ScriptProgramWriter, ReportOfAScriptThatRuns) {
  const CompileResult r = compile_script("score += 1; go(); navigateToURL(u);");
  const Json report = script_check_report(r);
  EXPECT_EQ(report["runs"], true);
  EXPECT_EQ(report["problems"], Json::array());
  EXPECT_EQ(
      report["uses"].dump(),
      R"([{"call":false,"column":1,"line":1,"name":"score"},{"call":true,"column":13,"line":1,"name":"go"}])");
  EXPECT_EQ(report["program"]["free"], report["uses"]);
  EXPECT_EQ(report["program"]["notes"], report["notes"]);
  EXPECT_EQ(report["program"]["steps"], report["steps"]);
  EXPECT_EQ(report["steps"], 2);
  EXPECT_EQ(report["notes"].size(), 1u);
  EXPECT_FALSE(report["program"].contains("inner"));
}

TEST(ScriptProgramWriter, Statements) {
  struct Case {
    std::string script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"return;", R"({"l":1,"s":"return","v":null})"},
      {"for (;;) {}", R"({"body":[],"c":null,"first":true,"l":1,"next":null,"s":"loop"})"},
      {"do {} while (a);",
       R"({"body":[],"c":{"e":"var","n":"a"},"first":false,"l":1,"next":null,"s":"loop"})"},
      {"if (a) {}", R"({"a":[],"b":[],"c":{"e":"var","n":"a"},"l":1,"s":"if"})"},
      {"\nhero_mc.gotoAndStop('end', 'Scene 2');",
       R"({"args":[{"e":"lit","v":{"s":"end"}},{"e":"lit","v":{"s":"Scene 2"}}],"at":{"path":"hero_mc"},"l":2,"m":"goto_and_stop","s":"act"})"},
      {"trace(a, 1);",
       R"({"args":[{"e":"var","n":"a"},{"e":"lit","v":{"n":1.0}}],"l":1,"s":"trace"})"},
      {"stage.addEventListener(KeyboardEvent.KEY_UP, onKey);",
       R"({"add":true,"at":{"base":"stage"},"ev":"key_up","f":{"named":"onKey"},"l":1,"s":"listen"})"},
      {"addEventListener(Event.ENTER_FRAME, function (e) {});",
       R"({"add":true,"at":{},"ev":"enter_frame","f":{"inline":0},"l":1,"s":"listen"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first_statement(c.script), c.expected) << c.script;
}

TEST(ScriptProgramWriter, Expressions) {
  struct Case {
    std::string script;
    std::string expected;  // the `x` of the statement's `do`
  };
  const std::vector<Case> cases = {
      {"v = NaN;", R"({"e":"set","op":null,"to":{"k":"var","n":"v"},"v":{"e":"lit","v":"nan"}})"},
      {"v += undefined;",
       R"({"e":"set","op":"add","to":{"k":"var","n":"v"},"v":{"e":"lit","v":"u"}})"},
      {"v = null != true;",
       R"({"e":"set","op":null,"to":{"k":"var","n":"v"},"v":{"a":{"e":"lit","v":"null"},"b":{"e":"lit","v":{"b":true}},"e":"bin","op":"ne"}})"},
      {"v++;", R"({"d":1,"e":"step","post":true,"to":{"k":"var","n":"v"}})"},
      {"--v;", R"({"d":-1,"e":"step","post":false,"to":{"k":"var","n":"v"}})"},
      {"hero_mc.scaleX = Math.max(1, -x);",
       R"({"e":"set","op":null,"to":{"at":{"path":"hero_mc"},"k":"prop","p":"scale_x"},"v":{"args":[{"e":"lit","v":{"n":1.0}},{"e":"un","op":"neg","x":{"at":{},"e":"get","p":"x"}}],"e":"math","f":"max"}})"},
      {"name_txt.htmlText = a ? b : c;",
       R"({"e":"set","op":null,"to":{"at":{"path":"name_txt"},"k":"field","p":"html_text"},"v":{"a":{"e":"var","n":"b"},"b":{"e":"var","n":"c"},"c":{"e":"var","n":"a"},"e":"cond"}})"},
      {"name_txt.text = int(a) && f(b);",
       R"({"e":"set","op":null,"to":{"at":{"path":"name_txt"},"k":"text"},"v":{"a":{"e":"cast","t":"int","x":{"e":"var","n":"a"}},"b":{"args":[{"e":"var","n":"b"}],"e":"call","f":"f"},"e":"and"}})"},
      {"v = this !== parent;",
       R"({"e":"set","op":null,"to":{"k":"var","n":"v"},"v":{"a":{},"b":{"path":"parent"},"e":"same","ne":true}})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(script_statements_to_json(compiled(c.script).body).at(0).at("x").dump(), c.expected)
        << c.script;
}

TEST(ScriptProgramWriter, LiteralsAndReferences) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(script_literal_to_json(ScriptValue::number(-inf)).dump(), R"({"inf":true})");
  EXPECT_EQ(script_literal_to_json(ScriptValue::number(inf)).dump(), R"({"inf":false})");
  EXPECT_EQ(script_target_to_json(Target{TargetBase::Timeline, " this "}).dump(), "{}");
  EXPECT_EQ(script_target_to_json(Target{TargetBase::EventCurrentTarget, ""}).dump(),
            R"({"base":"current"})");
  EXPECT_EQ(script_target_to_json(Target{TargetBase::EventTarget, "arm_mc"}).dump(),
            R"({"base":"target","path":"arm_mc"})");
}

TEST(ScriptProgramWriter, Functions) {
  const CompiledScript s = compiled(
      "function f(e:MouseEvent, n:int = 2):void { var k:String; "
      "addEventListener(Event.ENTER_FRAME, function (g) {}); }\n"
      "function g(a) { return a; }\nvar lives:uint;");
  const Json program = script_program_to_json(s);
  EXPECT_EQ(program["vars"].dump(), R"([["lives","uint"]])");
  const Json& f = program["functions"][0];
  EXPECT_EQ(f["params"].dump(), R"([{"ev":true,"t":"any"},{"d":{"n":2.0},"t":"int"}])");
  EXPECT_EQ(f["locals"].dump(), R"(["any","int","string"])");
  EXPECT_EQ(f["ret"], "void");
  EXPECT_EQ(f["inner"][0]["name"], "function at line 1, column 94");
  const Json& g = program["functions"][1];
  EXPECT_EQ(
      g.dump(),
      R"({"body":[{"l":2,"s":"return","v":{"e":"local","i":0}}],"line":2,"locals":["any"],"name":"g","params":[{"t":"any"}]})");
}

}  // namespace
}  // namespace kestrova
