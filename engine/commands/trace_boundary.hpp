#pragma once
// The borders between colour regions of a labelled pixel grid, walked edge
// by edge into point chains for the bitmap tracer.
//
// Vertices are pixel corners, (0, 0) to (W, H), y downwards. The horizontal
// edge from (x, y) to (x + 1, y) is numbered x + y·W; the vertical edge from
// (x, y) to (x, y + 1) is W·(H + 1) + x + y·(W + 1). A full-HD grid has
// about four million edges; the numbers are 64-bit throughout.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kestrova {

struct LabelGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::span<const std::uint32_t> labels;  // row after row
};

// 0 is +x, 1 is +y, 2 is -x, 3 is -y.
enum class TraceDir : std::uint8_t { px = 0, py = 1, nx = 2, ny = 3 };

// W·(H + 1) + (W + 1)·H; 0 for a grid without pixels.
std::uint64_t trace_edge_count(const LabelGrid& grid);

// The label of a pixel, or -1 outside the grid or past the label list.
std::int64_t trace_label_at(const LabelGrid& grid, std::int64_t x, std::int64_t y);

struct TraceEdge {
  bool border = false;      // a missing edge is never a border
  std::uint64_t id = 0;     // the edge's number; 0 when it is missing
  std::int64_t left = -1;   // label of the pixel left of the walk
  std::int64_t right = -1;  // and right of it
};

// The edge leaving vertex (x, y) in direction `dir`.
TraceEdge trace_edge_at(const LabelGrid& grid, std::int32_t x, std::int32_t y, TraceDir dir);

using TraceVertex = std::pair<std::int32_t, std::int32_t>;

struct BoundaryChain {
  std::vector<TraceVertex> points;  // the start first; a loop repeats it at the end
  std::int64_t left = -1;           // labels beside the first edge
  std::int64_t right = -1;
  bool closed = false;
};

// Walks the border from (x0, y0) in `dir` to the next junction or back to the
// start, marking each walked edge below `edges` in `visited`. None when the
// first edge is no border or the walk breaks off.
std::optional<BoundaryChain> trace_boundary_chain(const LabelGrid& grid, std::int32_t x0,
                                                  std::int32_t y0, TraceDir dir,
                                                  std::span<std::uint8_t> visited,
                                                  std::uint64_t edges);

}  // namespace kestrova
