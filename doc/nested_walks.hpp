#pragma once
// Walks over one timeline and the groups nested in it that gather what the
// timeline uses of the Library: the symbols its instances name, the bitmaps
// its shapes are filled with and the sounds its keyframes play. Symbol
// instances are not followed into their symbols' timelines; a caller that
// wants those walks them itself, once each.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doc/library.hpp"

namespace kestrova {

struct Timeline;

// Groups nested deeper than this are not looked into.
inline constexpr std::uint32_t kMaxWalkDepth = 32;

struct LibraryItemHash {
  std::size_t operator()(const LibraryItem& item) const noexcept;
};
using LibraryUseCounts = std::unordered_map<LibraryItem, std::uint64_t, LibraryItemHash>;
using LibraryItemSet = std::unordered_set<LibraryItem, LibraryItemHash>;

// Adds 1 to `counts` for every use in the timeline: a symbol instance for
// its symbol, a bitmap-filled shape for its bitmap, a keyframe's sound for
// that sound; groups are walked one level deeper. Does nothing past depth 32
// (a scene's or symbol's own timeline is depth 0).
void walk_nested_timelines(const Timeline& timeline, LibraryUseCounts& counts, std::uint32_t depth);

// The same walk marking what it meets in `reached`; a symbol marked for the
// first time is appended to `to_visit`.
void walk_nested_timelines_reached(const Timeline& timeline, LibraryItemSet& reached,
                                   std::vector<std::uint64_t>& to_visit, std::uint32_t depth);

}  // namespace kestrova
