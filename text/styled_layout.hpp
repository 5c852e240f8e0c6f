#pragma once
// Layout of a plain string in one style: one style run, one paragraph
// format, the same clamps as the rich-text layout, so callers may pass raw
// values read from a file.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "text/rich_text.hpp"

namespace kestrova {

struct FontCatalogue;

struct TextStyle {
  std::string family;  // empty: the catalogue's default family
  bool wrap = false;
  float box_width = 0;
  float size = 32;
  float letter_spacing = 0;
  float line_spacing = 0;
  bool bold = false;
  bool italic = false;
  std::uint8_t align = 0;  // 0 left, 1 centre, 2 right
};

std::expected<RichTextLayout, TextLayoutError> layout_styled_text(const FontCatalogue& catalogue,
                                                                  std::string_view text,
                                                                  const TextStyle& style,
                                                                  bool want_glyphs);

}  // namespace kestrova
