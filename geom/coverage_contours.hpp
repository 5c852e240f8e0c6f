#pragma once
// Contours of raster coverage grids, and the small routines that shape-tween
// ring matching and the contour tracer lean on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geom/orderings.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Largest grid `coverage_grid_contours` traces, in samples.
inline constexpr std::uint64_t kCoverageGridMaxSamples = 16'000'000;

// The closed contours (implicitly closed, no repeated first point) of the
// area whose coverage is at least 0.5, by marching squares. `values` holds
// width × height samples row by row; sample (x, y) sits at (x + 0.5, y + 0.5)
// in the result's units, and samples outside the grid read as 0 so every
// contour closes. Holes come out as contours of their own. The order of the
// contours depends only on the values. Empty when width or height is 0, when
// width × height overflows, differs from the value count or exceeds
// kCoverageGridMaxSamples; nothing is allocated then.
std::vector<std::vector<Vec2>> coverage_grid_contours(std::span<const float> values,
                                                      std::uint64_t width, std::uint64_t height);

// Whether the mean of the samples at (x, y), (x + 1, y), (x + 1, y + 1) and
// (x, y + 1) is at least `threshold`; samples off the grid or past the end of
// `samples` count as 0. Decides whether a saddle cell's centre is inside.
bool coverage_saddle_test(std::span<const float> samples, std::uint64_t width, std::uint64_t height,
                          std::int64_t x, std::int64_t y, float threshold);

// A pairing of ring `first` of one shape with ring `second` of the other.
struct IndexPair {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

// Whether some pair has `index` as its first (second) member.
bool pair_list_has_first(std::span<const IndexPair> pairs, std::uint64_t index);
bool pair_list_has_second(std::span<const IndexPair> pairs, std::uint64_t index);

using PairListTest = bool (*)(std::span<const IndexPair>, std::uint64_t);

// The indices 0..n − 1 that `paired` rejects, largest absolute anchor area
// first (`order_rings_by_area_desc`, stable). An index past `rings` counts as
// area 0.
std::vector<std::uint64_t> unpaired_rings_by_area(std::span<const CubicContour> rings,
                                                  std::size_t n, std::span<const IndexPair> pairs,
                                                  PairListTest paired);

// The bounds of the spans a ring is cut into: 0 first unless the ring is
// closed, then `indices`, then `end`.
std::vector<std::uint64_t> index_list_with_ends(bool closed, std::span<const std::uint64_t> indices,
                                                std::uint64_t end);

}  // namespace kestrova
