#include "render/band_raster.hpp"

#include <algorithm>
#include <cmath>

#include "doc/display_list.hpp"
#include "render/blend.hpp"

namespace kestrova {
namespace {

constexpr float kMinCoverage = 0.0001f;

struct OpenGroup {
  std::vector<float> pixels;
  FillBox drawn;
  std::uint32_t group = 0;
};

struct Band {
  float* pixels;
  std::int32_t top;
  std::int32_t bottom;
  std::uint32_t width;
  std::size_t floats() const { return static_cast<std::size_t>(bottom - top) * width * 4; }
};

FillBox box_union(const FillBox& a, const FillBox& b) {
  if (a.empty()) return b;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void close_group(std::vector<OpenGroup>& stack, const Band& band,
                 std::span<const DisplayGroup> groups) {
  OpenGroup e = std::move(stack.back());
  stack.pop_back();
  float opacity = 1;
  std::uint8_t mode = 0;
  if (e.group < groups.size()) {
    opacity = groups[e.group].opacity;
    mode = static_cast<std::uint8_t>(groups[e.group].blend);
  }
  opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
  float* dest = band.pixels;
  if (!stack.empty()) {
    dest = stack.back().pixels.data();
    if (!e.drawn.empty()) stack.back().drawn = box_union(stack.back().drawn, e.drawn);
  }
  if (e.drawn.empty() || opacity <= 0) return;
  for (std::int32_t y = e.drawn.y0; y < e.drawn.y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y - band.top) * band.width;
    for (std::int32_t x = e.drawn.x0; x < e.drawn.x1; ++x) {
      const std::size_t i = (row + static_cast<std::size_t>(x)) * 4;
      blend_pixel(mode, e.pixels.data() + i, opacity, dest + i);
    }
  }
}

void align_groups(std::vector<OpenGroup>& stack, std::span<const std::uint32_t> chain,
                  const Band& band, std::span<const DisplayGroup> groups) {
  std::size_t common = 0;
  while (common < stack.size() && common < chain.size() && stack[common].group == chain[common])
    ++common;
  while (stack.size() > common)
    close_group(stack, band, groups);
  for (std::size_t k = common; k < chain.size(); ++k)
    stack.push_back({std::vector<float>(band.floats(), 0.0f), {}, chain[k]});
}

std::span<const std::uint32_t> chain_of(const PreparedFill& fill, const GroupChains* chains) {
  if (!fill.chain || !chains || *fill.chain >= chains->size()) return {};
  return (*chains)[*fill.chain];
}

void close_polygon(Accumulator& acc, const std::vector<Vec2>& poly) {
  if (poly.size() < 2) return;
  for (std::size_t i = 0; i + 1 < poly.size(); ++i)
    accumulate_line(acc, poly[i].x, poly[i].y, poly[i + 1].x, poly[i + 1].y);
  accumulate_line(acc, poly.back().x, poly.back().y, poly.front().x, poly.front().y);
}

}  // namespace

FillBox box_intersect(const FillBox& a, const FillBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

void accumulate_fill(Accumulator& acc, const PreparedFill& fill, const Span& span) {
  if (fill.hairline) {
    acc.clear(span.x0, span.y0, span.x1, span.y1, true);
    for (const auto& line : fill.polylines) {
      if (line.size() == 1) {
        hairline_coverage(acc.cells.data(), span.x0, span.y0, span.x1, span.y1, line[0].x,
                          line[0].y, line[0].x, line[0].y);
      }
      for (std::size_t i = 0; i + 1 < line.size(); ++i)
        hairline_coverage(acc.cells.data(), span.x0, span.y0, span.x1, span.y1, line[i].x,
                          line[i].y, line[i + 1].x, line[i + 1].y);
    }
    return;
  }
  acc.clear(span.x0, span.y0, span.x1, span.y1, false);
  for (const auto& poly : fill.polylines)
    close_polygon(acc, poly);
}

// One row's coverage of the accumulated fill, folded by its rule.
static void coverage_row(const Accumulator& acc, bool even_odd, std::int32_t row, float* out,
                         std::uint32_t count) {
  const std::int64_t j = std::int64_t{row} - acc.y0;
  const std::int64_t rows = std::int64_t{acc.y1} - acc.y0;
  if (j < 0 || j >= rows) {
    std::fill(out, out + count, 0.0f);
    return;
  }
  const float* cells = acc.cells.data() + static_cast<std::size_t>(j) * acc.stride;
  if (acc.direct) {
    std::copy(cells, cells + count, out);
    return;
  }
  float s = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    s += cells[k];
    out[k] = even_odd ? coverage_even_odd(s) : coverage_nonzero(s);
  }
}

void composite(const Accumulator& acc, const PreparedFill& fill, const Span& span, std::int32_t top,
               std::uint32_t width, float* target, BandScratch& scratch, const float* mask) {
  const std::uint32_t count = static_cast<std::uint32_t>(span.x1 - span.x0);
  scratch.coverage.resize(count);
  scratch.colors.resize(count);
  float* cov = scratch.coverage.data();
  for (std::int32_t r = span.y0; r < span.y1; ++r) {
    coverage_row(acc, fill.even_odd, r, cov, count);
    const std::size_t row = static_cast<std::size_t>(r - top) * width;
    if (mask) {
      const float* m = mask + row + static_cast<std::size_t>(span.x0);
      for (std::uint32_t k = 0; k < count; ++k)
        cov[k] *= m[k];
    }
    std::uint32_t k = 0;
    while (k < count) {
      if (!(cov[k] > kMinCoverage)) {
        ++k;
        continue;
      }
      std::uint32_t end = k + 1;
      while (end < count && cov[end] > kMinCoverage)
        ++end;
      shade_span(fill.shader, span.x0 + static_cast<std::int32_t>(k), r, end - k,
                 scratch.colors.data() + k);
      for (; k < end; ++k) {
        const Premul p = scratch.colors[k];
        const float c = cov[k];
        const float sr = c * p.r, sg = c * p.g, sb = c * p.b, sa = c * p.a;
        float* t = target + (row + static_cast<std::size_t>(span.x0) + k) * 4;
        const float keep = 1 - sa;
        t[0] = sr + t[0] * keep;
        t[1] = sg + t[1] * keep;
        t[2] = sb + t[2] * keep;
        t[3] = sa + t[3] * keep;
      }
    }
  }
}

void raster_band(float* pixels, std::uint32_t band_index, const BandInputs& in) {
  const std::int32_t top = static_cast<std::int32_t>(band_index * kBandRows);
  const std::int32_t bottom = static_cast<std::int32_t>(
      std::min<std::uint32_t>(band_index * kBandRows + kBandRows, in.height));
  const Band band{pixels, top, bottom, in.width};
  if (in.background) {
    const Premul bg = *in.background;
    for (std::size_t i = 0; i < band.floats(); i += 4) {
      pixels[i] = bg.r;
      pixels[i + 1] = bg.g;
      pixels[i + 2] = bg.b;
      pixels[i + 3] = bg.a;
    }
  }
  BandScratch scratch;
  if (in.masks) scratch.mask_cache.resize(in.masks->parents.size());
  std::vector<OpenGroup> stack;
  for (const PreparedFill& fill : in.fills) {
    const Span span{fill.box.x0, std::max(fill.box.y0, top), fill.box.x1,
                    std::min(fill.box.y1, bottom)};
    if (span.x0 >= span.x1 || span.y0 >= span.y1) continue;
    align_groups(stack, chain_of(fill, in.chains), band, in.groups);
    BandMask mask;
    if (fill.masked_by) {
      static const MaskTable kEmpty;
      mask =
          band_mask(*fill.masked_by, in.masks ? *in.masks : kEmpty, top, bottom, in.width, scratch);
    }
    accumulate_fill(scratch.acc, fill, span);
    float* target = pixels;
    if (!stack.empty()) {
      target = stack.back().pixels.data();
      stack.back().drawn = box_union(stack.back().drawn, {span.x0, span.y0, span.x1, span.y1});
    }
    composite(scratch.acc, fill, span, top, in.width, target, scratch,
              mask ? mask->data() : nullptr);
  }
  while (!stack.empty())
    close_group(stack, band, in.groups);
}

}  // namespace kestrova
