#pragma once
// XFL edge strings: move, line and quadratic-curve commands with coordinates
// in twips, written as decimals or as '#' hexadecimal fixed point. Reading
// never fails; it stops where the string stops making sense.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr std::size_t kXflMaxEdgeSegments = 2'000'000;

struct XflEdgePoint {
  float x = 0;
  float y = 0;
  bool operator==(const XflEdgePoint&) const = default;
};

// One drawn segment, in pixels. A line's control point is its end point.
struct XflEdgeSegment {
  std::uint32_t kind = 0;  // 0 line, 1 quadratic curve
  XflEdgePoint control;
  XflEdgePoint start;
  XflEdgePoint end;
  bool operator==(const XflEdgeSegment&) const = default;
};

// The segments in string order, at most kXflMaxEdgeSegments.
std::vector<XflEdgeSegment> xfl_parse_edges(std::string_view edges);

// One coordinate in twips from `pos`, which moves past what it read.
std::optional<float> xfl_parse_edge_number(std::string_view text, std::size_t& pos);

}  // namespace kestrova
