#pragma once
// UTF-8 helpers. Text is held as UTF-8 in std::string; limits and counts are
// in Unicode scalar values, never bytes, so a long non-Latin name is cut at
// the same character count as a Latin one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Byte offset of the first byte that does not start a well-formed UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF included),
// or none when the whole text is valid.
std::optional<std::size_t> utf8_first_invalid(std::string_view text);
inline bool utf8_is_valid(std::string_view text) {
  return !utf8_first_invalid(text);
}

// Number of scalar values. Each malformed byte counts as one, the same as
// U+FFFD would after repair, so the count never exceeds the byte length.
std::size_t utf8_count(std::string_view text);

// Decodes the scalar value at `pos` and advances `pos` past it. A malformed
// sequence yields U+FFFD and advances one byte. Precondition: pos < size.
char32_t utf8_decode(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `c`; surrogates and values above U+10FFFF are
// written as U+FFFD.
void utf8_append(std::string& out, char32_t c);

// Byte length of the longest prefix holding at most `max_chars` scalar values.
std::size_t utf8_prefix_bytes(std::string_view text, std::size_t max_chars);

// The first `max_chars` scalar values of `text`.
inline std::string_view utf8_truncate(std::string_view text, std::size_t max_chars) {
  return text.substr(0, utf8_prefix_bytes(text, max_chars));
}

// Largest byte count <= max_bytes that ends on a character boundary.
std::size_t utf8_floor_boundary(std::string_view text, std::size_t max_bytes);

// Replaces every malformed sequence with U+FFFD.
std::string utf8_repaired(std::string_view text);

}  // namespace kestrova
