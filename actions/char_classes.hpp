#pragma once
// The character classes of the frame-script tokenizer, from the Unicode
// properties ICU supplies.

namespace kestrova {

bool is_non_ascii_script_space(char32_t c);
bool is_non_ascii_name_start(char32_t c);
bool is_non_ascii_name_part(char32_t c);

constexpr bool is_ascii_letter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Unicode White_Space, plus U+FEFF (a byte-order mark anywhere is skipped).
inline bool is_script_space(char32_t c) {
  if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
  return is_non_ascii_script_space(c);
}

// LF, CR, U+2028 and U+2029.
constexpr bool is_line_break(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

constexpr bool is_ascii_digit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

constexpr bool is_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// ASCII letters, `$`, `_`, and non-ASCII characters with the Alphabetic
// property.
inline bool is_name_start(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || c == U'$' || c == U'_';
  return is_non_ascii_name_start(c);
}

// A name start, an ASCII digit, or a non-ASCII letter or number (Nd, Nl, No).
inline bool is_name_part(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c) || c == U'$' || c == U'_';
  return is_non_ascii_name_part(c);
}

// Shown as itself in a message: not a control, format, private-use,
// unassigned, surrogate or separator code point, and not a combining mark.
bool is_shown_as_itself(char32_t c);

}  // namespace kestrova
