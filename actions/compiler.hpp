#pragma once
// The compiler's routines, shared among its files: declaration checks,
// functions and scopes, instance targets, expressions, assignment targets,
// calls, listeners, expression statements and statements. Each reports its
// refusals into the context and answers nothing (none) on failure.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "actions/ast.hpp"
#include "actions/compile_context.hpp"
#include "actions/compiled.hpp"

namespace kestrova {

// ---- Declarations

// "*" and "Object" are Any; Number, int, uint, Boolean, String; else none.
std::optional<ValueType> value_type_from_name(std::string_view text);
// At least five characters ending in "Event": the parameter takes the event.
bool is_event_type_name(std::string_view text);
// The `var`/`const` declarators of a statement list, not those of functions.
std::vector<const VarDecl*> collect_var_decls(const AstStmtList& statements);
void collect_function_decls(const AstStmtList& statements, CompileContext& cx);
void check_top_level_vars(std::span<const VarDecl* const> decls, CompileContext& cx);

// ---- Functions

SharedFunction compile_function(CompileContext& cx, const FunctionDef& def, std::string name);
std::size_t required_param_count(const FunctionDef& def);

// ---- Instances

std::optional<Target> instance_target(CompileContext& cx, const AstExpr& expr,
                                      const FunctionScope& scope);
std::optional<Target> text_field_target(CompileContext& cx, const AstExpr& expr,
                                        const FunctionScope& scope);
bool is_instance_expr(const AstExpr& expr, const FunctionScope& scope);

// ---- Expressions

std::optional<Expr> compile_expr(CompileContext& cx, const AstExpr& expr, FunctionScope& scope);
std::optional<ExprList> compile_args(CompileContext& cx, const AstExprList& exprs,
                                     FunctionScope& scope);
void note_used_name(CompileContext& cx, std::string_view name, SourcePos pos, UsedKind kind);
std::optional<Place> compile_assign_target(CompileContext& cx, const AstExpr& target,
                                           FunctionScope& scope);
std::optional<Expr> compile_call(CompileContext& cx, SourcePos pos, const AstExpr& callee,
                                 const AstExprList& args, FunctionScope& scope);

// ---- Statements

std::optional<Stmt> compile_listen(CompileContext& cx, SourcePos pos, const Target& at,
                                   const AstExprList& args, bool add, FunctionScope& scope);
std::optional<Stmt> compile_timeline_call(CompileContext& cx, SourcePos pos, const Target& at,
                                          std::string_view method, const AstExprList& args,
                                          FunctionScope& scope);
void compile_expression_statement(CompileContext& cx, const AstExpr& expr, FunctionScope& scope,
                                  StmtList& out, std::uint32_t line);
void compile_stmt(CompileContext& cx, const AstStmt& stmt, FunctionScope& scope, StmtList& out);

// ---- Small shared helpers

inline ExprPtr boxed(Expr e) {
  return std::make_unique<Expr>(std::move(e));
}

template <std::size_t N>
bool in_names(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// The name of a `Name` expression; none for any other kind.
inline const std::string* name_of(const AstExpr& e) {
  const auto* n = std::get_if<AstExpr::Name>(&e.node);
  return n ? &n->name : nullptr;
}

}  // namespace kestrova
