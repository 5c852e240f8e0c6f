#pragma once
// The anchors and curve handles of merge-drawing ("raw") shapes in stage
// coordinates, without near-duplicates: what the subselection tool draws,
// hit-tests and selects.

#include <cstdint>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct Engine;

inline constexpr std::size_t kMaxRawAnchors = 50'000;
inline constexpr std::size_t kMaxRawHandles = 50'000;
// Commands per element the handle pass looks at.
inline constexpr std::size_t kMaxRawHandleCommands = 50'000;

struct RawHandle {
  Vec2 control;
  Vec2 anchor;
  std::uint64_t element = 0;
  // Index of the curve command in the path after explicit closing lines were
  // inserted before each Close that did not end on its start.
  std::uint64_t command = 0;
  std::uint8_t end = 1;  // 1: the segment's start handle, 2: its end handle
  friend bool operator==(const RawHandle&, const RawHandle&) = default;
};

struct RawPointMap {
  std::vector<Vec2> anchors;       // at most kMaxRawAnchors
  std::vector<RawHandle> handles;  // at most kMaxRawHandles
};

// The points of the listed elements among `elements` (stage coordinates, in
// that order) that are merge shapes; other elements and unknown ids add
// nothing. A point within 0.2 of one already listed is left out.
RawPointMap raw_points_in(std::span<const Shared<Element>> elements,
                          std::span<const std::uint64_t> ids);

// The same over the current layer's elements at the current frame.
RawPointMap raw_points_of(const Engine& engine, std::span<const std::uint64_t> ids);

}  // namespace kestrova
