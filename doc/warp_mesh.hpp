#pragma once
// The building blocks of a warp: the grid laid over the artwork, its
// vertices and chequerboard triangles, the triangle under a point, the cuts
// of a straight segment at triangle edges, and the move of one point by the
// pins. Also the content hash of a path.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "doc/warp.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// Columns and rows are each 1..48. Vertex (k, i), column k in 0..columns and
// row i in 0..rows, has index i·(columns + 1) + k.
struct WarpGrid {
  float min_x = 0;
  float min_y = 0;
  float max_x = 0;
  float max_y = 0;
  std::uint32_t columns = 1;
  std::uint32_t rows = 1;
  friend bool operator==(const WarpGrid&, const WarpGrid&) = default;
};

// Three vertex indices.
using WarpTriangle = std::array<std::uint32_t, 3>;

// What a warp defines once its grid is known; also what the renderers bend a
// bitmap fill with (the triangles come from warp_grid_triangles of `grid`).
struct WarpMesh {
  std::vector<Vec2> rest_vertices;      // warp_grid_vertices order
  std::vector<Vec2> deformed_vertices;  // moved by the pins; a copy when none moved
  WarpGrid grid;
};

inline constexpr std::uint32_t kWarpGridMaxCells = 48;
inline constexpr float kWarpGridMaxCoordinate = 1'000'000.0f;

// None for a path without points, with non-finite bounds or reaching beyond
// ±1,000,000. The longer side gets `resolution` cells (held to 2..48).
std::optional<WarpGrid> warp_grid_for_path(const Path& path, std::uint32_t resolution);

// Grid line k of the columns (x) and of the rows (y); the last line is the
// bound itself.
float warp_grid_column_x(const WarpGrid& grid, std::uint32_t k);
float warp_grid_row_y(const WarpGrid& grid, std::uint32_t i);

std::vector<Vec2> warp_grid_vertices(const WarpGrid& grid);
// 2·columns·rows triangles, cell by cell, row after row. A cell whose
// column + row is even is split from its top-left to its bottom-right corner,
// an odd one from top-right to bottom-left.
std::vector<WarpTriangle> warp_grid_triangles(const WarpGrid& grid);
// A point outside the grid gets a triangle of the nearest border cell.
WarpTriangle warp_grid_triangle_at(const WarpGrid& grid, float x, float y);

// Fills `out` (cleared first) with the parameters in (0, 1), ascending, at
// which the segment crosses an inner grid line or a cell diagonal.
void segment_grid_crossings(const WarpGrid& grid, float x0, float y0, float x1, float y1,
                            std::vector<float>& out);

// The rigid moving-least-squares move of (x, y) by pins taken as (rest, at)
// pairs, in 64-bit floats. One pin translates; pins all at rest move
// nothing; a point on a pin's rest position goes to its `at`.
Vec2 warp_point_rigid_mls(std::span<const WarpPin> pins, float x, float y);

// FNV-1a 64 over each command's kind code and the raw bits of its points, so
// 0 and -0 hash differently. Identifies a path's content for caches and
// change checks; never stored.
std::uint64_t path_hash(const Path& path);

}  // namespace kestrova
