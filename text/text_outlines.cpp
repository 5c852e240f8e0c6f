// Glyph outlines moved into place and grouped by fill, underline
// rectangles, and per-glyph placements.
#include <algorithm>
#include <unordered_map>

#include "text/layout_state.hpp"

namespace kestrova {
namespace {

void append_moved(Path& to, const Path& from, Vec2 by) {
  const std::size_t first = to.points().size();
  to.append(from);
  const std::span<Vec2> points = to.points_mut();
  for (std::size_t i = first; i < points.size(); ++i)
    points[i] = points[i] + by;
}

using FillSizes = std::unordered_map<std::uint32_t, std::pair<std::size_t, std::size_t>>;

// The commands and points of every glyph outline of each fill.
FillSizes fill_sizes(const LayoutWork& w) {
  FillSizes sizes;
  for (const LaidLine& line : w.lines) {
    for (const PlacedGlyph& pg : line.glyphs) {
      const ShapedGlyph& g = *pg.glyph;
      if (!g.outline || g.run >= w.runs.size()) continue;
      auto& [cmds, points] = sizes[w.runs[g.run].fill];
      cmds += g.outline->size();
      points += g.outline->points().size();
    }
  }
  return sizes;
}

// Fill outlines in order of first use, each made with room for all its
// glyphs so that appending never regrows it.
class FillOutlines {
 public:
  FillOutlines(std::vector<FillOutline>& fills, FillSizes sizes)
      : fills_(fills), sizes_(std::move(sizes)) {}
  Path& of(std::uint32_t fill) {
    const auto [it, fresh] = index_.try_emplace(fill, fills_.size());
    if (fresh) {
      fills_.push_back({fill, {}});
      if (const auto s = sizes_.find(fill); s != sizes_.end())
        fills_.back().outline.reserve(s->second.first, s->second.second);
    }
    return fills_[it->second].outline;
  }

 private:
  std::vector<FillOutline>& fills_;
  FillSizes sizes_;
  std::unordered_map<std::uint32_t, std::size_t> index_;
};

struct UnderlineSpan {
  bool open = false;
  std::uint32_t run = 0;
  float x_start = 0;
  float x_end = 0;
};

void flush_underline_span(UnderlineSpan& span, const LayoutWork& w, float baseline,
                          FillOutlines& fills) {
  if (!span.open) return;
  span.open = false;
  const RunMetrics m = span.run < w.metrics.size() ? w.metrics[span.run] : RunMetrics{};
  const std::uint32_t fill = span.run < w.runs.size() ? w.runs[span.run].fill : 0;
  const float y = m.baseline_shift + baseline - m.underline_offset;
  const float width = std::max(span.x_end - span.x_start, 0.0f);
  const float t = m.underline_thickness;
  Path& p = fills.of(fill);
  p.move_to({span.x_start, y});
  p.line_to({span.x_start + width, y});
  p.line_to({span.x_start + width, y + t});
  p.line_to({span.x_start, y + t});
  p.close();
}

}  // namespace

void place_outlines(const LayoutWork& w, bool want_glyphs, RichTextLayout& out) {
  FillOutlines fills(out.fills, fill_sizes(w));
  for (const LaidLine& line : w.lines) {
    const float x = line.left;
    const float b = line.baseline;
    UnderlineSpan span;
    for (const PlacedGlyph& pg : line.glyphs) {
      const ShapedGlyph& g = *pg.glyph;
      const bool known = g.run < w.runs.size();
      const float shift = known ? w.metrics[g.run].baseline_shift : 0.0f;
      const bool underline = known && w.runs[g.run].underline;
      if (span.open && underline && span.run == g.run) {
        span.x_end = x + pg.x + g.advance;
      } else {
        flush_underline_span(span, w, b, fills);
        if (underline) span = {true, g.run, x + pg.x, x + pg.x + g.advance};
      }
      if (!g.outline) continue;
      const std::uint32_t fill = known ? w.runs[g.run].fill : 0;
      append_moved(fills.of(fill), *g.outline, {x + pg.x + g.x_offset, b + shift - g.y_offset});
      if (!want_glyphs) continue;
      GlyphPlacement placement;
      append_moved(placement.outline, *g.outline, {g.x_offset, shift - g.y_offset});
      placement.x = x + pg.x;
      placement.baseline = b;
      placement.advance = g.advance;
      placement.char_index = g.char_index;
      placement.fill = fill;
      out.glyphs.push_back(std::move(placement));
    }
    flush_underline_span(span, w, b, fills);
  }
  std::size_t cmds = 0;
  std::size_t points = 0;
  for (const FillOutline& f : out.fills) {
    cmds += f.outline.size();
    points += f.outline.points().size();
  }
  out.outline.reserve(cmds, points);
  for (const FillOutline& f : out.fills)
    out.outline.append(f.outline);
}

}  // namespace kestrova
