#include "libs/svg/css_color.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/text_clean.hpp"
#include "libs/svg/number_list.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxColorText = 64;

bool number_chars_only(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

std::optional<double> restricted_number(std::string_view t) {
  t = trim_unicode_space(t);
  if (!number_chars_only(t)) return std::nullopt;
  return parse_svg_number(t);
}

std::uint8_t channel(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0, 255.0));
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<CssColor> hex_color(std::string_view digits) {
  digits = trim_unicode_space(digits);
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  int v[8];
  for (std::size_t i = 0; i < n; ++i)
    if ((v[i] = hex_value(digits[i])) < 0) return std::nullopt;
  const bool short_form = n <= 4;
  const auto at = [&](int k) { return short_form ? v[k] * 17 : v[2 * k] * 16 + v[2 * k + 1]; };
  CssColor c{static_cast<std::uint8_t>(at(0)), static_cast<std::uint8_t>(at(1)),
             static_cast<std::uint8_t>(at(2)), 1.0f};
  if (n == 4 || n == 8) c.a = static_cast<float>(at(3)) / 255.0f;
  return c;
}

bool is_space(char c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

std::vector<std::string_view> split_words(std::string_view t) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && is_space(t[i]))
      ++i;
    std::size_t end = i;
    while (end < t.size() && !is_space(t[end]))
      ++end;
    if (end > i) out.push_back(t.substr(i, end - i));
    i = end;
  }
  return out;
}

std::optional<std::vector<std::string_view>> function_pieces(std::string_view args) {
  std::vector<std::string_view> pieces;
  if (args.find(',') != std::string_view::npos) {
    if (args.find('/') != std::string_view::npos) return std::nullopt;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = args.find(',', start);
      pieces.push_back(trim_unicode_space(args.substr(start, comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return pieces;
  }
  const std::size_t slash = args.find('/');
  pieces = split_words(args.substr(0, slash));
  if (slash != std::string_view::npos) pieces.push_back(trim_unicode_space(args.substr(slash + 1)));
  return pieces;
}

std::optional<float> alpha_piece(std::string_view t) {
  std::optional<double> v;
  if (t.ends_with('%')) {
    v = restricted_number(t.substr(0, t.size() - 1));
    if (v) v = *v / 100;
  } else {
    v = restricted_number(t);
  }
  if (!v || *v < 0 || *v > 1) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<CssColor> function_color(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::string_view name = trim_unicode_space(text.substr(0, open));
  const std::string_view rest = trim_unicode_space(text.substr(open + 1));
  if (!rest.ends_with(')')) return std::nullopt;
  const auto pieces = function_pieces(rest.substr(0, rest.size() - 1));
  if (!pieces || pieces->size() < 3 || pieces->size() > 4) return std::nullopt;
  const auto& p = *pieces;
  CssColor c;
  if (p.size() == 4) {
    const auto a = alpha_piece(p[3]);
    if (!a) return std::nullopt;
    c.a = *a;
  }
  if (name == "rgb" || name == "rgba") {
    const auto r = parse_rgb_component(p[0]), g = parse_rgb_component(p[1]),
               b = parse_rgb_component(p[2]);
    if (!r || !g || !b) return std::nullopt;
    c.r = *r, c.g = *g, c.b = *b;
    return c;
  }
  if (name != "hsl" && name != "hsla") return std::nullopt;
  std::string_view hue = p[0];
  if (hue.ends_with("deg")) hue.remove_suffix(3);
  const auto h = parse_hue(hue);
  const auto s = parse_percentage(p[1]), l = parse_percentage(p[2]);
  if (!h || !s || !l) return std::nullopt;
  const CssRgb rgb = hsl_to_rgb(*h, *s, *l);
  c.r = rgb.r, c.g = rgb.g, c.b = rgb.b;
  return c;
}

}  // namespace

std::optional<CssColor> parse_css_color(std::string_view text) {
  if (text.size() > kMaxColorText) return std::nullopt;
  const std::string lower = ascii_lower(trim_unicode_space(text));
  const std::string_view t = lower;
  if (t.starts_with('#')) return hex_color(t.substr(1));
  if (t.find('(') == std::string_view::npos) return css_named_color(t);
  return function_color(t);
}

std::optional<std::uint8_t> parse_rgb_component(std::string_view text) {
  if (text.ends_with('%')) {
    const auto p = restricted_number(text.substr(0, text.size() - 1));
    if (!p || *p < 0 || *p > 100) return std::nullopt;
    return channel(*p / 100 * 255);
  }
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
  const std::string_view digits = text.substr(first);
  if (digits.size() > 3) return std::nullopt;
  int v = 0;
  for (char c : digits)
    v = v * 10 + (c - '0');
  if (v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

std::optional<double> parse_hue(std::string_view text) {
  const auto h = restricted_number(text);
  if (!h) return std::nullopt;
  double hue = std::fmod(*h, 360.0);
  if (hue < 0) hue += 360.0;
  return hue;
}

std::optional<double> parse_percentage(std::string_view text) {
  if (!text.ends_with('%')) return std::nullopt;
  const auto p = restricted_number(text.substr(0, text.size() - 1));
  if (!p || *p < 0 || *p > 100) return std::nullopt;
  return *p / 100;
}

CssRgb hsl_to_rgb(double h, double s, double l) {
  const double a = s * std::min(l, 1 - l);
  const auto f = [&](double n) {
    const double k = std::fmod(n + h / 30, 12.0);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return {channel(f(0) * 255), channel(f(8) * 255), channel(f(4) * 255)};
}

}  // namespace kestrova
