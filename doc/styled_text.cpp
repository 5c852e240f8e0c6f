#include "doc/styled_text.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "doc/text_runs.hpp"
#include "geom/orderings.hpp"

namespace kestrova {
namespace {

// Clusters whose edges are this close count as touching.
constexpr float kSpanJoinGap = 0.001f;

std::uint32_t runs_total(const std::vector<TextRun>& runs) {
  std::uint32_t total = 0;
  for (const TextRun& run : runs)
    total = saturating_add(total, run.chars);
  return total;
}

// Copies of the runs overlapping [from, to), each cut to the overlap.
void append_runs_slice(std::vector<TextRun>& out, const std::vector<TextRun>& runs,
                       std::uint32_t from, std::uint32_t to) {
  std::uint32_t start = 0;
  for (const TextRun& run : runs) {
    const std::uint32_t end = saturating_add(start, run.chars);
    const std::uint32_t lo = std::max(from, start);
    const std::uint32_t hi = std::min(end, to);
    if (lo < hi) {
      out.push_back(run);
      out.back().chars = hi - lo;
    }
    if (end >= to) return;
    start = end;
  }
}

// The x of the last stop at or before `index` (stops in logical order).
float stop_x_at(const std::vector<CaretStop>& stops, std::uint32_t index) {
  if (stops.empty()) return 0;
  float x = stops.front().x;
  for (const CaretStop& stop : stops)
    if (stop.char_index <= index) x = stop.x;
  return x;
}

}  // namespace

void styled_text_push_char(StyledText& text, char32_t c) {
  if (text.chars >= kMaxStyledTextChars) return;
  utf8_append(text.text, c);
  ++text.chars;
  if (!text.runs.empty() && text_run_style_equal(text.runs.back(), text.style)) {
    ++text.runs.back().chars;
  } else {
    text.runs.push_back(text.style);
    text.runs.back().chars = 1;
  }
  if (c == U'\n') text.paragraphs.push_back(text.paragraph);
}

std::optional<std::uint32_t> line_caret_step(const TextLayoutLine& line, std::uint32_t caret,
                                             bool right, bool continues) {
  // A wrapped line's end position is the next line's start, so the caret
  // cannot rest there on this line.
  const bool drop_end = continues && line.first != line.end;
  std::vector<CaretStop> stops;
  stops.reserve(line.caret_stops.size());
  for (const CaretStop& stop : line.caret_stops) {
    if (stop.char_index < line.first || stop.char_index > line.end) continue;
    if (drop_end && stop.char_index == line.end) continue;
    stops.push_back(stop);
  }

  const bool rtl = line.right_to_left;
  std::stable_sort(stops.begin(), stops.end(), [rtl](const CaretStop& a, const CaretStop& b) {
    const auto ka = total_order_key(a.x);
    const auto kb = total_order_key(b.x);
    if (ka != kb) return ka < kb;
    return rtl ? a.char_index > b.char_index : a.char_index < b.char_index;
  });

  std::optional<std::uint32_t> at;
  for (const CaretStop& stop : stops)
    if (stop.char_index <= caret && (!at || stop.char_index > *at)) at = stop.char_index;
  if (!at) return std::nullopt;

  const auto it = std::find_if(stops.begin(), stops.end(),
                               [&](const CaretStop& s) { return s.char_index == *at; });
  const std::size_t i = static_cast<std::size_t>(it - stops.begin());
  if (right) {
    if (i + 1 >= stops.size()) return std::nullopt;
    return stops[i + 1].char_index;
  }
  if (i == 0) return std::nullopt;
  return stops[i - 1].char_index;
}

std::vector<XSpan> line_selection_spans(const TextLayoutLine& line, std::uint32_t from,
                                        std::uint32_t to) {
  std::vector<XSpan> spans;
  const std::uint32_t lo = std::max(line.first, from);
  const std::uint32_t hi = std::min(to, line.end);
  if (lo >= hi) return spans;

  if (!line.clusters.empty()) {
    for (const GlyphCluster& cluster : line.clusters) {
      if (cluster.first_char >= hi || cluster.end_char <= lo) continue;
      if (!spans.empty() && std::fabs(cluster.x0 - spans.back().right) <= kSpanJoinGap) {
        spans.back().right = cluster.x1;
        continue;
      }
      spans.push_back({cluster.x0, cluster.x1});
    }
    return spans;
  }

  const float left = stop_x_at(line.caret_stops, lo);
  const float x_hi = stop_x_at(line.caret_stops, hi);
  const float right = std::isfinite(left) ? std::max(left, x_hi) : x_hi;
  spans.push_back({left, right});
  return spans;
}

TextRun text_run_at_char(const std::vector<TextRun>& runs, std::uint32_t pos) {
  if (runs.empty()) return TextRun{};
  const TextRun* chosen = &runs.back();
  if (pos == 0) {
    chosen = &runs.front();
  } else {
    std::uint32_t start = 0;
    for (const TextRun& run : runs) {
      const std::uint32_t end = saturating_add(start, run.chars);
      if (start < pos && pos <= end) {
        chosen = &run;
        break;
      }
      start = end;
    }
  }
  TextRun style = *chosen;
  style.chars = 0;
  return style;
}

std::vector<TextRun> text_runs_replace(const std::vector<TextRun>& runs, std::uint32_t start,
                                       std::uint32_t end, std::vector<TextRun> inserted) {
  const std::uint32_t total = runs_total(runs);
  const std::uint32_t s = std::min(start, total);
  const std::uint32_t e = std::min(std::max(end, s), total);

  std::vector<TextRun> combined;
  combined.reserve(runs.size() + inserted.size() + 1);
  append_runs_slice(combined, runs, 0, s);
  for (TextRun& run : inserted)
    combined.push_back(std::move(run));
  append_runs_slice(combined, runs, e, total);

  if (combined.empty()) {
    TextRun empty = runs.empty() ? TextRun{} : runs.front();
    empty.chars = 0;
    return {std::move(empty)};
  }
  const std::uint32_t combined_total = runs_total(combined);
  return text_runs_fitted(std::move(combined), combined_total);
}

std::vector<ParagraphStyle> paragraph_styles_replace(const std::vector<ParagraphStyle>& styles,
                                                     std::string_view old_text, std::uint32_t start,
                                                     std::uint32_t end, std::string_view inserted) {
  // Paragraph index of `start` (a) and line feeds inside [start, end) (m).
  std::size_t a = 0;
  std::size_t m = 0;
  std::size_t old_breaks = 0;
  std::uint32_t index = 0;
  for (std::size_t pos = 0; pos < old_text.size(); ++index) {
    if (utf8_decode(old_text, pos) != U'\n') continue;
    ++old_breaks;
    if (index < start) {
      ++a;
    } else if (index < end) {
      ++m;
    }
  }
  const std::size_t k =
      static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), '\n'));

  const ParagraphStyle fallback = styles.empty() ? ParagraphStyle{} : styles.back();
  auto expanded = [&](std::size_t i) { return i < styles.size() ? styles[i] : fallback; };

  const std::size_t old_count = old_breaks + 1;
  std::vector<ParagraphStyle> out;
  out.reserve(old_count - m + k);
  for (std::size_t i = 0; i <= a; ++i)
    out.push_back(expanded(i));
  out.insert(out.end(), k, expanded(a));
  for (std::size_t i = a + m + 1; i < old_count; ++i)
    out.push_back(expanded(i));
  return out;
}

}  // namespace kestrova
