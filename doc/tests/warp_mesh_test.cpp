#include "doc/warp_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Path rect_path(float x0, float y0, float x1, float y1) {
  return Path{PathCmd::move_to({x0, y0}), PathCmd::line_to({x1, y0}), PathCmd::line_to({x1, y1}),
              PathCmd::line_to({x0, y1}), PathCmd::close()};
}

WarpGrid grid(float x0, float y0, float x1, float y1, std::uint32_t columns, std::uint32_t rows) {
  return WarpGrid{x0, y0, x1, y1, columns, rows};
}

// ---- Grid of a path

TEST(WarpGridForPath, SizesFollowTheLongerSide) {
  struct Case {
    std::string what;
    Path path;
    std::uint32_t resolution;
    std::optional<WarpGrid> want;
  };
  const Case cases[] = {
      {"100 x 50 at 10", rect_path(0, 0, 100, 50), 10, grid(0, 0, 100, 50, 10, 5)},
      {"resolution 1 gives 2", rect_path(0, 0, 100, 50), 1, grid(0, 0, 100, 50, 2, 1)},
      {"resolution 0 gives 2", rect_path(0, 0, 100, 50), 0, grid(0, 0, 100, 50, 2, 1)},
      {"resolution 100 gives 48", rect_path(0, 0, 100, 50), 100, grid(0, 0, 100, 50, 48, 24)},
      {"tall outline", rect_path(0, 0, 30, 90), 6, grid(0, 0, 30, 90, 2, 6)},
      {"a flat line is one unit high", Path{PathCmd::move_to({0, 0}), PathCmd::line_to({100, 0})},
       10, grid(0, -0.5f, 100, 0.5f, 10, 1)},
      {"a point is a unit square", Path{PathCmd::move_to({4, 6})}, 8,
       grid(3.5f, 5.5f, 4.5f, 6.5f, 8, 8)},
      {"control points count",
       Path{PathCmd::move_to({0, 0}), PathCmd::cubic_to({-10, 40}, {110, 40}, {100, 0})}, 10,
       grid(-10, 0, 110, 40, 10, 4)},
      {"NaN coordinates are skipped",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({kNaN, 20}), PathCmd::line_to({10, kNaN})},
       2, grid(0, 0, 10, 20, 1, 2)},
      {"exactly 1,000,000 is allowed", rect_path(0, 0, 1'000'000, 10), 2,
       grid(0, 0, 1'000'000, 10, 2, 1)},
      {"beyond 1,000,000", rect_path(0, 0, 1'000'001, 10), 10, std::nullopt},
      {"beyond -1,000,000", rect_path(-1'000'001, 0, 0, 10), 10, std::nullopt},
      {"no points", Path{}, 10, std::nullopt},
      {"only a close", Path{PathCmd::close()}, 10, std::nullopt},
      {"only NaN", Path{PathCmd::move_to({kNaN, kNaN})}, 10, std::nullopt},
      {"infinite", rect_path(0, 0, kInf, 10), 10, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(warp_grid_for_path(c.path, c.resolution), c.want) << c.what;
  }
}

// ---- Vertices and triangles

TEST(WarpGridVertices, RowByRowWithTheLastLineOnTheBound) {
  const std::vector<Vec2> v = warp_grid_vertices(grid(0, 0, 10, 20, 1, 1));
  EXPECT_EQ(v, (std::vector<Vec2>{{0, 0}, {10, 0}, {0, 20}, {10, 20}}));

  // 0.7/3 does not add back up to 0.7; the last line must be the bound itself.
  const WarpGrid g = grid(0.1f, -0.3f, 0.8f, 0.4f, 3, 3);
  const std::vector<Vec2> w = warp_grid_vertices(g);
  ASSERT_EQ(w.size(), 16u);
  for (std::uint32_t i = 0; i <= 3; ++i) {
    for (std::uint32_t k = 0; k <= 3; ++k) {
      const Vec2 p = w[i * 4 + k];
      const float x = k == 3 ? 0.8f : static_cast<float>(k) * (0.8f - 0.1f) / 3.0f + 0.1f;
      const float y = i == 3 ? 0.4f : static_cast<float>(i) * (0.4f - -0.3f) / 3.0f + -0.3f;
      EXPECT_EQ(p.x, x) << k << "," << i;
      EXPECT_EQ(p.y, y) << k << "," << i;
    }
  }
}

TEST(WarpGridTriangles, ChequerboardDiagonals) {
  using Tris = std::vector<WarpTriangle>;
  EXPECT_EQ(warp_grid_triangles(grid(0, 0, 1, 1, 1, 1)), (Tris{{0, 1, 3}, {0, 3, 2}}));
  EXPECT_EQ(warp_grid_triangles(grid(0, 0, 2, 1, 2, 1)),
            (Tris{{0, 1, 4}, {0, 4, 3}, {1, 2, 4}, {2, 5, 4}}));
  // Second row of a 2 x 2 grid: the first cell is odd, the second even.
  const Tris t = warp_grid_triangles(grid(0, 0, 2, 2, 2, 2));
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[4], (WarpTriangle{3, 4, 6}));
  EXPECT_EQ(t[5], (WarpTriangle{4, 7, 6}));
  EXPECT_EQ(t[6], (WarpTriangle{4, 5, 8}));
  EXPECT_EQ(t[7], (WarpTriangle{4, 8, 7}));
  EXPECT_EQ(warp_grid_triangles(grid(0, 0, 100, 50, 48, 24)).size(), 2u * 48 * 24);
}

TEST(WarpGridTriangleAt, PicksTheHalfOfTheCell) {
  const WarpGrid g = grid(0, 0, 20, 10, 2, 1);  // cells 10 x 10; cell 1 is odd
  struct Case {
    std::string what;
    float x, y;
    WarpTriangle want;
  };
  const Case cases[] = {
      {"centre of an even cell (u = v)", 5, 5, {0, 1, 4}},
      {"even cell above the diagonal", 8, 2, {0, 1, 4}},
      {"even cell below the diagonal", 2, 8, {0, 4, 3}},
      {"odd cell, u + v < 1", 12, 3, {1, 2, 4}},
      {"odd cell, u + v = 1", 15, 5, {1, 2, 4}},
      {"odd cell, u + v > 1", 18, 7, {2, 5, 4}},
      {"the right bound is in the last cell", 20, 10, {2, 5, 4}},
      {"left of the grid: nearest border cell", -50, 1, {0, 4, 3}},
      {"above the grid", 3, -50, {0, 1, 4}},
      {"below the grid, extrapolated below the diagonal", 5, 40, {0, 4, 3}},
      {"right of the grid, extrapolated past the diagonal", 500, 0, {2, 5, 4}},
      {"NaN reads as cell 0", kNaN, kNaN, {0, 4, 3}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(warp_grid_triangle_at(g, c.x, c.y), c.want) << c.what;
}

TEST(WarpGridTriangleAt, EveryInsidePointLiesInItsTriangle) {
  const WarpGrid g = grid(-3, 2, 17, 14, 5, 3);
  const std::vector<Vec2> v = warp_grid_vertices(g);
  const std::vector<WarpTriangle> all = warp_grid_triangles(g);
  for (int sx = 0; sx <= 40; ++sx) {
    for (int sy = 0; sy <= 24; ++sy) {
      const float x = -3 + 20.0f * static_cast<float>(sx) / 40;
      const float y = 2 + 12.0f * static_cast<float>(sy) / 24;
      const WarpTriangle t = warp_grid_triangle_at(g, x, y);
      EXPECT_NE(std::find(all.begin(), all.end(), t), all.end());
      // Signed areas against each edge: all on one side (or on the edge).
      int pos = 0, neg = 0;
      for (int e = 0; e < 3; ++e) {
        const Vec2 a = v[t[e]];
        const Vec2 b = v[t[(e + 1) % 3]];
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        if (cross > 1e-4f) ++pos;
        if (cross < -1e-4f) ++neg;
      }
      EXPECT_TRUE(pos == 0 || neg == 0) << x << "," << y;
    }
  }
}

// ---- Segment crossings

TEST(SegmentGridCrossings, CutsAtLinesAndDiagonals) {
  struct Case {
    std::string what;
    WarpGrid g;
    Vec2 from, to;
    std::vector<float> want;
  };
  const Case cases[] = {
      {"top edge meets diagonals only at corners",
       grid(0, 0, 100, 10, 4, 1),
       {0, 0},
       {100, 0},
       {0.25f, 0.5f, 0.75f}},
      {"one cell: only its diagonal", grid(0, 0, 10, 10, 1, 1), {0, 5}, {10, 5}, {0.5f}},
      {"2 x 2: lines and both diagonals",
       grid(0, 0, 10, 10, 2, 2),
       {0, 2.5f},
       {10, 2.5f},
       {0.25f, 0.5f, 0.75f}},
      {"reversed direction", grid(0, 0, 10, 10, 2, 2), {10, 2.5f}, {0, 2.5f}, {0.25f, 0.5f, 0.75f}},
      {"vertical segment", grid(0, 0, 10, 10, 2, 2), {2.5f, 0}, {2.5f, 10}, {0.25f, 0.5f, 0.75f}},
      {"through a vertex: one value for both lines",
       grid(0, 0, 10, 10, 2, 2),
       {0, 0},
       {10, 10},
       {0.5f}},
      {"ends on a line: nothing at 1", grid(0, 0, 10, 10, 2, 1), {0, 1}, {5, 1}, {0.1f}},
      {"outside the grid: the border cells' lines extend",
       grid(0, 0, 10, 10, 2, 1),
       {0, 20},
       {10, 20},
       {0.5f}},
      {"a far end still meets the lines near the start",
       grid(0, 0, 10, 10, 2, 2),
       {1, 0},
       {3e38f, 0},
       {4.0f / 3e38f}},
      {"a point is no segment", grid(0, 0, 10, 10, 2, 2), {3, 3}, {3, 3}, {}},
      {"NaN end", grid(0, 0, 10, 10, 2, 2), {3, 3}, {kNaN, 3}, {}},
  };
  for (const Case& c : cases) {
    std::vector<float> out{9, 9, 9};  // cleared first
    segment_grid_crossings(c.g, c.from.x, c.from.y, c.to.x, c.to.y, out);
    ASSERT_EQ(out.size(), c.want.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_FLOAT_EQ(out[i], c.want[i]) << c.what;
  }
}

TEST(SegmentGridCrossings, EveryPieceLiesInOneTriangle) {
  const WarpGrid g = grid(0, 0, 40, 30, 8, 6);
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 60.0f - 10.0f;
  };
  std::vector<float> s;
  for (int n = 0; n < 200; ++n) {
    // Ends spread over the grid and a margin around it.
    const Vec2 a{next(), next()};
    const Vec2 b{next(), next()};
    segment_grid_crossings(g, a.x, a.y, b.x, b.y, s);
    ASSERT_TRUE(std::is_sorted(s.begin(), s.end()));
    std::vector<float> bounds{0};
    bounds.insert(bounds.end(), s.begin(), s.end());
    bounds.push_back(1);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
      // Points a little inside both ends of a piece fall in the same triangle.
      const float t0 = bounds[i] + (bounds[i + 1] - bounds[i]) * 0.01f;
      const float t1 = bounds[i + 1] - (bounds[i + 1] - bounds[i]) * 0.01f;
      const Vec2 p0 = a + (b - a) * t0;
      const Vec2 p1 = a + (b - a) * t1;
      EXPECT_EQ(warp_grid_triangle_at(g, p0.x, p0.y), warp_grid_triangle_at(g, p1.x, p1.y))
          << "segment " << n << " piece " << i;
    }
  }
}

// ---- Rigid moving least squares

TEST(WarpPointRigidMls, PinsMoveThePoint) {
  struct Case {
    std::string what;
    std::vector<WarpPin> pins;
    Vec2 point;
    Vec2 want;
  };
  const Case cases[] = {
      {"no pins", {}, {7, 8}, {7, 8}},
      {"one pin translates", {{1, {10, 10}, {15, 13}}}, {40, 7}, {45, 10}},
      {"one pin translates far away", {{1, {0, 0}, {5, 3}}}, {-300, 200}, {-295, 203}},
      {"pins at rest", {{1, {0, 0}, {0, 0}}, {2, {10, 0}, {10, 0}}}, {3, 4}, {3, 4}},
      {"on a pin's rest position", {{1, {0, 0}, {0, 0}}, {2, {10, 0}, {12, 9}}}, {10, 0}, {12, 9}},
      {"first of two pins on the point",
       {{1, {2, 2}, {5, 5}}, {2, {2, 2}, {9, 9}}},
       {2, 2},
       {5, 5}},
      {"a rotation of all pins is reproduced",
       {{1, {1, 0}, {0, 1}}, {2, {-3, 0}, {0, -3}}, {3, {0, 2}, {-2, 0}}},
       {2, 0},
       {0, 2}},
      {"pins on one spot: translation",
       {{1, {0, 0}, {3, 4}}, {2, {0, 0}, {3, 4}}},
       {10, 0},
       {13, 4}},
      {"a NaN rest keeps the point", {{1, {kNaN, 0}, {3, 4}}}, {1, 1}, {1, 1}},
      {"a NaN target keeps the point", {{1, {0, 0}, {kNaN, 4}}}, {1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    const Vec2 got = warp_point_rigid_mls(c.pins, c.point.x, c.point.y);
    EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.what;
    EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.what;
  }
}

// ---- Path hash

// FNV-1a 64 over a byte string, written out plainly.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put_f32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put_u32(out, bits);
}

TEST(PathHash, Fnv1aOverKindCodesAndRawBits) {
  // The reference itself, against the published vector for "a".
  ASSERT_EQ(fnv1a({'a'}), 0xaf63dc4c8601ec8cull);

  EXPECT_EQ(path_hash(Path{}), 0xcbf29ce484222325ull);
  EXPECT_EQ(path_hash(Path{PathCmd::close()}), fnv1a({5, 0, 0, 0}));
  EXPECT_EQ(path_hash(Path{PathCmd::move_to({0, 0})}), fnv1a({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_NE(path_hash(Path{PathCmd::move_to({-0.0f, 0})}),
            path_hash(Path{PathCmd::move_to({0, 0})}));

  const Path p{PathCmd::move_to({1.5f, -2}), PathCmd::line_to({3, 4}),
               PathCmd::quad_to({5, 6}, {7, 8}),
               PathCmd::cubic_to({9, 10}, {11, 12}, {kNaN, 1e30f}), PathCmd::close()};
  std::vector<std::uint8_t> bytes;
  put_u32(bytes, 1);
  for (float f : {1.5f, -2.0f})
    put_f32(bytes, f);
  put_u32(bytes, 2);
  for (float f : {3.0f, 4.0f})
    put_f32(bytes, f);
  put_u32(bytes, 3);
  for (float f : {5.0f, 6.0f, 7.0f, 8.0f})
    put_f32(bytes, f);
  put_u32(bytes, 4);
  for (float f : {9.0f, 10.0f, 11.0f, 12.0f, kNaN, 1e30f})
    put_f32(bytes, f);
  put_u32(bytes, 5);
  EXPECT_EQ(path_hash(p), fnv1a(bytes));
  EXPECT_EQ(path_hash(p), path_hash(Path(p)));  // NaN hashes by its bits, so equal copies agree
}

}  // namespace
}  // namespace kestrova
