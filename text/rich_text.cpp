// The rich-text layout entry: limits, run normalisation, face slots, the
// stages in order, and the result's assembly.
#include "text/rich_text.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "base/saturate.hpp"
#include "base/utf8.hpp"
#include "text/font_catalogue.hpp"
#include "text/layout_state.hpp"

namespace kestrova {
namespace {

float clamp_finite(float v, float fallback, float lo, float hi) {
  return std::clamp(std::isfinite(v) ? v : fallback, lo, hi);
}

LayoutRun layout_run(const StyleRun& r, std::uint32_t start, std::uint32_t end) {
  LayoutRun out;
  out.family = r.family;
  out.size = clamp_finite(r.size, 32, 1, 2000);
  out.letter_spacing = clamp_finite(r.letter_spacing, 0, -1000, 1000);
  out.fill = r.fill;
  out.bold = r.bold;
  out.italic = r.italic;
  out.underline = r.underline;
  out.shift = r.shift;
  out.start = start;
  out.end = end;
  return out;
}

}  // namespace

std::vector<LayoutRun> normalize_runs(std::span<const StyleRun> runs, std::uint32_t n) {
  std::vector<LayoutRun> out;
  if (runs.empty()) {
    out.push_back(layout_run(StyleRun{}, 0, n));
    return out;
  }
  std::uint64_t end = 0;
  for (const StyleRun& r : runs) {
    if (!out.empty() && end >= n) break;
    if (out.size() >= kMaxStyleRuns) break;
    const std::uint64_t start = end;
    end = std::min<std::uint64_t>(saturating_add(start, r.chars), n);
    out.push_back(
        layout_run(r, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)));
  }
  out.back().end = n;
  return out;
}

namespace {

ParagraphFormat clamped_format(const ParagraphFormat& f) {
  ParagraphFormat out;
  out.indent = clamp_finite(f.indent, 0, -10000, 10000);
  out.left_margin = clamp_finite(f.left_margin, 0, 0, 10000);
  out.right_margin = clamp_finite(f.right_margin, 0, 0, 10000);
  out.line_spacing = clamp_finite(f.line_spacing, 0, -1000, 1000);
  out.align = f.align;
  return out;
}

// Each run's face slot, keyed by (resolved family, bold, italic); past 64
// keys the first slot stands in.
bool resolve_slots(const FontCatalogue& catalogue, LayoutWork& w) {
  std::unordered_map<std::string, std::optional<std::string>> resolved;
  std::map<std::tuple<std::string, bool, bool>, std::uint32_t> keys;
  for (const LayoutRun& run : w.runs) {
    auto [name, fresh] = resolved.try_emplace(run.family);
    if (fresh) name->second = resolve_font_family_name(catalogue, run.family);
    if (!name->second) return false;
    const std::string& family = *name->second;
    const auto key = std::make_tuple(family, run.bold, run.italic);
    if (const auto it = keys.find(key); it != keys.end()) {
      w.run_slot.push_back(it->second);
      continue;
    }
    if (w.slots.size() >= kMaxFaceSlots) {
      w.run_slot.push_back(0);
      continue;
    }
    const std::optional<FaceId> face =
        catalogue.index.query(family, run.bold ? 700 : 400, kFaceWidthNormal,
                              run.italic ? FaceStyle::italic : FaceStyle::normal);
    if (!face) return false;
    const auto slot = static_cast<std::uint32_t>(w.slots.size());
    w.slots.push_back({*face, family});
    keys.emplace(key, slot);
    w.run_slot.push_back(slot);
  }
  return true;
}

bool shape_slots(const FontCatalogue& catalogue, LayoutWork& w) {
  w.metrics.assign(w.runs.size(), RunMetrics{});
  w.segment_glyphs.assign(w.segments.size(), {});
  for (std::uint32_t slot = 0; slot < w.slots.size(); ++slot) {
    const std::optional<bool> shaped =
        with_face_data(catalogue, w.slots[slot].face, [&](FaceBytes bytes, std::uint32_t index) {
          return shape_face_runs(bytes, index, slot, w);
        });
    if (!shaped || !*shaped) return false;
  }
  return true;
}

void assign_formats(const TextLayoutRequest& request, LayoutWork& w) {
  if (request.paragraphs.empty()) return;
  w.formats.reserve(w.paragraphs.size());
  for (std::size_t i = 0; i < w.paragraphs.size(); ++i)
    w.formats.push_back(
        clamped_format(request.paragraphs[std::min(i, request.paragraphs.size() - 1)]));
}

}  // namespace

std::string text_layout_error_text(TextLayoutError error) {
  switch (error) {
    case TextLayoutError::NoFonts:
      return "no fonts were found on this computer";
    case TextLayoutError::TooLong:
      return "text is limited to " + std::to_string(kMaxTextChars) + " characters per block";
  }
  return {};
}

std::expected<RichTextLayout, TextLayoutError> layout_rich_text(const FontCatalogue& catalogue,
                                                                const TextLayoutRequest& request,
                                                                bool want_glyphs) {
  // Each malformed byte counts as the one U+FFFD it becomes.
  const std::size_t count = utf8_count(request.text);
  if (count > kMaxTextChars) return std::unexpected(TextLayoutError::TooLong);
  std::string repaired;
  LayoutWork w;
  w.text = request.text;
  if (!utf8_is_valid(request.text)) {
    repaired = utf8_repaired(request.text);
    w.text = repaired;
  }
  w.runs = normalize_runs(request.runs, static_cast<std::uint32_t>(count));
  if (!resolve_slots(catalogue, w)) return std::unexpected(TextLayoutError::NoFonts);
  itemize_text(w);
  if (!shape_slots(catalogue, w)) return std::unexpected(TextLayoutError::NoFonts);
  apply_font_fallback(catalogue, w);
  assign_formats(request, w);
  break_lines(request, w);

  RichTextLayout out;
  finish_lines(request, w, out);
  place_outlines(w, want_glyphs, out);
  out.first_family = w.slots[w.run_slot.front()].family;
  for (const std::uint32_t slot : w.run_slot)
    out.run_families.push_back(w.slots[slot].family);
  out.fallback_families = std::move(w.fallback_families);
  out.missing_chars = w.missing_chars;
  out.line_count = std::max<std::uint64_t>(out.lines.size(), 1);
  return out;
}

}  // namespace kestrova
