#pragma once
// The first stage of the frame-script front end: text to tokens, stopping at
// the first lexical error.
//
// Malformed UTF-8 is read one byte at a time, each bad byte as U+FFFD: in a
// comment it is skipped, in a string literal it becomes U+FFFD in the value,
// and anywhere else it stops the script as an unexpected character.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "actions/diagnostic.hpp"
#include "actions/token.hpp"

namespace kestrova {

// A read position in the script text with its line and column.
struct SourceCursor {
  std::string_view text;
  std::size_t offset = 0;
  SourcePos pos{1, 1};

  bool at_end() const { return offset >= text.size(); }
  // The next character without moving; none at the end.
  std::optional<char32_t> peek() const;
  // The character after the next one; none when there is none.
  std::optional<char32_t> peek_second() const;
  // Moves past the next character, counting lines (LF, CR, CR LF, U+2028,
  // U+2029) and columns; both counters saturate.
  std::optional<char32_t> advance();
};

// Reads exactly `count` hexadecimal digits; fails at `escape` when a
// non-digit or the end comes first.
std::expected<std::uint32_t, Diagnostic> read_hex_digits(SourceCursor& cursor, int count,
                                                         SourcePos escape);

// The tokens of `text`, the last one `End`, or the first lexical error.
std::expected<std::vector<Token>, Diagnostic> tokenize(std::string_view text);

}  // namespace kestrova
