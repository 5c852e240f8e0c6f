// `addEventListener` and `removeEventListener`: which event, whether the
// target can send it, and which function listens, all settled when the
// script compiles.

#include <array>

#include "actions/compiler.hpp"
#include "doc/action_checks.hpp"

namespace kestrova {
namespace {

constexpr unsigned kMaxListeners = 64;
constexpr std::size_t kMaxInlineFunctions = 65535;

struct EventName {
  std::string_view constant;
  std::string_view string;
  EventKind kind;
};

constexpr std::array<EventName, 11> kEvents = {{
    {"MouseEvent.CLICK", "click", EventKind::click},
    {"MouseEvent.MOUSE_DOWN", "mouseDown", EventKind::press},
    {"MouseEvent.MOUSE_UP", "mouseUp", EventKind::release},
    {"MouseEvent.MOUSE_OVER", "mouseOver", EventKind::over},
    {"MouseEvent.ROLL_OVER", "rollOver", EventKind::over},
    {"MouseEvent.MOUSE_OUT", "mouseOut", EventKind::out},
    {"MouseEvent.ROLL_OUT", "rollOut", EventKind::out},
    {"Event.ENTER_FRAME", "enterFrame", EventKind::enter_frame},
    {"KeyboardEvent.KEY_DOWN", "keyDown", EventKind::key_down},
    {"KeyboardEvent.KEY_UP", "keyUp", EventKind::key_up},
    {"Event.CHANGE", "change", EventKind::change},
}};

constexpr std::array<std::string_view, 18> kReservedListeners = {"Math",
                                                                 "stop",
                                                                 "play",
                                                                 "Event",
                                                                 "trace",
                                                                 "Keyboard",
                                                                 "nextFrame",
                                                                 "prevFrame",
                                                                 "nextScene",
                                                                 "prevScene",
                                                                 "MouseEvent",
                                                                 "gotoAndPlay",
                                                                 "gotoAndStop",
                                                                 "KeyboardEvent",
                                                                 "getChildByName",
                                                                 "addEventListener",
                                                                 "ExternalInterface",
                                                                 "removeEventListener"};

constexpr std::string_view kListenerShape =
    "the listener is a function declared in a frame script, or written in place";
constexpr std::string_view kOneParameter =
    "a listener function takes the event as its one parameter: `function f(e:MouseEvent):void`";

bool is_mouse(EventKind k) {
  return k <= EventKind::out;
}
bool is_key(EventKind k) {
  return k == EventKind::key_down || k == EventKind::key_up;
}

std::string unsupported_event(std::string_view shown) {
  return "listening for " + std::string(shown) +
         " isn't supported yet (mouse CLICK, MOUSE_DOWN, MOUSE_UP, ROLL_OVER and ROLL_OUT, "
         "Event.ENTER_FRAME, Event.CHANGE on input text fields, and KeyboardEvent.KEY_DOWN and "
         "KEY_UP are)";
}

std::optional<EventKind> event_kind(CompileContext& cx, const AstExpr& a) {
  if (const auto* s = std::get_if<AstExpr::Str>(&a.node)) {
    for (const EventName& e : kEvents) {
      if (e.string == s->value) return e.kind;
    }
    add_error(cx, unsupported_event("\"" + s->value + "\""), a.pos);
    return std::nullopt;
  }
  const auto* m = std::get_if<AstExpr::Member>(&a.node);
  const std::string* cls = m ? name_of(*m->object) : nullptr;
  if (!cls || !is_event_type_name(*cls)) {
    add_error(cx, "the event is a constant such as `MouseEvent.CLICK`", a.pos);
    return std::nullopt;
  }
  const std::string shown = *cls + "." + m->name;
  for (const EventName& e : kEvents) {
    if (e.constant == shown) return e.kind;
  }
  add_error(cx, unsupported_event(shown), a.pos);
  return std::nullopt;
}

bool is_value_literal(const AstExpr& a) {
  return std::holds_alternative<AstExpr::Number>(a.node) ||
         std::holds_alternative<AstExpr::Bool>(a.node) ||
         std::holds_alternative<AstExpr::Null>(a.node);
}

bool extra_args_ok(CompileContext& cx, const AstExprList& args) {
  if (args.size() >= 3) {
    const AstExpr& capture = *args[2];
    const auto* b = std::get_if<AstExpr::Bool>(&capture.node);
    if (!(b && !b->value) && !std::holds_alternative<AstExpr::Null>(capture.node)) {
      add_error(cx, "capture-phase listeners (`useCapture`) aren't supported", capture.pos);
      return false;
    }
  }
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (is_value_literal(*args[i])) continue;
    add_error(cx, "listener priority and weak references are values", args[i]->pos);
    return false;
  }
  return true;
}

// Errors and the ignored-key warning both answer false.
bool target_can_send(CompileContext& cx, SourcePos pos, const Target& at, EventKind ev) {
  const bool stage = at.base == TargetBase::Stage;
  const bool self = at.base == TargetBase::Timeline && is_self_path(at.path);
  if (ev == EventKind::change && (stage || self)) {
    add_error(cx,
              "`Event.CHANGE` comes from an input text field: listen on the field, as in "
              "`name_txt.addEventListener(Event.CHANGE, onChange)`",
              pos);
    return false;
  }
  if (is_mouse(ev) && stage) {
    add_error(
        cx,
        "mouse listeners on the stage aren't supported yet (on buttons and movie clips they are)",
        pos);
    return false;
  }
  if (is_key(ev) && !stage) {
    add_warning(cx,
                "keys go to the stage here: listen with `stage.addEventListener(KeyboardEvent."
                "KEY_DOWN, …)`; this listener is ignored",
                pos);
    return false;
  }
  return true;
}

std::optional<ListenerRef> inline_listener(CompileContext& cx, const AstExpr& a,
                                           const FunctionDef& def, bool add, FunctionScope& scope) {
  if (!add) {
    add_error(cx,
              "a function written in place can't be removed; give it a name and listen with that",
              a.pos);
    return std::nullopt;
  }
  if (required_param_count(def) >= 2) {
    add_error(cx, std::string(kOneParameter), def.pos);
    return std::nullopt;
  }
  SharedFunction f = compile_function(cx, def,
                                      "function at line " + std::to_string(def.pos.line) +
                                          ", column " + std::to_string(def.pos.column));
  if (!f || scope.inline_functions.size() >= kMaxInlineFunctions) return std::nullopt;
  scope.inline_functions.push_back(std::move(f));
  const auto index = static_cast<std::uint16_t>(scope.inline_functions.size() - 1);
  return ListenerRef{ListenerRef::Inline{index}};
}

std::optional<ListenerRef> listener(CompileContext& cx, const AstExpr& a, bool add,
                                    FunctionScope& scope) {
  if (const std::string* n = name_of(a)) {
    if (has(scope.locals, *n)) {
      add_error(cx, std::string(kListenerShape), a.pos);
      return std::nullopt;
    }
    if (auto it = cx.functions.find(*n); it != cx.functions.end()) {
      if (required_param_count(*it->second) >= 2) {
        add_error(cx, std::string(kOneParameter), it->second->pos);
        return std::nullopt;
      }
      return ListenerRef{ListenerRef::Named{*n}};
    }
    if (in_names(kReservedListeners, *n)) {
      add_error(cx, quoted(*n) + " isn't a function declared in a frame script", a.pos);
      return std::nullopt;
    }
    note_used_name(cx, *n, a.pos, UsedKind::Function);
    return ListenerRef{ListenerRef::Named{*n}};
  }
  if (const auto* f = std::get_if<AstExpr::Function>(&a.node))
    return inline_listener(cx, a, *f->def, add, scope);
  add_error(cx, std::string(kListenerShape), a.pos);
  return std::nullopt;
}

}  // namespace

std::optional<Stmt> compile_listen(CompileContext& cx, SourcePos pos, const Target& at,
                                   const AstExprList& args, bool add, FunctionScope& scope) {
  const std::size_t most = add ? 5 : 3;
  if (args.size() < 2 || args.size() > most) {
    add_error(cx,
              std::string(add ? "`addEventListener`" : "`removeEventListener`") +
                  " takes an event and a function",
              pos);
    return std::nullopt;
  }
  auto ev = event_kind(cx, *args[0]);
  if (!ev || !extra_args_ok(cx, args) || !target_can_send(cx, pos, at, *ev)) return std::nullopt;
  auto f = listener(cx, *args[1], add, scope);
  if (!f) return std::nullopt;
  if (add) {
    if (cx.listener_count >= kMaxListeners) {
      add_error(cx, "a frame script adds at most 64 listeners", pos);
      return std::nullopt;
    }
    ++cx.listener_count;
  }
  return Stmt{0, Stmt::Listen{at, *ev, std::move(*f), add}};
}

}  // namespace kestrova
