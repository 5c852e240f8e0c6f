#pragma once
// The cells of a square grid that a box touches, bounded so a huge box
// cannot ask for an unbounded list.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kestrova {

// The (column, row) cells of size `size` that the box touches, columns
// outer and rows inner, both ascending; none when more than 256.
using GridCell = std::pair<std::int64_t, std::int64_t>;
inline constexpr std::uint64_t kMaxGridCells = 256;
std::optional<std::vector<GridCell>> grid_cells_covering(float min_x, float min_y, float max_x,
                                                         float max_y, float size);

}  // namespace kestrova
