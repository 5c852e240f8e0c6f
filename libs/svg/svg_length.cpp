#include "libs/svg/svg_length.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/text_clean.hpp"
#include "libs/svg/number_list.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::pair<std::string_view, double>, 8> kUnits = {{
    {"px", 1.0},
    {"pt", 1.3333333333333333},
    {"pc", 16.0},
    {"mm", 3.7795275590551185},
    {"cm", 37.79527559055118},
    {"in", 96.0},
    {"em", 16.0},
    {"ex", 8.0},
}};

std::optional<double> finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// `text` ends with `suffix`: the number before it (trimmed), times `factor`.
std::optional<double> scaled_before(std::string_view text, std::size_t suffix, double factor) {
  const auto n = parse_svg_number(trim_unicode_space(text.substr(0, text.size() - suffix)));
  if (!n) return std::nullopt;
  return finite(factor * *n);
}

bool is_split_char(char c) {
  return c == ',' || c == ' ' || (c >= 9 && c <= 13);
}

}  // namespace

std::optional<double> parse_svg_length(std::string_view text, double percent_base) {
  text = trim_unicode_space(text);
  if (text.ends_with('%')) return scaled_before(text, 1, percent_base / 100);
  if (text.size() >= 2) {
    const std::string_view tail = text.substr(text.size() - 2);
    for (const auto& [unit, factor] : kUnits)
      if (tail == unit) return scaled_before(text, 2, factor);
  }
  return scaled_before(text, 0, 1.0);
}

std::optional<double> parse_unit_interval(std::string_view text) {
  text = trim_unicode_space(text);
  std::optional<double> v;
  if (text.ends_with('%')) {
    v = parse_svg_number(text.substr(0, text.size() - 1));
    if (v) v = *v / 100;
  } else {
    v = parse_svg_number(text);
  }
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return std::clamp(*v, 0.0, 1.0);
}

std::optional<double> parse_font_size(std::string_view text, double parent, double percent_base) {
  constexpr std::array<std::pair<std::string_view, double>, 7> kKeywords = {{
      {"xx-small", 9},
      {"x-small", 10},
      {"small", 13},
      {"medium", 16},
      {"large", 18},
      {"x-large", 24},
      {"xx-large", 32},
  }};
  text = trim_unicode_space(text);
  std::optional<double> v;
  for (const auto& [word, size] : kKeywords)
    if (text == word) v = size;
  if (text == "larger") v = parent * 1.2;
  if (text == "smaller") v = parent / 1.2;
  if (!v && text.ends_with("em")) v = scaled_before(text, 2, parent);
  if (!v && text.ends_with("ex")) v = scaled_before(text, 2, parent * 0.5);
  if (!v && text.ends_with('%')) v = scaled_before(text, 1, parent / 100);
  if (!v) v = parse_svg_length(text, percent_base);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return std::clamp(*v, 0.0, 2000.0);
}

std::optional<std::vector<double>> parse_dash_list(std::string_view text, double percent_base) {
  text = trim_unicode_space(text);
  if (text == "none") return std::nullopt;
  std::vector<double> out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < kSvgDashListMax) {
    while (i < text.size() && is_split_char(text[i]))
      ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !is_split_char(text[end]))
      ++end;
    const auto v = parse_svg_length(text.substr(i, end - i), percent_base);
    if (!v || *v < 0) return std::nullopt;
    out.push_back(*v);
    i = end;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace kestrova
