#include "engine/commands/trace_boundary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kestrova {
namespace {

struct Grid {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> labels;
  LabelGrid view() const { return {width, height, labels}; }
};

TEST(TraceEdgeAt, BordersLabelsAndNumbers) {
  const Grid two{2, 1, {5, 7}};
  struct Case {
    std::int32_t x, y;
    TraceDir dir;
    TraceEdge expected;
  };
  const Case cases[] = {
      // Between the two pixels: 7 on the left going down, 5 on the right.
      {1, 0, TraceDir::py, {true, 5, 7, 5}},
      {1, 1, TraceDir::ny, {true, 5, 5, 7}},
      // Along the top: outside on the left.
      {0, 0, TraceDir::px, {true, 0, -1, 5}},
      {2, 0, TraceDir::nx, {true, 1, 7, -1}},
      {0, 1, TraceDir::px, {true, 2, 5, -1}},
      // Edges that leave the vertex range do not exist.
      {2, 0, TraceDir::px, {}},
      {0, 0, TraceDir::nx, {}},
      {0, 0, TraceDir::ny, {}},
      {0, 1, TraceDir::py, {}},
      {-1, 0, TraceDir::px, {}},
      {3, 0, TraceDir::py, {}},
  };
  for (const Case& c : cases) {
    const TraceEdge edge = trace_edge_at(two.view(), c.x, c.y, c.dir);
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x << ", " << c.y << ") dir " << static_cast<int>(c.dir));
    EXPECT_EQ(edge.border, c.expected.border);
    if (!c.expected.border && c.expected.left == -1 && c.expected.right == -1) continue;
    EXPECT_EQ(edge.id, c.expected.id);
    EXPECT_EQ(edge.left, c.expected.left);
    EXPECT_EQ(edge.right, c.expected.right);
  }
}

TEST(TraceEdgeAt, ShortLabelListReadsAsOutside) {
  const Grid short_list{2, 2, {3, 3, 3}};  // pixel (1, 1) has no label
  const TraceEdge edge = trace_edge_at(short_list.view(), 1, 1, TraceDir::px);
  EXPECT_TRUE(edge.border);
  EXPECT_EQ(edge.left, 3);
  EXPECT_EQ(edge.right, -1);
}

TEST(TraceEdgeAt, EdgeNumbersUse64BitArithmetic) {
  const LabelGrid huge{2'000'000'000, 2'000'000'000, {}};
  EXPECT_EQ(trace_edge_count(huge), 8'000'000'004'000'000'000ULL);
  EXPECT_EQ(trace_edge_at(huge, 1'999'999'999, 2'000'000'000, TraceDir::px).id,
            4'000'000'001'999'999'999ULL);
  // The last vertical edge is the last number.
  EXPECT_EQ(trace_edge_at(huge, 2'000'000'000, 1'999'999'999, TraceDir::py).id,
            8'000'000'003'999'999'999ULL);
  EXPECT_EQ(trace_edge_count(LabelGrid{0, 5, {}}), 0u);
}

std::vector<std::uint64_t> marked(const std::vector<std::uint8_t>& visited) {
  std::vector<std::uint64_t> out;
  for (std::size_t i = 0; i < visited.size(); ++i) {
    if (visited[i]) out.push_back(i);
  }
  return out;
}

TEST(TraceBoundaryChain, WalksChainsAndMarksTheirEdges) {
  struct Case {
    const char* name;
    Grid grid;
    TraceVertex start;
    TraceDir dir;
    std::optional<std::vector<TraceVertex>> points;
    bool closed;
    std::int64_t left, right;
    std::vector<std::uint64_t> marked;
  };
  const Case cases[] = {
      {"one pixel inside a uniform grid",
       {3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
       {1, 1},
       TraceDir::px,
       std::vector<TraceVertex>{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}},
       true,
       0,
       1,
       {4, 7, 17, 18}},
      {"the outline of a one-pixel grid",
       {1, 1, {9}},
       {0, 0},
       TraceDir::px,
       std::vector<TraceVertex>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       true,
       -1,
       9,
       {0, 1, 2, 3}},
      {"into a junction of four regions",
       {2, 2, {1, 2, 3, 4}},
       {1, 0},
       TraceDir::py,
       std::vector<TraceVertex>{{1, 0}, {1, 1}},
       false,
       2,
       1,
       {7}},
      {"a start on no border answers none and marks nothing",
       {2, 2, {0, 0, 0, 0}},
       {0, 1},
       TraceDir::px,
       std::nullopt,
       false,
       0,
       0,
       {}},
      {"a start off the grid answers none",
       {2, 2, {0, 0, 0, 1}},
       {5, 5},
       TraceDir::px,
       std::nullopt,
       false,
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelGrid grid = c.grid.view();
    const std::uint64_t edges = trace_edge_count(grid);
    std::vector<std::uint8_t> visited(edges, 0);
    const auto chain =
        trace_boundary_chain(grid, c.start.first, c.start.second, c.dir, visited, edges);
    ASSERT_EQ(chain.has_value(), c.points.has_value());
    EXPECT_EQ(marked(visited), c.marked);
    if (!chain) continue;
    EXPECT_EQ(chain->points, *c.points);
    EXPECT_EQ(chain->closed, c.closed);
    EXPECT_EQ(chain->left, c.left);
    EXPECT_EQ(chain->right, c.right);
  }
}

TEST(TraceBoundaryChain, RunningOutOfStepsAnswersNone) {
  const Grid grid{3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}};
  std::vector<std::uint8_t> visited(trace_edge_count(grid.view()), 0);
  // Three steps allowed for a loop of four edges; only edges numbered below 2
  // are marked, and the loop's are not.
  EXPECT_FALSE(trace_boundary_chain(grid.view(), 1, 1, TraceDir::px, visited, 2));
  EXPECT_EQ(marked(visited), std::vector<std::uint64_t>{});
}

TEST(TraceBoundaryChain, EveryBorderEdgeIsWalkedOnceFromUnmarkedStarts) {
  // Two regions side by side: one border line plus the grid's outline, which
  // meet in junctions at the line's ends.
  const Grid grid{4, 2, {1, 1, 2, 2, 1, 1, 2, 2}};
  const LabelGrid view = grid.view();
  const std::uint64_t edges = trace_edge_count(view);
  std::vector<std::uint8_t> visited(edges, 0);
  std::uint64_t walked = 0;
  for (std::int32_t y = 0; y <= view.height; ++y) {
    for (std::int32_t x = 0; x <= view.width; ++x) {
      for (TraceDir dir : {TraceDir::px, TraceDir::py}) {
        const TraceEdge edge = trace_edge_at(view, x, y, dir);
        if (!edge.border || visited[edge.id]) continue;
        const auto chain = trace_boundary_chain(view, x, y, dir, visited, edges);
        ASSERT_TRUE(chain.has_value());
        walked += chain->points.size() - 1;
      }
    }
  }
  std::uint64_t borders = 0;
  for (std::int32_t y = 0; y <= view.height; ++y) {
    for (std::int32_t x = 0; x <= view.width; ++x) {
      for (TraceDir dir : {TraceDir::px, TraceDir::py}) {
        if (trace_edge_at(view, x, y, dir).border) ++borders;
      }
    }
  }
  EXPECT_EQ(borders, 14u);  // outline 12, dividing line 2
  EXPECT_EQ(walked, borders);
  EXPECT_EQ(static_cast<std::uint64_t>(std::count(visited.begin(), visited.end(), 1)), borders);
}

}  // namespace
}  // namespace kestrova
