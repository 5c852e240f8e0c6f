// Expressions to the compiled form: what every name means, property reads
// through instance targets, operators, and a friendly refusal for every
// construct outside the subset.

#include <array>
#include <limits>
#include <type_traits>

#include "actions/compiler.hpp"
#include "actions/key_codes.hpp"
#include "actions/utf16_text.hpp"

namespace kestrova {
namespace {

using ExprResult = std::optional<Expr>;

constexpr std::size_t kMaxLiteralUnits = 16384;
constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;

constexpr std::array<std::string_view, 12> kFunctionLikeNames = {"stop",
                                                                 "play",
                                                                 "trace",
                                                                 "nextFrame",
                                                                 "prevFrame",
                                                                 "nextScene",
                                                                 "prevScene",
                                                                 "gotoAndPlay",
                                                                 "gotoAndStop",
                                                                 "getChildByName",
                                                                 "addEventListener",
                                                                 "removeEventListener"};

constexpr std::array<std::string_view, 16> kNotValues = {"root",
                                                         "stage",
                                                         "parent",
                                                         "Math",
                                                         "Event",
                                                         "Keyboard",
                                                         "MouseEvent",
                                                         "KeyboardEvent",
                                                         "ExternalInterface",
                                                         "Object",
                                                         "Sprite",
                                                         "MovieClip",
                                                         "SimpleButton",
                                                         "DisplayObject",
                                                         "InteractiveObject",
                                                         "DisplayObjectContainer"};

ExprResult refuse(CompileContext& cx, std::string message, SourcePos pos) {
  add_error(cx, std::move(message), pos);
  return std::nullopt;
}

Expr lit(ScriptValue v) {
  return Expr{Expr::Lit{std::move(v)}};
}

ExprResult compile_name(CompileContext& cx, const AstExpr& e, const std::string& n,
                        FunctionScope& scope) {
  if (auto it = scope.locals.find(n); it != scope.locals.end())
    return Expr{Expr::Local{it->second.slot}};
  if (has(cx.variables, n)) return Expr{Expr::Var{n}};
  if (n == "NaN") return lit(ScriptValue::number(std::numeric_limits<double>::quiet_NaN()));
  if (n == "Infinity") return lit(ScriptValue::number(std::numeric_limits<double>::infinity()));
  if (n == "undefined") return lit(ScriptValue());
  if (auto p = property_from_name(n)) return Expr{Expr::Get{Target{}, *p}};
  if (has(cx.functions, n) || in_names(kFunctionLikeNames, n))
    return refuse(cx, quoted(n) + " is a function; call it, as in " + quoted(n + "()"), e.pos);
  if (in_names(kNotValues, n))
    return refuse(cx, quoted(n) + " isn't a value; read one of its properties", e.pos);
  note_used_name(cx, n, e.pos, UsedKind::Variable);
  return Expr{Expr::Var{n}};
}

// `Keyboard.K`, `Math.K` and the event's members; none when the object is
// not one of those names.
std::optional<ExprResult> named_member(CompileContext& cx, const AstExpr& e, const std::string& n,
                                       const std::string& p, const FunctionScope& scope) {
  if (n == "Keyboard") {
    if (auto code = key_code_from_name(p)) return lit(ScriptValue::number(*code));
    return refuse(cx, quoted("Keyboard." + p) + " isn't a key Kestrova knows", e.pos);
  }
  if (n == "Math") {
    if (p == "E") return lit(ScriptValue::number(kE));
    if (p == "PI") return lit(ScriptValue::number(kPi));
    return refuse(cx,
                  quoted("Math." + p) +
                      " isn't supported yet (min, max, abs, floor, ceil, round, random and PI are)",
                  e.pos);
  }
  if (!has(scope.event_params, n)) return std::nullopt;
  if (p == "keyCode") return Expr{Expr::Key{}};
  if (p == "target" || p == "currentTarget")
    return refuse(cx,
                  quoted(n + "." + p) + " is an instance; read one of its properties, as in " +
                      quoted(n + "." + p + ".name"),
                  e.pos);
  return refuse(cx,
                "reading the event's " + quoted(p) +
                    " isn't supported yet (keyCode, target and currentTarget are)",
                e.pos);
}

ExprResult property_read(CompileContext& cx, const AstExpr& e, const AstExpr::Member& m,
                         FunctionScope& scope) {
  auto id = member_property_from_name(m.name);
  if (!id)
    return refuse(cx,
                  "reading " + quoted(m.name) +
                      " isn't supported yet (x, y, alpha, visible, rotation, scaleX, scaleY, "
                      "currentFrame, totalFrames, currentLabel, mouseX, mouseY, name, and a text "
                      "field's text, htmlText, length, maxChars and restrict are)",
                  e.pos);
  const bool text_field = *id >= Property::text;
  auto at =
      text_field ? text_field_target(cx, *m.object, scope) : instance_target(cx, *m.object, scope);
  if (!at) return std::nullopt;
  if (at->base == TargetBase::Stage && *id != Property::mouse_x && *id != Property::mouse_y)
    return refuse(cx, quoted("stage." + m.name) + " isn't supported yet", e.pos);
  return Expr{Expr::Get{std::move(*at), *id}};
}

ExprResult compile_member(CompileContext& cx, const AstExpr& e, const AstExpr::Member& m,
                          FunctionScope& scope) {
  const std::string* n = name_of(*m.object);
  if (!n) return property_read(cx, e, m, scope);
  const bool value_name =
      (has(scope.locals, *n) && !has(scope.event_params, *n)) || has(cx.variables, *n);
  if (!value_name) {
    if (auto done = named_member(cx, e, *n, m.name, scope)) return std::move(*done);
  }
  if (*n == "stage" && m.name != "mouseX" && m.name != "mouseY")
    return refuse(cx, quoted("stage." + m.name) + " isn't supported yet", e.pos);
  if (value_name)
    return refuse(cx, "reading " + quoted(m.name) + " of a value isn't supported yet", e.pos);
  return property_read(cx, e, m, scope);
}

ExprResult compile_unary(CompileContext& cx, const AstExpr& e, const AstExpr::Unary& u,
                         FunctionScope& scope) {
  if (u.op == "++" || u.op == "--") {
    auto k = compile_assign_target(cx, *u.operand, scope);
    if (!k) return std::nullopt;
    return Expr{Expr::Step{std::move(*k), static_cast<std::int8_t>(u.op == "++" ? 1 : -1), false}};
  }
  UnaryOp op;
  if (u.op == "!") {
    op = UnaryOp::not_;
  } else if (u.op == "+") {
    op = UnaryOp::plus;
  } else if (u.op == "-") {
    op = UnaryOp::neg;
  } else {
    return refuse(cx, quoted(u.op) + " isn't supported yet", e.pos);
  }
  auto x = compile_expr(cx, *u.operand, scope);
  if (!x) return std::nullopt;
  return Expr{Expr::Un{op, boxed(std::move(*x))}};
}

ExprResult compile_postfix(CompileContext& cx, const AstExpr::Postfix& p, FunctionScope& scope) {
  auto k = compile_assign_target(cx, *p.operand, scope);
  if (!k) return std::nullopt;
  return Expr{Expr::Step{std::move(*k), static_cast<std::int8_t>(p.op == "++" ? 1 : -1), true}};
}

template <class Node>
ExprResult pair(CompileContext& cx, const AstExpr& a, const AstExpr& b, FunctionScope& scope) {
  auto x = compile_expr(cx, a, scope);
  auto y = compile_expr(cx, b, scope);
  if (!x || !y) return std::nullopt;
  return Expr{Node{boxed(std::move(*x)), boxed(std::move(*y))}};
}

bool is_equality(std::string_view op) {
  return op == "==" || op == "!=" || op == "===" || op == "!==";
}

ExprResult compile_binary(CompileContext& cx, const AstExpr& e, const AstExpr::Binary& b,
                          FunctionScope& scope) {
  if (b.op == "&&") return pair<Expr::And>(cx, *b.left, *b.right, scope);
  if (b.op == "||") return pair<Expr::Or>(cx, *b.left, *b.right, scope);
  if (is_equality(b.op) &&
      (is_instance_expr(*b.left, scope) || is_instance_expr(*b.right, scope))) {
    auto x = instance_target(cx, *b.left, scope);
    auto y = instance_target(cx, *b.right, scope);
    if (!x || !y) return std::nullopt;
    return Expr{Expr::Same{std::move(*x), std::move(*y), b.op.starts_with('!')}};
  }
  auto op = binary_op_from_token(b.op);
  if (!op) {
    if (b.op == "as" || b.op == "is" || b.op == "in" || b.op == "instanceof")
      return refuse(cx, quoted(b.op) + " isn't supported here", e.pos);
    return refuse(cx, "the " + quoted(b.op) + " operator isn't supported yet", e.pos);
  }
  auto x = compile_expr(cx, *b.left, scope);
  auto y = compile_expr(cx, *b.right, scope);
  if (!x || !y) return std::nullopt;
  return Expr{Expr::Bin{*op, boxed(std::move(*x)), boxed(std::move(*y))}};
}

std::optional<BinaryOp> compound_op(std::string_view op) {
  while (op.ends_with('='))
    op.remove_suffix(1);
  auto b = binary_op_from_token(op);
  if (b && *b <= BinaryOp::mod) return b;
  return std::nullopt;
}

ExprResult compile_assign(CompileContext& cx, const AstExpr& e, const AstExpr::Assign& a,
                          FunctionScope& scope) {
  std::optional<BinaryOp> op;
  if (a.op != "=") {
    op = compound_op(a.op);
    if (!op)
      return refuse(
          cx, quoted(a.op) + " isn't supported yet (`=`, `+=`, `-=`, `*=`, `/=` and `%=` are)",
          e.pos);
  }
  auto k = compile_assign_target(cx, *a.target, scope);
  auto v = compile_expr(cx, *a.value, scope);
  if (!k || !v) return std::nullopt;
  return Expr{Expr::Set{std::move(*k), op, boxed(std::move(*v))}};
}

ExprResult compile_conditional(CompileContext& cx, const AstExpr::Conditional& c,
                               FunctionScope& scope) {
  auto x = compile_expr(cx, *c.cond, scope);
  auto a = compile_expr(cx, *c.then_expr, scope);
  auto b = compile_expr(cx, *c.else_expr, scope);
  if (!x || !a || !b) return std::nullopt;
  return Expr{Expr::Cond{boxed(std::move(*x)), boxed(std::move(*a)), boxed(std::move(*b))}};
}

ExprResult compile_string(CompileContext& cx, const AstExpr& e, const std::string& text) {
  if (text.size() > kMaxLiteralUnits && utf16_length(text) > kMaxLiteralUnits)
    return refuse(cx, "this text is too long", e.pos);
  return lit(make_string_value(text));
}

}  // namespace

void note_used_name(CompileContext& cx, std::string_view name, SourcePos pos, UsedKind kind) {
  if (cx.used_names.size() >= kMaxUsedNames) return;
  std::string key(1, kind == UsedKind::Function ? 'f' : 'v');
  key += name;
  if (!cx.used_keys.insert(std::move(key)).second) return;
  cx.used_names.push_back({std::string(name), pos, kind});
}

std::optional<ExprList> compile_args(CompileContext& cx, const AstExprList& exprs,
                                     FunctionScope& scope) {
  ExprList out;
  out.reserve(exprs.size());
  bool failed = false;
  for (const AstExprPtr& a : exprs) {
    auto x = compile_expr(cx, *a, scope);
    if (!x) {
      failed = true;
      continue;
    }
    out.push_back(std::move(*x));
  }
  if (failed) return std::nullopt;
  return out;
}

std::optional<Expr> compile_expr(CompileContext& cx, const AstExpr& expr, FunctionScope& scope) {
  return std::visit(
      [&](const auto& n) -> ExprResult {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, AstExpr::Number>) {
          return lit(ScriptValue::number(n.value));
        } else if constexpr (std::is_same_v<N, AstExpr::Str>) {
          return compile_string(cx, expr, n.value);
        } else if constexpr (std::is_same_v<N, AstExpr::Bool>) {
          return lit(ScriptValue::boolean(n.value));
        } else if constexpr (std::is_same_v<N, AstExpr::Null>) {
          return lit(ScriptValue::null());
        } else if constexpr (std::is_same_v<N, AstExpr::Name>) {
          return compile_name(cx, expr, n.name, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Member>) {
          return compile_member(cx, expr, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Call>) {
          return compile_call(cx, expr.pos, *n.callee, n.args, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Unary>) {
          return compile_unary(cx, expr, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Postfix>) {
          return compile_postfix(cx, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Binary>) {
          return compile_binary(cx, expr, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Assign>) {
          return compile_assign(cx, expr, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::Conditional>) {
          return compile_conditional(cx, n, scope);
        } else if constexpr (std::is_same_v<N, AstExpr::This>) {
          return refuse(cx,
                        "`this` is the timeline; read a property of it, as in `this.currentFrame`",
                        expr.pos);
        } else if constexpr (std::is_same_v<N, AstExpr::Index>) {
          return refuse(cx, "`[…]` access isn't supported yet", expr.pos);
        } else if constexpr (std::is_same_v<N, AstExpr::New>) {
          return refuse(cx, "`new` isn't supported yet", expr.pos);
        } else if constexpr (std::is_same_v<N, AstExpr::Function>) {
          return refuse(cx, "a function written in place is only supported as a listener",
                        expr.pos);
        } else if constexpr (std::is_same_v<N, AstExpr::Array>) {
          return refuse(cx, "arrays aren't supported yet", expr.pos);
        } else if constexpr (std::is_same_v<N, AstExpr::Object>) {
          return refuse(cx, "objects (`{…}`) aren't supported yet", expr.pos);
        } else {
          static_assert(std::is_same_v<N, AstExpr::Sequence>);
          return refuse(cx, "`,` between expressions isn't supported here", expr.pos);
        }
      },
      expr.node);
}

}  // namespace kestrova
