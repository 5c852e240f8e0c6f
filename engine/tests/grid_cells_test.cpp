#include "engine/commands/grid_cells.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrova {
namespace {

TEST(GridCells, GridCells) {
  const auto cells = grid_cells_covering(0, 0, 15.9f, 15.9f, 1);
  ASSERT_TRUE(cells);
  EXPECT_EQ(cells->size(), 256u);
  EXPECT_EQ(cells->front(), (GridCell{0, 0}));
  EXPECT_EQ((*cells)[1], (GridCell{0, 1}));  // rows inner
  EXPECT_EQ(cells->back(), (GridCell{15, 15}));

  EXPECT_FALSE(grid_cells_covering(0, 0, 16, 15.9f, 1));
  EXPECT_EQ(grid_cells_covering(-10, -10, -1, -1, 10), (std::vector<GridCell>{{-1, -1}}));
  EXPECT_EQ(grid_cells_covering(5, 5, 1, 1, 1), std::vector<GridCell>{});  // empty range
  // Ends at the integer limits: the span overflows 64 bits and is refused.
  EXPECT_FALSE(grid_cells_covering(-1e30f, 0, 1e30f, 0, 1));
  const auto far = grid_cells_covering(1e30f, 0, 1e30f, 0, 1);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->front().first, INT64_MAX);
  const auto nan = grid_cells_covering(NAN, 0, 0, 0, 1);
  ASSERT_TRUE(nan);
  EXPECT_EQ(nan->front(), (GridCell{0, 0}));
}

}  // namespace
}  // namespace kestrova
