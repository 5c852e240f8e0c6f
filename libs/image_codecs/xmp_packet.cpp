#include "libs/image_codecs/xmp_packet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/saturate.hpp"

namespace kestrova {
namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<double> parse_decimal(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool resolution_ok(double v) { return std::isfinite(v) && v > 0.0 && v <= 1'000'000.0; }

std::optional<std::string_view> first_value(std::string_view xmp, std::string_view property) {
  const auto spans = xmp_find_values(xmp, property);
  if (spans.empty()) return std::nullopt;
  return xmp.substr(spans[0].begin, spans[0].end - spans[0].begin);
}

// "300/1" or "72500/1000": halves rounded away from zero.
std::string rational_text(double v) {
  const double r = std::round(v);
  if (std::abs(v - r) < 0.001) return std::to_string(saturating_cast<std::uint32_t>(r)) + "/1";
  return std::to_string(saturating_cast<std::uint32_t>(std::round(v * 1000.0))) + "/1000";
}

struct Replacement {
  XmpSpan span;
  std::string text;
};

}  // namespace

std::vector<XmpSpan> xmp_find_values(std::string_view xmp, std::string_view property) {
  std::vector<XmpSpan> spans;
  std::size_t from = 0;
  while (true) {
    const std::size_t p = xmp.find(property, from);
    if (p == std::string_view::npos) return spans;
    const std::size_t after = p + property.size();
    from = after;
    if (p == 0) continue;
    const char before = xmp[p - 1];
    if (!is_space(before) && before != '<') continue;
    std::size_t q = after;
    while (q < xmp.size() && is_space(xmp[q])) ++q;
    if (q < xmp.size() && xmp[q] == '=') {
      ++q;
      while (q < xmp.size() && is_space(xmp[q])) ++q;
      if (q >= xmp.size() || (xmp[q] != '"' && xmp[q] != '\'')) continue;
      const std::size_t close = xmp.find(xmp[q], q + 1);
      if (close == std::string_view::npos) return spans;
      spans.push_back({q + 1, close});
      from = close + 1;
    } else if (after < xmp.size() && xmp[after] == '>') {
      const std::size_t close = xmp.find('<', after + 1);
      if (close == std::string_view::npos) return spans;
      spans.push_back({after + 1, close});
      from = close + 1;
    }
  }
}

std::optional<double> xmp_parse_number(std::string_view text) {
  text = trim(text);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return parse_decimal(text);
  const auto num = parse_decimal(text.substr(0, slash));
  const auto den = parse_decimal(text.substr(slash + 1));
  if (!num || !den || *den == 0.0) return std::nullopt;
  return *num / *den;
}

std::optional<std::pair<float, float>> xmp_dpi(std::string_view xmp) {
  double factor = 1.0;
  if (const auto unit = first_value(xmp, "tiff:ResolutionUnit")) {
    const auto u = xmp_parse_number(*unit);
    if (!u || (*u != 2.0 && *u != 3.0)) return std::nullopt;
    factor = *u == 3.0 ? 2.54 : 1.0;
  }
  const auto xs = first_value(xmp, "tiff:XResolution");
  const auto ys = first_value(xmp, "tiff:YResolution");
  if (!xs || !ys) return std::nullopt;
  const auto x = xmp_parse_number(*xs);
  const auto y = xmp_parse_number(*ys);
  if (!x || !y) return std::nullopt;
  const double dx = *x * factor;
  const double dy = *y * factor;
  if (!resolution_ok(dx) || !resolution_ok(dy)) return std::nullopt;
  return std::pair{static_cast<float>(dx), static_cast<float>(dy)};
}

std::optional<std::string> xmp_reset_orientation(std::string_view xmp) {
  static constexpr std::string_view kName = "tiff:Orientation";
  if (xmp.find(kName) == std::string_view::npos) return std::nullopt;
  std::string out;
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t p = xmp.find(kName); p != std::string_view::npos; p = xmp.find(kName, p + 1)) {
    std::size_t q = p + kName.size();
    char last = 0;
    while (q < xmp.size() && (is_space(xmp[q]) || xmp[q] == '"' || xmp[q] == '\'' ||
                              xmp[q] == '=' || xmp[q] == '>')) {
      last = xmp[q++];
    }
    if (last != '"' && last != '\'' && last != '>') continue;
    std::size_t digits_end = q;
    while (digits_end < xmp.size() && xmp[digits_end] >= '0' && xmp[digits_end] <= '9') {
      ++digits_end;
    }
    if (digits_end == q || (digits_end == q + 1 && xmp[q] == '1')) continue;
    out.append(xmp.substr(copied, q - copied));
    out.push_back('1');
    copied = digits_end;
    changed = true;
  }
  if (!changed) return std::nullopt;
  out.append(xmp.substr(copied));
  return out;
}

std::optional<std::string> xmp_write_resolution(std::string_view xmp, float x, float y) {
  if (!resolution_ok(x) || !resolution_ok(y)) return std::nullopt;
  if (const auto current = xmp_dpi(xmp)) {
    if (std::abs(current->first - x) < 0.001 && std::abs(current->second - y) < 0.001) {
      return std::nullopt;
    }
  }
  std::vector<Replacement> replacements;
  for (const auto& s : xmp_find_values(xmp, "tiff:XResolution")) {
    replacements.push_back({s, rational_text(x)});
  }
  for (const auto& s : xmp_find_values(xmp, "tiff:YResolution")) {
    replacements.push_back({s, rational_text(y)});
  }
  for (const auto& s : xmp_find_values(xmp, "tiff:ResolutionUnit")) {
    replacements.push_back({s, "2"});
  }
  if (replacements.empty()) return std::nullopt;
  std::stable_sort(replacements.begin(), replacements.end(),
                   [](const auto& a, const auto& b) { return a.span.begin < b.span.begin; });
  std::string out;
  std::size_t copied = 0;
  for (const auto& r : replacements) {
    if (r.span.begin < copied) continue;
    out.append(xmp.substr(copied, r.span.begin - copied));
    out.append(r.text);
    copied = r.span.end;
  }
  out.append(xmp.substr(copied));
  if (out == xmp) return std::nullopt;
  return out;
}

std::optional<std::string> xmp_prepare_for_write(std::string_view xmp,
                                                 std::optional<std::pair<float, float>> dpi) {
  auto reset = xmp_reset_orientation(xmp);
  if (!dpi) return reset;
  const std::string_view base = reset ? std::string_view(*reset) : xmp;
  if (auto written = xmp_write_resolution(base, dpi->first, dpi->second)) return written;
  return reset;
}

}  // namespace kestrova
