#include "text/styled_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrova {

std::expected<RichTextLayout, TextLayoutError> layout_styled_text(const FontCatalogue& catalogue,
                                                                  std::string_view text,
                                                                  const TextStyle& style,
                                                                  bool want_glyphs) {
  const auto finite_or = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
  TextLayoutRequest request;
  request.wrap = style.wrap && std::isfinite(style.box_width) && style.box_width > 0;
  request.box_width =
      std::isnan(style.box_width) ? kMaxBoxWidth : std::min(style.box_width, kMaxBoxWidth);
  request.text = text;
  StyleRun run;
  run.family = style.family;
  run.size = std::clamp(finite_or(style.size, 32), 1.0f, 2000.0f);
  run.letter_spacing = std::clamp(finite_or(style.letter_spacing, 0), -1000.0f, 1000.0f);
  run.bold = style.bold;
  run.italic = style.italic;
  run.chars = kRestOfText;
  ParagraphFormat paragraph;
  paragraph.line_spacing = std::clamp(finite_or(style.line_spacing, 0), -1000.0f, 1000.0f);
  paragraph.align = style.align;
  request.runs = std::span(&run, 1);
  request.paragraphs = std::span(&paragraph, 1);
  return layout_rich_text(catalogue, request, want_glyphs);
}

}  // namespace kestrova
