// Expressions: the comma operator, conditionals and assignments, ten binary
// levels, prefix operators, the postfix chain and primaries, refusing the
// parts of the language the subset leaves out.

#include <array>
#include <charconv>
#include <cmath>
#include <span>

#include "actions/parser_state.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kLevel0[] = {"||"};
constexpr std::string_view kLevel1[] = {"&&"};
constexpr std::string_view kLevel2[] = {"|"};
constexpr std::string_view kLevel3[] = {"^"};
constexpr std::string_view kLevel4[] = {"&"};
constexpr std::string_view kLevel5[] = {"==", "!=", "===", "!=="};
constexpr std::string_view kLevel6[] = {"<", ">", "<=", ">="};
constexpr std::string_view kLevel6Words[] = {"instanceof", "is", "as", "in"};
constexpr std::string_view kLevel7[] = {"<<", ">>", ">>>"};
constexpr std::string_view kLevel8[] = {"+", "-"};
constexpr std::string_view kLevel9[] = {"*", "/", "%"};
constexpr std::array<std::span<const std::string_view>, 10> kLevels = {
    kLevel0, kLevel1, kLevel2, kLevel3, kLevel4, kLevel5, kLevel6, kLevel7, kLevel8, kLevel9};
constexpr int kUnaryLevel = 10;

constexpr const char* kTooManyOperators =
    "this expression has too many operators in a row (code nests at most 64 levels deep)";

constexpr std::string_view kAssignOps[] = {
    "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", "&&=", "||=", ">>>="};
constexpr std::string_view kPrefixWords[] = {"typeof", "void", "delete"};
constexpr std::string_view kPrefixPuncts[] = {"!", "~", "-", "+", "++", "--"};

using PunctSet = std::array<bool, kPunctuators.size()>;

constexpr PunctSet punct_set(std::span<const std::string_view> table) {
  PunctSet set{};
  for (std::size_t i = 0; i < kPunctuators.size(); ++i) {
    for (std::string_view op : table) {
      if (op == kPunctuators[i]) set[i] = true;
    }
  }
  return set;
}

constexpr PunctSet kAssignOpSet = punct_set(kAssignOps);
constexpr PunctSet kPrefixPunctSet = punct_set(kPrefixPuncts);

// The fixed text of `t` when it is one of the set's punctuators.
std::optional<std::string_view> punct_in(const Token& t, const PunctSet& set) {
  if (t.kind != TokenKind::Punct || !set[t.punct]) return std::nullopt;
  return t.punct_text();
}

std::optional<std::string_view> word_in(const Token& t, std::span<const std::string_view> table) {
  if (t.word == kNoWord) return std::nullopt;
  for (std::string_view word : table) {
    if (t.text == word) return word;
  }
  return std::nullopt;
}

// The binary level of each punctuator, or -1.
constexpr std::array<int, kPunctuators.size()> kPunctLevels = [] {
  std::array<int, kPunctuators.size()> levels{};
  for (std::size_t i = 0; i < kPunctuators.size(); ++i) {
    levels[i] = -1;
    for (std::size_t level = 0; level < kLevels.size(); ++level) {
      for (std::string_view op : kLevels[level]) {
        if (op == kPunctuators[i]) levels[i] = static_cast<int>(level);
      }
    }
  }
  return levels;
}();

std::optional<std::string_view> level_operator(const Token& t, int level) {
  if (t.kind == TokenKind::Punct)
    return kPunctLevels[t.punct] == level ? std::optional(t.punct_text()) : std::nullopt;
  if (level == 6) return word_in(t, kLevel6Words);
  return std::nullopt;
}

AstExprPtr make(SourcePos pos, AstExpr::Node node) {
  return std::make_unique<AstExpr>(pos, std::move(node));
}

bool is_place(const AstExpr& e) {
  return std::holds_alternative<AstExpr::Name>(e.node) ||
         std::holds_alternative<AstExpr::Member>(e.node) ||
         std::holds_alternative<AstExpr::Index>(e.node);
}

// Shortest digits that read back as `v`, never in exponent form.
std::string plain_decimal(double v) {
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[400];  // a double written out in full stays well under this
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

AstExprPtr parse_binary(Parser& p, int level);
AstExprPtr parse_unary(Parser& p);
AstExprPtr parse_primary(Parser& p);

AstExprPtr parse_nested_assignment(Parser& p) {
  if (!p.enter(p.pos())) return nullptr;
  AstExprPtr e = parse_assignment(p);
  p.leave();
  return e;
}

// The right side of `as` and `is`: a Name holding the type when it is one
// name token, else "*".
AstExprPtr parse_type_operand(Parser& p) {
  const std::size_t start = p.index;
  const SourcePos pos = p.pos();
  if (!parse_type(p)) return nullptr;
  const Token& first = p.tokens[start];
  const bool one_name = p.index - start == 1 && first.kind == TokenKind::Name;
  return make(pos, AstExpr::Name{one_name ? first.text : std::string("*")});
}

AstExprPtr parse_binary(Parser& p, int level) {
  if (level >= kUnaryLevel) {
    if (!p.enter(p.pos())) return nullptr;
    AstExprPtr e = parse_unary(p);
    p.leave();
    return e;
  }
  AstExprPtr left = parse_binary(p, level + 1);
  if (!left) return nullptr;
  unsigned count = 0;
  for (;;) {
    const std::optional<std::string_view> op = level_operator(p.current(), level);
    if (!op) break;
    ++count;
    const SourcePos op_pos = p.pos();
    if (++p.nesting > kMaxNesting) {
      p.fail(op_pos, kTooManyOperators);
      return nullptr;
    }
    p.consume();
    AstExprPtr right =
        (*op == "as" || *op == "is") ? parse_type_operand(p) : parse_binary(p, level + 1);
    if (!right) return nullptr;
    const SourcePos pos = left->pos;
    left = make(pos, AstExpr::Binary{*op, std::move(left), std::move(right)});
    if (left->depth > kMaxOperatorDepth) {
      p.fail(op_pos, kTooManyOperators);
      return nullptr;
    }
  }
  p.nesting -= count;
  return left;
}

bool parse_arguments(Parser& p, AstExprList& args) {
  if (!p.expect_punct("(", "")) return false;
  if (p.current().is_punct(")")) {
    p.consume();
    return true;
  }
  for (;;) {
    if (p.current().is_punct("...")) {
      p.consume();
      return p.fail(p.pos(), "spreading arguments (`...`) isn't supported");
    }
    if (!p.enter(p.pos())) return false;
    AstExprPtr arg = parse_assignment(p);
    if (!arg) return false;
    p.leave();
    args.push_back(std::move(arg));
    if (p.current().is_punct(")")) {
      p.consume();
      return true;
    }
    if (!p.expect_punct(",", "or `)` after the argument")) return false;
  }
}

// One `.name` link of a postfix chain; the dot is current.
AstExprPtr parse_member_link(Parser& p, AstExprPtr object) {
  const SourcePos dot = p.pos();
  p.consume();
  const Token& name = p.current();
  p.consume();
  if (name.kind == TokenKind::Name) {
    const SourcePos pos = object->pos;
    return make(pos, AstExpr::Member{std::move(object), name.text});
  }
  if (name.is_punct("(")) {
    p.fail(dot, "XML filters aren't supported");
    return nullptr;
  }
  p.fail(dot, "expected a property name after `.`, found " + describe_token(name));
  return nullptr;
}

AstExprPtr parse_chain_link(Parser& p, AstExprPtr e) {
  const SourcePos pos = e->pos;
  if (p.current().is_punct("(")) {
    AstExprList args;
    if (!parse_arguments(p, args)) return nullptr;
    return make(pos, AstExpr::Call{std::move(e), std::move(args)});
  }
  if (p.current().is_punct("[")) {
    p.consume();
    AstExprPtr index = parse_expression(p);
    if (!index || !p.expect_punct("]", "to close the index")) return nullptr;
    return make(pos, AstExpr::Index{std::move(e), std::move(index)});
  }
  return parse_member_link(p, std::move(e));
}

// Calls, indexes and members after an operand. Each link counts as one
// nesting level while the chain lasts: the tree grows one level per link,
// and every later pass walks it.
AstExprPtr parse_postfix_chain(Parser& p, AstExprPtr e) {
  unsigned links = 0;
  for (;;) {
    const Token& t = p.current();
    if (t.is_punct("(") || t.is_punct("[") || t.is_punct(".")) {
      ++links;
      if (!p.enter(t.pos)) return nullptr;
      e = parse_chain_link(p, std::move(e));
      if (!e) return nullptr;
      continue;
    }
    if (t.is_punct("..")) {
      p.fail(t.pos, "XML descendant access (`..`) isn't supported");
      return nullptr;
    }
    if (t.is_punct("::")) {
      p.fail(t.pos, "namespace-qualified names (`::`) isn't supported");
      return nullptr;
    }
    if (t.is_punct(".<")) {
      p.fail(t.pos, "typed vectors (`Vector.<T>`) isn't supported");
      return nullptr;
    }
    if ((t.is_punct("++") || t.is_punct("--")) && !t.newline_before) {
      p.consume();
      const SourcePos pos = e->pos;
      e = make(pos, AstExpr::Postfix{t.punct_text(), std::move(e)});
    }
    break;
  }
  p.nesting -= links;
  return e;
}

AstExprPtr parse_new(Parser& p) {
  const SourcePos new_pos = p.pos();
  p.consume();
  if (!p.enter(p.pos())) return nullptr;
  AstExprPtr callee = p.current().is_name("new") ? parse_new(p) : parse_primary(p);
  if (!callee) return nullptr;
  unsigned links = 0;
  while (p.current().is_punct(".")) {
    const SourcePos dot = p.pos();
    p.consume();
    if (p.current().kind != TokenKind::Name) {
      p.expected_error("a name after `.`");
      return nullptr;
    }
    ++links;
    if (!p.enter(dot)) return nullptr;
    const SourcePos pos = callee->pos;
    callee = make(pos, AstExpr::Member{std::move(callee), p.current().text});
    p.consume();
  }
  if (p.current().is_punct(".<")) {
    p.fail(p.pos(), "typed vectors (`Vector.<T>`) aren't supported");
    return nullptr;
  }
  AstExprList args;
  if (p.current().is_punct("(") && !parse_arguments(p, args)) return nullptr;
  p.nesting -= links;
  p.leave();
  return make(new_pos, AstExpr::New{std::move(callee), std::move(args)});
}

AstExprPtr parse_unary(Parser& p) {
  const Token& t = p.current();
  std::optional<std::string_view> op = word_in(t, kPrefixWords);
  if (!op) op = punct_in(t, kPrefixPunctSet);
  if (op) {
    p.consume();
    if (!p.enter(p.pos())) return nullptr;
    AstExprPtr operand = parse_unary(p);
    if (!operand) return nullptr;
    p.leave();
    return make(t.pos, AstExpr::Unary{*op, std::move(operand)});
  }
  AstExprPtr e = t.is_name("new") ? parse_new(p) : parse_primary(p);
  if (!e) return nullptr;
  return parse_postfix_chain(p, std::move(e));
}

AstExprPtr parse_array(Parser& p) {
  const SourcePos pos = p.pos();
  p.consume();
  AstExprList items;
  for (;;) {
    while (p.current().is_punct(","))
      p.consume();
    if (p.current().is_punct("]")) {
      p.consume();
      return make(pos, AstExpr::Array{std::move(items)});
    }
    if (!p.enter(p.pos())) return nullptr;
    AstExprPtr item = parse_assignment(p);
    if (!item) return nullptr;
    p.leave();
    items.push_back(std::move(item));
    if (!p.current().is_punct("]") && !p.expect_punct(",", "or `]` in the array")) return nullptr;
  }
}

std::optional<std::string> field_key(const Token& t) {
  switch (t.kind) {
    case TokenKind::Name:
    case TokenKind::Str:
      return t.text;
    case TokenKind::Number:
      return plain_decimal(t.number);
    default:
      return std::nullopt;
  }
}

AstExprPtr parse_object(Parser& p) {
  const SourcePos pos = p.pos();
  p.consume();
  std::vector<ObjectField> fields;
  for (;;) {
    if (p.current().is_punct("}")) {
      p.consume();
      return make(pos, AstExpr::Object{std::move(fields)});
    }
    const Token& key_token = p.current();
    std::optional<std::string> key = field_key(key_token);
    if (!key) {
      p.fail(key_token.pos, "expected a field name in the object");
      return nullptr;
    }
    p.consume();
    if (!p.expect_punct(":", "after the field name")) return nullptr;
    if (!p.enter(p.pos())) return nullptr;
    AstExprPtr value = parse_assignment(p);
    if (!value) return nullptr;
    p.leave();
    fields.push_back(ObjectField{std::move(*key), std::move(value)});
    if (!p.current().is_punct("}") && !p.expect_punct(",", "or `}` in the object")) return nullptr;
  }
}

AstExprPtr parse_word(Parser& p) {
  const Token& t = p.current();
  const std::string& w = t.text;
  if (t.word == kNoWord) {
    p.consume();
    return make(t.pos, AstExpr::Name{w});
  }
  if (w == "true" || w == "false") {
    p.consume();
    return make(t.pos, AstExpr::Bool{w == "true"});
  }
  if (w == "null" || w == "this") {
    p.consume();
    return w == "null" ? make(t.pos, AstExpr::Null{}) : make(t.pos, AstExpr::This{});
  }
  if (w == "super") {
    p.fail(t.pos, "`super` belongs to classes and isn't supported in frame scripts");
    return nullptr;
  }
  if (w == "function") {
    p.consume();
    std::unique_ptr<FunctionDef> def = parse_function(p, false, t.pos);
    if (!def) return nullptr;
    return make(t.pos, AstExpr::Function{std::move(def)});
  }
  if (is_reserved(t)) {
    p.expected_error("an expression");
    return nullptr;
  }
  p.consume();
  return make(t.pos, AstExpr::Name{w});
}

AstExprPtr parse_primary(Parser& p) {
  const Token& t = p.current();
  switch (t.kind) {
    case TokenKind::Number:
      p.consume();
      return make(t.pos, AstExpr::Number{t.number});
    case TokenKind::Str:
      p.consume();
      return make(t.pos, AstExpr::Str{t.text});
    case TokenKind::Name:
      return parse_word(p);
    default:
      break;
  }
  if (t.is_punct("(")) {
    p.consume();
    AstExprPtr inner = parse_expression(p);
    if (!inner || !p.expect_punct(")", "to close the parenthesis")) return nullptr;
    return inner;
  }
  if (t.is_punct("/") || t.is_punct("/=")) {
    p.fail(t.pos, "regular expressions aren't supported");
    return nullptr;
  }
  if (t.is_punct("<")) {
    p.fail(t.pos, "XML literals aren't supported");
    return nullptr;
  }
  if (t.is_punct("[")) return parse_array(p);
  if (t.is_punct("{")) return parse_object(p);
  p.expected_error("an expression");
  return nullptr;
}

}  // namespace

AstExprPtr parse_expression(Parser& p) {
  if (!p.enter(p.pos())) return nullptr;
  AstExprPtr first = parse_assignment(p);
  if (!first) return nullptr;
  if (!p.current().is_punct(",")) {
    p.leave();
    return first;
  }
  const SourcePos pos = first->pos;
  AstExprList items;
  items.push_back(std::move(first));
  while (p.current().is_punct(",")) {
    p.consume();
    AstExprPtr item = parse_assignment(p);
    if (!item) return nullptr;
    items.push_back(std::move(item));
  }
  p.leave();
  return make(pos, AstExpr::Sequence{std::move(items)});
}

AstExprPtr parse_assignment(Parser& p) {
  AstExprPtr left = parse_binary(p, 0);
  if (!left) return nullptr;
  if (p.current().is_punct("?")) {
    p.consume();
    if (!p.enter(p.pos())) return nullptr;
    AstExprPtr then_expr = parse_assignment(p);
    if (!then_expr) return nullptr;
    p.leave();
    if (!p.expect_punct(":", "in the `? :` expression")) return nullptr;
    AstExprPtr else_expr = parse_nested_assignment(p);
    if (!else_expr) return nullptr;
    const SourcePos pos = left->pos;
    left = make(pos,
                AstExpr::Conditional{std::move(left), std::move(then_expr), std::move(else_expr)});
  }
  const std::optional<std::string_view> op = punct_in(p.current(), kAssignOpSet);
  if (!op) return left;
  if (!is_place(*left)) {
    p.fail(p.pos(), "the left side of this assignment can't be assigned to");
    return nullptr;
  }
  p.consume();
  if (!p.enter(p.pos())) return nullptr;
  AstExprPtr value = parse_assignment(p);
  if (!value) return nullptr;
  p.leave();
  const SourcePos pos = left->pos;
  return make(pos, AstExpr::Assign{*op, std::move(left), std::move(value)});
}

}  // namespace kestrova
