#pragma once
// The compiled form of a frame script: statements and expressions in which
// every name is already resolved (a local slot, a timeline variable, a
// property of an instance, a timeline method, a function by name). The
// interpreter walks it directly. Compiled functions are immutable once built
// and shared between the players and exports that run them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "actions/script_value.hpp"

namespace kestrova {

// The declared type of a slot, parameter, return value or cast.
enum class ValueType : std::uint8_t {
  Any = 0,  // no annotation, `*` or `Object`
  Number = 1,
  Int = 2,
  Uint = 3,
  Boolean = 4,
  String = 5,
  Void = 255,  // return types only
};

// The display and text-field properties scripts read and write; 0-6 are the
// ones a set_property action sets, 13-17 belong to text fields.
enum class Property : std::uint8_t {
  x,
  y,
  alpha,
  visible,
  rotation,
  scale_x,
  scale_y,
  current_frame,
  total_frames,
  current_label,
  mouse_x,
  mouse_y,
  name,
  text,
  length,
  html_text,
  max_chars,
  restrict,
};

enum class TimelineMethod : std::uint8_t {
  stop,
  play,
  goto_and_play,
  goto_and_stop,
  next_frame,
  prev_frame,
  next_scene,
  prev_scene,
};

enum class EventKind : std::uint8_t {
  click,
  press,
  release,
  over,
  out,
  enter_frame,
  key_down,
  key_up,
  change,
};

enum class UnaryOp : std::uint8_t { neg, plus, not_ };

enum class BinaryOp : std::uint8_t {
  add,
  sub,
  mul,
  div,
  mod,
  lt,
  gt,
  le,
  ge,
  eq,
  ne,
  strict_eq,
  strict_ne,
};

enum class MathFn : std::uint8_t { min, max, abs, floor, ceil, round, random };

enum class TargetBase : std::uint8_t { Timeline, Stage, EventTarget, EventCurrentTarget };

// An instance, resolved by the host when used: dotted instance names below
// the base; an empty path or `this` names the base itself.
struct Target {
  TargetBase base = TargetBase::Timeline;
  std::string path;
  friend bool operator==(const Target&, const Target&) = default;
};

// An assignable location.
struct Place {
  struct Local {
    std::uint16_t i = 0;
  };
  struct Var {
    std::string n;
  };
  struct Prop {
    Target at;
    Property p = Property::x;
  };
  struct Text {
    Target at;
  };
  struct Field {  // html_text, max_chars or restrict
    Target at;
    Property p = Property::html_text;
  };
  std::variant<Local, Var, Prop, Text, Field> node;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<Expr>;

struct Expr {
  struct Lit {
    ScriptValue v;
  };
  struct Local {
    std::uint16_t i = 0;
  };
  struct Var {
    std::string n;
  };
  struct Get {
    Target at;
    Property p = Property::x;
  };
  struct Key {};
  // The event itself: only an argument bound to a function's event parameter.
  struct Event {};
  struct Un {
    UnaryOp op = UnaryOp::neg;
    ExprPtr x;
  };
  struct Bin {
    BinaryOp op = BinaryOp::add;
    ExprPtr a;
    ExprPtr b;
  };
  struct And {
    ExprPtr a;
    ExprPtr b;
  };
  struct Or {
    ExprPtr a;
    ExprPtr b;
  };
  struct Cond {
    ExprPtr c;
    ExprPtr a;
    ExprPtr b;
  };
  struct Math {
    MathFn f = MathFn::min;
    ExprList args;
  };
  struct Call {
    std::string f;  // a function of the timeline
    ExprList args;
  };
  struct Same {  // whether two instance references name one instance
    Target a;
    Target b;
    bool ne = false;
  };
  struct Set {
    Place k;
    std::optional<BinaryOp> op;  // none for a plain `=`
    ExprPtr v;
  };
  struct Step {
    Place k;
    std::int8_t d = 1;
    bool post = false;  // postfix: the value is the old number
  };
  struct Cast {
    ValueType t = ValueType::Any;
    ExprPtr x;
  };

  using Node = std::variant<Lit, Local, Var, Get, Key, Event, Un, Bin, And, Or, Cond, Math, Call,
                            Same, Set, Step, Cast>;
  Node node;
};

struct CompiledFunction;
using SharedFunction = std::shared_ptr<const CompiledFunction>;

// A listener by the name of a timeline function, looked up when the
// statement runs, or by its index among the running frame's inline functions.
struct ListenerRef {
  struct Named {
    std::string name;
  };
  struct Inline {
    std::uint16_t index = 0;
  };
  std::variant<Named, Inline> ref;
};

struct Stmt;
using StmtList = std::vector<Stmt>;

struct Stmt {
  struct Do {
    Expr x;
  };
  struct If {
    Expr c;
    StmtList a;
    StmtList b;
  };
  // `for` and `while` test `c` before the first pass (`first`); `do`-`while`
  // doesn't. `next` runs after each pass.
  struct Loop {
    std::optional<Expr> c;
    StmtList body;
    std::optional<Expr> next;
    bool first = true;
  };
  struct Break {};
  struct Continue {};
  struct Return {
    std::optional<Expr> v;
  };
  struct Act {
    Target at;
    TimelineMethod m = TimelineMethod::stop;
    ExprList args;  // frame, then scene
  };
  struct Trace {
    ExprList args;
  };
  struct Listen {
    Target at;
    EventKind ev = EventKind::click;
    ListenerRef f;
    bool add = true;
  };

  using Node = std::variant<Do, If, Loop, Break, Continue, Return, Act, Trace, Listen>;
  std::uint32_t line = 0;
  Node node;
};

struct CompiledParam {
  std::optional<ScriptValue> default_value;  // already coerced; none: required
  ValueType type = ValueType::Any;
  bool is_event = false;  // receives a listener's event
};

struct CompiledFunction {
  std::string name;
  std::vector<CompiledParam> params;  // parameter i lives in slot i
  std::vector<ValueType> slot_types;  // parameters, then the body's `var`s
  StmtList body;
  std::vector<SharedFunction> inline_functions;  // listeners written in place
  std::uint32_t line = 0;
  ValueType return_type = ValueType::Any;
};

// Name tables: exact, case-sensitive; none for any other text.
std::optional<Property> property_from_name(std::string_view name);
// Also the text-field properties `text`, `length`, `htmlText`, `maxChars`, `restrict`.
std::optional<Property> member_property_from_name(std::string_view name);
std::optional<BinaryOp> binary_op_from_token(std::string_view token);
std::optional<MathFn> math_fn_from_name(std::string_view name);
std::optional<TimelineMethod> timeline_method_from_name(std::string_view name);

// The ActionScript names used in source and in run failures.
std::string_view property_name(Property p);
std::string_view timeline_method_name(TimelineMethod m);

// Whether a function declared on two frames is the same function: equal
// line, name, parameters, slots, return type, body and inline functions.
// Numbers compare by bits (NaN equals NaN, 0 and -0 differ).
bool same_compiled_function(const CompiledFunction& a, const CompiledFunction& b);
bool same_statements(const StmtList& a, const StmtList& b);

// The value a fresh slot of `type` holds.
ScriptValue default_value_of(ValueType type);

}  // namespace kestrova
