#include "text/text_on_path.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "geom/affine.hpp"
#include "geom/cubic_run.hpp"

namespace kestrova {
namespace {

struct PointOnGuide {
  Vec2 point;
  Vec2 tangent;
};

// The guide point and unit tangent at a distance; when flipped, at the same
// distance from the other end with the tangent reversed.
PointOnGuide at_distance(const CubicRun& run, float distance, bool flip) {
  const float d = flip ? run.total_length() - distance : distance;
  const CubicRunParam p = cubic_path_param_at_length(run.samples, d);
  const Vec2 point = cubic_segment_point(run.segments[p.segment], p.t);
  const Vec2 t = cubic_path_tangent_at_length(run, d);
  return {point, flip ? Vec2{-t.x, -t.y} : t};
}

// Lies d to the right of the direction of travel (below a left-to-right
// guide, since y grows downwards).
Vec2 moved_right(const PointOnGuide& g, float d) {
  return {g.point.x + d * -g.tangent.y, g.point.y + d * g.tangent.x};
}

struct Line {
  float baseline = 0;
  float width = 0;
};

struct LineCurve {
  float d = 0;
  std::vector<float> table;  // empty: the line follows the guide itself
  float start = 0;
  float length = 0;
};

bool first_subpath_closed(const Path& guide) {
  for (std::size_t i = 0; i < guide.size(); ++i) {
    const PathTag tag = guide.tag(i);
    if (tag == PathTag::MoveTo && i > 0) return false;
    if (tag == PathTag::Close) return true;
  }
  return false;
}

std::vector<float> parallel_table(const CubicRun& run, float d, bool flip) {
  const float length = run.total_length();
  const auto n = static_cast<std::size_t>(std::clamp(std::ceil(length / 2), 16.0f, 2048.0f));
  std::vector<float> table{0};
  table.reserve(n + 1);
  Vec2 prev{};
  for (std::size_t k = 0; k <= n; ++k) {
    const float distance = static_cast<float>(k) * length / static_cast<float>(n);
    const Vec2 p = moved_right(at_distance(run, distance, flip), d);
    if (k > 0) {
      const float step = vec2_length(p.x - prev.x, p.y - prev.y);
      table.push_back(table.back() + (std::isfinite(step) ? step : 0.0f));
    }
    prev = p;
  }
  return table;
}

// Where the line starts on its own curve for the start distance s.
float start_on_table(const std::vector<float>& table, float s, float length) {
  const std::size_t n = table.size() - 1;
  if (s <= 0) return s;
  if (s >= length) return s - length + table.back();
  const float u = static_cast<float>(n) * s / length;
  const std::size_t i = std::min(static_cast<std::size_t>(u), n - 1);
  return table[i] + (u - static_cast<float>(i)) * (table[i + 1] - table[i]);
}

// The guide distance whose parallel point lies g along the table.
float guide_distance(const std::vector<float>& table, float g, float length) {
  const std::size_t n = table.size() - 1;
  const auto count =
      static_cast<std::size_t>(std::upper_bound(table.begin(), table.end(), g) - table.begin());
  const std::size_t o = std::clamp<std::size_t>(count, 1, n);
  const float span = table[o] - table[o - 1];
  const float t = span > 0 ? std::clamp((g - table[o - 1]) / span, 0.0f, 1.0f) : 0.0f;
  return (static_cast<float>(o - 1) + t) * length / static_cast<float>(n);
}

void move_points(Path& path, Vec2 by) {
  for (Vec2& p : path.points_mut())
    p = p + by;
}

}  // namespace

PathTextOptions PathTextOptions::from_bits(std::uint64_t bits) {
  return {std::bit_cast<float>(static_cast<std::uint32_t>(bits)),
          static_cast<std::uint8_t>(bits >> 32), ((bits >> 40) & 1) != 0};
}

std::uint64_t PathTextOptions::bits() const {
  return std::uint64_t{std::bit_cast<std::uint32_t>(offset)} | (std::uint64_t{align} << 32) |
         (std::uint64_t{flip} << 40);
}

std::optional<PathTextLayout> place_glyphs_on_path(std::span<const GlyphPlacement> glyphs,
                                                   const Path& guide, PathTextOptions options) {
  const std::optional<CubicRun> run = path_to_cubics(guide);
  if (!run) return std::nullopt;
  const float length = run->total_length();
  if (!(std::isfinite(length) && length > 0)) return std::nullopt;
  const bool closed = first_subpath_closed(guide);
  const float s0 = std::isfinite(options.offset) ? std::clamp(options.offset, -1e6f, 1e6f) : 0.0f;

  // Lines: runs of glyphs sharing a baseline, bit for bit.
  std::vector<Line> lines;
  std::vector<std::size_t> line_of(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const float b = glyphs[i].baseline;
    if (lines.empty() ||
        std::bit_cast<std::uint32_t>(lines.back().baseline) != std::bit_cast<std::uint32_t>(b))
      lines.push_back({b, 0});
    line_of[i] = lines.size() - 1;
    const float right = glyphs[i].x + glyphs[i].advance;
    if (std::isfinite(right)) lines.back().width = std::max(lines.back().width, right);
  }

  float s = s0;
  if (closed) {
    s = std::fmod(s0, length);
    if (s < 0) s += length;
  }
  std::vector<LineCurve> curves(std::min(lines.size(), kMaxPathTextLines));
  for (std::size_t j = 0; j < curves.size(); ++j) {
    LineCurve& c = curves[j];
    c.d = lines[j].baseline - lines[0].baseline;
    c.start = s0;
    c.length = length;
    if (c.d == 0 || !std::isfinite(c.d)) continue;
    c.table = parallel_table(*run, c.d, options.flip);
    c.length = c.table.back();
    c.start = start_on_table(c.table, s, length);
  }

  PathTextLayout out;
  out.length = length;
  std::unordered_map<std::uint32_t, std::size_t> fill_index;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphPlacement& glyph = glyphs[i];
    if (line_of[i] >= curves.size()) {
      ++out.skipped;
      continue;
    }
    const LineCurve& c = curves[line_of[i]];
    const float width = lines[line_of[i]].width;
    const float shift = options.align == 0 ? 0.0f : options.align == 1 ? width / 2 : width;
    float g = c.start - shift + glyph.x + glyph.advance / 2;
    if (!std::isfinite(g) || !std::isfinite(c.length) || c.length <= 0.01f * length) {
      ++out.skipped;
      continue;
    }
    if (closed) {
      g = std::fmod(g, c.length);
      if (g < 0) g += std::fabs(c.length);
    } else if (g < 0 || g > c.length) {
      ++out.skipped;
      continue;
    }
    PointOnGuide at;
    Vec2 p;
    if (c.table.empty()) {
      at = at_distance(*run, g, options.flip);
      p = at.point;
    } else {
      at = at_distance(*run, guide_distance(c.table, g, length), options.flip);
      p = moved_right(at, c.d);
    }
    const float angle = std::atan2(at.tangent.y, at.tangent.x);
    const float cos_a = std::cos(angle);
    const float sin_a = std::sin(angle);
    const float half = glyph.advance / 2;
    const Affine place{{cos_a, sin_a, -sin_a, cos_a, p.x - half * cos_a, p.y - half * sin_a}};
    const auto [slot, fresh] = fill_index.try_emplace(glyph.fill, out.fills.size());
    if (fresh) out.fills.push_back({glyph.fill, {}});
    out.fills[slot->second].outline.append(path_transform(glyph.outline, place));
    out.glyphs.push_back({p, glyph.char_index, angle});
  }
  for (const FillOutline& f : out.fills)
    out.outline.append(f.outline);
  return out;
}

std::optional<TextOnPath> text_along_path(std::span<const GlyphPlacement> glyphs, const Path& guide,
                                          PathTextOptions options) {
  std::optional<PathTextLayout> placed = place_glyphs_on_path(glyphs, guide, options);
  if (!placed) return std::nullopt;
  Rect box;
  for (const Vec2 p : placed->outline.points())
    box.add(p);
  for (const Vec2 p : guide.points())
    box.add(p);
  TextOnPath out;
  if (std::isfinite(box.min_x) && std::isfinite(box.min_y)) out.origin = {box.min_x, box.min_y};
  const Vec2 back{-out.origin.x, -out.origin.y};
  out.outline = std::move(placed->outline);
  out.fills = std::move(placed->fills);
  out.guide = guide;
  move_points(out.outline, back);
  for (FillOutline& f : out.fills)
    move_points(f.outline, back);
  move_points(out.guide, back);
  const auto extent = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  out.size = {extent(box.max_x - out.origin.x), extent(box.max_y - out.origin.y)};
  out.skipped = placed->skipped;
  return out;
}

}  // namespace kestrova
