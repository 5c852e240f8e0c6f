// Calls inside expressions: functions of the timeline by name, the type
// conversions, and `Math`. Timeline methods and listeners are statements.

#include <array>

#include "actions/compiler.hpp"

namespace kestrova {
namespace {

using ExprResult = std::optional<Expr>;

constexpr std::array<std::string_view, 18> kNeverCallable = {"Math",
                                                             "Event",
                                                             "Object",
                                                             "Sprite",
                                                             "Keyboard",
                                                             "sendToURL",
                                                             "fscommand",
                                                             "fsCommand",
                                                             "MovieClip",
                                                             "MouseEvent",
                                                             "SimpleButton",
                                                             "navigateToURL",
                                                             "DisplayObject",
                                                             "KeyboardEvent",
                                                             "getChildByName",
                                                             "InteractiveObject",
                                                             "ExternalInterface",
                                                             "DisplayObjectContainer"};

constexpr std::array<std::string_view, 3> kStatementOnly = {"trace", "addEventListener",
                                                            "removeEventListener"};

ExprResult refuse(CompileContext& cx, std::string message, SourcePos pos) {
  add_error(cx, std::move(message), pos);
  return std::nullopt;
}

std::optional<ValueType> conversion(std::string_view n) {
  if (n == "Number") return ValueType::Number;
  if (n == "int") return ValueType::Int;
  if (n == "uint") return ValueType::Uint;
  if (n == "Boolean") return ValueType::Boolean;
  if (n == "String") return ValueType::String;
  return std::nullopt;
}

ExprResult compile_conversion(CompileContext& cx, SourcePos pos, const std::string& n, ValueType t,
                              const AstExprList& args, FunctionScope& scope) {
  if (args.size() != 1) return refuse(cx, quoted(n + "(…)") + " takes one value", pos);
  auto x = compile_expr(cx, *args[0], scope);
  if (!x) return std::nullopt;
  if (t != ValueType::String) return Expr{Expr::Cast{t, boxed(std::move(*x))}};
  // `String(v)` is the empty text followed by v.
  return Expr{Expr::Bin{BinaryOp::add, boxed(Expr{Expr::Lit{make_string_value("")}}),
                        boxed(std::move(*x))}};
}

std::string arity_text(const std::string& n, std::size_t required, std::size_t total,
                       std::size_t given) {
  std::string text = quoted(n) + " takes " + std::to_string(required);
  if (total != required) text += " to " + std::to_string(total);
  text += total == 1 ? " argument" : " arguments";
  return text + ", not " + std::to_string(given);
}

// Only a parameter declared with an event type hands the event on; any
// other parameter is read for its value.
std::optional<Expr> call_argument(CompileContext& cx, const AstExpr& a, FunctionScope& scope) {
  const std::string* n = name_of(a);
  if (n && has(scope.typed_event_params, *n)) return Expr{Expr::Event{}};
  return compile_expr(cx, a, scope);
}

ExprResult compile_named_call(CompileContext& cx, SourcePos pos, const AstExpr& callee,
                              const std::string& n, const AstExprList& args, FunctionScope& scope) {
  if (has(scope.locals, n))
    return refuse(cx, "only named functions and methods can be called", pos);
  if (auto t = conversion(n)) return compile_conversion(cx, pos, n, *t, args, scope);
  if (timeline_method_from_name(n) || in_names(kStatementOnly, n))
    return refuse(cx, quoted(n + "()") + " gives no value; call it as a statement", pos);
  if (in_names(kNeverCallable, n))
    return refuse(cx, quoted(n + "(…)") + " isn't supported here", pos);
  if (auto it = cx.functions.find(n); it != cx.functions.end()) {
    const std::size_t total = it->second->params.size();
    const std::size_t required = required_param_count(*it->second);
    if (args.size() < required || args.size() > total)
      return refuse(cx, arity_text(n, required, total, args.size()), pos);
  } else {
    note_used_name(cx, n, callee.pos, UsedKind::Function);
  }
  ExprList out;
  out.reserve(args.size());
  bool failed = false;
  for (const AstExprPtr& a : args) {
    auto x = call_argument(cx, *a, scope);
    if (!x) {
      failed = true;
      continue;
    }
    out.push_back(std::move(*x));
  }
  if (failed) return std::nullopt;
  return Expr{Expr::Call{n, std::move(out)}};
}

ExprResult compile_math(CompileContext& cx, SourcePos pos, const std::string& p,
                        const AstExprList& args, FunctionScope& scope) {
  auto f = math_fn_from_name(p);
  if (!f)
    return refuse(cx,
                  quoted("Math." + p) +
                      " isn't supported yet (min, max, abs, floor, ceil, round and random are)",
                  pos);
  if (*f == MathFn::random && !args.empty())
    return refuse(cx, "`Math.random` takes 0 arguments", pos);
  if (*f >= MathFn::abs && *f <= MathFn::round && args.size() != 1)
    return refuse(cx, quoted("Math." + p) + " takes 1 argument", pos);
  auto list = compile_args(cx, args, scope);
  if (!list) return std::nullopt;
  return Expr{Expr::Math{*f, std::move(*list)}};
}

}  // namespace

std::optional<Expr> compile_call(CompileContext& cx, SourcePos pos, const AstExpr& callee,
                                 const AstExprList& args, FunctionScope& scope) {
  if (const std::string* n = name_of(callee))
    return compile_named_call(cx, pos, callee, *n, args, scope);
  if (const auto* m = std::get_if<AstExpr::Member>(&callee.node)) {
    const std::string* object = name_of(*m->object);
    if (object && *object == "Math") return compile_math(cx, pos, m->name, args, scope);
    return refuse(cx, "calling " + quoted(m->name) + " here isn't supported", pos);
  }
  return refuse(cx, "only named functions and methods can be called", pos);
}

}  // namespace kestrova
