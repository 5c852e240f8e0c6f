#pragma once
// Rich-text layout: UTF-8 text with style runs and paragraph formats turned
// into glyph outlines grouped by fill, lines with cluster spans and caret
// stops, and (on request) one placement per glyph.
//
// Lengths are in the unit of the font size, x to the right and y down, with
// the origin at the top-left of the layout box. Character indices count
// Unicode scalar values.

#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {

struct FontCatalogue;

inline constexpr std::uint32_t kMaxTextChars = 100'000;
inline constexpr std::size_t kMaxStyleRuns = 10'000;
inline constexpr std::size_t kMaxFaceSlots = 64;
inline constexpr float kMaxBoxWidth = 100'000;
// A run's character count that stands for the rest of the text.
inline constexpr std::uint64_t kRestOfText = std::numeric_limits<std::uint64_t>::max();

enum class ScriptShift : std::uint8_t { none = 0, superscript = 1, subscript = 2 };

struct StyleRun {
  std::string family;  // empty asks for the default family
  float size = 32;
  float letter_spacing = 0;  // added after each cluster
  std::uint32_t fill = 0;    // index into the caller's fills
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::uint8_t shift = 0;             // ScriptShift; any other non-zero value acts as subscript
  std::uint64_t chars = kRestOfText;  // counted from the end of the previous run
};

// The layout's reading of a paragraph's format: non-finite values count as
// 0; align 0 is left, 2 right, anything else centre.
struct ParagraphFormat {
  float indent = 0;
  float left_margin = 0;
  float right_margin = 0;
  float line_spacing = 0;  // pixels added to each line's height
  std::uint8_t align = 0;
};

struct TextLayoutRequest {
  bool wrap = false;  // only with a positive, finite box width
  float box_width = 0;
  std::string_view text;
  std::span<const StyleRun> runs;
  std::span<const ParagraphFormat> paragraphs;  // paragraph i uses entry min(i, n - 1)
};

struct TextCaretStop {
  std::uint32_t char_index = 0;
  float x = 0;
  friend bool operator==(const TextCaretStop&, const TextCaretStop&) = default;
};

struct ClusterSpan {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float x0 = 0;
  float x1 = 0;
  bool rtl = false;
  friend bool operator==(const ClusterSpan&, const ClusterSpan&) = default;
};

struct TextLine {
  std::vector<TextCaretStop> stops;
  std::vector<ClusterSpan> spans;  // visual order
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float top = 0;
  float advance = 0;
  float baseline = 0;
  bool rtl = false;  // the paragraph runs right to left
};

struct GlyphPlacement {
  Path outline;  // around the glyph's own origin on the baseline
  float x = 0;   // pen position
  float baseline = 0;
  float advance = 0;
  std::uint32_t char_index = 0;
  std::uint32_t fill = 0;
};

struct FillOutline {
  std::uint32_t fill = 0;
  Path outline;
};

struct TextSize {
  float width = 0;  // content width
  float height = 0;
};

struct RichTextLayout {
  Path outline;  // every fill outline, in `fills` order
  std::string first_family;
  std::vector<TextLine> lines;
  std::vector<GlyphPlacement> glyphs;  // only when asked for
  std::vector<FillOutline> fills;      // in order of first use
  std::vector<std::string> run_families;
  std::vector<std::string> fallback_families;
  std::uint64_t missing_chars = 0;
  std::uint64_t line_count = 1;
  TextSize size;
  float first_line_advance = 0;
  float first_ascent = 0;
};

enum class TextLayoutError : std::uint8_t { NoFonts = 0, TooLong = 1 };

std::string text_layout_error_text(TextLayoutError error);

// Text over kMaxTextChars characters fails before any font is touched;
// malformed UTF-8 is read as U+FFFD.
std::expected<RichTextLayout, TextLayoutError> layout_rich_text(const FontCatalogue& catalogue,
                                                                const TextLayoutRequest& request,
                                                                bool want_glyphs);

}  // namespace kestrova
