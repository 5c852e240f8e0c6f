// Statements to the compiled form: `var` initialisers as assignments, `if`,
// the one loop kind for `for`, `while` and `do`, `break`, `continue`,
// `return`, flattened blocks, and the refused statement forms.

#include <type_traits>

#include "actions/compiler.hpp"

namespace kestrova {
namespace {

void compile_list(CompileContext& cx, const AstStmtList& list, FunctionScope& scope,
                  StmtList& out) {
  for (const AstStmt& s : list)
    compile_stmt(cx, s, scope, out);
}

StmtList loop_body(CompileContext& cx, const AstStmtList& body, FunctionScope& scope) {
  StmtList out;
  ++scope.loop_depth;
  compile_list(cx, body, scope, out);
  --scope.loop_depth;
  return out;
}

std::optional<Expr> maybe_expr(CompileContext& cx, const AstExprPtr& e, FunctionScope& scope) {
  return e ? compile_expr(cx, *e, scope) : std::nullopt;
}

void compile_var(CompileContext& cx, const AstStmt::Var& v, FunctionScope& scope, StmtList& out,
                 std::uint32_t line) {
  for (const VarDecl& d : v.decls) {
    if (!d.init) continue;
    auto it = scope.locals.find(d.name);
    if (scope.in_function && it == scope.locals.end()) continue;  // its declaration was refused
    Place place =
        scope.in_function ? Place{Place::Local{it->second.slot}} : Place{Place::Var{d.name}};
    auto x = compile_expr(cx, *d.init, scope);
    if (!x) continue;
    out.push_back(Stmt{
        line, Stmt::Do{Expr{Expr::Set{std::move(place), std::nullopt, boxed(std::move(*x))}}}});
  }
}

void compile_if(CompileContext& cx, const AstStmt::If& s, FunctionScope& scope, StmtList& out,
                std::uint32_t line) {
  auto c = compile_expr(cx, *s.cond, scope);
  if (!c) return;
  Stmt::If node{std::move(*c), {}, {}};
  compile_list(cx, s.then_body, scope, node.a);
  compile_list(cx, s.else_body, scope, node.b);
  out.push_back(Stmt{line, std::move(node)});
}

void compile_for(CompileContext& cx, const AstStmt::For& s, FunctionScope& scope, StmtList& out,
                 std::uint32_t line) {
  if (s.init) compile_stmt(cx, *s.init, scope, out);
  auto c = maybe_expr(cx, s.cond, scope);
  auto next = maybe_expr(cx, s.update, scope);
  StmtList body = loop_body(cx, s.body, scope);
  out.push_back(Stmt{line, Stmt::Loop{std::move(c), std::move(body), std::move(next), true}});
}

void compile_while(CompileContext& cx, const AstExprPtr& cond, const AstStmtList& body, bool first,
                   FunctionScope& scope, StmtList& out, std::uint32_t line) {
  auto c = maybe_expr(cx, cond, scope);
  StmtList list = loop_body(cx, body, scope);
  out.push_back(Stmt{line, Stmt::Loop{std::move(c), std::move(list), std::nullopt, first}});
}

void compile_return(CompileContext& cx, const AstStmt::Return& r, FunctionScope& scope,
                    StmtList& out, std::uint32_t line) {
  if (!r.value) {
    out.push_back(Stmt{line, Stmt::Return{}});
    return;
  }
  auto v = compile_expr(cx, *r.value, scope);
  if (v) out.push_back(Stmt{line, Stmt::Return{std::move(*v)}});
}

std::string unsupported_text(std::string_view keyword) {
  if (keyword == "labelled break") return "labels on `break` and `continue` aren't supported";
  if (keyword == "for in" || keyword == "for each")
    return quoted(keyword) + " loops aren't supported yet (`for`, `while` and `do` are)";
  return quoted(keyword) + " statements aren't supported yet";
}

}  // namespace

void compile_stmt(CompileContext& cx, const AstStmt& stmt, FunctionScope& scope, StmtList& out) {
  const std::uint32_t line = stmt.pos.line;
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, AstStmt::Expression>) {
          compile_expression_statement(cx, *n.expr, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::Function>) {
          if (scope.in_function)
            add_error(cx, "functions declared inside functions aren't supported yet", stmt.pos);
        } else if constexpr (std::is_same_v<N, AstStmt::Var>) {
          compile_var(cx, n, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::If>) {
          compile_if(cx, n, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::For>) {
          compile_for(cx, n, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::While>) {
          compile_while(cx, n.cond, n.body, true, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::DoWhile>) {
          compile_while(cx, n.cond, n.body, false, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::Break>) {
          if (scope.loop_depth == 0)
            return add_error(cx, "`break` is only for loops here", stmt.pos);
          out.push_back(Stmt{line, Stmt::Break{}});
        } else if constexpr (std::is_same_v<N, AstStmt::Continue>) {
          if (scope.loop_depth == 0)
            return add_error(cx, "`continue` is only for loops here", stmt.pos);
          out.push_back(Stmt{line, Stmt::Continue{}});
        } else if constexpr (std::is_same_v<N, AstStmt::Return>) {
          compile_return(cx, n, scope, out, line);
        } else if constexpr (std::is_same_v<N, AstStmt::Block>) {
          compile_list(cx, n.body, scope, out);
        } else if constexpr (std::is_same_v<N, AstStmt::Unsupported>) {
          add_error(cx, unsupported_text(n.keyword), stmt.pos);
        }
        // Import and Empty compile to nothing.
      },
      stmt.node);
}

}  // namespace kestrova
