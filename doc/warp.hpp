#pragma once
// A shape's warp: pins that bend the artwork through a mesh laid over its
// outline as drawn.

#include <cstdint>
#include <vector>

#include "base/shared.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct WarpPin {
  std::uint64_t id = 0;
  Vec2 rest;  // where the pin was placed on the artwork as drawn
  Vec2 at;    // where it is now; at == rest moves nothing
  friend bool operator==(const WarpPin&, const WarpPin&) = default;
};

struct Warp {
  Shared<Path> rest;
  std::uint32_t resolution = 8;  // cells along the longer side of the outline's bounds
  std::vector<WarpPin> pins;
  bool shown = false;
  // Hash of the outline the warp last produced; kept in memory only, so a
  // check can tell whether the shape was reshaped by other means.
  std::uint64_t outline_hash = 0;
};

}  // namespace kestrova
