// Names used and declared across the frame scripts of one timeline, and the
// status line that tells whether a frame script runs.

#include "actions/timeline_script_names.hpp"

#include <gtest/gtest.h>

#include "actions/compiled_script_cache.hpp"
#include "actions/tests/fixtures.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

// Frame scripts of one timeline, each compiled once; the symbols are what
// all of them declare, the first declaration of a name kept.
struct Frames {
  std::vector<CompiledScript> scripts;
  TimelineSymbols symbols;

  explicit Frames(std::vector<std::string> texts) {
    for (const std::string& t : texts) {
      auto r = compile_script(t);
      EXPECT_TRUE(r) << t;
      for (const SharedFunction& f : r->functions)
        symbols.functions.try_emplace(f->name, f);
      for (const ScriptVar& v : r->vars)
        symbols.variables.try_emplace(v.name, v.type);
      scripts.push_back(std::move(*r));
    }
  }
  std::string check(std::size_t i) const {
    return test::diagnostics_text(check_timeline_script_names(symbols, scripts[i]));
  }
};

TEST(TimelineScriptNames, UsesAndDeclarations) {
  struct Case {
    std::vector<std::string> frames;
    std::size_t checked;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"var score:int = 0;", "score();"}, 1, "`score` is a variable, not a function @1:1"},
      {{"function restart() {}", "x = restart;"},
       1,
       "`restart` is a function; call it, as in `restart()` @1:5"},
      {{"go();"},
       0,
       "`go` isn't a function of this timeline (declare it in one of its frame scripts) @1:1"},
      {{"v = 1;"},
       0,
       "`v` isn't a variable of this timeline (declare it with `var` in one of its frame "
       "scripts) @1:1"},
      {{"var v; function go() {}", "v = 2; go(); addEventListener(MouseEvent.CLICK, go);"}, 1, ""},
      {{"function f() { stop(); }", "function f() { stop(); }"}, 1, ""},
      {{"function f() { stop(); }", "\nfunction f() { stop(); }"},
       1,
       "`f` is also declared on another frame of this timeline @2:1"},
      {{"function f() { stop(); }", "function f() { play(); }"},
       1,
       "`f` is also declared on another frame of this timeline @1:1"},
      {{"var lives:int;", "var lives:Number;"},
       1,
       "`lives` is declared with another type on another frame of this timeline @0:0"},
      {{"var lives:int;", "var lives;"},
       1,
       "`lives` is declared with another type on another frame of this timeline @0:0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Frames(c.frames).check(c.checked), c.expected) << c.frames.back();
}

TEST(TimelineScriptNames, AtMost32) {
  std::string s;
  for (int i = 0; i < 40; ++i)
    s += "u" + std::to_string(i) + "();\n";
  Frames frames({s});
  EXPECT_EQ(check_timeline_script_names(frames.symbols, frames.scripts[0]).size(), kMaxReported);
}

Shared<Keyframe> keyframe(std::uint32_t start, FrameScript script) {
  Keyframe kf;
  kf.start = start;
  kf.script = std::move(script);
  return Shared<Keyframe>::make(std::move(kf));
}

Shared<SourceScript> source(ScriptLanguage language, std::string text) {
  return make_shared_record<SourceScript>(language, std::move(text));
}

TEST(TimelineScriptNames, SymbolsOfATimelineComeFromItsCompiledScripts) {
  Layer l;
  l.id = 1;
  l.keyframes = {keyframe(0, source(ScriptLanguage::actionscript3, "var a:int; function f() {}")),
                 keyframe(3, source(ScriptLanguage::actionscript3, "var a:Number; var b;")),
                 keyframe(5, source(ScriptLanguage::actionscript3, "var broken = ;")),
                 keyframe(7, source(ScriptLanguage::other, "var c;"))};
  Timeline t;
  t.layers = {Shared<Layer>::make(std::move(l))};
  CompiledScriptCache cache;
  const TimelineSymbols symbols = timeline_frame_scripts(t, cache);
  EXPECT_EQ(symbols.variables, (std::map<std::string, ValueType, std::less<>>{
                                   {"a", ValueType::Int}, {"b", ValueType::Any}}));
  ASSERT_EQ(symbols.functions.size(), 1u);
  EXPECT_EQ(symbols.functions.begin()->first, "f");
  EXPECT_EQ(cache.size(), 4u);
}

TEST(FrameScriptStatus, SaysWhetherASourceScriptRuns) {
  struct Case {
    FrameScript script;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {source(ScriptLanguage::actionscript1or2, "a\nb\nc"),
       "Script in ActionScript 1.0 & 2.0 (3 lines), kept, not run"},
      {source(ScriptLanguage::actionscript3, "stop();"),
       "Script in ActionScript 3.0 (1 line), runs"},
      {source(ScriptLanguage::actionscript3, "stop(1);\n"),
       "Script in ActionScript 3.0 (1 line), kept, not run"},
      {source(ScriptLanguage::other, ""), "Script in Other language (0 lines), kept, not run"},
      {std::vector<Action>{}, ""},
      {PluginScript{"my.plugin-1", "main"}, "Frame script my.plugin-1 · main"},
  };
  CompiledScriptCache cache;
  for (const Case& c : cases)
    EXPECT_EQ(frame_script_status(c.script, cache), c.expected);
}

}  // namespace
}  // namespace kestrova
