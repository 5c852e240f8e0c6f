#include "actions/tokenizer.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include "actions/char_classes.hpp"
#include "base/number_text.hpp"
#include "base/saturate.hpp"
#include "base/utf8.hpp"

namespace kestrova {
namespace {

char32_t decode_at(std::string_view text, std::size_t& offset) {
  const auto byte = static_cast<unsigned char>(text[offset]);
  if (byte < 0x80) {
    ++offset;
    return byte;
  }
  return utf8_decode(text, offset);
}

Diagnostic fail_at(SourcePos pos, std::string message) {
  return Diagnostic{std::move(message), pos};
}

// The character between single quotes as the "unexpected character" message
// shows it: invisible and combining characters by their code.
std::string quoted_char(char32_t c) {
  std::string out = "'";
  if (c == U'\\') {
    out += "\\\\";
  } else if (c == 0) {
    out += "\\0";
  } else if (!is_shown_as_itself(c)) {
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
    out += "\\u{";
    out.append(hex, end);
    out += '}';
  } else {
    utf8_append(out, c);
  }
  out += '\'';
  return out;
}

int hex_value(char32_t c) {
  if (c <= U'9') return static_cast<int>(c - U'0');
  if (c <= U'F') return static_cast<int>(c - U'A') + 10;
  return static_cast<int>(c - U'a') + 10;
}

bool is_high_surrogate(std::uint32_t v) {
  return v >= 0xD800 && v <= 0xDBFF;
}
bool is_low_surrogate(std::uint32_t v) {
  return v >= 0xDC00 && v <= 0xDFFF;
}

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) {
    cursor_.text = text;
    // Tokens take two bytes or more in any ordinary script.
    tokens_.reserve(std::min(text.size() / 2 + 1, kMaxTokens));
  }

  std::expected<std::vector<Token>, Diagnostic> run() {
    for (;;) {
      bool newline = false;
      if (auto error = skip_trivia(newline)) return std::unexpected(std::move(*error));
      const SourcePos pos = cursor_.pos;
      if (tokens_.size() >= kMaxTokens) {
        return std::unexpected(fail_at(pos, "the script is longer than 65536 tokens"));
      }
      if (cursor_.at_end()) {
        Token end;
        end.pos = pos;
        end.newline_before = true;
        tokens_.push_back(std::move(end));
        return std::move(tokens_);
      }
      Token token;
      token.pos = pos;
      token.newline_before = newline;
      if (auto error = read_token(token)) return std::unexpected(std::move(*error));
      tokens_.push_back(std::move(token));
    }
  }

 private:
  std::optional<Diagnostic> skip_trivia(bool& newline) {
    for (;;) {
      const std::optional<char32_t> c = cursor_.peek();
      if (!c) return std::nullopt;
      if (is_script_space(*c)) {
        newline = newline || is_line_break(*c);
        cursor_.advance();
      } else if (*c == U'/' && cursor_.peek_second() == U'/') {
        while (!cursor_.at_end() && !is_line_break(*cursor_.peek()))
          cursor_.advance();
      } else if (*c == U'/' && cursor_.peek_second() == U'*') {
        if (auto error = skip_block_comment(newline)) return error;
      } else {
        return std::nullopt;
      }
    }
  }

  std::optional<Diagnostic> skip_block_comment(bool& newline) {
    const SourcePos start = cursor_.pos;
    cursor_.advance();
    cursor_.advance();
    for (;;) {
      const std::optional<char32_t> c = cursor_.advance();
      if (!c) return fail_at(start, "this comment is never closed (a `*/` is missing)");
      if (*c == U'*' && cursor_.peek() == U'/') {
        cursor_.advance();
        return std::nullopt;
      }
      newline = newline || is_line_break(*c);
    }
  }

  std::optional<Diagnostic> read_token(Token& token) {
    const char32_t c = *cursor_.peek();
    if (is_name_start(c)) {
      read_name(token);
      return std::nullopt;
    }
    const std::optional<char32_t> next = cursor_.peek_second();
    if (is_ascii_digit(c) || (c == U'.' && next && is_ascii_digit(*next)))
      return read_number(token);
    if (c == U'"' || c == U'\'') return read_string(token);
    return read_punct(token, c);
  }

  void read_name(Token& token) {
    const std::size_t start = cursor_.offset;
    cursor_.advance();
    while (!cursor_.at_end() && is_name_part(*cursor_.peek()))
      cursor_.advance();
    token.kind = TokenKind::Name;
    token.text.assign(cursor_.text.substr(start, cursor_.offset - start));
    token.word = parser_word_index(token.text);
  }

  std::optional<Diagnostic> read_punct(Token& token, char32_t c) {
    const std::string_view rest = cursor_.text.substr(cursor_.offset);
    for (std::size_t i = 0; i < kPunctuators.size(); ++i) {
      const std::string_view p = kPunctuators[i];
      if (p[0] != rest[0] || !rest.starts_with(p)) continue;
      for (std::size_t k = 0; k < p.size(); ++k)
        cursor_.advance();
      token.kind = TokenKind::Punct;
      token.punct = static_cast<std::uint8_t>(i);
      return std::nullopt;
    }
    return fail_at(token.pos, "unexpected character " + quoted_char(c));
  }

  std::optional<Diagnostic> read_number(Token& token) {
    token.kind = TokenKind::Number;
    const std::size_t start = cursor_.offset;
    if (cursor_.peek() == U'0' &&
        (cursor_.peek_second() == U'x' || cursor_.peek_second() == U'X')) {
      cursor_.advance();
      cursor_.advance();
      bool any = false;
      double value = 0;
      while (!cursor_.at_end() && is_hex_digit(*cursor_.peek())) {
        value = value * 16 + hex_value(*cursor_.advance());
        any = true;
      }
      if (!any) return fail_at(token.pos, "a hexadecimal number needs digits after `0x`");
      token.number = value;
    } else {
      if (auto error = scan_decimal()) return error;
      const std::string_view digits = cursor_.text.substr(start, cursor_.offset - start);
      double value = 0;
      if (parse_f64(digits, value) == NumberParse::overflow)
        value = std::numeric_limits<double>::infinity();
      token.number = value;
    }
    if (!cursor_.at_end() && is_name_part(*cursor_.peek()))
      return fail_at(cursor_.pos, "a number can't run straight into a name");
    return std::nullopt;
  }

  void skip_digits() {
    while (!cursor_.at_end() && is_ascii_digit(*cursor_.peek()))
      cursor_.advance();
  }

  std::optional<Diagnostic> scan_decimal() {
    skip_digits();
    if (cursor_.peek() == U'.' && cursor_.peek_second() != U'.') {
      cursor_.advance();
      skip_digits();
    }
    if (cursor_.peek() != U'e' && cursor_.peek() != U'E') return std::nullopt;
    const SourcePos e_pos = cursor_.pos;
    cursor_.advance();
    if (cursor_.peek() == U'+' || cursor_.peek() == U'-') cursor_.advance();
    if (cursor_.at_end() || !is_ascii_digit(*cursor_.peek()))
      return fail_at(e_pos, "a number's exponent needs digits");
    skip_digits();
    return std::nullopt;
  }

  std::optional<Diagnostic> read_string(Token& token) {
    token.kind = TokenKind::Str;
    const char32_t quote = *cursor_.advance();
    for (;;) {
      const SourcePos escape = cursor_.pos;
      const std::optional<char32_t> c = cursor_.advance();
      if (!c || is_line_break(*c)) {
        return fail_at(token.pos,
                       "this string is never closed (its quote is missing on this line)");
      }
      if (*c == quote) return std::nullopt;
      if (*c != U'\\') {
        utf8_append(token.text, *c);
        continue;
      }
      if (auto error = read_escape(token, escape)) return error;
    }
  }

  std::optional<Diagnostic> read_escape(Token& token, SourcePos escape) {
    const std::optional<char32_t> c = cursor_.advance();
    if (!c) return fail_at(token.pos, "this string is never closed");
    std::string& out = token.text;
    switch (*c) {
      case U'\n':
      case 0x2028:
      case 0x2029:
        return std::nullopt;
      case U'\r':
        if (cursor_.peek() == U'\n') cursor_.advance();
        return std::nullopt;
      case U'0':
        if (!cursor_.at_end() && is_ascii_digit(*cursor_.peek()))
          out += '0';
        else
          out += '\0';
        return std::nullopt;
      case U'b':
        out += '\b';
        return std::nullopt;
      case U'f':
        out += '\f';
        return std::nullopt;
      case U'n':
        out += '\n';
        return std::nullopt;
      case U'r':
        out += '\r';
        return std::nullopt;
      case U't':
        out += '\t';
        return std::nullopt;
      case U'v':
        out += '\v';
        return std::nullopt;
      case U'x': {
        auto value = read_hex_digits(cursor_, 2, escape);
        if (!value) return std::move(value.error());
        utf8_append(out, *value);
        return std::nullopt;
      }
      case U'u':
        return read_unicode_escape(out, escape);
      default:
        utf8_append(out, *c);
        return std::nullopt;
    }
  }

  // `\u` with four digits; a high surrogate takes a directly following `\u`
  // low surrogate as its pair, any other surrogate becomes U+FFFD.
  std::optional<Diagnostic> read_unicode_escape(std::string& out, SourcePos escape) {
    auto value = read_hex_digits(cursor_, 4, escape);
    if (!value) return std::move(value.error());
    const std::uint32_t unit = *value;
    if (is_high_surrogate(unit)) {
      SourceCursor ahead = cursor_;
      if (ahead.advance() == U'\\' && ahead.advance() == U'u') {
        const auto low = read_hex_digits(ahead, 4, escape);
        if (low && is_low_surrogate(*low)) {
          cursor_ = ahead;
          utf8_append(out, 0x10000 + ((unit - 0xD800) << 10) + (*low - 0xDC00));
          return std::nullopt;
        }
      }
    }
    utf8_append(out, is_high_surrogate(unit) || is_low_surrogate(unit) ? 0xFFFD : unit);
    return std::nullopt;
  }

  SourceCursor cursor_;
  std::vector<Token> tokens_;
};

}  // namespace

std::optional<char32_t> SourceCursor::peek() const {
  if (at_end()) return std::nullopt;
  std::size_t at = offset;
  return decode_at(text, at);
}

std::optional<char32_t> SourceCursor::peek_second() const {
  if (at_end()) return std::nullopt;
  std::size_t at = offset;
  decode_at(text, at);
  if (at >= text.size()) return std::nullopt;
  return decode_at(text, at);
}

std::optional<char32_t> SourceCursor::advance() {
  if (at_end()) return std::nullopt;
  const char32_t c = decode_at(text, offset);
  const bool breaks = c == U'\n' || c == 0x2028 || c == 0x2029 ||
                      (c == U'\r' && (at_end() || text[offset] != '\n'));
  if (breaks) {
    pos.line = saturating_add<std::uint32_t>(pos.line, 1);
    pos.column = 1;
  } else if (c != U'\r') {
    pos.column = saturating_add<std::uint32_t>(pos.column, 1);
  }
  return c;
}

std::expected<std::uint32_t, Diagnostic> read_hex_digits(SourceCursor& cursor, int count,
                                                         SourcePos escape) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const std::optional<char32_t> c = cursor.peek();
    if (!c || !is_hex_digit(*c))
      return std::unexpected(fail_at(escape, "this escape needs hexadecimal digits"));
    cursor.advance();
    value = value * 16 + static_cast<std::uint32_t>(hex_value(*c));
  }
  return value;
}

std::expected<std::vector<Token>, Diagnostic> tokenize(std::string_view text) {
  return Tokenizer(text).run();
}

std::uint8_t parser_word_index(std::string_view word) {
  static_assert(std::ranges::is_sorted(kParserWords));
  const auto it = std::ranges::lower_bound(kParserWords, word);
  if (it == kParserWords.end() || *it != word) return kNoWord;
  return static_cast<std::uint8_t>(it - kParserWords.begin());
}

std::string describe_token(const Token& token) {
  switch (token.kind) {
    case TokenKind::Name:
      return "`" + token.text + "`";
    case TokenKind::Punct:
      return "`" + std::string(token.punct_text()) + "`";
    case TokenKind::Number:
      return "a number";
    case TokenKind::Str:
      return "a string";
    case TokenKind::End:
      break;
  }
  return "the end of the script";
}

}  // namespace kestrova
