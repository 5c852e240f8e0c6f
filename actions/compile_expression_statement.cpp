// Expression statements: timeline methods, `trace`, listeners, method calls
// on instances, and the calls a movie here ignores with a warning.

#include <array>
#include <cmath>

#include "actions/compiler.hpp"
#include "doc/action_checks.hpp"

namespace kestrova {
namespace {

constexpr double kLastFrame = 100001;

constexpr std::array<std::string_view, 7> kCastClasses = {"Object",
                                                          "Sprite",
                                                          "MovieClip",
                                                          "SimpleButton",
                                                          "DisplayObject",
                                                          "InteractiveObject",
                                                          "DisplayObjectContainer"};

constexpr std::array<std::string_view, 4> kLeavesMovie = {"sendToURL", "fscommand", "fsCommand",
                                                          "navigateToURL"};

void ignored_call(CompileContext& cx, std::string_view name, SourcePos pos) {
  add_warning(
      cx, quoted(name) + " is ignored: a movie here can't open web pages or reach outside itself",
      pos);
}

void emit(std::optional<Stmt> s, StmtList& out, std::uint32_t line) {
  if (!s) return;
  s->line = line;
  out.push_back(std::move(*s));
}

void emit_do(std::optional<Expr> x, StmtList& out, std::uint32_t line) {
  if (x) out.push_back(Stmt{line, Stmt::Do{std::move(*x)}});
}

// The frame argument of the goto methods; false after reporting it.
bool frame_ok(CompileContext& cx, const AstExpr& a) {
  if (std::holds_alternative<AstExpr::Bool>(a.node) ||
      std::holds_alternative<AstExpr::Null>(a.node)) {
    add_error(cx, "the frame is a number or a label", a.pos);
    return false;
  }
  if (const auto* n = std::get_if<AstExpr::Number>(&a.node)) {
    if (n->value == std::floor(n->value) && n->value >= 1 && n->value <= kLastFrame) return true;
    add_error(cx, "a frame number is a whole number from 1 to 100001", a.pos);
    return false;
  }
  if (const auto* s = std::get_if<AstExpr::Str>(&a.node); s && !is_valid_label_text(s->value)) {
    add_error(cx, "a frame label is 1 to 256 printable characters", a.pos);
    return false;
  }
  return true;
}

bool scene_ok(CompileContext& cx, const AstExpr& a) {
  const auto* s = std::get_if<AstExpr::Str>(&a.node);
  const bool bad = std::holds_alternative<AstExpr::Number>(a.node) ||
                   std::holds_alternative<AstExpr::Bool>(a.node) ||
                   (s && !is_valid_label_text(s->value));
  if (bad) add_error(cx, "the scene is its name, as a string", a.pos);
  return !bad;
}

bool goto_args_ok(CompileContext& cx, SourcePos pos, std::string_view method,
                  const AstExprList& args) {
  if (args.empty() || args.size() > 2) {
    add_error(cx, quoted(method) + " takes a frame, and optionally a scene", pos);
    return false;
  }
  if (!frame_ok(cx, *args[0])) return false;
  return args.size() < 2 || scene_ok(cx, *args[1]);
}

bool plain_method_ok(CompileContext& cx, SourcePos pos, const Target& at, TimelineMethod m,
                     std::string_view method, const AstExprList& args) {
  bool ok = true;
  if (!args.empty()) {
    add_error(cx, quoted(std::string(method) + "()") + " takes no arguments", pos);
    ok = false;
  }
  const bool scene = m == TimelineMethod::next_scene || m == TimelineMethod::prev_scene;
  if (scene && !(at.base == TargetBase::Timeline && is_self_path(at.path))) {
    add_error(cx,
              "call " + quoted(std::string(method) + "()") +
                  " in the main timeline's own script: scenes belong to the main timeline",
              pos);
    ok = false;
  }
  return ok;
}

void name_call(CompileContext& cx, const AstExpr& call, const std::string& n,
               const AstExprList& args, FunctionScope& scope, StmtList& out, std::uint32_t line) {
  const AstExpr& callee = *std::get<AstExpr::Call>(call.node).callee;
  const SourcePos pos = call.pos;
  if (has(scope.locals, n) || has(cx.functions, n)) {
    emit_do(compile_call(cx, pos, callee, args, scope), out, line);
  } else if (n == "trace") {
    if (auto list = compile_args(cx, args, scope))
      out.push_back(Stmt{line, Stmt::Trace{std::move(*list)}});
  } else if (n == "addEventListener" || n == "removeEventListener") {
    emit(compile_listen(cx, pos, Target{}, args, n == "addEventListener", scope), out, line);
  } else if (timeline_method_from_name(n)) {
    emit(compile_timeline_call(cx, pos, Target{}, n, args, scope), out, line);
  } else if (in_names(kCastClasses, n)) {
    add_error(cx,
              quoted(n + "(…)") + " alone does nothing; call a method on it, as in " +
                  quoted(n + "(parent).play()"),
              pos);
  } else if (in_names(kLeavesMovie, n)) {
    ignored_call(cx, n, pos);
  } else {
    emit_do(compile_call(cx, pos, callee, args, scope), out, line);
  }
}

void append_text(CompileContext& cx, SourcePos pos, const AstExpr& object, const AstExprList& args,
                 FunctionScope& scope, StmtList& out, std::uint32_t line) {
  if (args.size() != 1) {
    add_error(cx, "`appendText` takes one argument, the text to add", pos);
    return;
  }
  auto at = text_field_target(cx, object, scope);
  auto v = compile_expr(cx, *args[0], scope);
  if (!at || !v) return;
  Expr set{Expr::Set{Place{Place::Text{std::move(*at)}}, BinaryOp::add, boxed(std::move(*v))}};
  out.push_back(Stmt{line, Stmt::Do{std::move(set)}});
}

void method_call(CompileContext& cx, const AstExpr& call, const AstExpr::Member& m,
                 const AstExprList& args, FunctionScope& scope, StmtList& out, std::uint32_t line) {
  const AstExpr& callee = *std::get<AstExpr::Call>(call.node).callee;
  const SourcePos pos = call.pos;
  const std::string* object = name_of(*m.object);
  if (in_names(kLeavesMovie, m.name)) return ignored_call(cx, m.name, pos);
  if (object && *object == "Math")
    return emit_do(compile_call(cx, pos, callee, args, scope), out, line);
  if (object && *object == "ExternalInterface" && (m.name == "call" || m.name == "addCallback"))
    return ignored_call(cx, m.name, pos);
  if (m.name == "appendText") return append_text(cx, pos, *m.object, args, scope, out, line);
  const bool listen = m.name == "addEventListener" || m.name == "removeEventListener";
  if (!listen && !timeline_method_from_name(m.name)) {
    add_error(cx,
              "calling " + quoted(m.name) +
                  " isn't supported (timeline methods such as `play()` and `gotoAndStop()`, "
                  "`addEventListener` and `removeEventListener` are)",
              pos);
    return;
  }
  auto at = instance_target(cx, *m.object, scope);
  if (!at) return;
  if (listen) {
    emit(compile_listen(cx, pos, *at, args, m.name == "addEventListener", scope), out, line);
  } else {
    emit(compile_timeline_call(cx, pos, *at, m.name, args, scope), out, line);
  }
}

bool is_ignored_pointer_setting(const AstExpr::Assign& a) {
  const auto* m = std::get_if<AstExpr::Member>(&a.target->node);
  return m && (m->name == "useHandCursor" || m->name == "buttonMode");
}

}  // namespace

std::optional<Stmt> compile_timeline_call(CompileContext& cx, SourcePos pos, const Target& at,
                                          std::string_view method, const AstExprList& args,
                                          FunctionScope& scope) {
  const TimelineMethod m = *timeline_method_from_name(method);
  const bool go = m == TimelineMethod::goto_and_play || m == TimelineMethod::goto_and_stop;
  const bool ok =
      go ? goto_args_ok(cx, pos, method, args) : plain_method_ok(cx, pos, at, m, method, args);
  if (!ok) return std::nullopt;
  auto list = compile_args(cx, args, scope);
  if (!list) return std::nullopt;
  return Stmt{0, Stmt::Act{at, m, std::move(*list)}};
}

void compile_expression_statement(CompileContext& cx, const AstExpr& expr, FunctionScope& scope,
                                  StmtList& out, std::uint32_t line) {
  if (std::holds_alternative<AstExpr::Number>(expr.node) ||
      std::holds_alternative<AstExpr::Str>(expr.node) ||
      std::holds_alternative<AstExpr::Bool>(expr.node) ||
      std::holds_alternative<AstExpr::Null>(expr.node))
    return;
  if (const auto* seq = std::get_if<AstExpr::Sequence>(&expr.node)) {
    for (const AstExprPtr& item : seq->items)
      compile_expression_statement(cx, *item, scope, out, line);
    return;
  }
  if (const auto* a = std::get_if<AstExpr::Assign>(&expr.node);
      a && is_ignored_pointer_setting(*a)) {
    const std::string& p = std::get<AstExpr::Member>(a->target->node).name;
    add_warning(cx, quoted(p) + " is ignored: the pointer is a hand over everything clickable here",
                expr.pos);
    return;
  }
  const auto* call = std::get_if<AstExpr::Call>(&expr.node);
  if (!call) return emit_do(compile_expr(cx, expr, scope), out, line);
  if (const std::string* n = name_of(*call->callee))
    return name_call(cx, expr, *n, call->args, scope, out, line);
  if (const auto* m = std::get_if<AstExpr::Member>(&call->callee->node))
    return method_call(cx, expr, *m, call->args, scope, out, line);
  emit_do(compile_call(cx, expr.pos, *call->callee, call->args, scope), out, line);
}

}  // namespace kestrova
