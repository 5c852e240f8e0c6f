#include "libs/svg/number_list.hpp"

#include <algorithm>
#include <cmath>

#include "base/number_text.hpp"

namespace kestrova {
namespace {

bool is_separator(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == ',';
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skip_digits(std::string_view t, std::size_t i) {
  while (i < t.size() && is_digit(t[i]))
    ++i;
  return i;
}

// The length of the number at the start of `t`, or 0 when none starts there.
std::size_t number_length(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i >= t.size() || (!is_digit(t[i]) && t[i] != '.')) return 0;
  const std::size_t int_start = i;
  i = skip_digits(t, i);
  std::size_t digits = i - int_start;
  if (i < t.size() && t[i] == '.') {
    const std::size_t frac_start = ++i;
    i = skip_digits(t, i);
    digits += i - frac_start;
  }
  if (digits == 0) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && is_digit(t[j])) i = skip_digits(t, j);
  }
  return i;
}

}  // namespace

std::optional<double> parse_svg_number(std::string_view text) {
  double v = 0;
  if (parse_f64(text, v) != NumberParse::ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

SvgNumberList read_number_list(std::string_view text, std::size_t max_count) {
  max_count = std::min(max_count, kSvgNumberListMax);
  SvgNumberList out;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && is_separator(text[i]))
      ++i;
    if (i >= text.size()) return out;
    const char c = text[i];
    if (!is_digit(c) && c != '+' && c != '-' && c != '.') return out;
    if (out.numbers.size() >= max_count) {
      out.more = true;
      return out;
    }
    const std::size_t len = number_length(text.substr(i));
    if (len == 0) return out;
    const auto v = parse_svg_number(text.substr(i, len));
    if (!v) return out;
    out.numbers.push_back(*v);
    i += len;
  }
}

}  // namespace kestrova
