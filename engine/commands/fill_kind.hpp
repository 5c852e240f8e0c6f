#pragma once
// Switching a fill between kinds, or editing one of its properties, so that
// whatever can carry over from the old paint does.

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/color.hpp"
#include "doc/paint.hpp"

namespace kestrova {

enum class FillKind : std::uint8_t { Solid, Linear, Radial, Bitmap };

// What a fill command asks of one fill; unset fields keep what the paint has.
struct FillChange {
  FillKind kind = FillKind::Solid;
  std::optional<Rgba> color;
  std::optional<std::vector<GradientStop>> stops;
  std::optional<Spread> spread;
  std::optional<bool> linear_rgb;
  std::optional<float> focal;
  std::optional<std::uint64_t> bitmap;
};

// The paint `current` becomes under `change`; none when the change cannot be
// made (a bitmap fill without a bitmap to show).
std::optional<Paint> fill_paint_of_kind(const FillChange& change, const Paint& current);

}  // namespace kestrova
