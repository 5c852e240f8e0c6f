#include "engine/format/number_cell.hpp"

#include <algorithm>
#include <string>

#include "base/number_text.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxCellNumberBytes = 64;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim_end(std::string_view s) {
  while (!s.empty() && is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> parse_number_cell(std::string_view text, bool decimal_comma) {
  while (!text.empty() && is_space(text.front()))
    text.remove_prefix(1);
  text = trim_end(text);
  while (!text.empty() && text.back() == '%')
    text.remove_suffix(1);
  text = trim_end(text);
  if (text.empty() || text.size() > kMaxCellNumberBytes) return std::nullopt;

  bool digit = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && c != 'e' && c != 'E') return std::nullopt;
  }
  if (!digit) return std::nullopt;

  std::string buf;
  if (decimal_comma && std::count(text.begin(), text.end(), ',') == 1 &&
      text.find('.') == std::string_view::npos) {
    buf.assign(text);
    buf[buf.find(',')] = '.';
    text = buf;
  }
  double v = 0;
  if (parse_f64(text, v) != NumberParse::ok) return std::nullopt;
  return v;
}

}  // namespace kestrova
