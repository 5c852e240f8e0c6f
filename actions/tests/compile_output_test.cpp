// What scripts compile to: names resolved, operators mapped, instance
// targets, statements, listeners, and the warnings that drop a statement.

#include <gtest/gtest.h>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::compile_text;
using test::compiled_text;

struct Case {
  std::string script;
  std::string expected;
};

TEST(CompileOutput, TopLevelStatements) {
  const std::vector<Case> cases = {
      {"stop();\nplay();", "{1:(act tl: stop) 2:(act tl: play)}"},
      {"gotoAndStop(1, 'Scene 2'); gotoAndPlay(100001); gotoAndPlay(frameVar);",
       "{1:(act tl: goto_and_stop 1 'Scene 2') 1:(act tl: goto_and_play 100001) "
       "1:(act tl: goto_and_play @frameVar)}"},
      {"hero_mc.play(); this.nextScene(); nextScene();",
       "{1:(act tl:hero_mc play) 1:(act tl: next_scene) 1:(act tl: next_scene)}"},
      {"MovieClip(parent).gotoAndStop(1); (hero_mc as MovieClip).arm_mc.stop();",
       "{1:(act tl:parent goto_and_stop 1) 1:(act tl:hero_mc.arm_mc stop)}"},
      {"hero_mc.root.menu_mc.stop(); parent.hero_mc.stop(); this.hero_mc.stop(); "
       "MovieClip.stop();",
       "{1:(act tl:root.menu_mc stop) 1:(act tl:parent.hero_mc stop) 1:(act tl:hero_mc stop) "
       "1:(act tl:MovieClip stop)}"},
      {"x = 10; alpha = 0.5;", "{1:(do (set (prop tl: x) 10)) 1:(do (set (prop tl: alpha) 0.5))}"},
      {"var n:int = 3; n += 1; n++; --n;",
       "{1:(do (set @n 3)) 1:(do (set @n add 1)) 1:(do (post @n 1)) 1:(do (pre @n -1))}"},
      {"y = currentFrame; y = Keyboard.A + Math.PI - Math.E;",
       "{1:(do (set (prop tl: y) (get tl: currentFrame))) "
       "1:(do (set (prop tl: y) (sub (add 65 3.141592653589793) 2.718281828459045)))}"},
      {"y = stage.mouseX + score_txt.text + score_txt.length;",
       "{1:(do (set (prop tl: y) (add (add (get stage: mouseX) (get tl:score_txt text)) "
       "(get tl:score_txt length))))}"},
      {"v = !a; v = -a; v = +a;",
       "{1:(do (set @v (not @a))) 1:(do (set @v (neg @a))) 1:(do (set @v (plus @a)))}"},
      {"v = a == b; v = this == root; v = parent !== root; v = hero_mc == other_mc;",
       "{1:(do (set @v (eq @a @b))) 1:(do (set @v (same tl: tl:root))) "
       "1:(do (set @v (notsame tl:parent tl:root))) 1:(do (set @v (eq @hero_mc @other_mc)))}"},
      {"v = a ? 1 : 2; v = a && b || c;",
       "{1:(do (set @v (cond @a 1 2))) 1:(do (set @v (or (and @a @b) @c)))}"},
      {"v = int('7'); v = String(5); v = Math.max(); v = Math.floor(2.5);",
       "{1:(do (set @v (cast 2 '7'))) 1:(do (set @v (add '' 5))) 1:(do (set @v (math1))) "
       "1:(do (set @v (math3 2.5)))}"},
      {"v = NaN; v = undefined; v = Infinity; v = null; v = true;",
       "{1:(do (set @v NaN)) 1:(do (set @v undefined)) 1:(do (set @v Infinity)) "
       "1:(do (set @v null)) 1:(do (set @v true))}"},
      {"trace('a', 1); trace();", "{1:(trace 'a' 1) 1:(trace)}"},
      {"a = 1, b = 2; 'text'; 5;", "{1:(do (set @a 1)) 1:(do (set @b 2))}"},
      {"var a, b = 2; var c;", "{1:(do (set @b 2))}"},
      {"for (var i = 0; i < 10; i++) { trace(i); }",
       "{1:(do (set @i 0)) 1:(loop (lt @i 10) {1:(trace @i)} (post @i 1))}"},
      {"for (;;) { if (a) break; }", "{1:(loop - {1:(if @a {1:break} {})} -)}"},
      {"do { continue; } while (x);", "{1:(loop-after (get tl: x) {1:continue} -)}"},
      {"while (a) {}", "{1:(loop @a {} -)}"},
      {"if (a) { b(); } else { c(); }", "{1:(if @a {1:(do (call b))} {1:(do (call c))})}"},
      {"{ a(); { b(); } }", "{1:(do (call a)) 1:(do (call b))}"},
      {"import flash.display.MovieClip; ;", "{}"},
      {"return 'x'; return;", "{1:(return 'x') 1:(return -)}"},
      {"score_txt.appendText('!'); name_txt.text = 'hi'; name_txt.maxChars = 10;",
       "{1:(do (set (text tl:score_txt) add '!')) 1:(do (set (text tl:name_txt) 'hi')) "
       "1:(do (set (field tl:name_txt maxChars) 10))}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compile_text(c.script), c.expected) << c.script;
}

TEST(CompileOutput, Listeners) {
  const std::vector<Case> cases = {
      {"addEventListener(MouseEvent.CLICK, onClick); addEventListener('click', onClick);",
       "{1:(listen tl: 0 onClick) 1:(listen tl: 0 onClick)}"},
      {"name_txt.addEventListener(Event.CHANGE, f); stage.addEventListener(KeyboardEvent.KEY_UP, "
       "f);",
       "{1:(listen tl:name_txt 8 f) 1:(listen stage: 7 f)}"},
      {"btn.addEventListener(MouseEvent.ROLL_OVER, f, false, 0, true); "
       "btn.removeEventListener(MouseEvent.MOUSE_OUT, f, null);",
       "{1:(listen tl:btn 3 f) 1:(unlisten tl:btn 4 f)}"},
      {"addEventListener(Event.ENTER_FRAME, function (e) { trace(1); });", "{1:(listen tl: 5 #0)}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compile_text(c.script), c.expected) << c.script;
}

TEST(CompileOutput, InlineListenersAreNamedByTheirPlace) {
  auto r =
      compile_script("stop();\naddEventListener(Event.ENTER_FRAME,   function (e) { stop(); });");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->inner.size(), 1u);
  EXPECT_EQ(r->inner[0]->name, "function at line 2, column 39");
  EXPECT_EQ(compiled_text(r->inner[0]->body), "{2:(act tl: stop)}");
  EXPECT_EQ(r->steps, 2u);  // inline bodies don't count
}

TEST(CompileOutput, IgnoredCallsLeaveANoteAndNoStatement) {
  const std::vector<Case> cases = {
      {"navigateToURL(new URLRequest(u));",
       "`navigateToURL` is ignored: a movie here can't open web pages or reach outside itself"},
      {"ExternalInterface.call('f');",
       "`call` is ignored: a movie here can't open web pages or reach outside itself"},
      {"btn.buttonMode = true;",
       "`buttonMode` is ignored: the pointer is a hand over everything clickable here"},
      {"btn.addEventListener(KeyboardEvent.KEY_DOWN, f);",
       "keys go to the stage here: listen with `stage.addEventListener(KeyboardEvent.KEY_DOWN, …)`;"
       " this listener is ignored"},
  };
  for (const Case& c : cases) {
    auto r = compile_script(c.script);
    ASSERT_TRUE(r) << c.script;
    EXPECT_TRUE(r->body.empty()) << c.script;
    ASSERT_EQ(r->notes.size(), 1u) << c.script;
    EXPECT_EQ(r->notes[0].message, c.expected);
    EXPECT_EQ(r->notes[0].pos, (SourcePos{1, 1}));
  }
}

std::string function_body(std::string_view script, std::string_view name) {
  auto r = compile_script(script);
  if (!r) return "error: " + test::diagnostics_text(r.error());
  for (const SharedFunction& f : r->functions) {
    if (f->name == name) return compiled_text(f->body);
  }
  return "missing";
}

TEST(CompileOutput, FunctionBodies) {
  struct FnCase {
    std::string script;
    std::string name;
    std::string expected;
  };
  const std::vector<FnCase> cases = {
      {"function f(a:int) { var n:int; n = 3; return n + a; }", "f",
       "{1:(do (set $1 3)) 1:(return (add $1 $0))}"},
      {"function f() { for (var i = 0; i < 2; i++) {} }", "f",
       "{1:(do (set $0 0)) 1:(loop (lt $0 2) {} (post $0 1))}"},
      {"function f(e:KeyboardEvent) { if (e.keyCode == Keyboard.LEFT) x -= 1; }", "f",
       "{1:(if (eq key 37) {1:(do (set (prop tl: x) sub 1))} {})}"},
      {"function f(e:MouseEvent) { e.target.root.menu_mc.stop(); e.currentTarget.arm_mc.play(); "
       "y = e.target.name; }",
       "f",
       "{1:(act tl:root.menu_mc stop) 1:(act current:arm_mc play) "
       "1:(do (set (prop tl: y) (get target: name)))}"},
      {"function f(e:MouseEvent) { handle(e); }", "f", "{1:(do (call handle event))}"},
      // A helper's untyped first parameter keeps its value when passed on.
      {"function greet(name) { say(name); } function say(t) { trace(t); }", "greet",
       "{1:(do (call say $0))}"},
      {"function f(e) { addEventListener(Event.ENTER_FRAME, function (g) { stop(); }); }", "f",
       "{1:(listen tl: 5 #0)}"},
  };
  for (const FnCase& c : cases)
    EXPECT_EQ(function_body(c.script, c.name), c.expected) << c.script;
}

TEST(CompileOutput, ParametersAndSlots) {
  auto r = compile_script(
      "function f(a:int = -3, b:String = 'x', c = undefined, d:Number = NaN, e = null):void {}\n"
      "function g(e:MouseEvent, h:flash.events.Event) { var e; var k:int; }\n"
      "function h(e) {}");
  ASSERT_TRUE(r) << test::diagnostics_text(r.error());
  ASSERT_EQ(r->functions.size(), 3u);
  const CompiledFunction& f = *r->functions[0];
  EXPECT_EQ(f.return_type, ValueType::Void);
  ASSERT_EQ(f.params.size(), 5u);
  std::string defaults;
  for (const CompiledParam& p : f.params)
    defaults += test::literal_text(*p.default_value) + " ";
  EXPECT_EQ(defaults, "-3 'x' undefined NaN null ");
  const CompiledFunction& g = *r->functions[1];
  EXPECT_TRUE(g.params[0].is_event && g.params[1].is_event);
  EXPECT_EQ(g.slot_types, (std::vector<ValueType>{ValueType::Any, ValueType::Any, ValueType::Int}));
  EXPECT_EQ(g.line, 2u);
  EXPECT_FALSE(r->functions[2]->params[0].is_event);
}

std::string function_with(std::size_t params, std::size_t vars) {
  std::string s = "function f(";
  for (std::size_t i = 0; i < params; ++i)
    s += (i ? ", p" : "p") + std::to_string(i);
  s += ") {";
  for (std::size_t i = 0; i < vars; ++i)
    s += "\nvar v" + std::to_string(i) + ";";
  return s + "\n}";
}

TEST(CompileOutput, LocalSlotLimit) {
  auto over = compile_script(function_with(1020, 10));
  ASSERT_FALSE(over);
  ASSERT_EQ(over.error().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(over.error()[i].message, "a function has at most 1024 variables");
    EXPECT_EQ(over.error()[i].pos.line, 6 + i);
  }
  auto at_limit = compile_script(function_with(1020, 4));
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->functions[0]->slot_types.size(), 1024u);
  EXPECT_TRUE(compile_script(function_with(1100, 0)));
}

std::string nested_listeners(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i)
    s += "addEventListener(Event.ENTER_FRAME, function (e) {\n";
  s += "stop();\n";
  for (int i = 0; i < depth; ++i)
    s += "});\n";
  return s;
}

TEST(CompileOutput, InlineListenersNestEightDeep) {
  EXPECT_TRUE(compile_script(nested_listeners(8)));
  auto nine = compile_script(nested_listeners(9));
  ASSERT_FALSE(nine);
  EXPECT_EQ(test::diagnostics_text(nine.error()),
            "listeners written in place nest more than 8 deep @9:37");
}

TEST(CompileOutput, SixtyFourListenersPerScript) {
  std::string s;
  for (int i = 0; i < 64; ++i)
    s += "addEventListener(MouseEvent.CLICK, f);\nremoveEventListener(MouseEvent.CLICK, f);\n";
  EXPECT_TRUE(compile_script(s));
  auto over = compile_script(s + "addEventListener(MouseEvent.CLICK, f);");
  ASSERT_FALSE(over);
  EXPECT_EQ(test::diagnostics_text(over.error()),
            "a frame script adds at most 64 listeners @129:1");
}

}  // namespace
}  // namespace kestrova
