#pragma once
// The system's text forms of numbers, locale-independent and bit-exact.
//
//  - f32 and f64 (document and side files): the shortest digits that read back
//    to the same value; plain notation with at least one digit after the point
//    for decimal exponents -6..12 (f32) or -5..15 (f64), otherwise
//    "1.5e-7" / "1e+13". Zero is "0.0", negative zero "-0.0". Files never hold
//    a non-finite number, so those are written as "0.0".
//  - path numbers (path data text): shortest digits, never an exponent, no
//    ".0" on whole values, "-0" for negative zero; non-finite values as "0".

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// Large enough for any of the forms below (a path number of FLT_MAX or of the
// smallest subnormal written out in full is under 60 characters).
inline constexpr std::size_t kNumberTextMax = 64;

// Each writes into `buf` (kNumberTextMax bytes) and returns the length.
std::size_t format_f32(char* buf, float v);
std::size_t format_f64(char* buf, double v);
std::size_t format_path_number(char* buf, float v);

void append_f32(std::string& out, float v);
void append_f64(std::string& out, double v);
void append_path_number(std::string& out, float v);

std::string f32_text(float v);
std::string f64_text(double v);

enum class NumberParse : unsigned char {
  ok,
  bad,       // not the grammar: sign? digits [. digits] [e sign? digits], one digit at least
  overflow,  // magnitude beyond the type's range
};

// Parses the whole of `text` with correct rounding. A leading '+' is allowed.
// Underflow is accepted as a signed zero. On failure `out` is left unchanged.
NumberParse parse_f32(std::string_view text, float& out);
NumberParse parse_f64(std::string_view text, double& out);

}  // namespace kestrova
