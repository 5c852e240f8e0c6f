#include "svg/svg_paint.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/text_clean.hpp"
#include "libs/svg/css_color.hpp"
#include "libs/svg/number_list.hpp"
#include "libs/svg/svg_tree.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 30> kPresentation = {
    "fill",
    "fill-opacity",
    "fill-rule",
    "clip-rule",
    "stroke",
    "stroke-opacity",
    "stroke-width",
    "stroke-linecap",
    "stroke-linejoin",
    "stroke-miterlimit",
    "stroke-dasharray",
    "stroke-dashoffset",
    "color",
    "opacity",
    "display",
    "visibility",
    "filter",
    "clip-path",
    "mask",
    "mask-type",
    "stop-color",
    "stop-opacity",
    "font-family",
    "font-size",
    "font-weight",
    "font-style",
    "text-anchor",
    "letter-spacing",
    "text-decoration",
    "writing-mode",
};

Rgba rgba_of(const CssColor& c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a};
}

// A cleaned number in plain decimal, short enough for the colour reader.
std::string plain(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (s.back() == '0')
    s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::optional<std::string> cleaned_item(std::string_view item, bool alpha) {
  if (item.ends_with('%')) {
    const auto v = parse_svg_number(item.substr(0, item.size() - 1));
    if (!v) return std::nullopt;
    return plain(std::clamp(*v, 0.0, 100.0)) + "%";
  }
  const auto v = parse_svg_number(item);
  if (!v) return std::nullopt;
  if (alpha) return plain(std::clamp(*v, 0.0, 1.0));
  return plain(std::round(std::clamp(*v, 0.0, 255.0)));
}

std::vector<std::string_view> rgb_items(std::string_view args) {
  std::vector<std::string_view> items;
  if (args.find(',') != std::string_view::npos) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = args.find(',', start);
      items.push_back(trim_unicode_space(args.substr(start, comma - start)));
      if (comma == std::string_view::npos) return items;
      start = comma + 1;
    }
  }
  const std::size_t slash = args.find('/');
  const std::string_view colour = args.substr(0, slash);
  std::size_t i = 0;
  while (i < colour.size()) {
    while (i < colour.size() && (colour[i] == ' ' || (colour[i] >= 9 && colour[i] <= 13)))
      ++i;
    std::size_t end = i;
    while (end < colour.size() && colour[end] != ' ' && !(colour[end] >= 9 && colour[end] <= 13))
      ++end;
    if (end > i) items.push_back(colour.substr(i, end - i));
    i = end;
  }
  if (slash != std::string_view::npos) items.push_back(trim_unicode_space(args.substr(slash + 1)));
  return items;
}

// rgb() and rgba() with fractional or out-of-range channels, cleaned and
// read again by the strict reader.
std::optional<Rgba> lenient_rgb(std::string_view text) {
  const std::string lower = ascii_lower(text);
  const std::size_t open = lower.find('(');
  if (open == std::string::npos) return std::nullopt;
  const std::string_view name = std::string_view(lower).substr(0, open);
  if (name != "rgb" && name != "rgba") return std::nullopt;
  const std::string_view rest = trim_unicode_space(std::string_view(lower).substr(open + 1));
  if (!rest.ends_with(')')) return std::nullopt;
  const auto items = rgb_items(rest.substr(0, rest.size() - 1));
  if (items.size() < 3 || items.size() > 4) return std::nullopt;
  std::string rebuilt = "rgb(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto item = cleaned_item(items[i], i == 3);
    if (!item) return std::nullopt;
    rebuilt += (i ? ", " : "") + *item;
  }
  const auto c = parse_css_color(rebuilt + ")");
  if (!c) return std::nullopt;
  return rgba_of(*c);
}

void add_style_declarations(std::string_view style, SvgDeclarations& list) {
  std::size_t start = 0;
  while (start <= style.size()) {
    const std::size_t semi = std::min(style.find(';', start), style.size());
    const std::string_view piece = style.substr(start, semi - start);
    start = semi + 1;
    const std::size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = ascii_lower(trim_unicode_space(piece.substr(0, colon)));
    std::string_view value = trim_unicode_space(piece.substr(colon + 1));
    while (value.ends_with("!important"))
      value.remove_suffix(10);
    value = trim_unicode_space(value);
    if (name.empty()) continue;
    std::erase_if(list, [&](const auto& d) { return d.first == name; });
    list.emplace_back(name, std::string(value));
  }
}

}  // namespace

std::optional<Rgba> parse_svg_color(std::string_view text) {
  text = trim_unicode_space(text);
  if (ascii_lower(text) == "transparent") return Rgba{0, 0, 0, 0};
  if (const auto c = parse_css_color(text)) return rgba_of(*c);
  return lenient_rgb(text);
}

std::optional<SvgPaint> parse_svg_paint(std::string_view text) {
  text = trim_unicode_space(text);
  if (text == "none") return SvgPaintNone{};
  if (text.size() == 12 && ascii_lower(text) == "currentcolor") return SvgPaintCurrentColor{};
  if (text.starts_with("url(")) {
    const std::size_t close = text.find(')', 4);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view id = trim_unicode_space(text.substr(4, close - 4));
    while (!id.empty() && (id.front() == '\'' || id.front() == '"'))
      id.remove_prefix(1);
    while (!id.empty() && (id.back() == '\'' || id.back() == '"'))
      id.remove_suffix(1);
    while (id.starts_with('#'))
      id.remove_prefix(1);
    SvgPaintRef ref{std::string(id), std::nullopt};
    const std::string_view after = trim_unicode_space(text.substr(close + 1));
    if (!after.empty()) ref.fallback = parse_svg_color(after);
    return ref;
  }
  if (const auto c = parse_svg_color(text)) return *c;
  return std::nullopt;
}

SvgDeclarations svg_declarations(const SvgNode& node) {
  SvgDeclarations list;
  for (std::string_view name : kPresentation) {
    if (const auto v = svg_attr(node, name)) {
      list.emplace_back(std::string(name), std::string(trim_unicode_space(*v)));
    }
  }
  if (const auto style = svg_attr(node, "style")) add_style_declarations(*style, list);
  return list;
}

std::optional<std::string_view> svg_declaration(const SvgDeclarations& list,
                                                std::string_view name) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

bool is_display_none(const SvgDeclarations& list) {
  return svg_declaration(list, "display") == "none";
}

bool is_visibility_hidden(const SvgDeclarations& list) {
  const auto v = svg_declaration(list, "visibility");
  return v == "hidden" || v == "collapse";
}

}  // namespace kestrova
