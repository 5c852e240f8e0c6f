#pragma once
// The band compositor: one 32-row band of the output, fills in order, with
// masks, groups and blend modes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "render/coverage.hpp"
#include "render/prepared_fill.hpp"

namespace kestrova {

struct DisplayGroup;

inline constexpr std::uint32_t kBandRows = 32;

// The shared, read-only input of every band.
struct BandInputs {
  std::span<const PreparedFill> fills;
  const GroupChains* chains = nullptr;
  std::span<const DisplayGroup> groups;
  const MaskTable* masks = nullptr;
  std::optional<Premul> background;  // already clamped and premultiplied
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

using BandMask = std::shared_ptr<const std::vector<float>>;

// Per-band scratch, reused from fill to fill.
struct BandScratch {
  Accumulator acc;
  std::vector<float> coverage;
  std::vector<Premul> colors;
  std::vector<BandMask> mask_cache;
};

// The span of one fill within a band.
struct Span {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
};

// `pixels` is the band's slice: rows top.. of width × 4 floats.
void raster_band(float* pixels, std::uint32_t band, const BandInputs& in);

// Fills the accumulator with one fill's coverage over the span.
void accumulate_fill(Accumulator& acc, const PreparedFill& fill, const Span& span);

// Composites the accumulated fill into target (width floats × 4 a row,
// starting at row `top`), through an optional band mask.
void composite(const Accumulator& acc, const PreparedFill& fill, const Span& span, std::int32_t top,
               std::uint32_t width, float* target, BandScratch& scratch, const float* mask);

// The mask's values over the band, built once and cached.
BandMask band_mask(std::uint32_t mask, const MaskTable& table, std::int32_t top,
                   std::int32_t bottom, std::uint32_t width, BandScratch& scratch);

}  // namespace kestrova
