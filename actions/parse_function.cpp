// The declaring parts: functions with their parameter lists, `var` and
// `const` declarators, and type annotations, which are only read and kept as
// text here.

#include "actions/parser_state.hpp"

namespace kestrova {
namespace {

// A parameter default or a `var` initialiser after its `=`.
bool parse_initialiser(Parser& p, AstExprPtr& out) {
  if (!p.current().is_punct("=")) return true;
  p.consume();
  if (!p.enter(p.pos())) return false;
  out = parse_assignment(p);
  if (!out) return false;
  p.leave();
  return true;
}

bool parse_param(Parser& p, std::vector<ParamDecl>& params) {
  ParamDecl param;
  if (p.current().is_punct("...")) {
    p.consume();
    param.rest = true;
  }
  param.pos = p.pos();
  std::optional<std::string> name = p.expect_name("a parameter name");
  if (!name) return false;
  param.name = std::move(*name);
  bool ok = true;
  param.type = parse_type_annotation(p, ok);
  if (!ok || !parse_initialiser(p, param.default_value)) return false;
  params.push_back(std::move(param));
  return true;
}

bool parse_params(Parser& p, std::vector<ParamDecl>& params) {
  if (!p.expect_punct("(", "to open the parameter list")) return false;
  if (!p.current().is_punct(")")) {
    for (;;) {
      if (!parse_param(p, params)) return false;
      if (p.current().is_punct(")")) break;
      if (!p.expect_punct(",", "or `)` after the parameter")) return false;
    }
  }
  p.consume();
  return true;
}

}  // namespace

std::unique_ptr<FunctionDef> parse_function(Parser& p, bool declaration, SourcePos pos) {
  auto made = std::make_unique<FunctionDef>();
  FunctionDef& def = *made;
  def.pos = pos;
  if (declaration) {
    def.name = p.expect_name("a function name");
    if (!def.name) return nullptr;
  } else if (p.current().kind == TokenKind::Name && !is_reserved(p.current())) {
    def.name = p.current().text;
    p.consume();
  }
  if (def.name && (*def.name == "get" || *def.name == "set") &&
      p.current().kind == TokenKind::Name) {
    p.fail(pos, "getters and setters belong to classes and aren't supported in frame scripts");
    return nullptr;
  }
  if (!parse_params(p, def.params)) return nullptr;
  bool ok = true;
  def.return_type = parse_type_annotation(p, ok);
  if (!ok || !parse_block(p, def.body)) return nullptr;
  return made;
}

bool parse_var_decls(Parser& p, std::vector<VarDecl>& out) {
  for (;;) {
    VarDecl decl;
    decl.pos = p.pos();
    std::optional<std::string> name = p.expect_name("a variable name");
    if (!name) return false;
    decl.name = std::move(*name);
    bool ok = true;
    decl.type = parse_type_annotation(p, ok);
    if (!ok || !parse_initialiser(p, decl.init)) return false;
    out.push_back(std::move(decl));
    if (!p.current().is_punct(",")) return true;
    p.consume();
  }
}

std::optional<TypeAnnotation> parse_type_annotation(Parser& p, bool& ok) {
  ok = true;
  if (!p.current().is_punct(":")) return std::nullopt;
  p.consume();
  const std::size_t start = p.index;
  TypeAnnotation type{{}, p.pos()};
  if (!parse_type(p)) {
    ok = false;
    return std::nullopt;
  }
  for (std::size_t i = start; i < p.index; ++i) {
    const Token& t = p.tokens[i];
    if (t.kind == TokenKind::Punct)
      type.text += t.punct_text();
    else
      type.text += t.text;
  }
  return type;
}

bool parse_type(Parser& p) {
  if (p.current().is_name("void") || p.current().is_punct("*")) {
    p.consume();
    return true;
  }
  if (!p.expect_name("a type")) return false;
  for (;;) {
    if (p.current().is_punct(".")) {
      p.consume();
      if (!p.expect_name("a type")) return false;
    } else if (p.current().is_punct(".<")) {
      p.consume();
      if (!p.enter(p.pos()) || !parse_type(p)) return false;
      p.leave();
      if (!p.current().is_punct(">")) return p.expected_error("`>` to close the type");
      p.consume();
    } else {
      return true;
    }
  }
}

}  // namespace kestrova
