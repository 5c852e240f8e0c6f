// Statements: the subset's own forms, the forms it accepts but doesn't run
// (kept as Unsupported with their bodies), and the class-file forms it
// refuses at once.

#include <array>
#include <span>

#include "actions/parser_state.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kClassFileWords[] = {"class",   "interface", "namespace", "package",
                                                "include", "use",       "default"};
constexpr std::string_view kModifierWords[] = {"public",   "private", "protected",
                                               "internal", "static",  "final",
                                               "dynamic",  "native",  "override"};

bool one_of(std::string_view word, std::span<const std::string_view> table) {
  for (std::string_view w : table) {
    if (w == word) return true;
  }
  return false;
}

using Stmt = AstStmt;

bool push(AstStmtList& out, SourcePos pos, Stmt::Node node) {
  out.push_back(Stmt{pos, std::move(node)});
  return true;
}

// `return`, `break`, `continue` and `throw` take an operand only on the same line.
bool has_operand(const Parser& p) {
  const Token& t = p.current();
  return !(t.is_punct(";") || t.is_punct("}") || t.kind == TokenKind::End || t.newline_before);
}

bool parse_body(Parser& p, AstStmtList& out) {
  if (!p.current().is_punct("{")) return parse_statement(p, out);
  const SourcePos pos = p.pos();
  AstStmtList body;
  if (!parse_block(p, body)) return false;
  return push(out, pos, Stmt::Block{std::move(body)});
}

AstExprPtr parse_while_condition(Parser& p) {
  if (!p.expect_punct("(", "after `while`")) return nullptr;
  AstExprPtr cond = parse_expression(p);
  if (!cond || !p.expect_punct(")", "after the condition")) return nullptr;
  return cond;
}

bool parse_expression_statement(Parser& p, AstStmtList& out, bool label_test) {
  const SourcePos pos = p.pos();
  AstExprPtr e = parse_expression(p);
  if (!e) return false;
  if (label_test && p.current().is_punct(":"))
    return p.fail(pos, "statement labels aren't supported");
  if (!p.expect_statement_end()) return false;
  return push(out, pos, Stmt::Expression{std::move(e)});
}

bool parse_if(Parser& p, AstStmtList& out, SourcePos pos) {
  if (!p.expect_punct("(", "after `if`")) return false;
  AstExprPtr cond = parse_expression(p);
  if (!cond || !p.expect_punct(")", "after the condition")) return false;
  Stmt::If s{std::move(cond), {}, {}};
  if (!parse_body(p, s.then_body)) return false;
  if (p.eat_keyword("else") && !parse_body(p, s.else_body)) return false;
  return push(out, pos, std::move(s));
}

bool parse_while(Parser& p, AstStmtList& out, SourcePos pos) {
  AstExprPtr cond = parse_while_condition(p);
  if (!cond) return false;
  Stmt::While s{std::move(cond), {}};
  if (!parse_body(p, s.body)) return false;
  return push(out, pos, std::move(s));
}

bool parse_do(Parser& p, AstStmtList& out, SourcePos pos) {
  Stmt::DoWhile s;
  if (!parse_body(p, s.body)) return false;
  if (!p.eat_keyword("while")) return p.expected_error("`while` after the `do` body");
  s.cond = parse_while_condition(p);
  if (!s.cond || !p.expect_statement_end()) return false;
  return push(out, pos, std::move(s));
}

bool is_in_operator(const AstExpr* e) {
  const auto* b = e ? std::get_if<AstExpr::Binary>(&e->node) : nullptr;
  return b && b->op == "in";
}

enum class Head { plain, for_in, failed };

// The init part of a `for` head; for-in loops are told apart here.
Head parse_for_init(Parser& p, Stmt::For& loop) {
  const Token& t = p.current();
  if (t.is_name("var") || t.is_name("const")) {
    const std::string_view kind = t.is_name("var") ? "var" : "const";
    p.consume();
    std::vector<VarDecl> decls;
    if (!parse_var_decls(p, decls)) return Head::failed;
    if (p.current().is_name("in")) return Head::for_in;
    for (const VarDecl& d : decls) {
      if (is_in_operator(d.init.get())) return Head::for_in;
    }
    loop.init = std::make_unique<Stmt>(Stmt{t.pos, Stmt::Var{kind, std::move(decls)}});
    return Head::plain;
  }
  if (t.is_punct(";")) return Head::plain;
  AstExprPtr e = parse_expression(p);
  if (!e) return Head::failed;
  if (is_in_operator(e.get())) return Head::for_in;
  const SourcePos pos = e->pos;
  loop.init = std::make_unique<Stmt>(Stmt{pos, Stmt::Expression{std::move(e)}});
  return Head::plain;
}

Head parse_for_head(Parser& p, Stmt::For& loop) {
  const std::size_t paren = p.index;
  if (!p.expect_punct("(", "after `for`")) return Head::failed;
  const Head init = parse_for_init(p, loop);
  if (init == Head::failed) return init;
  if (init == Head::for_in) {
    p.index = paren;
    return p.skip_bracket_group() ? Head::for_in : Head::failed;
  }
  if (!p.expect_punct(";", "after the loop's start")) return Head::failed;
  if (!p.current().is_punct(";") && !(loop.cond = parse_expression(p))) return Head::failed;
  if (!p.expect_punct(";", "after the loop's condition")) return Head::failed;
  if (!p.current().is_punct(")") && !(loop.update = parse_expression(p))) return Head::failed;
  if (!p.expect_punct(")", "to close the loop's head")) return Head::failed;
  return Head::plain;
}

bool parse_for(Parser& p, AstStmtList& out, SourcePos pos) {
  if (p.eat_keyword("each")) {
    Stmt::Unsupported s{"for each", {}};
    if (!p.skip_bracket_group() || !parse_body(p, s.body)) return false;
    return push(out, pos, std::move(s));
  }
  Stmt::For loop;
  const Head head = parse_for_head(p, loop);
  if (head == Head::failed) return false;
  if (head == Head::for_in) {
    Stmt::Unsupported s{"for in", {}};
    if (!parse_body(p, s.body)) return false;
    return push(out, pos, std::move(s));
  }
  if (!parse_body(p, loop.body)) return false;
  return push(out, pos, std::move(loop));
}

bool parse_var(Parser& p, AstStmtList& out, SourcePos pos, std::string_view kind) {
  Stmt::Var s{kind, {}};
  if (!parse_var_decls(p, s.decls) || !p.expect_statement_end()) return false;
  return push(out, pos, std::move(s));
}

bool parse_return(Parser& p, AstStmtList& out, SourcePos pos) {
  Stmt::Return s;
  if (has_operand(p) && !(s.value = parse_expression(p))) return false;
  if (!p.expect_statement_end()) return false;
  return push(out, pos, std::move(s));
}

// `break`, `continue` and `throw`; an operand is parsed and not kept.
bool parse_jump(Parser& p, AstStmtList& out, SourcePos pos, std::string_view word) {
  const bool operand = has_operand(p);
  if (operand && !parse_expression(p)) return false;
  if (!p.expect_statement_end()) return false;
  if (word == "throw") return push(out, pos, Stmt::Unsupported{"throw", {}});
  if (operand) return push(out, pos, Stmt::Unsupported{"labelled break", {}});
  if (word == "break") return push(out, pos, Stmt::Break{});
  return push(out, pos, Stmt::Continue{});
}

bool parse_try(Parser& p, AstStmtList& out, SourcePos pos) {
  Stmt::Unsupported s{"try", {}};
  if (!parse_block(p, s.body)) return false;
  bool caught = false;
  for (;;) {
    if (p.eat_keyword("catch")) {
      if (!p.skip_bracket_group() || !parse_block(p, s.body)) return false;
      caught = true;
    } else if (p.eat_keyword("finally")) {
      if (!parse_block(p, s.body)) return false;
      break;
    } else if (caught) {
      break;
    } else {
      return p.expected_error("`catch` or `finally` after the `try` block");
    }
  }
  return push(out, pos, std::move(s));
}

bool parse_with(Parser& p, AstStmtList& out, SourcePos pos) {
  Stmt::Unsupported s{"with", {}};
  if (!p.skip_bracket_group() || !parse_body(p, s.body)) return false;
  return push(out, pos, std::move(s));
}

bool parse_switch(Parser& p, AstStmtList& out, SourcePos pos) {
  if (!p.skip_bracket_group() || !p.skip_bracket_group()) return false;
  return push(out, pos, Stmt::Unsupported{"switch", {}});
}

bool parse_import(Parser& p, AstStmtList& out, SourcePos pos) {
  if (!p.expect_name("a package name after `import`")) return false;
  while (p.current().is_punct(".")) {
    p.consume();
    if (p.current().is_punct("*"))
      p.consume();
    else if (!p.expect_name("a name"))
      return false;
  }
  if (!p.expect_statement_end()) return false;
  return push(out, pos, Stmt::Import{});
}

bool parse_function_declaration(Parser& p, AstStmtList& out, SourcePos pos) {
  std::unique_ptr<FunctionDef> def = parse_function(p, true, pos);
  if (!def) return false;
  return push(out, pos, Stmt::Function{std::move(def)});
}

// A statement that starts with a name: keywords, refusals, or an expression.
bool parse_word_statement(Parser& p, AstStmtList& out) {
  const Token& t = p.current();
  if (t.word == kNoWord) return parse_expression_statement(p, out, true);
  const std::string& w = t.text;
  const SourcePos pos = t.pos;
  if (one_of(w, kClassFileWords))
    return p.fail(pos, "`" + w + "` belongs to class files and isn't supported in frame scripts");
  if (one_of(w, kModifierWords) && p.peek_next().kind == TokenKind::Name) {
    return p.fail(
        pos, "`" + w + "` declarations belong to classes and aren't supported in frame scripts");
  }
  if (w == "function" && p.peek_next().kind == TokenKind::Name) {
    p.consume();
    return parse_function_declaration(p, out, pos);
  }
  using Parse = bool (*)(Parser&, AstStmtList&, SourcePos);
  struct Keyword {
    std::string_view word;
    Parse parse;
  };
  static constexpr Keyword kKeywords[] = {
      {"if", parse_if},     {"do", parse_do},         {"while", parse_while},
      {"for", parse_for},   {"return", parse_return}, {"try", parse_try},
      {"with", parse_with}, {"switch", parse_switch}, {"import", parse_import},
  };
  for (const Keyword& k : kKeywords) {
    if (w != k.word) continue;
    p.consume();
    return k.parse(p, out, pos);
  }
  if (w == "var" || w == "const") {
    const std::string_view kind = w == "var" ? "var" : "const";
    p.consume();
    return parse_var(p, out, pos, kind);
  }
  if (w == "break" || w == "continue" || w == "throw") {
    const std::string_view word = w == "break" ? "break" : w == "continue" ? "continue" : "throw";
    p.consume();
    return parse_jump(p, out, pos, word);
  }
  return parse_expression_statement(p, out, true);
}

}  // namespace

bool parse_statement(Parser& p, AstStmtList& out) {
  if (!p.enter(p.pos())) return false;
  const Token& t = p.current();
  bool ok = false;
  if (t.kind == TokenKind::Name) {
    ok = parse_word_statement(p, out);
  } else if (t.is_punct("{")) {
    AstStmtList body;
    ok = parse_block(p, body) && push(out, t.pos, Stmt::Block{std::move(body)});
  } else if (t.is_punct(";")) {
    p.consume();
    ok = push(out, t.pos, Stmt::Empty{});
  } else {
    ok = parse_expression_statement(p, out, false);
  }
  if (ok) p.leave();
  return ok;
}

bool parse_block(Parser& p, AstStmtList& out) {
  if (!p.expect_punct("{", "to open the block")) return false;
  for (;;) {
    if (p.current().is_punct("}")) {
      p.consume();
      return true;
    }
    if (p.current().kind == TokenKind::End) return p.expected_error("`}` to close the block");
    if (!parse_statement(p, out)) return false;
  }
}

}  // namespace kestrova
