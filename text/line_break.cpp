// Greedy line breaking at white space, and each line's visual order.
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <cmath>
#include <optional>

#include "base/text_clean.hpp"
#include "text/layout_state.hpp"
#include "text/text_shape.hpp"

namespace kestrova {
namespace {

struct LineCluster {
  std::size_t glyph_start = 0;
  std::size_t glyph_end = 0;
  std::uint32_t char_start = 0;
  std::uint32_t char_end = 0;
  float width = 0;
  char32_t first = U' ';
  std::uint8_t level = 0;
  bool white = false;
};

struct ParagraphGlyphs {
  std::vector<const ShapedGlyph*> glyphs;
  std::vector<LineCluster> clusters;
};

ParagraphGlyphs collect_clusters(const LayoutWork& w, const TextParagraph& p) {
  ParagraphGlyphs out;
  for (std::uint32_t s = p.first_segment; s < p.segment_end; ++s) {
    const std::vector<ShapedGlyph>& glyphs = w.segment_glyphs[s];
    const std::size_t offset = out.glyphs.size();
    for (const ShapedGlyph& g : glyphs)
      out.glyphs.push_back(&g);
    for (const ClusterRange& c : glyph_clusters(glyphs, w.segments[s].char_end)) {
      LineCluster lc;
      lc.glyph_start = offset + c.glyph_start;
      lc.glyph_end = offset + c.glyph_end;
      lc.char_start = c.char_start;
      lc.char_end = c.char_end;
      for (std::size_t g = c.glyph_start; g < c.glyph_end; ++g)
        lc.width += glyphs[g].advance;
      lc.first = c.char_start < w.chars.size() ? w.chars[c.char_start] : U' ';
      lc.level = w.segments[s].level;
      lc.white = is_unicode_space(lc.first);
      out.clusters.push_back(lc);
    }
  }
  return out;
}

using LineRange = std::pair<std::size_t, std::size_t>;

std::size_t trimmed_end(const std::vector<LineCluster>& c, std::size_t s, std::size_t e) {
  while (e > s && c[e - 1].white)
    --e;
  return e;
}

// Line ranges of one paragraph; `first_width` applies to the first line and
// `width` to the others. Without wrapping the paragraph is one line.
std::vector<LineRange> break_paragraph(const std::vector<LineCluster>& c, bool wrap,
                                       float first_width, float width) {
  std::vector<LineRange> lines;
  const std::size_t n = c.size();
  std::size_t s = 0;
  if (wrap) {
    float w = 0;
    std::optional<std::size_t> after_white;
    for (std::size_t i = 0; i < n; ++i) {
      if (c[i].white) {
        w += c[i].width;
        after_white = i + 1;
        continue;
      }
      const float available = lines.empty() ? first_width : width;
      if (w + c[i].width > available && s < i) {
        const std::size_t at = after_white.value_or(i);
        lines.push_back({s, trimmed_end(c, s, at)});
        s = at;
        after_white.reset();
        w = 0;
        for (std::size_t k = at; k <= i; ++k)
          w += c[k].width;
      } else {
        w += c[i].width;
      }
    }
  }
  lines.push_back({s, trimmed_end(c, s, n)});
  return lines;
}

bool is_isolate(UCharDirection d) {
  return d == U_FIRST_STRONG_ISOLATE || d == U_LEFT_TO_RIGHT_ISOLATE ||
         d == U_RIGHT_TO_LEFT_ISOLATE || d == U_POP_DIRECTIONAL_ISOLATE;
}

// Rule L1 over the line's clusters, then L2: the logical index of each
// visual position, and each cluster's level after L1.
void visual_order(const std::vector<LineCluster>& c, LineRange r, std::uint8_t paragraph_level,
                  std::vector<std::int32_t>& order, std::vector<UBiDiLevel>& levels) {
  const std::size_t n = r.second - r.first;
  levels.resize(n);
  bool trailing = true;  // at the line's end or before a separator
  for (std::size_t i = n; i-- > 0;) {
    const LineCluster& lc = c[r.first + i];
    const UCharDirection d = u_charDirection(static_cast<UChar32>(lc.first));
    levels[i] = lc.level;
    if (d == U_SEGMENT_SEPARATOR || d == U_BLOCK_SEPARATOR) {
      levels[i] = paragraph_level;
      trailing = true;
    } else if (trailing && (d == U_WHITE_SPACE_NEUTRAL || is_isolate(d))) {
      levels[i] = paragraph_level;
    } else {
      trailing = false;
    }
  }
  order.resize(n);
  ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(n), order.data());
}

LaidLine lay_line(const ParagraphGlyphs& pg, LineRange r, const TextParagraph& p,
                  std::uint32_t paragraph, bool first) {
  LaidLine line;
  line.paragraph = paragraph;
  line.first = first;
  line.rtl = (p.level & 1) != 0;
  const std::size_t n = r.second - r.first;
  bool reorder = p.level != 0;
  for (std::size_t i = r.first; i < r.second && !reorder; ++i)
    reorder = pg.clusters[i].level != 0;
  std::vector<std::int32_t> order;
  std::vector<UBiDiLevel> levels;
  if (reorder) visual_order(pg.clusters, r, p.level, order, levels);
  line.items.reserve(n);
  float x = 0;
  for (std::size_t v = 0; v < n; ++v) {
    const std::size_t logical = reorder ? static_cast<std::size_t>(order[v]) : v;
    const LineCluster& lc = pg.clusters[r.first + logical];
    const bool rtl = reorder && (levels[logical] & 1) != 0;
    line.items.push_back({lc.char_start, lc.char_end, x, x + lc.width, rtl});
    float pen = x;
    for (std::size_t g = lc.glyph_start; g < lc.glyph_end; ++g) {
      line.glyphs.push_back({pg.glyphs[g], pen});
      pen += pg.glyphs[g]->advance;
    }
    x += lc.width;
  }
  line.width = x;
  return line;
}

}  // namespace

void break_lines(const TextLayoutRequest& request, LayoutWork& w) {
  const bool wrap = request.wrap && std::isfinite(request.box_width) && request.box_width > 0;
  const float box = std::fmin(request.box_width, kMaxBoxWidth);  // NaN gives the limit
  for (std::uint32_t pi = 0; pi < w.paragraphs.size(); ++pi) {
    const TextParagraph& p = w.paragraphs[pi];
    const ParagraphFormat f = w.formats.empty() ? ParagraphFormat{} : w.formats[pi];
    const float width = box - f.left_margin - f.right_margin;
    const ParagraphGlyphs pg = collect_clusters(w, p);
    const std::vector<LineRange> ranges =
        break_paragraph(pg.clusters, wrap, width - f.indent, width);
    for (std::size_t i = 0; i < ranges.size(); ++i)
      w.lines.push_back(lay_line(pg, ranges[i], p, pi, i == 0));
  }
}

}  // namespace kestrova
