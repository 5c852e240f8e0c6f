#pragma once
// Paint values (fill, stroke, and clip-path or mask references) and the
// presentation declarations of an element.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "doc/color.hpp"

namespace kestrova {

struct SvgNode;

struct SvgPaintNone {
  bool operator==(const SvgPaintNone&) const = default;
};
struct SvgPaintCurrentColor {
  bool operator==(const SvgPaintCurrentColor&) const = default;
};
struct SvgPaintRef {
  std::string id;
  std::optional<Rgba> fallback;
  bool operator==(const SvgPaintRef&) const = default;
};
using SvgPaint = std::variant<SvgPaintNone, Rgba, SvgPaintCurrentColor, SvgPaintRef>;

std::optional<SvgPaint> parse_svg_paint(std::string_view text);

// Colours as SVG styles write them; lenient about rgb() channels.
std::optional<Rgba> parse_svg_color(std::string_view text);

// An element's presentation attributes and `style` declarations, each name
// once, a declaration overriding the attribute of its name.
using SvgDeclarations = std::vector<std::pair<std::string, std::string>>;
SvgDeclarations svg_declarations(const SvgNode& node);
// The value of the last declaration of `name`, or none.
std::optional<std::string_view> svg_declaration(const SvgDeclarations& list, std::string_view name);
bool is_display_none(const SvgDeclarations& list);
bool is_visibility_hidden(const SvgDeclarations& list);

}  // namespace kestrova
