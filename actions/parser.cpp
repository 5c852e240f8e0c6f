#include "actions/parser.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "actions/parser_state.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 46> kReservedWords = {
    "as",     "break",      "case",   "catch",   "class",      "const",     "continue", "default",
    "delete", "do",         "else",   "extends", "false",      "finally",   "for",      "function",
    "if",     "implements", "import", "in",      "instanceof", "interface", "internal", "is",
    "native", "new",        "null",   "package", "private",    "protected", "public",   "return",
    "super",  "switch",     "this",   "throw",   "to",         "true",      "try",      "typeof",
    "use",    "var",        "void",   "while",   "with",       "include"};

const char* nested_message() {
  return "the code is nested more than 64 levels deep";
}

// The closer for an opening bracket token, or 0.
char closer_for(const Token& t) {
  if (t.is_punct("(")) return ')';
  if (t.is_punct("[")) return ']';
  if (t.is_punct("{")) return '}';
  return 0;
}

bool is_closer(const Token& t) {
  return t.is_punct(")") || t.is_punct("]") || t.is_punct("}");
}

// Which of the parser's words are reserved, by their index.
constexpr std::array<bool, kParserWords.size()> kReservedByIndex = [] {
  std::array<bool, kParserWords.size()> reserved{};
  for (std::size_t i = 0; i < kParserWords.size(); ++i)
    reserved[i] = std::ranges::find(kReservedWords, kParserWords[i]) != kReservedWords.end();
  return reserved;
}();

}  // namespace

bool is_reserved(const Token& t) {
  return t.kind == TokenKind::Name && t.word != kNoWord && kReservedByIndex[t.word];
}

bool Parser::fail(SourcePos at, std::string message) {
  if (!error) error = Diagnostic{std::move(message), at};
  return false;
}

bool Parser::expected_error(std::string_view what) {
  return fail(pos(), "expected " + std::string(what) + ", found " + describe_token(current()));
}

bool Parser::expect_punct(PunctId ch, std::string_view context) {
  if (current().is_punct(ch)) {
    consume();
    return true;
  }
  std::string what = "`" + std::string(kPunctuators[ch.index]) + "`";
  if (!context.empty()) what += " " + std::string(context);
  return expected_error(what);
}

std::optional<std::string> Parser::expect_name(std::string_view what) {
  const Token& t = current();
  if (t.kind != TokenKind::Name || is_reserved(t)) {
    expected_error(what);
    return std::nullopt;
  }
  consume();
  return t.text;
}

bool Parser::eat_keyword(std::string_view word) {
  if (!current().is_name(word)) return false;
  consume();
  return true;
}

bool Parser::expect_statement_end() {
  const Token& t = current();
  if (t.is_punct(";")) {
    consume();
    return true;
  }
  if (t.is_punct("}") || t.kind == TokenKind::End || t.newline_before) return true;
  return expected_error("`;` or a new line");
}

bool Parser::skip_bracket_group() {
  const SourcePos group = pos();
  std::vector<char> open;
  for (;;) {
    const Token& t = current();
    consume();
    if (t.kind == TokenKind::End) return fail(group, "this bracket is never closed");
    if (const char closer = closer_for(t)) {
      open.push_back(closer);
      if (open.size() > kMaxNesting) return fail(group, nested_message());
    } else if (is_closer(t)) {
      if (open.empty() || open.back() != t.punct_text()[0]) {
        return fail(t.pos,
                    "`" + std::string(t.punct_text()) + "` doesn't match an opening bracket");
      }
      open.pop_back();
      if (open.empty()) return true;
    } else if (open.empty()) {
      return fail(group, "expected a bracket");
    }
  }
}

bool Parser::enter(SourcePos at) {
  if (++nesting > kMaxNesting) return fail(at, nested_message());
  return true;
}

std::expected<Program, Diagnostic> parse_program(std::span<const Token> tokens) {
  // A list without its `End` token would leave the parser nothing to stop at.
  if (tokens.empty() || tokens.back().kind != TokenKind::End)
    return std::unexpected(Diagnostic{"the token list has no end token", {1, 1}});
  Parser p;
  p.tokens = tokens;
  Program program;
  while (p.current().kind != TokenKind::End) {
    if (!parse_statement(p, program)) return std::unexpected(std::move(*p.error));
  }
  return program;
}

}  // namespace kestrova
