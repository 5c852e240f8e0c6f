#include "geom/coverage_contours.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

namespace kestrova {
namespace {

using Contour = std::vector<Vec2>;

float shoelace(const Contour& c) {
  double sum = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec2 a = c[i];
    const Vec2 b = c[(i + 1) % c.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum / 2);
}

TEST(CoverageGridContours, RefusesBadGrids) {
  struct Case {
    const char* name;
    std::vector<float> values;
    std::uint64_t width;
    std::uint64_t height;
  };
  const std::uint64_t big = std::uint64_t{1} << 33;
  const Case cases[] = {
      {"zero width", {}, 0, 5},
      {"zero height", {}, 5, 0},
      {"zero width with values", {1, 1}, 0, 2},
      {"count too small", {1, 1, 1}, 2, 2},
      {"count too large", {1, 1, 1, 1, 1}, 2, 2},
      {"width times height overflows", {1}, big, big},
      {"overflow wrapping to the count", {1}, std::uint64_t{1} << 63, 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(coverage_grid_contours(c.values, c.width, c.height).empty()) << c.name;
  }
}

TEST(CoverageGridContours, RefusesOneSamplePastTheLimit) {
  // A long row so that the only fault is the size; the same row one sample
  // shorter is traced.
  std::vector<float> values(kCoverageGridMaxSamples + 1, 0.0f);
  values[7] = 1;
  EXPECT_TRUE(coverage_grid_contours(values, values.size(), 1).empty());
  values.pop_back();
  EXPECT_EQ(coverage_grid_contours(values, values.size(), 1).size(), 1u);
}

TEST(CoverageGridContours, SmallGridsTraceCellByCell) {
  // Fractions of the way from an uncovered 0 to a sample of 0.9 or 0.75.
  const float kA = 0.5f / 0.9f;
  const float kB = 0.5f / 0.75f;
  struct Case {
    const char* name;
    std::vector<float> values;
    std::uint64_t width;
    std::uint64_t height;
    std::vector<Contour> expected;
  };
  const Case cases[] = {
      {"one covered sample, from the vertical edge above it",
       {1},
       1,
       1,
       {{{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}}},
      // 0.5 counts as covered, but every crossing lands on the sample and the
      // four points collapse into one.
      {"one sample at exactly one half", {0.5f}, 1, 1, {}},
      {"one sample just below one half", {0.4999f}, 1, 1, {}},
      {"nothing covered", {0, 0.2f, 0.49f, 0}, 2, 2, {}},
      // The 0.75 sample's crossings lie b = 0.5 / 0.75 of the way from an
      // uncovered neighbour; the one towards 0.25 lies halfway, at x = 1.
      {"crossing between 0.25 and 0.75 lies halfway",
       {0.25f, 0.75f},
       2,
       1,
       {{{1.5f, kB - 0.5f}, {1, 0.5f}, {1.5f, 1.5f - kB}, {2.5f - kB, 0.5f}}}},
      {"NaN reads as uncovered", {std::numeric_limits<float>::quiet_NaN()}, 1, 1, {}},
      // Saddle whose centre mean is 0.5: covered, so the two samples join.
      {"checkerboard joins through the centre",
       {1, 0, 0, 1},
       2,
       2,
       {{{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 1.5f}, {1.5f, 2}, {2, 1.5f}, {1.5f, 1}, {1, 0.5f}}}},
      // The other saddle with a mean below one half: two separate diamonds.
      {"anti-diagonal saddle below one half stays apart",
       {0, 0.9f, 0.9f, 0},
       2,
       2,
       {{{1.5f, kA - 0.5f}, {0.5f + kA, 0.5f}, {1.5f, 1.5f - kA}, {2.5f - kA, 0.5f}},
        {{0.5f, 0.5f + kA}, {kA - 0.5f, 1.5f}, {0.5f, 2.5f - kA}, {1.5f - kA, 1.5f}}}},
  };
  for (const Case& c : cases) {
    const auto got = coverage_grid_contours(c.values, c.width, c.height);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].size(), c.expected[k].size()) << c.name << " contour " << k;
      for (std::size_t i = 0; i < got[k].size(); ++i) {
        EXPECT_NEAR(got[k][i].x, c.expected[k][i].x, 1e-6f) << c.name << " point " << i;
        EXPECT_NEAR(got[k][i].y, c.expected[k][i].y, 1e-6f) << c.name << " point " << i;
      }
    }
  }
}

TEST(CoverageGridContours, BorderRegionClosesHalfACellOutside) {
  // A fully covered 3 × 3 grid: one closed outline of 12 points, passing
  // through x = 0 and y = 0, half a cell outside the border samples.
  const std::vector<float> values(9, 1.0f);
  const auto got = coverage_grid_contours(values, 3, 3);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 12u);
  Rect box;
  for (Vec2 p : got[0])
    box.add(p);
  EXPECT_EQ(box, (Rect{0, 0, 3, 3}));
  EXPECT_FLOAT_EQ(std::fabs(shoelace(got[0])), 9 - 4 * 0.125f);
}

TEST(CoverageGridContours, HolesAreContoursOfTheirOwnWoundTheOtherWay) {
  const std::vector<float> values = {1, 1, 1,  //
                                     1, 0, 1,  //
                                     1, 1, 1};
  const auto got = coverage_grid_contours(values, 3, 3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].size(), 12u);
  ASSERT_EQ(got[1].size(), 4u);
  // The hole's first edge is the vertical edge below sample (1, 0).
  EXPECT_EQ(got[1][0].x, 1.5f);
  EXPECT_EQ(got[1][0].y, 1.0f);
  EXPECT_LT(shoelace(got[0]) * shoelace(got[1]), 0);
  EXPECT_FLOAT_EQ(std::fabs(shoelace(got[1])), 0.5f);
}

TEST(CoverageGridContours, ContoursComeInTheOrderOfTheirFirstEdge) {
  // Two blobs: the one at (2, 0) begins on an earlier row than the one at
  // (0, 2), whatever their columns.
  std::vector<float> values(9, 0.0f);
  values[2] = 1;
  values[6] = 1;
  const auto got = coverage_grid_contours(values, 3, 3);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0][0].x, 2.5f);
  EXPECT_EQ(got[0][0].y, 0.0f);
  EXPECT_EQ(got[1][0].x, 0.5f);
  EXPECT_EQ(got[1][0].y, 2.0f);
  EXPECT_EQ(coverage_grid_contours(values, 3, 3), got);
}

TEST(CoverageGridContours, InfiniteSamplesGiveFinitePoints) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {inf, 0, -inf, 0.7f, inf, 1};
  const auto got = coverage_grid_contours(values, 3, 2);
  ASSERT_FALSE(got.empty());
  for (const Contour& c : got) {
    for (Vec2 p : c)
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

// The tracer written the plain way, straight from its rules: a sorted map of
// edge keys (y, x, vertical) to their linked keys. The real one numbers edges
// in a single sweep and skips uniform runs; both must give the same contours.
std::vector<Contour> reference_contours(const std::vector<float>& v, std::int64_t w,
                                        std::int64_t h) {
  using Key = std::tuple<std::int64_t, std::int64_t, bool>;  // (y, x, vertical)
  auto at = [&](std::int64_t x, std::int64_t y) {
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[static_cast<std::size_t>(y * w + x)];
  };
  auto in = [&](std::int64_t x, std::int64_t y) { return at(x, y) >= 0.5f; };
  std::map<Key, Key> links;
  for (std::int64_t j = -1; j < h; ++j) {
    for (std::int64_t i = -1; i < w; ++i) {
      const int cell = in(i, j) | in(i + 1, j) << 1 | in(i + 1, j + 1) << 2 | in(i, j + 1) << 3;
      const Key top{j, i, false}, bottom{j + 1, i, false}, left{j, i, true}, right{j, i + 1, true};
      const bool centre =
          (at(i, j) + at(i + 1, j) + at(i + 1, j + 1) + at(i, j + 1)) * 0.25f >= 0.5f;
      auto link = [&](Key a, Key b) { links[a] = b; };
      switch (cell) {
        case 1:
          link(left, top);
          break;
        case 2:
          link(top, right);
          break;
        case 3:
          link(left, right);
          break;
        case 4:
          link(right, bottom);
          break;
        case 5:
          if (centre) {
            link(left, bottom), link(right, top);
          } else {
            link(left, top), link(right, bottom);
          }
          break;
        case 6:
          link(top, bottom);
          break;
        case 7:
          link(left, bottom);
          break;
        case 8:
          link(bottom, left);
          break;
        case 9:
          link(bottom, top);
          break;
        case 10:
          if (centre) {
            link(top, left), link(bottom, right);
          } else {
            link(top, right), link(bottom, left);
          }
          break;
        case 11:
          link(bottom, right);
          break;
        case 12:
          link(right, left);
          break;
        case 13:
          link(right, top);
          break;
        case 14:
          link(top, left);
          break;
        default:
          break;
      }
    }
  }
  auto point = [&](const Key& k) {
    const auto [y, x, vertical] = k;
    const float va = at(x, y);
    const float vb = vertical ? at(x, y + 1) : at(x + 1, y);
    float u = 0.5f;
    if (std::fabs(vb - va) > 1e-9f) u = std::clamp((0.5f - va) / (vb - va), 0.0f, 1.0f);
    const double gx = static_cast<double>(x) + 0.5 + (vertical ? 0.0 : u);
    const double gy = static_cast<double>(y) + 0.5 + (vertical ? u : 0.0);
    return Vec2{static_cast<float>(gx), static_cast<float>(gy)};
  };
  std::vector<Key> keys;
  for (const auto& [k, _] : links)
    keys.push_back(k);
  std::vector<Contour> out;
  for (const Key& start : keys) {
    if (!links.contains(start)) continue;
    Contour c;
    Key cur = start;
    while (links.contains(cur)) {
      const Key to = links[cur];
      links.erase(cur);
      const Vec2 p = point(cur);
      if (c.empty() || !(std::hypot(p.x - c.back().x, p.y - c.back().y) < 1e-6)) c.push_back(p);
      if (to == start) break;
      cur = to;
    }
    if (c.size() >= 3) out.push_back(c);
  }
  return out;
}

TEST(CoverageGridContours, MatchesThePlainTracerOnRandomGrids) {
  // Blocky random grids: uniform runs longer than the skip width, saddles,
  // values at and just below one half, and sizes from one row to one column.
  const float palette[] = {0, 1, 1, 0, 0.5f, 0.4999f, 0.25f, 0.75f, 0.9f, 0.1f};
  std::uint64_t s = 12345;
  auto next = [&] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
  };
  struct Size {
    std::int64_t w, h;
  };
  for (const Size size : {Size{1, 1}, Size{2, 2}, Size{9, 1}, Size{1, 9}, Size{17, 5}, Size{40, 30},
                          Size{64, 64}, Size{100, 7}}) {
    for (int round = 0; round < 6; ++round) {
      std::vector<float> v(static_cast<std::size_t>(size.w * size.h));
      const std::int64_t block = 1 + static_cast<std::int64_t>(next() % 12);
      for (std::int64_t y = 0; y < size.h; ++y) {
        for (std::int64_t x = 0; x < size.w; ++x) {
          // Mostly one value per block, with some single-sample noise.
          const std::uint64_t cell = static_cast<std::uint64_t>((y / block) * 1000 + x / block);
          const std::uint64_t pick = next() % 7 == 0 ? next() : cell * 2654435761u + round;
          v[static_cast<std::size_t>(y * size.w + x)] = palette[pick % std::size(palette)];
        }
      }
      const auto expected = reference_contours(v, size.w, size.h);
      EXPECT_EQ(coverage_grid_contours(v, static_cast<std::uint64_t>(size.w),
                                       static_cast<std::uint64_t>(size.h)),
                expected)
          << size.w << " x " << size.h << " round " << round;
    }
  }
}

TEST(CoverageSaddleTest, MeanOfFourSamplesWithOutsideAsZero) {
  const std::vector<float> ones(4, 1.0f);
  struct Case {
    const char* name;
    std::vector<float> samples;
    std::int64_t x;
    std::int64_t y;
    float threshold;
    bool expected;
  };
  const Case cases[] = {
      {"inside the grid", ones, 0, 0, 1.0f, true},
      {"last column: two samples and two zeros", ones, 1, 0, 0.5f, true},
      {"last column above one half", ones, 1, 0, 0.5001f, false},
      {"corner before the grid sees one sample", ones, -1, -1, 0.25f, true},
      {"corner before the grid, above a quarter", ones, -1, -1, 0.26f, false},
      {"past the end of the data counts as zero", {1, 1, 1}, 0, 0, 1.0f, false},
      {"far outside", ones, std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::min(), 0.0f, true},
      {"mean just below the threshold", {0.5f, 0.5f, 0.5f, 0.4999999f}, 0, 0, 0.5f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coverage_saddle_test(c.samples, 2, 2, c.x, c.y, c.threshold), c.expected) << c.name;
  }
}

CubicContour square_ring(float side, bool reversed) {
  CubicContour c;
  const Vec2 corners[] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  c.start = corners[0];
  for (int i = 1; i <= 4; ++i) {
    const Vec2 p = corners[reversed ? (4 - i) % 4 : i % 4];
    c.segments.push_back({p, p, p});
  }
  c.closed = true;
  return c;
}

TEST(ShapeTweenRoutines, PairListsAndUnpairedRings) {
  const std::vector<IndexPair> pairs = {{3, 7}, {1, 2}};
  EXPECT_TRUE(pair_list_has_first(pairs, 3));
  EXPECT_FALSE(pair_list_has_second(pairs, 3));
  EXPECT_TRUE(pair_list_has_second(pairs, 7));
  EXPECT_FALSE(pair_list_has_first({}, 0));
  EXPECT_FALSE(pair_list_has_second({}, 0));

  // Areas 1, 9 (wound back), 4, 16, 9.
  const std::vector<CubicContour> rings = {square_ring(1, false), square_ring(3, true),
                                           square_ring(2, false), square_ring(4, false),
                                           square_ring(3, false)};
  struct Case {
    const char* name;
    std::size_t n;
    std::vector<IndexPair> pairs;
    PairListTest paired;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"no rings", 0, {{0, 0}}, pair_list_has_first, {}},
      {"all unpaired, equal areas stable", 5, {}, pair_list_has_first, {3, 1, 4, 2, 0}},
      {"firsts paired", 5, {{3, 0}, {0, 4}}, pair_list_has_first, {1, 4, 2}},
      {"seconds paired", 5, {{3, 0}, {0, 4}}, pair_list_has_second, {3, 1, 2}},
      {"all paired", 2, {{0, 1}, {1, 0}}, pair_list_has_second, {}},
      {"indices past the list count as area 0", 7, {}, pair_list_has_first, {3, 1, 4, 2, 0, 5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unpaired_rings_by_area(rings, c.n, c.pairs, c.paired), c.expected) << c.name;
  }
}

TEST(ShapeTweenRoutines, IndexListWithEnds) {
  const std::vector<std::uint64_t> mid = {4, 9};
  EXPECT_EQ(index_list_with_ends(false, mid, 12), (std::vector<std::uint64_t>{0, 4, 9, 12}));
  EXPECT_EQ(index_list_with_ends(true, mid, 12), (std::vector<std::uint64_t>{4, 9, 12}));
  EXPECT_EQ(index_list_with_ends(true, {}, 3), (std::vector<std::uint64_t>{3}));
  EXPECT_EQ(index_list_with_ends(false, {}, 3), (std::vector<std::uint64_t>{0, 3}));
}

}  // namespace
}  // namespace kestrova
