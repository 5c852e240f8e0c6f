#pragma once
// Text set along a guide path: each glyph of a per-glyph layout turned to
// the path's direction with the middle of its advance on the path; later
// lines follow parallel curves below the guide.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "geom/path.hpp"
#include "text/rich_text.hpp"

namespace kestrova {

inline constexpr std::size_t kMaxPathTextLines = 64;

struct PathTextOptions {
  float offset = 0;        // distance along the guide where the text starts
  std::uint8_t align = 0;  // 0 left, 1 centre, anything else right
  bool flip = false;       // run from the guide's end towards its start

  // The packed form callers store: offset in bits 0-31, align in 32-39,
  // flip in bit 40.
  static PathTextOptions from_bits(std::uint64_t bits);
  std::uint64_t bits() const;
};

struct PathGlyph {
  Vec2 position;  // the point under the glyph's middle
  std::uint32_t char_index = 0;
  float angle = 0;  // radians, the direction of travel there
};

struct PathTextLayout {
  Path outline;  // every fill outline, in `fills` order
  std::vector<FillOutline> fills;
  std::vector<PathGlyph> glyphs;
  std::uint64_t skipped = 0;
  float length = 0;  // of the guide
};

struct TextOnPath {
  Path outline;
  std::vector<FillOutline> fills;
  Path guide;
  Vec2 origin;  // what all three were moved by towards (0, 0)
  std::uint64_t skipped = 0;
  TextSize size;
};

// None when the guide has no usable length.
std::optional<PathTextLayout> place_glyphs_on_path(std::span<const GlyphPlacement> glyphs,
                                                   const Path& guide, PathTextOptions options);
// The same, with everything moved so that the box of outline and guide
// starts at (0, 0).
std::optional<TextOnPath> text_along_path(std::span<const GlyphPlacement> glyphs, const Path& guide,
                                          PathTextOptions options);

}  // namespace kestrova
