#include "engine/commands/trace_boundary.hpp"

#include <array>

namespace kestrova {
namespace {

constexpr std::array<std::array<int, 2>, 4> kStep{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// Every way on but the one leading back, in the order they are tried.
constexpr std::array<std::array<std::uint8_t, 3>, 4> kOnward{
    {{0, 1, 3}, {0, 1, 2}, {1, 2, 3}, {0, 2, 3}}};

int border_count(const LabelGrid& grid, std::int32_t x, std::int32_t y) {
  int count = 0;
  for (std::uint8_t d = 0; d < 4; ++d) {
    if (trace_edge_at(grid, x, y, static_cast<TraceDir>(d)).border) ++count;
  }
  return count;
}

}  // namespace

std::uint64_t trace_edge_count(const LabelGrid& grid) {
  if (grid.width <= 0 || grid.height <= 0) return 0;
  const auto w = static_cast<std::uint64_t>(grid.width);
  const auto h = static_cast<std::uint64_t>(grid.height);
  return w * (h + 1) + (w + 1) * h;
}

std::int64_t trace_label_at(const LabelGrid& grid, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= grid.width || y >= grid.height) return -1;
  const std::uint64_t index =
      static_cast<std::uint64_t>(x) +
      static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(grid.width);
  if (index >= grid.labels.size()) return -1;
  return grid.labels[index];
}

TraceEdge trace_edge_at(const LabelGrid& grid, std::int32_t x, std::int32_t y, TraceDir dir) {
  const std::int64_t w = grid.width;
  const std::int64_t h = grid.height;
  const std::int64_t vx = x;
  const std::int64_t vy = y;
  // Vertex range of each direction, then the edge's own start vertex.
  std::int64_t ex = vx;
  std::int64_t ey = vy;
  bool horizontal = true;
  std::int64_t lx = 0, ly = 0, rx = 0, ry = 0;
  switch (dir) {
    case TraceDir::px:
      if (!(vx >= 0 && vx < w && vy >= 0 && vy <= h)) return {};
      lx = vx, ly = vy - 1, rx = vx, ry = vy;
      break;
    case TraceDir::py:
      if (!(vx >= 0 && vx <= w && vy >= 0 && vy < h)) return {};
      horizontal = false;
      lx = vx, ly = vy, rx = vx - 1, ry = vy;
      break;
    case TraceDir::nx:
      if (!(vx > 0 && vx <= w && vy >= 0 && vy <= h)) return {};
      ex = vx - 1;
      lx = vx - 1, ly = vy, rx = vx - 1, ry = vy - 1;
      break;
    case TraceDir::ny:
      if (!(vx >= 0 && vx <= w && vy > 0 && vy <= h)) return {};
      horizontal = false;
      ey = vy - 1;
      lx = vx - 1, ly = vy - 1, rx = vx, ry = vy - 1;
      break;
  }
  const auto uw = static_cast<std::uint64_t>(w);
  const auto uh = static_cast<std::uint64_t>(h);
  const auto ux = static_cast<std::uint64_t>(ex);
  const auto uy = static_cast<std::uint64_t>(ey);
  TraceEdge edge;
  edge.id = horizontal ? ux + uy * uw : uw * (uh + 1) + ux + uy * (uw + 1);
  edge.left = trace_label_at(grid, lx, ly);
  edge.right = trace_label_at(grid, rx, ry);
  edge.border = edge.left != edge.right;
  return edge;
}

std::optional<BoundaryChain> trace_boundary_chain(const LabelGrid& grid, std::int32_t x0,
                                                  std::int32_t y0, TraceDir dir,
                                                  std::span<std::uint8_t> visited,
                                                  std::uint64_t edges) {
  BoundaryChain chain;
  const TraceEdge first = trace_edge_at(grid, x0, y0, dir);
  chain.left = first.left;
  chain.right = first.right;
  chain.points.emplace_back(x0, y0);

  std::int32_t x = x0;
  std::int32_t y = y0;
  auto d = static_cast<std::uint8_t>(dir);
  const std::uint64_t steps = edges == UINT64_MAX ? edges : edges + 1;
  for (std::uint64_t step = 0; step < steps; ++step) {
    const TraceEdge edge = trace_edge_at(grid, x, y, static_cast<TraceDir>(d));
    if (!edge.border) return std::nullopt;
    if (edge.id < edges && edge.id < visited.size()) visited[edge.id] = 1;

    // An existing edge keeps both ends inside 0..W and 0..H, so this cannot
    // overflow.
    x += kStep[d][0];
    y += kStep[d][1];
    chain.points.emplace_back(x, y);

    if (x == x0 && y == y0) {
      chain.closed = border_count(grid, x0, y0) < 3;
      return chain;
    }
    if (border_count(grid, x, y) > 2) return chain;  // a junction ends an open chain

    bool found = false;
    for (std::uint8_t next : kOnward[d]) {
      if (trace_edge_at(grid, x, y, static_cast<TraceDir>(next)).border) {
        d = next;
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kestrova
