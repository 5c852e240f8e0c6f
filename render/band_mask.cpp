// Masks for one band: coverage, alpha and luminance, nested by product.
#include <algorithm>
#include <cmath>

#include "render/band_raster.hpp"

namespace kestrova {
namespace {

struct MaskBand {
  std::int32_t top;
  std::int32_t bottom;
  std::uint32_t width;
  std::size_t size() const { return static_cast<std::size_t>(bottom - top) * width; }
};

std::optional<Span> clip_to_band(const FillBox& box, const MaskBand& band) {
  const Span s{std::max(box.x0, 0), std::max(box.y0, band.top),
               std::min(box.x1, static_cast<std::int32_t>(band.width)),
               std::min(box.y1, band.bottom)};
  if (s.x0 >= s.x1 || s.y0 >= s.y1) return std::nullopt;
  return s;
}

void accumulate_polygons(Accumulator& acc, const PreparedFill& fill, const Span& span) {
  acc.clear(span.x0, span.y0, span.x1, span.y1, false);
  for (const auto& poly : fill.polylines) {
    if (poly.size() < 2) continue;
    for (std::size_t i = 0; i + 1 < poly.size(); ++i)
      accumulate_line(acc, poly[i].x, poly[i].y, poly[i + 1].x, poly[i + 1].y);
    accumulate_line(acc, poly.back().x, poly.back().y, poly.front().x, poly.front().y);
  }
}

void soft_mask(std::span<const PreparedFill> artwork, bool luminance, const MaskBand& band,
               BandScratch& scratch, std::vector<float>& values) {
  std::vector<float> color(band.size() * 4, 0.0f);
  for (const PreparedFill& fill : artwork) {
    const auto span = clip_to_band(fill.box, band);
    if (!span) continue;
    accumulate_polygons(scratch.acc, fill, *span);
    PreparedFill plain;
    plain.shader = fill.shader;
    plain.even_odd = fill.even_odd;
    composite(scratch.acc, plain, *span, band.top, band.width, color.data(), scratch, nullptr);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float* c = color.data() + i * 4;
    float v = luminance ? 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2] : c[3];
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    values[i] = v;
  }
}

void coverage_mask(std::span<const PreparedFill> artwork, const MaskBand& band,
                   BandScratch& scratch, std::vector<float>& values) {
  Accumulator& acc = scratch.acc;
  for (const PreparedFill& fill : artwork) {
    const auto span = clip_to_band(fill.box, band);
    if (!span) continue;
    accumulate_polygons(acc, fill, *span);
    for (std::int32_t r = span->y0; r < span->y1; ++r) {
      const float* cells = acc.cells.data() + static_cast<std::size_t>(r - span->y0) * acc.stride;
      float* m = values.data() + static_cast<std::size_t>(r - band.top) * band.width +
                 static_cast<std::size_t>(span->x0);
      float s = 0;
      for (std::int32_t k = 0; k < span->x1 - span->x0; ++k) {
        s += cells[k];
        const float c =
            std::clamp(fill.even_odd ? coverage_even_odd(s) : coverage_nonzero(s), 0.0f, 1.0f);
        m[k] = m[k] + c - c * m[k];
      }
    }
  }
}

BandMask build_one(std::uint32_t k, const MaskTable& table, const MaskBand& band,
                   const BandMask& parent, BandScratch& scratch) {
  auto values = std::make_shared<std::vector<float>>(band.size(), 0.0f);
  const std::uint8_t mode = k < table.modes.size() ? table.modes[k] : 0;
  std::span<const PreparedFill> artwork;
  if (k < table.artwork.size()) artwork = table.artwork[k];
  if (mode == 1 || mode == 2) {
    soft_mask(artwork, mode == 2, band, scratch, *values);
  } else {
    coverage_mask(artwork, band, scratch, *values);
  }
  if (parent)
    for (std::size_t i = 0; i < values->size(); ++i)
      (*values)[i] *= (*parent)[i];
  return values;
}

}  // namespace

BandMask band_mask(std::uint32_t mask, const MaskTable& table, std::int32_t top,
                   std::int32_t bottom, std::uint32_t width, BandScratch& scratch) {
  const MaskBand band{top, bottom, width};
  auto cached = [&](std::uint32_t k) -> BandMask {
    return k < scratch.mask_cache.size() ? scratch.mask_cache[k] : nullptr;
  };
  if (BandMask hit = cached(mask)) return hit;
  // Walk up to the first cached or root ancestor, then build downwards, so a
  // long chain of nested masks costs no recursion.
  std::vector<std::uint32_t> pending{mask};
  while (true) {
    const std::uint32_t k = pending.back();
    if (k >= table.parents.size() || !table.parents[k]) break;
    const std::uint32_t p = *table.parents[k];
    if (p >= k || cached(p)) break;
    pending.push_back(p);
  }
  BandMask result;
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    const std::uint32_t k = *it;
    BandMask parent;
    if (k < table.parents.size() && table.parents[k] && *table.parents[k] < k)
      parent = cached(*table.parents[k]);
    result = build_one(k, table, band, parent, scratch);
    if (k < scratch.mask_cache.size()) scratch.mask_cache[k] = result;
  }
  return result;
}

}  // namespace kestrova
