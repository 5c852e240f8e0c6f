#include "base/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace kestrova {
namespace {

// Shortest round-trip digits of a finite, non-zero magnitude: the digits
// without point or sign, and the decimal exponent of the first digit.
template <class F>
std::size_t shortest_digits(F v, char* digits, int& exp10) {
  char sci[kNumberTextMax];
  const auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  const char* p = sci;
  const char* end = res.ptr;
  std::size_t n = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits[n++] = *p;
  }
  exp10 = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exp10);
  return n;
}

// Plain positional layout of digits d[0..n) with d[0] at 10^exp10.
// `min_frac` is the least number of digits after the point (0 or 1).
std::size_t lay_out_plain(char* out, bool negative, const char* d, std::size_t n, int exp10,
                          int min_frac) {
  char* o = out;
  if (negative) *o++ = '-';
  const int int_digits = exp10 + 1;  // digits before the point, may be <= 0
  if (int_digits <= 0) {
    *o++ = '0';
    *o++ = '.';
    for (int i = 0; i < -int_digits; ++i)
      *o++ = '0';
    std::memcpy(o, d, n);
    o += n;
    return static_cast<std::size_t>(o - out);
  }
  for (int i = 0; i < int_digits; ++i)
    *o++ = static_cast<std::size_t>(i) < n ? d[i] : '0';
  const std::size_t frac_start = static_cast<std::size_t>(int_digits);
  if (frac_start < n) {
    *o++ = '.';
    std::memcpy(o, d + frac_start, n - frac_start);
    o += n - frac_start;
  } else if (min_frac > 0) {
    *o++ = '.';
    *o++ = '0';
  }
  return static_cast<std::size_t>(o - out);
}

template <class F>
std::size_t format_file_number(char* buf, F v, int plain_lo, int plain_hi) {
  if (!std::isfinite(v)) v = 0;
  if (v == 0) {
    const char* z = std::signbit(v) ? "-0.0" : "0.0";
    const std::size_t n = std::strlen(z);
    std::memcpy(buf, z, n);
    return n;
  }
  char d[kNumberTextMax];
  int exp10 = 0;
  const std::size_t n = shortest_digits(std::fabs(v), d, exp10);
  const bool negative = std::signbit(v);
  if (exp10 >= plain_lo && exp10 <= plain_hi) return lay_out_plain(buf, negative, d, n, exp10, 1);
  char* o = buf;
  if (negative) *o++ = '-';
  *o++ = d[0];
  if (n > 1) {
    *o++ = '.';
    std::memcpy(o, d + 1, n - 1);
    o += n - 1;
  }
  *o++ = 'e';
  *o++ = exp10 < 0 ? '-' : '+';
  o = std::to_chars(o, buf + kNumberTextMax, exp10 < 0 ? -exp10 : exp10).ptr;
  return static_cast<std::size_t>(o - buf);
}

// Exact powers of ten and the largest exactly held integer mantissa of each
// type: with both operands exact, one multiply or divide rounds correctly.
template <class F>
struct FastPath;
template <>
struct FastPath<float> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 24;
  static constexpr int kMaxPow = 10;
  static constexpr float kPow[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                   1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};
template <>
struct FastPath<double> {
  static constexpr std::uint64_t kMaxMantissa = std::uint64_t{1} << 53;
  static constexpr int kMaxPow = 22;
  static constexpr double kPow[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};

template <class F>
NumberParse parse_number(std::string_view text, F& out) {
  // Check the grammar ourselves: from_chars also takes "inf", "nan" and hex
  // forms, and refuses the leading '+' that we allow. The same pass collects
  // the digits for the common short numbers, which need no from_chars.
  const std::size_t size = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa_start = i;
  std::size_t digits = 0;
  int first_nonzero_exp = 0;  // decimal exponent of the leading nonzero digit
  bool seen_nonzero = false;
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits from the first nonzero one on
  bool exact = true;    // mantissa holds every significant digit
  int frac_digits = 0;
  const auto take_digit = [&](char c) {
    if (!seen_nonzero && c == '0') return;
    seen_nonzero = true;
    if (++significant > 19) {
      exact = false;
      return;
    }
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  };
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
    take_digit(text[i]);
  if (seen_nonzero) first_nonzero_exp = significant - 1;
  if (i < size && text[i] == '.') {
    ++i;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      ++frac_digits;
      const bool was_zero = !seen_nonzero;
      take_digit(text[i]);
      if (was_zero && seen_nonzero) first_nonzero_exp = -frac_digits;
    }
  }
  if (digits == 0) return NumberParse::bad;
  long exp_value = 0;
  if (i < size && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    std::size_t exp_digits = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i, ++exp_digits) {
      if (exp_value < 100000) exp_value = exp_value * 10 + (text[i] - '0');
    }
    if (exp_digits == 0) return NumberParse::bad;
    if (exp_negative) exp_value = -exp_value;
  }
  if (i != size) return NumberParse::bad;

  if (mantissa == 0 && exact) {
    out = negative ? -F(0) : F(0);
    return NumberParse::ok;
  }
  const long e10 = exp_value - frac_digits;
  if (exact && mantissa <= FastPath<F>::kMaxMantissa && e10 >= -FastPath<F>::kMaxPow &&
      e10 <= FastPath<F>::kMaxPow) {
    const F m = static_cast<F>(mantissa);
    const F value = e10 < 0 ? m / FastPath<F>::kPow[-e10] : m * FastPath<F>::kPow[e10];
    out = negative ? -value : value;
    return NumberParse::ok;
  }

  F value{};
  const char* first = text.data() + mantissa_start;
  const char* last = text.data() + size;
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars says out of range for underflow as well; the decimal exponent
    // of the leading digit tells which side the value fell off.
    if (first_nonzero_exp + exp_value > 0) return NumberParse::overflow;
    out = negative ? -F(0) : F(0);
    return NumberParse::ok;
  }
  if (res.ec != std::errc() || res.ptr != last) return NumberParse::bad;
  if (!std::isfinite(value)) return NumberParse::overflow;
  out = negative ? -value : value;
  return NumberParse::ok;
}

}  // namespace

std::size_t format_f32(char* buf, float v) {
  return format_file_number(buf, v, -6, 12);
}
std::size_t format_f64(char* buf, double v) {
  return format_file_number(buf, v, -5, 15);
}

std::size_t format_path_number(char* buf, float v) {
  if (!std::isfinite(v)) v = 0;
  if (v == 0) {
    if (std::signbit(v)) {
      buf[0] = '-';
      buf[1] = '0';
      return 2;
    }
    buf[0] = '0';
    return 1;
  }
  char d[kNumberTextMax];
  int exp10 = 0;
  const std::size_t n = shortest_digits(std::fabs(v), d, exp10);
  return lay_out_plain(buf, std::signbit(v), d, n, exp10, 0);
}

void append_f32(std::string& out, float v) {
  char buf[kNumberTextMax];
  out.append(buf, format_f32(buf, v));
}
void append_f64(std::string& out, double v) {
  char buf[kNumberTextMax];
  out.append(buf, format_f64(buf, v));
}
void append_path_number(std::string& out, float v) {
  char buf[kNumberTextMax];
  out.append(buf, format_path_number(buf, v));
}

std::string f32_text(float v) {
  std::string s;
  append_f32(s, v);
  return s;
}
std::string f64_text(double v) {
  std::string s;
  append_f64(s, v);
  return s;
}

NumberParse parse_f32(std::string_view text, float& out) {
  return parse_number(text, out);
}
NumberParse parse_f64(std::string_view text, double& out) {
  return parse_number(text, out);
}

}  // namespace kestrova
