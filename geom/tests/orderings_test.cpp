#include "geom/orderings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kNegNaN = -std::numeric_limits<float>::quiet_NaN();

template <class T, class Less>
std::vector<T> sorted(std::vector<T> v, Less less) {
  stable_sort_by(v, less);
  return v;
}

std::vector<std::size_t> iota(std::size_t n) {
  std::vector<std::size_t> v(n);
  std::iota(v.begin(), v.end(), std::size_t{0});
  return v;
}

// Bit patterns, so that -0/+0 and the two NaNs are told apart.
std::vector<std::uint32_t> bits(const std::vector<float>& v) {
  std::vector<std::uint32_t> out;
  for (float f : v)
    out.push_back(std::bit_cast<std::uint32_t>(f));
  return out;
}

// A closed polygon ring through `points` (lines as cubics with odd controls,
// which the area must ignore).
CubicContour ring(std::vector<Vec2> points) {
  CubicContour c;
  c.start = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    c.segments.push_back({{1e6f, -1e6f}, {-3e5f, 7e5f}, points[i]});
  }
  c.closed = true;
  return c;
}

CubicContour rect_ring(float w, float h, bool reversed) {
  if (reversed) return ring({{0, 0}, {0, h}, {w, h}, {w, 0}});
  return ring({{0, 0}, {w, 0}, {w, h}, {0, h}});
}

TEST(TotalOrderKey, OrdersEveryClassOfFloat) {
  const float order[] = {kNegNaN, -kInf,  -1e30f, -1.0f, -1e-45f, -0.0f,
                         0.0f,    1e-45f, 1.0f,   1e30f, kInf,    kNaN};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_TRUE(total_order_less(order[i], order[i + 1])) << i;
    EXPECT_FALSE(total_order_less(order[i + 1], order[i])) << i;
  }
  const double order64[] = {-std::numeric_limits<double>::quiet_NaN(),
                            -1e300,
                            -0.0,
                            0.0,
                            1e-300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (std::size_t i = 0; i + 1 < std::size(order64); ++i) {
    EXPECT_TRUE(total_order_less(order64[i], order64[i + 1])) << i;
    EXPECT_FALSE(total_order_less(order64[i + 1], order64[i])) << i;
  }
}

TEST(StableSortBy, MatchesStdStableSortOnManyDuplicateKeys) {
  // Sizes around the insertion-run length and the merge widths.
  for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 33u, 100u, 1000u, 4097u}) {
    std::vector<std::pair<int, std::size_t>> v;
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < n; ++i) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      v.push_back({static_cast<int>((s >> 33) % 7), i});
    }
    auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
    auto expected = v;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    stable_sort_by(v, by_key);
    EXPECT_EQ(v, expected) << n;
  }
}

TEST(StableSortBy, InconsistentComparatorGivesAPermutation) {
  // Zero and NaN directions make the angle ordering intransitive; the sort
  // must still hand back every record exactly once.
  std::vector<HalfEdgeDirection> dirs;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::uint64_t i = 0; i < 300; ++i) {
    const double a = static_cast<double>(i) * 0.7;
    switch (i % 5) {
      case 0:
        dirs.push_back({i, 0, 0});
        break;
      case 1:
        dirs.push_back({i, nan, std::sin(a)});
        break;
      case 2:
        dirs.push_back({i, std::cos(a), nan});
        break;
      default:
        dirs.push_back({i, std::cos(a), std::sin(a)});
        break;
    }
  }
  stable_sort_by(dirs, order_directions_by_angle);
  std::vector<std::uint64_t> ids;
  for (const auto& d : dirs)
    ids.push_back(d.half_edge);
  std::sort(ids.begin(), ids.end());
  for (std::uint64_t i = 0; i < 300; ++i)
    ASSERT_EQ(ids[i], i);
}

TEST(Orderings, EqualKeysKeepInputOrderUnderEveryOrdering) {
  // Records that differ only outside their keys; the order must not change.
  const auto curve =
      sorted(std::vector<Vec2>{{0.5f, 3}, {0.5f, 1}, {0.5f, 2}}, order_curve_points_by_x);
  EXPECT_EQ(curve, (std::vector<Vec2>{{0.5f, 3}, {0.5f, 1}, {0.5f, 2}}));

  const auto pairs = sorted(std::vector<PositionPair>{{{2, 0.5f}, {9, 0}}, {{2, 0.5f}, {1, 0}}},
                            order_pairs_by_first_position);
  EXPECT_EQ(pairs[0].second.segment, 9u);
  EXPECT_EQ(pairs[1].second.segment, 1u);

  const auto dirs = sorted(std::vector<HalfEdgeDirection>{{7, 1, 1}, {3, 2, 2}, {5, 0.5, 0.5}},
                           order_directions_by_angle);
  EXPECT_EQ(dirs[0].half_edge, 7u);
  EXPECT_EQ(dirs[1].half_edge, 3u);
  EXPECT_EQ(dirs[2].half_edge, 5u);

  const std::vector<CubicContour> rings = {rect_ring(2, 3, false), rect_ring(3, 2, true),
                                           rect_ring(6, 1, false)};
  EXPECT_EQ(sorted(iota(3), [&](std::size_t a,
                                std::size_t b) { return order_rings_by_area_desc(rings, a, b); }),
            iota(3));

  const std::vector<PathPosition> hits = {{1, 0.25f}, {1, 0.25f}, {1, 0.25f}};
  EXPECT_EQ(sorted(iota(3), [&](std::size_t a,
                                std::size_t b) { return order_hits_by_position(hits, a, b); }),
            iota(3));

  const std::vector<double> min_x = {4, 4, 4};
  EXPECT_EQ(sorted(iota(3), [&](std::size_t a,
                                std::size_t b) { return order_segments_by_min_x(min_x, a, b); }),
            iota(3));

  const std::vector<Path> paths(3, Path{PathCmd::move_to({1, 2}), PathCmd::line_to({5, 0})});
  EXPECT_EQ(sorted(iota(3),
                   [&](std::size_t a, std::size_t b) { return order_paths_by_min_x(paths, a, b); }),
            iota(3));

  // Empty and one-record lists come back as they were.
  EXPECT_TRUE(sorted(std::vector<float>{}, order_f32_ascending).empty());
  EXPECT_EQ(bits(sorted(std::vector<float>{kNaN}, order_f32_ascending)), bits({kNaN}));
}

TEST(Orderings, FloatsSortByTotalOrder) {
  struct Case {
    std::vector<float> in;
    std::vector<float> out;
  };
  const Case cases[] = {
      {{0.5f, -0.0f, 0.0f, -1.0f}, {-1.0f, -0.0f, 0.0f, 0.5f}},
      {{0.0f, -0.0f}, {-0.0f, 0.0f}},
      {{kNaN, 1.0f, kNegNaN, -kInf, kInf}, {kNegNaN, -kInf, 1.0f, kInf, kNaN}},
      {{kNaN, kNaN, 2.0f, kNaN}, {2.0f, kNaN, kNaN, kNaN}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits(sorted(c.in, order_f32_ascending)), bits(c.out));
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto d = sorted(std::vector<double>{nan, 1.0, -nan, 0.0, -0.0, -2.0}, order_f64_ascending);
  EXPECT_TRUE(std::isnan(d[0]) && std::signbit(d[0]));
  EXPECT_EQ(d[1], -2.0);
  EXPECT_TRUE(d[2] == 0 && std::signbit(d[2]));
  EXPECT_TRUE(d[3] == 0 && !std::signbit(d[3]));
  EXPECT_EQ(d[4], 1.0);
  EXPECT_TRUE(std::isnan(d[5]) && !std::signbit(d[5]));
}

TEST(Orderings, CurvePointsByXWithNaN) {
  // x decides alone; y never breaks a tie.
  const auto pts = sorted(std::vector<Vec2>{{1, 0}, {0.2f, 9}, {kNaN, 0}, {-0.0f, 5}, {0.0f, 4}},
                          order_curve_points_by_x);
  EXPECT_EQ(pts[0].y, 5);
  EXPECT_EQ(pts[1].y, 4);
  EXPECT_EQ(pts[2].x, 0.2f);
  EXPECT_EQ(pts[3].x, 1);
  EXPECT_TRUE(std::isnan(pts[4].x));
}

TEST(Orderings, DirectionsCounterClockwiseFromPositiveX) {
  const std::vector<HalfEdgeDirection> expected = {
      {0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {3, 0, -1}, {4, 1, -1}};
  // Every rotation and the reversal of the expected order.
  std::vector<std::vector<HalfEdgeDirection>> inputs;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    auto v = expected;
    std::rotate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(r), v.end());
    inputs.push_back(v);
    std::reverse(v.begin(), v.end());
    inputs.push_back(v);
  }
  for (const auto& in : inputs) {
    const auto out = sorted(in, order_directions_by_angle);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i].half_edge, i);
  }
}

TEST(Orderings, DirectionHalvesAtTheAxis) {
  struct Case {
    HalfEdgeDirection a;
    HalfEdgeDirection b;
    bool a_first;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // Angle π belongs to the second half, after directions just above it.
      {{0, -1, 0.0001}, {1, -1, 0}, true},
      {{1, -1, 0}, {0, -1, 0.0001}, false},
      // (1, 0) with dy = ±0 is the very first angle.
      {{0, 1, 0}, {1, 1, 1e-9}, true},
      {{0, 1, -0.0}, {1, 1, 1e-9}, true},
      {{1, 1, 1e-9}, {0, 1, 0}, false},
      // The zero vector and NaN directions are in the second half.
      {{0, 0, 1}, {1, 0, 0}, true},
      {{0, 5, 5}, {1, 1, nan}, true},
      {{0, 5, 5}, {1, nan, 0}, true},
      // Same ray: neither comes first.
      {{0, 1, 1}, {1, 2, 2}, false},
      {{1, 2, 2}, {0, 1, 1}, false},
      // Opposite rays in one half: (-1, -0.5) is at a smaller angle than (1, -1).
      {{0, -1, -0.5}, {1, 1, -1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(order_directions_by_angle(c.a, c.b), c.a_first)
        << "(" << c.a.dx << ", " << c.a.dy << ") vs (" << c.b.dx << ", " << c.b.dy << ")";
  }
}

TEST(Orderings, PositionsCompareAsOne32BitKey) {
  EXPECT_EQ(path_position_key({3, 0.5f}), 3.5f);
  EXPECT_TRUE(order_pairs_by_first_position({{3, 0.5f}, {0, 0}}, {{4, 0}, {0, 0}}));
  EXPECT_FALSE(order_pairs_by_first_position({{4, 0}, {0, 0}}, {{3, 0.5f}, {0, 0}}));

  // Above 2^24 whole floats are 2 apart (4 above 2^25): 2^25 + 0.5 and 2^25 + 1
  // both round to 2^25, so the later-listed record keeps its place.
  const std::uint64_t big = std::uint64_t{1} << 25;
  EXPECT_EQ(path_position_key({big + 1, 0}), path_position_key({big, 0.5f}));
  const auto pairs =
      sorted(std::vector<PositionPair>{{{big + 1, 0}, {1, 0}}, {{big, 0.5f}, {2, 0}}},
             order_pairs_by_first_position);
  EXPECT_EQ(pairs[0].second.segment, 1u);

  const std::vector<PathPosition> hits = {{4, 0}, {3, 0.5f}, {0, 0.25f}};
  EXPECT_EQ(sorted(iota(4), [&](std::size_t a,
                                std::size_t b) { return order_hits_by_position(hits, a, b); }),
            // Index 3 lies outside the list and counts as +0.
            (std::vector<std::size_t>{3, 2, 1, 0}));
}

TEST(ContourSignedArea, AnchorPolygonOnly) {
  struct Case {
    CubicContour contour;
    float area;
  };
  CubicContour open_triangle = ring({{0, 0}, {4, 0}, {0, 3}});
  open_triangle.closed = false;
  const Case cases[] = {
      {rect_ring(10, 10, false), 100},
      {rect_ring(10, 10, true), -100},
      // Still closed back to the start, open or not.
      {open_triangle, 6},
      {CubicContour{{}, {5, 5}, true}, 0},
      // Away from the origin the area stays the same.
      {ring({{100, 200}, {102, 200}, {102, 205}, {100, 205}}), 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(contour_signed_area(c.contour), c.area);
}

TEST(Orderings, RingsLargestAbsoluteAreaFirst) {
  std::vector<CubicContour> rings = {rect_ring(1, 5, false),              // +5
                                     rect_ring(2, 5, true),               // -10
                                     rect_ring(5, 1, true),               // -5
                                     ring({{0, 0}, {kNaN, 0}, {1, 1}})};  // NaN
  ASSERT_EQ(contour_signed_area(rings[1]), -10);
  auto by_area = [&](std::size_t a, std::size_t b) {
    return order_rings_by_area_desc(rings, a, b);
  };
  // NaN first, then |−10|, then the two |5| in input order; index 4 is
  // outside the list and counts as 0.
  EXPECT_EQ(sorted(iota(5), by_area), (std::vector<std::size_t>{3, 1, 0, 2, 4}));
  EXPECT_TRUE(order_rings_by_area_desc(rings, 1, 0));
  EXPECT_FALSE(order_rings_by_area_desc(rings, 0, 2));
  EXPECT_FALSE(order_rings_by_area_desc(rings, 2, 0));
}

TEST(Orderings, SegmentsAndPathsByMinX) {
  const std::vector<double> min_x = {3, -1, 0.5};
  EXPECT_EQ(sorted(iota(4), [&](std::size_t a,
                                std::size_t b) { return order_segments_by_min_x(min_x, a, b); }),
            (std::vector<std::size_t>{1, 3, 2, 0}));

  const std::vector<Path> paths = {
      Path{},
      Path{PathCmd::move_to({3, 0}), PathCmd::quad_to({9, 9}, {4, 1})},
      Path{PathCmd::move_to({kNaN, 0}), PathCmd::cubic_to({5, 0}, {1, 0}, {8, 8})},
      Path{PathCmd::move_to({2, 0}), PathCmd::line_to({-1, 4}), PathCmd::close()},
      Path{PathCmd::close()},
  };
  EXPECT_EQ(path_grown_min_x(paths[0]), kInf);
  EXPECT_EQ(path_grown_min_x(paths[1]), 3 - 0.4f);
  EXPECT_EQ(path_grown_min_x(paths[2]), 1 - 0.4f);
  EXPECT_EQ(path_grown_min_x(paths[3]), -1 - 0.4f);
  EXPECT_EQ(path_grown_min_x(paths[4]), kInf);
  EXPECT_EQ(sorted(iota(5),
                   [&](std::size_t a, std::size_t b) { return order_paths_by_min_x(paths, a, b); }),
            (std::vector<std::size_t>{3, 2, 1, 0, 4}));
}

}  // namespace
}  // namespace kestrova
