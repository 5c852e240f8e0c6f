// Every refusal of the compiler, one table per family: the script, then its
// diagnostics as "message @line:column", joined by " | " in reported order.

#include <gtest/gtest.h>

#include "actions/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::compile_errors;

struct Case {
  std::string script;
  std::string expected;
};

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(compile_errors(c.script), c.expected) << c.script;
}

const std::string kTypes = "(Number, int, uint, Boolean, String and untyped ones are)";

TEST(CompileRefusals, Declarations) {
  check_all({
      {"var e:MouseEvent;", "variables can't hold events @1:5"},
      {"var e:flash.events.Event;", "variables can't hold events @1:5"},
      {"var a:Array;", "variables of type `Array` aren't supported yet " + kTypes + " @1:7"},
      {"var v:Vector.<int>;",
       "variables of type `Vector.<int>` aren't supported yet " + kTypes + " @1:7"},
      {"var stop = 1;",
       "`stop` is already a name of the timeline; choose another name for the variable @1:5"},
      {"var x;",
       "`x` is already a name of the timeline; choose another name for the variable @1:5"},
      {"var root;",
       "`root` is already a name of the timeline; choose another name for the variable @1:5"},
      {"var f; function f() {}",
       "`f` is already a name of the timeline; choose another name for the variable @1:5"},
      {"var n; var n:Number;", "`n` is declared again with another type @1:12"},
      {"var n:int; var n:Number;", "`n` is declared again with another type @1:16"},
      {"function trace() {}",
       "a function named `trace` would hide ActionScript's own `trace` @1:1"},
      {"function Math() {}", "a function named `Math` would hide ActionScript's own `Math` @1:1"},
      {"function x() {}", "a function named `x` would hide ActionScript's own `x` @1:1"},
      {"function int() {}", "a function named `int` would hide ActionScript's own `int` @1:1"},
      {"function f() {} function f() {}", "`f` is declared twice @1:17"},
      {"var n:Number; var n:Number; var n; var Math = 1; function root() {}", "compiled"},
      {"if (true) { var k:Array; }",
       "variables of type `Array` aren't supported yet " + kTypes + " @1:19"},
  });
}

TEST(CompileRefusals, Functions) {
  check_all({
      {"function f(...args) {}", "rest parameters (`...args`) aren't supported @1:15"},
      {"function f(a:Array) {}",
       "parameters of type `Array` aren't supported yet " + kTypes + " @1:14"},
      {"function f(a = Infinity) {}",
       "a parameter's default is a value written out (a number, a string, true, false or null) "
       "@1:16"},
      {"function f(a = 1 + 1) {}",
       "a parameter's default is a value written out (a number, a string, true, false or null) "
       "@1:16"},
      {"function f(a, a) {}", "the parameter `a` is named twice @1:15"},
      {"function f(a:int) { var a:Number; }", "`a` is declared again with another type @1:25"},
      {"function f() { var k:KeyboardEvent; }",
       "variables can't hold events; read `e.keyCode`, `e.target` or `e.currentTarget` from the "
       "parameter @1:20"},
      {"function f() { var k:Array; }",
       "variables of type `Array` aren't supported yet " + kTypes + " @1:22"},
      {"function f():MouseEvent {}",
       "functions returning `MouseEvent` aren't supported yet (Number, int, uint, Boolean, "
       "String, void and untyped ones are) @1:14"},
      {"function f() { function g() {} }",
       "functions declared inside functions aren't supported yet @1:16"},
      {"function f(a:int = -3, b:String = 'x', c = undefined, d:Number = NaN, e = null):void {}",
       "compiled"},
  });
}

TEST(CompileRefusals, Expressions) {
  const std::string long_text(16385, 'x');
  check_all({
      {"y = gotoAndPlay;", "`gotoAndPlay` is a function; call it, as in `gotoAndPlay()` @1:5"},
      {"function f() {} y = f;", "`f` is a function; call it, as in `f()` @1:21"},
      {"y = MovieClip;", "`MovieClip` isn't a value; read one of its properties @1:5"},
      {"y = root;", "`root` isn't a value; read one of its properties @1:5"},
      {"y = Keyboard.FOO;", "`Keyboard.FOO` isn't a key Kestrova knows @1:5"},
      {"y = Math.LN2;",
       "`Math.LN2` isn't supported yet (min, max, abs, floor, ceil, round, random and PI are) "
       "@1:5"},
      {"function f(e:MouseEvent) { y = e.target; }",
       "`e.target` is an instance; read one of its properties, as in `e.target.name` @1:32"},
      {"function f(e:MouseEvent) { y = e.type; }",
       "reading the event's `type` isn't supported yet (keyCode, target and currentTarget are) "
       "@1:32"},
      {"y = stage.x;", "`stage.x` isn't supported yet @1:5"},
      {"y = MovieClip(stage).x;", "`stage.x` isn't supported yet @1:5"},
      {"function f() { var count:int = 1; y = count.x; }",
       "reading `x` of a value isn't supported yet @1:39"},
      {"y = hero_mc.width;",
       "reading `width` isn't supported yet (x, y, alpha, visible, rotation, scaleX, scaleY, "
       "currentFrame, totalFrames, currentLabel, mouseX, mouseY, name, and a text field's text, "
       "htmlText, length, maxChars and restrict are) @1:5"},
      {"y = this.text;",
       "this isn't a text field; name the field by its instance name, as in `score_txt.text` "
       "@1:5"},
      {"y = ~a;", "`~` isn't supported yet @1:5"},
      {"y = typeof a;", "`typeof` isn't supported yet @1:5"},
      {"y = a in b;", "`in` isn't supported here @1:5"},
      {"y = a as MovieClip;", "`as` isn't supported here @1:5"},
      {"y = a & b;", "the `&` operator isn't supported yet @1:5"},
      {"a &= 1;", "`&=` isn't supported yet (`=`, `+=`, `-=`, `*=`, `/=` and `%=` are) @1:1"},
      {"a >>>= 1;", "`>>>=` isn't supported yet (`=`, `+=`, `-=`, `*=`, `/=` and `%=` are) @1:1"},
      {"y = this == 5;",
       "this isn't an instance (a name path such as `hero_mc.arm_mc`, `parent` or `root`) @1:13"},
      {"y = this;",
       "`this` is the timeline; read a property of it, as in `this.currentFrame` @1:5"},
      {"y = a[0];", "`[…]` access isn't supported yet @1:5"},
      {"y = new Foo();", "`new` isn't supported yet @1:5"},
      {"y = function () {};", "a function written in place is only supported as a listener @1:5"},
      {"y = [1, 2];", "arrays aren't supported yet @1:5"},
      {"y = {x: 1};", "objects (`{…}`) aren't supported yet @1:5"},
      {"y = '" + long_text + "';", "this text is too long @1:5"},
      {"trace(a[0], new X());",
       "`[…]` access isn't supported yet @1:7 | `new` isn't supported yet @1:13"},
  });
}

TEST(CompileRefusals, AssignmentTargets) {
  check_all({
      {"play = 1;", "`play` can't be assigned to @1:1"},
      {"undefined = 1;", "`undefined` can't be assigned to @1:1"},
      {"function f() {} f = 1;", "`f` can't be assigned to @1:17"},
      {"currentFrame = 2;", "`currentFrame` can only be read @1:1"},
      {"hero_mc.width = 10;",
       "setting `width` isn't supported yet (x, y, alpha, visible, rotation, scaleX, scaleY and a "
       "text field's text, htmlText, maxChars and restrict are) @1:1"},
      {"name_txt.length = 3;", "`length` can only be read @1:1"},
      {"stage.x = 1;", "the stage's properties can't be set here @1:1"},
      {"a[0] = 1;", "only variables and instance properties can be assigned to @1:1"},
      {"this.text = 'a';",
       "this isn't a text field; name the field by its instance name, as in `score_txt.text` "
       "@1:1"},
  });
}

TEST(CompileRefusals, Calls) {
  check_all({
      {"y = int();", "`int(…)` takes one value @1:5"},
      {"y = String(1, 2);", "`String(…)` takes one value @1:5"},
      {"y = play();", "`play()` gives no value; call it as a statement @1:5"},
      {"y = trace(1);", "`trace()` gives no value; call it as a statement @1:5"},
      {"y = MovieClip(parent);", "`MovieClip(…)` isn't supported here @1:5"},
      {"function f(a, b = 1) {} y = f();", "`f` takes 1 to 2 arguments, not 0 @1:29"},
      {"function f(a, b = 1) {} y = f(1, 2, 3);", "`f` takes 1 to 2 arguments, not 3 @1:29"},
      {"function g(a) {} y = g(1, 2);", "`g` takes 1 argument, not 2 @1:22"},
      {"function h() {} y = h(1);", "`h` takes 0 arguments, not 1 @1:21"},
      {"y = Math.random(1);", "`Math.random` takes 0 arguments @1:5"},
      {"y = Math.sqrt(4);",
       "`Math.sqrt` isn't supported yet (min, max, abs, floor, ceil, round and random are) @1:5"},
      {"y = Math.abs();", "`Math.abs` takes 1 argument @1:5"},
      {"y = mc.getChildAt(0);", "calling `getChildAt` here isn't supported @1:5"},
      {"y = f(1)(2);", "only named functions and methods can be called @1:5"},
      {"function k() { var n = 1; y = n(); }",
       "only named functions and methods can be called @1:31"},
  });
}

const std::string kEvents =
    " isn't supported yet (mouse CLICK, MOUSE_DOWN, MOUSE_UP, ROLL_OVER and ROLL_OUT, "
    "Event.ENTER_FRAME, Event.CHANGE on input text fields, and KeyboardEvent.KEY_DOWN and KEY_UP "
    "are)";
const std::string kShape =
    "the listener is a function declared in a frame script, or written in place";

TEST(CompileRefusals, Listeners) {
  check_all({
      {"addEventListener(MouseEvent.CLICK);",
       "`addEventListener` takes an event and a function @1:1"},
      {"removeEventListener(MouseEvent.CLICK, f, false, 0);",
       "`removeEventListener` takes an event and a function @1:1"},
      {"addEventListener(\"Click\", f);", "listening for \"Click\"" + kEvents + " @1:18"},
      {"addEventListener(TimerEvent.TIMER, f);",
       "listening for TimerEvent.TIMER" + kEvents + " @1:18"},
      {"addEventListener(Keyboard.A, f);",
       "the event is a constant such as `MouseEvent.CLICK` @1:18"},
      {"addEventListener(MouseEvent.CLICK, f, true);",
       "capture-phase listeners (`useCapture`) aren't supported @1:39"},
      {"addEventListener(MouseEvent.CLICK, f, false, p);",
       "listener priority and weak references are values @1:46"},
      {"addEventListener(Event.CHANGE, f);",
       "`Event.CHANGE` comes from an input text field: listen on the field, as in "
       "`name_txt.addEventListener(Event.CHANGE, onChange)` @1:1"},
      {"stage.addEventListener(MouseEvent.CLICK, f);",
       "mouse listeners on the stage aren't supported yet (on buttons and movie clips they are) "
       "@1:1"},
      {"function k() { var g = 1; addEventListener(MouseEvent.CLICK, g); }", kShape + " @1:62"},
      {"addEventListener(Event.ENTER_FRAME, 5);", kShape + " @1:37"},
      {"function two(a, b) {}\naddEventListener(Event.ENTER_FRAME, two);",
       "a listener function takes the event as its one parameter: `function f(e:MouseEvent):void` "
       "@1:1"},
      {"addEventListener(Event.ENTER_FRAME, trace);",
       "`trace` isn't a function declared in a frame script @1:37"},
      {"removeEventListener(Event.ENTER_FRAME, function (e) {});",
       "a function written in place can't be removed; give it a name and listen with that @1:40"},
      {"function opt(e, b = 1) {}\naddEventListener(Event.ENTER_FRAME, opt);", "compiled"},
  });
}

TEST(CompileRefusals, StatementsAndTimelineMethods) {
  check_all({
      {"stop(1);", "`stop()` takes no arguments @1:1"},
      {"gotoAndPlay(0);", "a frame number is a whole number from 1 to 100001 @1:13"},
      {"gotoAndPlay(2.5);", "a frame number is a whole number from 1 to 100001 @1:13"},
      {"gotoAndPlay(100002);", "a frame number is a whole number from 1 to 100001 @1:13"},
      {"gotoAndStop('');", "a frame label is 1 to 256 printable characters @1:13"},
      {"gotoAndStop(true);", "the frame is a number or a label @1:13"},
      {"gotoAndStop(1, 2);", "the scene is its name, as a string @1:16"},
      {"gotoAndStop();", "`gotoAndStop` takes a frame, and optionally a scene @1:1"},
      {"hero_mc.nextScene();",
       "call `nextScene()` in the main timeline's own script: scenes belong to the main timeline "
       "@1:1"},
      {"MovieClip(parent);",
       "`MovieClip(…)` alone does nothing; call a method on it, as in `MovieClip(parent).play()` "
       "@1:1"},
      {"score_txt.appendText('a', 'b');", "`appendText` takes one argument, the text to add @1:1"},
      {"hero_mc.rotate();",
       "calling `rotate` isn't supported (timeline methods such as `play()` and `gotoAndStop()`, "
       "`addEventListener` and `removeEventListener` are) @1:1"},
      {"break;", "`break` is only for loops here @1:1"},
      {"continue;", "`continue` is only for loops here @1:1"},
      {"function f() { break; }", "`break` is only for loops here @1:16"},
      {"switch (x) { }", "`switch` statements aren't supported yet @1:1"},
      {"with (o) { a[0]; }", "`with` statements aren't supported yet @1:1"},
      {"throw 1;", "`throw` statements aren't supported yet @1:1"},
      {"for (k in o) { a[0]; }",
       "`for in` loops aren't supported yet (`for`, `while` and `do` are) @1:1"},
      {"for each (k in o) {}",
       "`for each` loops aren't supported yet (`for`, `while` and `do` are) @1:1"},
      {"while (true) { break outer; }", "labels on `break` and `continue` aren't supported @1:16"},
      {"if (a[0]) { x = new Foo(); }", "`[…]` access isn't supported yet @1:5"},
      {"while (a[0]) { x = new Foo(); }",
       "`[…]` access isn't supported yet @1:8 | `new` isn't supported yet @1:20"},
  });
}

TEST(CompileRefusals, InstanceTargets) {
  const std::string not_instance =
      "this isn't an instance (a name path such as `hero_mc.arm_mc`, `parent` or `root`) @1:1";
  check_all({
      {"_root.menu_mc.play();",
       "`_root` isn't an instance name Kestrova can address (1-64 letters, digits, `_` or `$`) "
       "@1:1"},
      {"Keyboard.play();", "`Keyboard` is a class, not an instance @1:1"},
      {"Math.a.b.play();", "`Math` is a class, not an instance @1:1"},
      {"stage.hero_mc.play();", "`stage.hero_mc` isn't supported @1:1"},
      {"MovieClip(a, b).play();", not_instance},
      {"MovieClip().play();", not_instance},
      {"function f(e) { e.play(); }",
       "the event `e` isn't an instance; `e.currentTarget` is the one listened to @1:17"},
      {"var v = 1; v.play();", "`v` is a variable, not an instance @1:12"},
      {"function f() { var w = 1; w.play(); }", "`w` is a variable, not an instance @1:27"},
  });
}

}  // namespace
}  // namespace kestrova
