#include "engine/format/script_program_writer.hpp"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "doc/action_checks.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 18> kPropertyNames = {
    "x",         "y",         "alpha",         "visible",      "rotation",
    "scale_x",   "scale_y",   "current_frame", "total_frames", "current_label",
    "mouse_x",   "mouse_y",   "name",          "text",         "length",
    "html_text", "max_chars", "restrict"};

constexpr std::array<std::string_view, 13> kBinaryOps = {
    "add", "sub", "mul", "div", "mod",       "lt",       "gt",
    "le",  "ge",  "eq",  "ne",  "strict_eq", "strict_ne"};

constexpr std::array<std::string_view, 6> kTypes = {"any",  "number",  "int",
                                                    "uint", "boolean", "string"};

constexpr std::array<std::string_view, 8> kMethods = {
    "stop",       "play",       "goto_and_play", "goto_and_stop",
    "next_frame", "prev_frame", "next_scene",    "prev_scene"};

constexpr std::array<std::string_view, 9> kEvents = {
    "click", "press", "release", "over", "out", "enter_frame", "key_down", "key_up", "change"};

constexpr std::array<std::string_view, 7> kMathFns = {"min",  "max",   "abs",   "floor",
                                                      "ceil", "round", "random"};

template <std::size_t N, class E>
Json name_of(const std::array<std::string_view, N>& names, E value) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

Json property_json(Property p) {
  return name_of(kPropertyNames, p);
}

Json expr_list(const ExprList& list) {
  Json out = Json::array();
  for (const Expr& e : list)
    out.push_back(script_expr_to_json(e));
  return out;
}

Json problem_list(const std::vector<Diagnostic>& list) {
  Json out = Json::array();
  for (const Diagnostic& d : list)
    out.push_back({{"line", d.pos.line}, {"column", d.pos.column}, {"message", d.message}});
  return out;
}

Json uses_list(const std::vector<UsedName>& list) {
  Json out = Json::array();
  for (const UsedName& u : list)
    out.push_back({{"name", u.name},
                   {"line", u.pos.line},
                   {"column", u.pos.column},
                   {"call", u.kind == UsedKind::Function}});
  return out;
}

Json type_or_void(ValueType t) {
  return t == ValueType::Void ? Json("void") : script_type_to_json(t);
}

Json param_json(const CompiledParam& p) {
  Json out = {{"t", script_type_to_json(p.type)}};
  if (p.default_value) out["d"] = script_literal_to_json(*p.default_value);
  if (p.is_event) out["ev"] = true;
  return out;
}

Json function_json(const CompiledFunction& f) {
  Json params = Json::array();
  for (const CompiledParam& p : f.params)
    params.push_back(param_json(p));
  Json locals = Json::array();
  for (ValueType t : f.slot_types)
    locals.push_back(script_type_to_json(t));
  Json out = {{"name", f.name},
              {"line", f.line},
              {"params", std::move(params)},
              {"locals", std::move(locals)},
              {"body", script_statements_to_json(f.body)}};
  // The compiled form can't tell an `Object` or `*` return from none.
  if (f.return_type != ValueType::Any) out["ret"] = type_or_void(f.return_type);
  if (!f.inline_functions.empty()) out["inner"] = script_functions_to_json(f.inline_functions);
  return out;
}

Json listener_json(const ListenerRef& f) {
  if (const auto* named = std::get_if<ListenerRef::Named>(&f.ref)) return {{"named", named->name}};
  return {{"inline", std::get<ListenerRef::Inline>(f.ref).index}};
}

Json optional_expr(const std::optional<Expr>& e) {
  return e ? script_expr_to_json(*e) : Json(nullptr);
}

Json statement_json(const Stmt& s) {
  Json out = std::visit(
      [](const auto& n) -> Json {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Stmt::Do>) {
          return {{"s", "do"}, {"x", script_expr_to_json(n.x)}};
        } else if constexpr (std::is_same_v<N, Stmt::If>) {
          return {{"s", "if"},
                  {"c", script_expr_to_json(n.c)},
                  {"a", script_statements_to_json(n.a)},
                  {"b", script_statements_to_json(n.b)}};
        } else if constexpr (std::is_same_v<N, Stmt::Loop>) {
          return {{"s", "loop"},
                  {"c", optional_expr(n.c)},
                  {"body", script_statements_to_json(n.body)},
                  {"next", optional_expr(n.next)},
                  {"first", n.first}};
        } else if constexpr (std::is_same_v<N, Stmt::Break>) {
          return {{"s", "break"}};
        } else if constexpr (std::is_same_v<N, Stmt::Continue>) {
          return {{"s", "continue"}};
        } else if constexpr (std::is_same_v<N, Stmt::Return>) {
          return {{"s", "return"}, {"v", optional_expr(n.v)}};
        } else if constexpr (std::is_same_v<N, Stmt::Act>) {
          return {{"s", "act"},
                  {"at", script_target_to_json(n.at)},
                  {"m", name_of(kMethods, n.m)},
                  {"args", expr_list(n.args)}};
        } else if constexpr (std::is_same_v<N, Stmt::Trace>) {
          return {{"s", "trace"}, {"args", expr_list(n.args)}};
        } else {
          return {{"s", "listen"},
                  {"at", script_target_to_json(n.at)},
                  {"ev", name_of(kEvents, n.ev)},
                  {"f", listener_json(n.f)},
                  {"add", n.add}};
        }
      },
      s.node);
  out["l"] = s.line;
  return out;
}

Json pair_json(std::string_view kind, const ExprPtr& a, const ExprPtr& b) {
  return {{"e", kind}, {"a", script_expr_to_json(*a)}, {"b", script_expr_to_json(*b)}};
}

}  // namespace

Json script_type_to_json(ValueType type) {
  const auto i = static_cast<std::size_t>(type);
  return std::string(kTypes[i < kTypes.size() ? i : 0]);
}

Json script_binop_name(BinaryOp op) {
  return name_of(kBinaryOps, op);
}

Json script_literal_to_json(const ScriptValue& v) {
  switch (v.kind()) {
    case ValueKind::Undefined:
      return "u";
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return {{"b", v.boolean_value()}};
    case ValueKind::Number:
      break;
    case ValueKind::String:
      return {{"s", std::string(v.text())}};
  }
  const double n = v.number_value();
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return {{"inf", n < 0}};
  return {{"n", n}};
}

Json script_target_to_json(const Target& t) {
  Json out = Json::object();
  switch (t.base) {
    case TargetBase::Timeline:
      break;
    case TargetBase::Stage:
      out["base"] = "stage";
      break;
    case TargetBase::EventTarget:
      out["base"] = "target";
      break;
    case TargetBase::EventCurrentTarget:
      out["base"] = "current";
      break;
  }
  if (!is_self_path(t.path)) out["path"] = t.path;
  return out;
}

Json script_place_to_json(const Place& place) {
  return std::visit(
      [](const auto& k) -> Json {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Place::Local>) {
          return {{"k", "local"}, {"i", k.i}};
        } else if constexpr (std::is_same_v<K, Place::Var>) {
          return {{"k", "var"}, {"n", k.n}};
        } else if constexpr (std::is_same_v<K, Place::Prop>) {
          return {{"k", "prop"}, {"at", script_target_to_json(k.at)}, {"p", property_json(k.p)}};
        } else if constexpr (std::is_same_v<K, Place::Text>) {
          return {{"k", "text"}, {"at", script_target_to_json(k.at)}};
        } else {
          return {{"k", "field"}, {"at", script_target_to_json(k.at)}, {"p", property_json(k.p)}};
        }
      },
      place.node);
}

Json script_expr_to_json(const Expr& expr) {
  return std::visit(
      [](const auto& n) -> Json {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Expr::Lit>) {
          return {{"e", "lit"}, {"v", script_literal_to_json(n.v)}};
        } else if constexpr (std::is_same_v<N, Expr::Local>) {
          return {{"e", "local"}, {"i", n.i}};
        } else if constexpr (std::is_same_v<N, Expr::Var>) {
          return {{"e", "var"}, {"n", n.n}};
        } else if constexpr (std::is_same_v<N, Expr::Get>) {
          return {{"e", "get"}, {"at", script_target_to_json(n.at)}, {"p", property_json(n.p)}};
        } else if constexpr (std::is_same_v<N, Expr::Key>) {
          return {{"e", "key"}};
        } else if constexpr (std::is_same_v<N, Expr::Event>) {
          return {{"e", "event"}};
        } else if constexpr (std::is_same_v<N, Expr::Un>) {
          const char* op = n.op == UnaryOp::neg ? "neg" : n.op == UnaryOp::plus ? "plus" : "not";
          return {{"e", "un"}, {"op", op}, {"x", script_expr_to_json(*n.x)}};
        } else if constexpr (std::is_same_v<N, Expr::Bin>) {
          Json out = pair_json("bin", n.a, n.b);
          out["op"] = script_binop_name(n.op);
          return out;
        } else if constexpr (std::is_same_v<N, Expr::And>) {
          return pair_json("and", n.a, n.b);
        } else if constexpr (std::is_same_v<N, Expr::Or>) {
          return pair_json("or", n.a, n.b);
        } else if constexpr (std::is_same_v<N, Expr::Cond>) {
          Json out = pair_json("cond", n.a, n.b);
          out["c"] = script_expr_to_json(*n.c);
          return out;
        } else if constexpr (std::is_same_v<N, Expr::Math>) {
          return {{"e", "math"}, {"f", name_of(kMathFns, n.f)}, {"args", expr_list(n.args)}};
        } else if constexpr (std::is_same_v<N, Expr::Call>) {
          return {{"e", "call"}, {"f", n.f}, {"args", expr_list(n.args)}};
        } else if constexpr (std::is_same_v<N, Expr::Same>) {
          return {{"e", "same"},
                  {"a", script_target_to_json(n.a)},
                  {"b", script_target_to_json(n.b)},
                  {"ne", n.ne}};
        } else if constexpr (std::is_same_v<N, Expr::Set>) {
          return {{"e", "set"},
                  {"to", script_place_to_json(n.k)},
                  {"op", n.op ? script_binop_name(*n.op) : Json(nullptr)},
                  {"v", script_expr_to_json(*n.v)}};
        } else if constexpr (std::is_same_v<N, Expr::Step>) {
          return {{"e", "step"}, {"to", script_place_to_json(n.k)}, {"d", n.d}, {"post", n.post}};
        } else {
          return {{"e", "cast"}, {"t", script_type_to_json(n.t)}, {"x", script_expr_to_json(*n.x)}};
        }
      },
      expr.node);
}

Json script_statements_to_json(const StmtList& statements) {
  Json out = Json::array();
  for (const Stmt& s : statements)
    out.push_back(statement_json(s));
  return out;
}

Json script_functions_to_json(std::span<const SharedFunction> functions) {
  Json out = Json::array();
  for (const SharedFunction& f : functions)
    out.push_back(function_json(*f));
  return out;
}

Json script_program_to_json(const CompiledScript& script) {
  Json vars = Json::array();
  for (const ScriptVar& v : script.vars)
    vars.push_back(Json::array({v.name, script_type_to_json(v.type)}));
  Json out = {{"body", script_statements_to_json(script.body)},
              {"functions", script_functions_to_json(script.functions)},
              {"vars", std::move(vars)},
              {"free", uses_list(script.free)},
              {"notes", problem_list(script.notes)},
              {"steps", script.steps}};
  if (!script.inner.empty()) out["inner"] = script_functions_to_json(script.inner);
  return out;
}

Json script_check_report(const CompileResult& result) {
  if (!result)
    return {{"runs", false}, {"problems", problem_list(result.error())}, {"notes", Json::array()}};
  return {{"runs", true},
          {"problems", Json::array()},
          {"notes", problem_list(result->notes)},
          {"steps", result->steps},
          {"uses", uses_list(result->free)},
          {"program", script_program_to_json(*result)}};
}

}  // namespace kestrova
