#include "actions/compiled.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace kestrova {
namespace {

template <class E>
struct NameEntry {
  std::string_view name;
  E value;
};

template <class E, std::size_t N>
std::optional<E> find_name(const std::array<NameEntry<E>, N>& table, std::string_view name) {
  for (const NameEntry<E>& e : table) {
    if (e.name == name) return e.value;
  }
  return std::nullopt;
}

// In code order.
constexpr std::array<std::string_view, 18> kPropertyNames = {
    "x",        "y",        "alpha",        "visible",     "rotation",
    "scaleX",   "scaleY",   "currentFrame", "totalFrames", "currentLabel",
    "mouseX",   "mouseY",   "name",         "text",        "length",
    "htmlText", "maxChars", "restrict"};

constexpr std::array<std::string_view, 8> kMethodNames = {"stop",        "play",      "gotoAndPlay",
                                                          "gotoAndStop", "nextFrame", "prevFrame",
                                                          "nextScene",   "prevScene"};

constexpr std::array<NameEntry<BinaryOp>, 13> kBinaryOps = {{
    {"+", BinaryOp::add},
    {"-", BinaryOp::sub},
    {"*", BinaryOp::mul},
    {"/", BinaryOp::div},
    {"%", BinaryOp::mod},
    {"<", BinaryOp::lt},
    {">", BinaryOp::gt},
    {"<=", BinaryOp::le},
    {">=", BinaryOp::ge},
    {"==", BinaryOp::eq},
    {"!=", BinaryOp::ne},
    {"===", BinaryOp::strict_eq},
    {"!==", BinaryOp::strict_ne},
}};

constexpr std::array<NameEntry<MathFn>, 7> kMathFns = {{
    {"min", MathFn::min},
    {"max", MathFn::max},
    {"abs", MathFn::abs},
    {"floor", MathFn::floor},
    {"ceil", MathFn::ceil},
    {"round", MathFn::round},
    {"random", MathFn::random},
}};

// Structural equality of literal values: NaN equals NaN, 0 and -0 differ.
bool same_value(const ScriptValue& a, const ScriptValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::Boolean:
      return a.boolean_value() == b.boolean_value();
    case ValueKind::Number:
      return std::bit_cast<std::uint64_t>(a.number_value()) ==
                 std::bit_cast<std::uint64_t>(b.number_value()) ||
             (std::isnan(a.number_value()) && std::isnan(b.number_value()));
    case ValueKind::String:
      return a.shared_text().same(b.shared_text()) || a.text() == b.text();
    default:
      return true;
  }
}

bool same_expr(const Expr& a, const Expr& b);

bool same_ptr(const ExprPtr& a, const ExprPtr& b) {
  if (!a || !b) return !a && !b;
  return same_expr(*a, *b);
}

bool same_opt(const std::optional<Expr>& a, const std::optional<Expr>& b) {
  if (!a || !b) return !a && !b;
  return same_expr(*a, *b);
}

bool same_list(const ExprList& a, const ExprList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_expr(a[i], b[i])) return false;
  }
  return true;
}

bool same_place(const Place& a, const Place& b) {
  if (a.node.index() != b.node.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using P = std::decay_t<decltype(x)>;
        const P& y = std::get<P>(b.node);
        if constexpr (std::is_same_v<P, Place::Local>)
          return x.i == y.i;
        else if constexpr (std::is_same_v<P, Place::Var>)
          return x.n == y.n;
        else if constexpr (std::is_same_v<P, Place::Text>)
          return x.at == y.at;
        else
          return x.at == y.at && x.p == y.p;
      },
      a.node);
}

bool same_expr(const Expr& a, const Expr& b) {
  if (a.node.index() != b.node.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using E = std::decay_t<decltype(x)>;
        const E& y = std::get<E>(b.node);
        if constexpr (std::is_same_v<E, Expr::Lit>)
          return same_value(x.v, y.v);
        else if constexpr (std::is_same_v<E, Expr::Local>)
          return x.i == y.i;
        else if constexpr (std::is_same_v<E, Expr::Var>)
          return x.n == y.n;
        else if constexpr (std::is_same_v<E, Expr::Get>)
          return x.at == y.at && x.p == y.p;
        else if constexpr (std::is_same_v<E, Expr::Key> || std::is_same_v<E, Expr::Event>)
          return true;
        else if constexpr (std::is_same_v<E, Expr::Un>)
          return x.op == y.op && same_ptr(x.x, y.x);
        else if constexpr (std::is_same_v<E, Expr::Bin>)
          return x.op == y.op && same_ptr(x.a, y.a) && same_ptr(x.b, y.b);
        else if constexpr (std::is_same_v<E, Expr::And> || std::is_same_v<E, Expr::Or>)
          return same_ptr(x.a, y.a) && same_ptr(x.b, y.b);
        else if constexpr (std::is_same_v<E, Expr::Cond>)
          return same_ptr(x.c, y.c) && same_ptr(x.a, y.a) && same_ptr(x.b, y.b);
        else if constexpr (std::is_same_v<E, Expr::Math>)
          return x.f == y.f && same_list(x.args, y.args);
        else if constexpr (std::is_same_v<E, Expr::Call>)
          return x.f == y.f && same_list(x.args, y.args);
        else if constexpr (std::is_same_v<E, Expr::Same>)
          return x.a == y.a && x.b == y.b && x.ne == y.ne;
        else if constexpr (std::is_same_v<E, Expr::Set>)
          return same_place(x.k, y.k) && x.op == y.op && same_ptr(x.v, y.v);
        else if constexpr (std::is_same_v<E, Expr::Step>)
          return same_place(x.k, y.k) && x.d == y.d && x.post == y.post;
        else {
          static_assert(std::is_same_v<E, Expr::Cast>);
          return x.t == y.t && same_ptr(x.x, y.x);
        }
      },
      a.node);
}

bool same_listener(const ListenerRef& a, const ListenerRef& b) {
  if (a.ref.index() != b.ref.index()) return false;
  if (const auto* named = std::get_if<ListenerRef::Named>(&a.ref))
    return named->name == std::get<ListenerRef::Named>(b.ref).name;
  return std::get<ListenerRef::Inline>(a.ref).index == std::get<ListenerRef::Inline>(b.ref).index;
}

bool same_statement(const Stmt& a, const Stmt& b) {
  if (a.line != b.line || a.node.index() != b.node.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using S = std::decay_t<decltype(x)>;
        const S& y = std::get<S>(b.node);
        if constexpr (std::is_same_v<S, Stmt::Do>)
          return same_expr(x.x, y.x);
        else if constexpr (std::is_same_v<S, Stmt::If>)
          return same_expr(x.c, y.c) && same_statements(x.a, y.a) && same_statements(x.b, y.b);
        else if constexpr (std::is_same_v<S, Stmt::Loop>)
          return x.first == y.first && same_opt(x.c, y.c) && same_statements(x.body, y.body) &&
                 same_opt(x.next, y.next);
        else if constexpr (std::is_same_v<S, Stmt::Return>)
          return same_opt(x.v, y.v);
        else if constexpr (std::is_same_v<S, Stmt::Act>)
          return x.at == y.at && x.m == y.m && same_list(x.args, y.args);
        else if constexpr (std::is_same_v<S, Stmt::Trace>)
          return same_list(x.args, y.args);
        else if constexpr (std::is_same_v<S, Stmt::Listen>)
          return x.add == y.add && x.at == y.at && x.ev == y.ev && same_listener(x.f, y.f);
        else
          return true;  // Break, Continue
      },
      a.node);
}

bool same_param(const CompiledParam& a, const CompiledParam& b) {
  if (a.is_event != b.is_event || a.type != b.type) return false;
  if (!a.default_value || !b.default_value) return !a.default_value && !b.default_value;
  return same_value(*a.default_value, *b.default_value);
}

}  // namespace

std::optional<Property> property_from_name(std::string_view name) {
  for (std::size_t i = 0; i <= static_cast<std::size_t>(Property::name); ++i) {
    if (kPropertyNames[i] == name) return static_cast<Property>(i);
  }
  return std::nullopt;
}

std::optional<Property> member_property_from_name(std::string_view name) {
  for (std::size_t i = static_cast<std::size_t>(Property::text); i < kPropertyNames.size(); ++i) {
    if (kPropertyNames[i] == name) return static_cast<Property>(i);
  }
  return property_from_name(name);
}

std::optional<BinaryOp> binary_op_from_token(std::string_view token) {
  return find_name(kBinaryOps, token);
}

std::optional<MathFn> math_fn_from_name(std::string_view name) {
  return find_name(kMathFns, name);
}

std::optional<TimelineMethod> timeline_method_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMethodNames.size(); ++i) {
    if (kMethodNames[i] == name) return static_cast<TimelineMethod>(i);
  }
  return std::nullopt;
}

std::string_view property_name(Property p) {
  return kPropertyNames[static_cast<std::size_t>(p) % kPropertyNames.size()];
}

std::string_view timeline_method_name(TimelineMethod m) {
  return kMethodNames[static_cast<std::size_t>(m) % kMethodNames.size()];
}

bool same_statements(const StmtList& a, const StmtList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same_statement(a[i], b[i])) return false;
  }
  return true;
}

bool same_compiled_function(const CompiledFunction& a, const CompiledFunction& b) {
  if (a.line != b.line || a.name != b.name || a.params.size() != b.params.size()) return false;
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    if (!same_param(a.params[i], b.params[i])) return false;
  }
  if (a.slot_types != b.slot_types || a.return_type != b.return_type) return false;
  if (!same_statements(a.body, b.body)) return false;
  if (a.inline_functions.size() != b.inline_functions.size()) return false;
  for (std::size_t i = 0; i < a.inline_functions.size(); ++i) {
    const SharedFunction& fa = a.inline_functions[i];
    const SharedFunction& fb = b.inline_functions[i];
    if (fa == fb) continue;
    if (!fa || !fb || !same_compiled_function(*fa, *fb)) return false;
  }
  return true;
}

ScriptValue default_value_of(ValueType type) {
  switch (type) {
    case ValueType::Number:
      return ScriptValue::number(std::numeric_limits<double>::quiet_NaN());
    case ValueType::Int:
    case ValueType::Uint:
      return ScriptValue::number(0);
    case ValueType::Boolean:
      return ScriptValue::boolean(false);
    case ValueType::String:
      return ScriptValue::null();
    default:
      return {};
  }
}

}  // namespace kestrova
