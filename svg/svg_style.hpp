#pragma once
// The inherited presentation properties of an SVG element.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/color.hpp"
#include "doc/stroke.hpp"
#include "svg/import_notes.hpp"
#include "svg/svg_paint.hpp"

namespace kestrova {

struct SvgNode;

struct SvgStyle {
  std::string font_family;
  std::optional<std::vector<float>> dash_array;
  SvgPaint fill = Rgba{0, 0, 0, 1};
  SvgPaint stroke = SvgPaintNone{};
  Rgba color{0, 0, 0, 1};
  float fill_opacity = 1;
  float stroke_opacity = 1;
  float stroke_width = 1;
  float miter_limit = 4;
  float dash_offset = 0;
  float font_size = 16;
  float letter_spacing = 0;
  std::uint8_t fill_rule = 0;
  std::uint8_t clip_rule = 0;
  bool bold = false;
  bool italic = false;
  bool preserve_space = false;
  std::uint8_t line_cap = 0;
  std::uint8_t line_join = 0;
  std::uint8_t text_anchor = 0;
};

SvgStyle resolve_svg_style(const SvgStyle& parent, const SvgNode& element, ImportNotes& notes);

// The document stroke style the style's stroke fields give, sanitised.
StrokeStyle svg_stroke_style(const SvgStyle& style);

}  // namespace kestrova
