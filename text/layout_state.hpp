#pragma once
// The working state of one rich-text layout call, shared by its stages:
// itemisation, shaping, fallback, line breaking, line metrics and outlines.
// Everything here lives for one call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geom/path.hpp"
#include "text/font_index.hpp"
#include "text/rich_text.hpp"

namespace kestrova {

// A style run after normalisation: clamped values and its character range.
struct LayoutRun {
  std::string family;
  float size = 32;
  float letter_spacing = 0;
  std::uint32_t fill = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::uint8_t shift = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

struct FaceSlot {
  FaceId face;
  std::string family;
};

struct TextParagraph {
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;  // a carriage return before the line feed excluded
  std::uint32_t char_start = 0;
  std::uint32_t char_count = 0;
  std::uint8_t level = 0;  // bidi base level
  std::uint32_t first_segment = 0;
  std::uint32_t segment_end = 0;
};

struct BidiParagraph {
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;
  std::uint8_t level = 0;
};

struct ScriptInfo {
  std::uint32_t script = 0;  // ISO 15924 tag, first letter in the high byte
  bool strong = false;
};

struct TextSegment {
  std::size_t byte_start = 0;
  std::size_t byte_end = 0;
  std::uint32_t paragraph = 0;
  std::uint32_t run = 0;
  std::uint32_t char_start = 0;
  std::uint32_t char_end = 0;
  std::uint8_t level = 0;
  bool strong = false;
  std::uint32_t script = 0;
};

struct RunMetrics {
  float underline_offset = 0;  // above the baseline
  float underline_thickness = 0;
  float ascent = 0;
  float descent = 0;  // below the baseline, positive
  float line_height = 0;
  float baseline_shift = 0;  // down
  float shaping_size = 0;
};

struct ShapedGlyph {
  std::shared_ptr<const Path> outline;  // y down, around the pen position; none draws nothing
  std::uint32_t glyph = 0;
  std::uint32_t char_index = 0;  // first character of the glyph's cluster
  std::uint32_t run = 0;
  float x_offset = 0;
  float y_offset = 0;  // up
  float advance = 0;
  bool missing = false;
};

// Consecutive glyphs of one cluster and the characters they stand for.
struct ClusterRange {
  std::size_t glyph_start = 0;
  std::size_t glyph_end = 0;
  std::uint32_t char_start = 0;
  std::uint32_t char_end = 0;
};

struct PlacedGlyph {
  const ShapedGlyph* glyph = nullptr;  // into the segment glyph lists
  float x = 0;                         // pen position from the line's left edge
};

struct ClusterItem {
  std::uint32_t char_start = 0;
  std::uint32_t char_end = 0;
  float x0 = 0;
  float x1 = 0;
  bool rtl = false;
};

struct LaidLine {
  std::vector<PlacedGlyph> glyphs;  // visual order
  std::vector<ClusterItem> items;   // visual order
  std::uint32_t paragraph = 0;
  float width = 0;
  bool first = false;  // the paragraph's first line
  bool rtl = false;    // the paragraph runs right to left
  float left = 0;      // x of the left edge, once aligned
  float baseline = 0;
};

struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float advance = 0;
};

struct LayoutWork {
  std::string_view text;
  std::vector<LayoutRun> runs;
  std::vector<FaceSlot> slots;
  std::vector<std::uint32_t> run_slot;

  // Itemisation.
  std::vector<char32_t> chars;
  std::vector<std::size_t> char_bytes;  // one more entry: the text's length
  std::vector<TextParagraph> paragraphs;
  std::vector<std::uint8_t> byte_levels;  // empty: no bidi analysis kept
  std::vector<BidiParagraph> bidi_paragraphs;
  std::vector<ScriptInfo> scripts;       // per character; empty for pure ASCII text
  std::vector<ParagraphFormat> formats;  // per paragraph, clamped; empty without formats
  std::vector<TextSegment> segments;
  std::vector<std::vector<std::uint32_t>> run_segments;
  std::vector<std::vector<std::uint32_t>> slot_runs;

  // Shaping and fallback.
  std::vector<RunMetrics> metrics;
  std::vector<std::vector<ShapedGlyph>> segment_glyphs;
  std::vector<std::string> fallback_families;
  std::uint64_t missing_chars = 0;

  // Lines.
  std::vector<LaidLine> lines;

  std::size_t byte_of(std::uint32_t c) const {
    return c < char_bytes.size() ? char_bytes[c] : text.size();
  }
  std::uint8_t char_level(std::uint32_t c) const;
};

// Runs covering the text's `n` characters without gaps: a short list is
// stretched to the end, runs past the end or the 10,000th are dropped.
std::vector<LayoutRun> normalize_runs(std::span<const StyleRun> runs, std::uint32_t n);

// Stages, in call order.
void itemize_text(LayoutWork& work);
// False when the face cannot be parsed.
bool shape_face_runs(std::span<const std::uint8_t> bytes, std::uint32_t face_index,
                     std::uint32_t slot, LayoutWork& work);
void apply_font_fallback(const FontCatalogue& catalogue, LayoutWork& work);
void break_lines(const TextLayoutRequest& request, LayoutWork& work);
void finish_lines(const TextLayoutRequest& request, LayoutWork& work, RichTextLayout& out);
void place_outlines(const LayoutWork& work, bool want_glyphs, RichTextLayout& out);

}  // namespace kestrova
