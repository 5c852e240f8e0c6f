#pragma once
// The filters a classic tween shows between two keyframes: filters of one
// kind pair up and blend field by field, a filter on one side only fades in
// from, or out to, its neutral form. Pure; t is never clamped.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "doc/filter.hpp"

namespace kestrova {

// Longest list that is aligned with another; longer lists never blend.
inline constexpr std::size_t kMaxAlignedFilters = 64;

// The list at t, or none when the first list stands as it is: the lists are
// equal, or they differ in kinds and t ≤ 0, or a list is too long to align.
std::optional<std::vector<FilterEntry>> filters_lerp(std::span<const FilterEntry> first,
                                                     std::span<const FilterEntry> second, float t);

// Numbers (colours and angle included, no wrapping) at a + t·(b − a); the
// one-byte settings are a's. None when the kinds differ.
std::optional<Filter> filter_lerp(const Filter& a, const Filter& b, float t);

// Offsets and colours blended stop by stop; a copy of a's stops when the
// counts differ.
std::vector<GradientStop> gradient_stops_lerp(std::span<const GradientStop> a,
                                              std::span<const GradientStop> b, float t);

// One step pairing the lists: an entry of each (a pair), or of one side only
// (a filter that goes, or one that comes in).
struct FilterAlignmentStep {
  std::optional<std::size_t> first;
  std::optional<std::size_t> second;
  friend constexpr bool operator==(const FilterAlignmentStep&,
                                   const FilterAlignmentStep&) = default;
};

// The longest common run of kinds; where both a removal and an insertion
// would do, the removal comes first. None when a list has more than 64
// entries.
std::optional<std::vector<FilterAlignmentStep>> filter_alignment(
    std::span<const FilterEntry> first, std::span<const FilterEntry> second);

// The filter one step shows at t, with the `enabled` flag of the entry it
// comes from (the first list's for a pair); none when an index is out of its
// list or the kinds of a pair differ.
std::optional<FilterEntry> filter_alignment_step(const FilterAlignmentStep& step,
                                                 std::span<const FilterEntry> first,
                                                 std::span<const FilterEntry> second, float t);

}  // namespace kestrova
