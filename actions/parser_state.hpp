#pragma once
// What the parser's routines share: the state, the token-level routines and
// the nesting counter. Each routine returns its result, or null / false /
// none after recording the one diagnostic that ends the parse.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "actions/ast.hpp"
#include "actions/diagnostic.hpp"
#include "actions/parser.hpp"
#include "actions/token.hpp"

namespace kestrova {

// A name token whose text is one of the 46 reserved words.
bool is_reserved(const Token& t);

struct Parser {
  std::span<const Token> tokens;
  std::size_t index = 0;
  unsigned nesting = 0;
  std::optional<Diagnostic> error;

  // Past the end reads the last token, which is `End`.
  const Token& current() const { return tokens[index < tokens.size() ? index : tokens.size() - 1]; }
  const Token& peek_next() const {
    return tokens[index + 1 < tokens.size() ? index + 1 : tokens.size() - 1];
  }
  SourcePos pos() const { return current().pos; }
  void consume() { ++index; }

  bool fail(SourcePos at, std::string message);
  // "expected {what}, found {the current token}".
  bool expected_error(std::string_view what);
  bool expect_punct(PunctId ch, std::string_view context);
  // A name that isn't reserved; none after recording the failure.
  std::optional<std::string> expect_name(std::string_view what);
  bool eat_keyword(std::string_view word);
  bool expect_statement_end();
  bool skip_bracket_group();

  // Enters one nesting level; fails at `at` past the limit.
  bool enter(SourcePos at);
  void leave() { --nesting; }
};

// Expressions.
AstExprPtr parse_expression(Parser& p);
AstExprPtr parse_assignment(Parser& p);

// Statements.
bool parse_statement(Parser& p, AstStmtList& out);
bool parse_block(Parser& p, AstStmtList& out);

// Functions, declarations and types.
std::unique_ptr<FunctionDef> parse_function(Parser& p, bool declaration, SourcePos pos);
bool parse_var_decls(Parser& p, std::vector<VarDecl>& out);
std::optional<TypeAnnotation> parse_type_annotation(Parser& p, bool& ok);
// Consumes one type; false after recording the failure.
bool parse_type(Parser& p);

}  // namespace kestrova
