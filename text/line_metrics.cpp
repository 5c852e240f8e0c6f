// Line metrics, vertical positions, alignment, and the lines' character
// ranges, cluster spans and caret stops.
#include <algorithm>
#include <cmath>
#include <limits>

#include "text/layout_state.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The run whose metrics an empty line takes: the last one starting at or
// before the paragraph's first character (the character before, for the
// empty paragraph after a final line feed).
std::uint32_t empty_line_run(const LayoutWork& w, const TextParagraph& p) {
  std::uint32_t k = p.char_start;
  if (k >= w.chars.size() && k > 0) --k;
  std::uint32_t found = 0;
  for (std::uint32_t r = 0; r < w.runs.size() && w.runs[r].start <= k; ++r)
    found = r;
  return found;
}

LineMetrics metrics_of(const LayoutWork& w, const LaidLine& line, float spacing) {
  std::vector<std::uint32_t> runs;
  for (const PlacedGlyph& g : line.glyphs)
    runs.push_back(g.glyph->run);
  std::sort(runs.begin(), runs.end());
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  if (runs.empty()) runs.push_back(empty_line_run(w, w.paragraphs[line.paragraph]));
  LineMetrics m;
  if (runs.size() == 1) {
    const RunMetrics& r = w.metrics[runs.front()];
    m = {r.ascent, r.descent, r.line_height};
  } else {
    float ascent = kNaN;  // fmax skips NaN, so NaN metrics drop out
    float descent = kNaN;
    float below = kNaN;
    for (const std::uint32_t i : runs) {
      const RunMetrics& r = w.metrics[i];
      ascent = std::fmax(ascent, r.ascent);
      descent = std::fmax(descent, r.descent);
      below = std::fmax(below, r.line_height - r.ascent);
    }
    m = {ascent, descent, ascent + below};
  }
  m.advance += spacing;
  return m;
}

float content_width(const TextLayoutRequest& request, const LayoutWork& w, bool wrap) {
  if (wrap) return std::fmin(request.box_width, kMaxBoxWidth);
  float widest = 0;
  for (const LaidLine& line : w.lines) {
    float width = line.width;
    if (!w.formats.empty()) {
      const ParagraphFormat& f = w.formats[line.paragraph];
      width = f.left_margin + (line.first ? f.indent : 0.0f) + line.width + f.right_margin;
    }
    widest = std::fmax(widest, width);
  }
  return widest;
}

float line_left(const LayoutWork& w, const LaidLine& line, float box) {
  if (w.formats.empty()) return 0;
  const ParagraphFormat& f = w.formats[line.paragraph];
  const float x = f.left_margin + (line.first ? f.indent : 0.0f);
  if (f.align == 0) return x;
  if (f.align == 2) return box - f.right_margin - line.width;
  return x + (box - f.right_margin - x - line.width) * 0.5f;
}

std::vector<TextCaretStop> caret_stops(const TextLine& t, const LaidLine& line) {
  std::vector<TextCaretStop> stops;
  for (const ClusterSpan& s : t.spans)
    stops.push_back({s.start, s.rtl ? s.x1 : s.x0});
  std::stable_sort(stops.begin(), stops.end(), [](const TextCaretStop& a, const TextCaretStop& b) {
    return a.char_index < b.char_index;
  });
  stops.erase(std::unique(stops.begin(), stops.end(),
                          [](const TextCaretStop& a, const TextCaretStop& b) {
                            return a.char_index == b.char_index;
                          }),
              stops.end());
  if (!t.spans.empty()) {
    const ClusterSpan* last = &t.spans.front();
    for (const ClusterSpan& s : t.spans) {
      if (s.start >= last->start) last = &s;
    }
    stops.push_back({std::max(last->end, last->start + 1), last->rtl ? last->x0 : last->x1});
  } else {
    stops.push_back({t.start, line.rtl ? line.left + line.width : line.left});
  }
  if (line.first && t.start < stops.front().char_index)
    stops.insert(stops.begin(), {t.start, line.left + (line.rtl ? line.width : 0.0f)});
  return stops;
}

TextLine text_line(const LayoutWork& w, const LaidLine& line) {
  const TextParagraph& p = w.paragraphs[line.paragraph];
  const std::uint32_t lo = p.char_start;
  const std::uint32_t hi = p.char_start + p.char_count;
  TextLine t;
  t.rtl = line.rtl;
  for (const ClusterItem& c : line.items) {
    t.spans.push_back({std::clamp(c.char_start, lo, hi), std::clamp(c.char_end, lo, hi),
                       c.x0 + line.left, c.x1 + line.left, c.rtl});
  }
  t.start = p.char_start;
  if (!line.first && !t.spans.empty()) {
    t.start = std::min_element(t.spans.begin(), t.spans.end(), [](const auto& a, const auto& b) {
                return a.start < b.start;
              })->start;
  }
  t.stops = caret_stops(t, line);
  return t;
}

// Each line ends where the next line of its paragraph starts, the last at
// the paragraph's end; stops past the end go and the end gets a stop.
void close_line(TextLine& t, std::uint32_t end) {
  t.end = std::max(end, t.start);
  std::erase_if(t.stops, [&](const TextCaretStop& s) { return s.char_index > t.end; });
  if (t.stops.empty() || t.stops.back().char_index < t.end)
    t.stops.push_back({t.end, t.stops.empty() ? 0.0f : t.stops.back().x});
}

}  // namespace

void finish_lines(const TextLayoutRequest& request, LayoutWork& w, RichTextLayout& out) {
  const bool wrap = request.wrap && std::isfinite(request.box_width) && request.box_width > 0;
  std::vector<LineMetrics> metrics;
  for (const LaidLine& line : w.lines) {
    const float spacing = w.formats.empty() ? 0.0f : w.formats[line.paragraph].line_spacing;
    metrics.push_back(metrics_of(w, line, spacing));
  }
  const LineMetrics& m0 = metrics.front();
  const bool uniform = std::all_of(metrics.begin(), metrics.end(), [&](const LineMetrics& m) {
    return m.ascent == m0.ascent && m.descent == m0.descent && m.advance == m0.advance;
  });
  const float box = content_width(request, w, wrap);
  float top = 0;
  float height = 0;
  out.lines.reserve(w.lines.size());
  for (std::size_t i = 0; i < w.lines.size(); ++i) {
    LaidLine& line = w.lines[i];
    const LineMetrics& m = metrics[i];
    if (uniform) top = static_cast<float>(i) * m0.advance;
    line.left = line_left(w, line, box);
    line.baseline = top + (uniform ? m0.ascent : m.ascent);
    TextLine t = text_line(w, line);
    t.top = top;
    t.advance = m.advance;
    t.baseline = line.baseline;
    height = top + m.ascent + m.descent;
    out.lines.push_back(std::move(t));
    if (!uniform) top += m.advance;
  }
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    const bool next_same =
        i + 1 < w.lines.size() && w.lines[i + 1].paragraph == w.lines[i].paragraph;
    const TextParagraph& p = w.paragraphs[w.lines[i].paragraph];
    close_line(out.lines[i], next_same ? out.lines[i + 1].start : p.char_start + p.char_count);
  }
  if (uniform) {
    height = static_cast<float>(w.lines.size() - 1) * m0.advance + m0.ascent + m0.descent;
  }
  out.size.width = box > 0 ? box : 0.0f;  // NaN too
  out.size.height = height > 0 ? height : 0.0f;
  out.first_line_advance = m0.advance;
  out.first_ascent = m0.ascent;
}

}  // namespace kestrova
