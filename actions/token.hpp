#pragma once
// The tokens of a frame script. Keywords are ordinary names: the parser tells
// them apart by their text.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "actions/diagnostic.hpp"

namespace kestrova {

enum class TokenKind : std::uint8_t { Name, Number, Str, Punct, End };

// In match order: the first entry that is a prefix of the remaining text
// wins, which makes the longest operator win.
inline constexpr std::array<std::string_view, 54> kPunctuators = {
    ">>>=", "...", "===", "!==", ">>>", "<<=", ">>=", "&&=", "||=", "::", "..", "==", "!=", "<=",
    ">=",   "&&",  "||",  "++",  "--",  "<<",  ">>",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=",
    "^=",   ".<",  "{",   "}",   "(",   ")",   "[",   "]",   ";",   ",",  "<",  ">",  "+",  "-",
    "*",    "/",   "%",   "&",   "|",   "^",   "!",   "~",   "?",   ":",  "=",  "."};

// A punctuator by its text, turned into its table index when compiled, so a
// misspelt punctuator doesn't build and a test costs one byte compare.
struct PunctId {
  std::uint8_t index;
  // Implicit, so tests read `is_punct("(")`.
  consteval PunctId(const char* text) : index(find(text)) {}

 private:
  static consteval std::uint8_t find(std::string_view text) {
    for (std::size_t i = 0; i < kPunctuators.size(); ++i) {
      if (kPunctuators[i] == text) return static_cast<std::uint8_t>(i);
    }
    throw "not a punctuator";
  }
};

// The words the parser tells apart (the reserved words and the few others it
// looks for), sorted so a name is looked up once, when it is read.
inline constexpr std::array<std::string_view, 54> kParserWords = {
    "as",         "break",     "case",    "catch",   "class",      "const",     "continue",
    "default",    "delete",    "do",      "dynamic", "each",       "else",      "extends",
    "false",      "final",     "finally", "for",     "function",   "get",       "if",
    "implements", "import",    "in",      "include", "instanceof", "interface", "internal",
    "is",         "namespace", "native",  "new",     "null",       "override",  "package",
    "private",    "protected", "public",  "return",  "set",        "static",    "super",
    "switch",     "this",      "throw",   "to",      "true",       "try",       "typeof",
    "use",        "var",       "void",    "while",   "with"};

inline constexpr std::uint8_t kNoWord = 0xFF;

// The index of `word` in kParserWords, or kNoWord.
std::uint8_t parser_word_index(std::string_view word);

// The most entries a token list may hold, `End` included.
inline constexpr std::size_t kMaxTokens = 65536;

struct Token {
  TokenKind kind = TokenKind::End;
  bool newline_before = false;  // a line break lies between this and the previous token
  std::uint8_t punct = 0;       // index into kPunctuators (Punct)
  std::uint8_t word = kNoWord;  // index into kParserWords (Name)
  SourcePos pos;
  double number = 0;  // Number
  std::string text;   // Name (as written) or Str (after escapes)

  std::string_view punct_text() const { return kPunctuators[punct]; }
  bool is_punct(PunctId p) const { return kind == TokenKind::Punct && punct == p.index; }
  bool is_name(std::string_view w) const {
    return kind == TokenKind::Name && (word != kNoWord ? kParserWords[word] == w : text == w);
  }
};

// How a message names a token: a name or punctuator between backquotes,
// "a number", "a string" or "the end of the script".
std::string describe_token(const Token& token);

}  // namespace kestrova
