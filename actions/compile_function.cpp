// One function declaration, or a listener written in place, to a shared
// compiled function: parameters with their types, defaults and event roles,
// local slots, the return type, then the body.

#include <cmath>
#include <limits>

#include "actions/compiler.hpp"

namespace kestrova {
namespace {

constexpr unsigned kMaxFunctionDepth = 8;
constexpr std::size_t kMaxSlots = 1024;

constexpr std::string_view kTypeList = "(Number, int, uint, Boolean, String and untyped ones are)";

std::optional<ScriptValue> written_out_value(const AstExpr& e) {
  if (const auto* n = std::get_if<AstExpr::Number>(&e.node)) return ScriptValue::number(n->value);
  if (const auto* s = std::get_if<AstExpr::Str>(&e.node)) return make_string_value(s->value);
  if (const auto* b = std::get_if<AstExpr::Bool>(&e.node)) return ScriptValue::boolean(b->value);
  if (std::holds_alternative<AstExpr::Null>(e.node)) return ScriptValue::null();
  if (const auto* u = std::get_if<AstExpr::Unary>(&e.node); u && u->op == "-") {
    if (const auto* n = std::get_if<AstExpr::Number>(&u->operand->node))
      return ScriptValue::number(-n->value);
  }
  if (const std::string* name = name_of(e)) {
    if (*name == "undefined") return ScriptValue();
    if (*name == "NaN") return ScriptValue::number(std::numeric_limits<double>::quiet_NaN());
  }
  return std::nullopt;
}

struct ParamResult {
  ValueType type = ValueType::Any;
  bool is_event = false;
};

// The parameter's type and event role, or none after reporting its type.
std::optional<ParamResult> param_type(CompileContext& cx, const ParamDecl& p) {
  if (!p.type) return ParamResult{};
  if (is_event_type_name(p.type->text)) return ParamResult{ValueType::Any, true};
  if (auto t = value_type_from_name(p.type->text)) return ParamResult{*t, false};
  add_error(cx,
            "parameters of type " + quoted(p.type->text) + " aren't supported yet " +
                std::string(kTypeList),
            p.type->pos);
  return std::nullopt;
}

void add_params(CompileContext& cx, const FunctionDef& def, FunctionScope& scope,
                std::vector<CompiledParam>& params) {
  for (std::size_t i = 0; i < def.params.size(); ++i) {
    const ParamDecl& p = def.params[i];
    if (p.rest) {
      add_error(cx, "rest parameters (`...args`) aren't supported", p.pos);
      continue;
    }
    auto type = param_type(cx, p);
    if (!type) continue;
    if (type->is_event) scope.typed_event_params.insert(p.name);
    if (type->is_event || (i == 0 && !p.type)) scope.event_params.insert(p.name);
    CompiledParam param{std::nullopt, type->type, type->is_event};
    if (p.default_value) {
      auto v = written_out_value(*p.default_value);
      if (!v) {
        add_error(cx,
                  "a parameter's default is a value written out (a number, a string, true, "
                  "false or null)",
                  p.default_value->pos);
        continue;
      }
      param.default_value = coerce_value(*v, type->type);
    }
    const auto slot = static_cast<std::uint16_t>(scope.slot_types.size());
    auto [it, inserted] = scope.locals.insert_or_assign(p.name, LocalEntry{slot, type->type});
    if (!inserted) add_error(cx, "the parameter " + quoted(p.name) + " is named twice", p.pos);
    scope.slot_types.push_back(type->type);
    params.push_back(std::move(param));
  }
}

void add_local(CompileContext& cx, const VarDecl& d, FunctionScope& scope) {
  ValueType t = ValueType::Any;
  if (d.type) {
    if (is_event_type_name(d.type->text)) {
      add_error(cx,
                "variables can't hold events; read `e.keyCode`, `e.target` or `e.currentTarget` "
                "from the parameter",
                d.pos);
      return;
    }
    auto type = value_type_from_name(d.type->text);
    if (!type) {
      add_error(cx,
                "variables of type " + quoted(d.type->text) + " aren't supported yet " +
                    std::string(kTypeList),
                d.type->pos);
      return;
    }
    t = *type;
  }
  if (auto it = scope.locals.find(d.name); it != scope.locals.end()) {
    if (d.type && it->second.type != t)
      add_error(cx, quoted(d.name) + " is declared again with another type", d.pos);
    return;
  }
  if (scope.slot_types.size() >= kMaxSlots) {
    add_error(cx, "a function has at most 1024 variables", d.pos);
    return;
  }
  const auto slot = static_cast<std::uint16_t>(scope.slot_types.size());
  scope.locals.emplace(d.name, LocalEntry{slot, t});
  scope.slot_types.push_back(t);
}

ValueType return_type(CompileContext& cx, const FunctionDef& def) {
  if (!def.return_type) return ValueType::Any;
  const std::string& text = def.return_type->text;
  if (text == "void") return ValueType::Void;
  if (auto t = value_type_from_name(text)) return *t;
  add_error(cx,
            "functions returning " + quoted(text) +
                " aren't supported yet (Number, int, uint, Boolean, String, void and untyped ones "
                "are)",
            def.return_type->pos);
  return ValueType::Any;
}

}  // namespace

std::size_t required_param_count(const FunctionDef& def) {
  std::size_t n = 0;
  for (const ParamDecl& p : def.params)
    n += (!p.default_value && !p.rest) ? 1 : 0;
  return n;
}

SharedFunction compile_function(CompileContext& cx, const FunctionDef& def, std::string name) {
  if (cx.function_depth >= kMaxFunctionDepth) {
    add_error(cx, "listeners written in place nest more than 8 deep", def.pos);
    return nullptr;
  }
  const std::size_t errors_before = cx.errors.size();
  FunctionScope scope;
  scope.in_function = true;
  std::vector<CompiledParam> params;
  add_params(cx, def, scope, params);
  for (const VarDecl* d : collect_var_decls(def.body))
    add_local(cx, *d, scope);
  const ValueType ret = return_type(cx, def);

  StmtList body;
  body.reserve(def.body.size());
  ++cx.function_depth;
  for (const AstStmt& s : def.body)
    compile_stmt(cx, s, scope, body);
  --cx.function_depth;
  if (cx.errors.size() > errors_before) return nullptr;

  auto f = std::make_shared<CompiledFunction>();
  f->name = std::move(name);
  f->params = std::move(params);
  f->slot_types = std::move(scope.slot_types);
  f->body = std::move(body);
  f->inline_functions = std::move(scope.inline_functions);
  f->line = def.pos.line;
  f->return_type = ret;
  return f;
}

}  // namespace kestrova
