// What a script declares at its top level: its named functions and its
// timeline variables, checked against the names the runtime owns.

#include <array>
#include <type_traits>

#include "actions/compiler.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 4> kOtherFunctions = {
    "trace", "getChildByName", "addEventListener", "removeEventListener"};

constexpr std::array<std::string_view, 13> kClassNames = {"Math",
                                                          "Event",
                                                          "Object",
                                                          "String",
                                                          "Keyboard",
                                                          "MovieClip",
                                                          "MouseEvent",
                                                          "SimpleButton",
                                                          "DisplayObject",
                                                          "KeyboardEvent",
                                                          "InteractiveObject",
                                                          "ExternalInterface",
                                                          "DisplayObjectContainer"};

constexpr std::array<std::string_view, 5> kTypeNames = {"int", "uint", "Number", "String",
                                                        "Boolean"};

constexpr std::array<std::string_view, 3> kTimelineRefs = {"root", "stage", "parent"};

bool is_runtime_name(std::string_view n) {
  return property_from_name(n) || timeline_method_from_name(n) || in_names(kOtherFunctions, n);
}

void record_function(const AstStmt& stmt, const FunctionDef& def, CompileContext& cx) {
  const std::string& n = *def.name;
  if (is_runtime_name(n) || in_names(kClassNames, n) || in_names(kTypeNames, n)) {
    add_error_unlimited(
        cx, "a function named " + quoted(n) + " would hide ActionScript's own " + quoted(n),
        stmt.pos);
    return;
  }
  auto [it, inserted] = cx.functions.try_emplace(n, &def);
  if (inserted) return;
  it->second = &def;
  add_error_unlimited(cx, quoted(n) + " is declared twice", stmt.pos);
}

void collect_into(const AstStmtList& list, std::vector<const VarDecl*>& out);

void collect_one(const AstStmt& s, std::vector<const VarDecl*>& out) {
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, AstStmt::Var>) {
          for (const VarDecl& d : n.decls)
            out.push_back(&d);
        } else if constexpr (std::is_same_v<N, AstStmt::If>) {
          collect_into(n.then_body, out);
          collect_into(n.else_body, out);
        } else if constexpr (std::is_same_v<N, AstStmt::For>) {
          if (n.init) collect_one(*n.init, out);
          collect_into(n.body, out);
        } else if constexpr (std::is_same_v<N, AstStmt::While> ||
                             std::is_same_v<N, AstStmt::DoWhile> ||
                             std::is_same_v<N, AstStmt::Block> ||
                             std::is_same_v<N, AstStmt::Unsupported>) {
          collect_into(n.body, out);
        }
      },
      s.node);
}

void collect_into(const AstStmtList& list, std::vector<const VarDecl*>& out) {
  for (const AstStmt& s : list)
    collect_one(s, out);
}

}  // namespace

void add_error_unlimited(CompileContext& cx, std::string message, SourcePos pos) {
  cx.errors.push_back({std::move(message), pos});
}

std::optional<ValueType> value_type_from_name(std::string_view text) {
  if (text == "*" || text == "Object") return ValueType::Any;
  if (text == "Number") return ValueType::Number;
  if (text == "int") return ValueType::Int;
  if (text == "uint") return ValueType::Uint;
  if (text == "Boolean") return ValueType::Boolean;
  if (text == "String") return ValueType::String;
  return std::nullopt;
}

bool is_event_type_name(std::string_view text) {
  return text.size() >= 5 && text.ends_with("Event");
}

std::vector<const VarDecl*> collect_var_decls(const AstStmtList& statements) {
  std::vector<const VarDecl*> out;
  collect_into(statements, out);
  return out;
}

void collect_function_decls(const AstStmtList& statements, CompileContext& cx) {
  for (const AstStmt& s : statements) {
    if (const auto* block = std::get_if<AstStmt::Block>(&s.node)) {
      collect_function_decls(block->body, cx);
    } else if (const auto* f = std::get_if<AstStmt::Function>(&s.node)) {
      if (f->def && f->def->name) record_function(s, *f->def, cx);
    }
  }
}

void check_top_level_vars(std::span<const VarDecl* const> decls, CompileContext& cx) {
  for (const VarDecl* d : decls) {
    const std::string& n = d->name;
    ValueType t = ValueType::Any;
    if (d->type) {
      const std::string& text = d->type->text;
      if (is_event_type_name(text)) {
        add_error_unlimited(cx, "variables can't hold events", d->pos);
        continue;
      }
      auto type = value_type_from_name(text);
      if (!type) {
        add_error_unlimited(cx,
                            "variables of type " + quoted(text) +
                                " aren't supported yet (Number, int, uint, Boolean, String and "
                                "untyped ones are)",
                            d->type->pos);
        continue;
      }
      t = *type;
    }
    if (property_from_name(n) || in_names(kTimelineRefs, n) || has(cx.functions, n) ||
        timeline_method_from_name(n) || in_names(kOtherFunctions, n)) {
      add_error_unlimited(cx,
                          quoted(n) +
                              " is already a name of the timeline; choose another name for the "
                              "variable",
                          d->pos);
      continue;
    }
    auto [it, inserted] = cx.variables.try_emplace(n, t);
    if (!inserted && d->type && it->second != t)
      add_error_unlimited(cx, quoted(n) + " is declared again with another type", d->pos);
  }
}

}  // namespace kestrova
