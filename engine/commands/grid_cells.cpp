#include "engine/commands/grid_cells.hpp"

#include <cmath>
#include <cstddef>

#include "base/saturate.hpp"

namespace kestrova {

std::optional<std::vector<GridCell>> grid_cells_covering(float min_x, float min_y, float max_x,
                                                         float max_y, float size) {
  const auto cell = [size](float v) { return saturating_cast<std::int64_t>(std::floor(v / size)); };
  const std::int64_t c0 = cell(min_x), c1 = cell(max_x);
  const std::int64_t r0 = cell(min_y), r1 = cell(max_y);
  // Span lengths in 128 bits: the saturated ends can lie 2^64 apart.
  const auto span = [](std::int64_t lo, std::int64_t hi) -> unsigned __int128 {
    return hi < lo ? 0 : static_cast<unsigned __int128>(static_cast<__int128>(hi) - lo + 1);
  };
  const unsigned __int128 columns = span(c0, c1);
  const unsigned __int128 rows = span(r0, r1);
  if (columns > kMaxGridCells || rows > kMaxGridCells || columns * rows > kMaxGridCells)
    return std::nullopt;
  std::vector<GridCell> cells;
  cells.reserve(static_cast<std::size_t>(columns * rows));
  // Counted loops: an end at the integer limit must not be stepped past.
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(columns); ++i) {
    for (std::int64_t j = 0; j < static_cast<std::int64_t>(rows); ++j)
      cells.emplace_back(c0 + i, r0 + j);
  }
  return cells;
}

}  // namespace kestrova
