#pragma once
// Device-space drawables made from a display list, and the mask and group
// tables the band compositor reads.

#include <cstdint>
#include <optional>
#include <vector>

#include "geom/vec2.hpp"
#include "render/shader.hpp"

namespace kestrova {

enum class MaskMode : std::uint8_t;  // doc/document.hpp

struct FillBox {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  friend bool operator==(const FillBox&, const FillBox&) = default;
};

FillBox box_intersect(const FillBox& a, const FillBox& b);

struct PreparedFill {
  // Closed polygons (implicitly closed) or, for a hairline, open polylines.
  std::vector<std::vector<Vec2>> polylines;
  std::optional<std::uint32_t> masked_by;
  std::optional<std::uint32_t> mask_member;
  std::optional<std::uint32_t> chain;
  std::optional<std::uint32_t> layer;  // GPU flavour only
  Shader shader;
  FillBox box;  // rounded outward, clamped to the output
  bool even_odd = false;
  bool hairline = false;
};

struct MaskTable {
  std::vector<std::optional<std::uint32_t>> parents;
  std::vector<std::uint8_t> modes;  // 0 coverage, 1 alpha, 2 luminance
  std::vector<std::vector<PreparedFill>> artwork;
  std::vector<FillBox> boxes;
};

// Per group, its ancestors outermost first, ending with itself.
using GroupChains = std::vector<std::vector<std::uint32_t>>;

}  // namespace kestrova
