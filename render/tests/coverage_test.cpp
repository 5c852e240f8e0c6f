#include "render/coverage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace kestrova {
namespace {

void add_polygon(Accumulator& acc, const std::vector<Vec2>& poly) {
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i];
    const Vec2 b = poly[(i + 1) % poly.size()];
    accumulate_line(acc, a.x, a.y, b.x, b.y);
  }
}

std::vector<float> fold(const Accumulator& acc, bool even_odd) {
  std::vector<float> out;
  const int w = acc.x1 - acc.x0;
  for (int y = 0; y < acc.y1 - acc.y0; ++y) {
    float s = 0;
    for (int x = 0; x < w; ++x) {
      s += acc.cells[static_cast<std::size_t>(y) * acc.stride + static_cast<std::size_t>(x)];
      out.push_back(even_odd ? coverage_even_odd(s) : coverage_nonzero(s));
    }
  }
  return out;
}

std::vector<Vec2> square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(AccumulateLine, UnitSquares) {
  struct Case {
    std::vector<Vec2> poly;
    int x, y;
    float expected;
  };
  const Case cases[] = {
      {square(1, 1, 2, 2), 1, 1, 1.0f},       {square(1, 1, 2, 2), 0, 1, 0.0f},
      {square(1, 1, 2, 2), 2, 1, 0.0f},       {square(1, 1, 2, 2), 1, 2, 0.0f},
      {square(1.5f, 1, 2.5f, 2), 1, 1, 0.5f}, {square(1.5f, 1, 2.5f, 2), 2, 1, 0.5f},
      {square(-8, 0, -2, 4), 0, 1, 0.0f},     {square(-8, 0, 2.5f, 4), 0, 1, 1.0f},
      {square(-8, 0, 2.5f, 4), 2, 1, 0.5f},
  };
  for (const Case& c : cases) {
    Accumulator acc;
    acc.clear(0, 0, 4, 4, false);
    add_polygon(acc, c.poly);
    EXPECT_FLOAT_EQ(fold(acc, false)[static_cast<std::size_t>(c.y * 4 + c.x)], c.expected)
        << c.x << "," << c.y;
  }
}

TEST(AccumulateLine, FillRulesOnDoubleCover) {
  struct Case {
    bool reversed;
    bool even_odd;
    float expected;
  };
  for (const Case c :
       {Case{false, false, 1}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 0}}) {
    Accumulator acc;
    acc.clear(0, 0, 4, 4, false);
    add_polygon(acc, square(1, 1, 3, 3));
    auto second = square(1, 1, 3, 3);
    if (c.reversed) std::reverse(second.begin(), second.end());
    add_polygon(acc, second);
    EXPECT_FLOAT_EQ(fold(acc, c.even_odd)[5], c.expected);
  }
}

TEST(AccumulateLine, DegenerateEdgesAddNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Accumulator acc;
  acc.clear(0, 0, 4, 4, false);
  accumulate_line(acc, 0, 1, 3, 1);
  accumulate_line(acc, 1, 1, 1, 1 + 1e-10f);
  accumulate_line(acc, nan, 0, 2, 3);
  accumulate_line(acc, 1, 0, std::numeric_limits<float>::infinity(), 3);
  for (float v : acc.cells)
    EXPECT_EQ(v, 0.0f);
}

TEST(HairlineCoverage, LineAndDot) {
  std::vector<float> cells(8 * 8, 0.0f);
  hairline_coverage(cells.data(), 0, 0, 8, 8, 0.5f, 3.5f, 7.5f, 3.5f);
  EXPECT_FLOAT_EQ(cells[3 * 8 + 4], 1.0f);
  EXPECT_FLOAT_EQ(cells[2 * 8 + 4], 0.0f);
  EXPECT_FLOAT_EQ(cells[4 * 8 + 4], 0.0f);
  std::vector<float> dot(8 * 8, 0.0f);
  hairline_coverage(dot.data(), 0, 0, 8, 8, 2.5f, 2.5f, 2.5f, 2.5f);
  EXPECT_FLOAT_EQ(dot[2 * 8 + 2], 1.0f);
  EXPECT_FLOAT_EQ(dot[2 * 8 + 3], 0.0f);
  EXPECT_FLOAT_EQ(seg_dist({3, 4}, {0, 0}, {0, 0}), 5.0f);
}

// Random simple polygons: the summed coverage is the
// polygon's area whenever it lies inside the box.
TEST(AccumulateLine, TotalCoverageEqualsArea) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> radius(3, 20);
  std::uniform_int_distribution<int> count(4, 40);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = count(rng);
    // One jittered angle per sector keeps every gap below π, so the
    // polygon is star-shaped about its centre and simple.
    std::vector<Vec2> poly;
    for (int i = 0; i < n; ++i) {
      const float u = std::uniform_real_distribution<float>(0, 1)(rng);
      const float a =
          (static_cast<float>(i) + u) * 2 * std::numbers::pi_v<float> / static_cast<float>(n);
      const float r = radius(rng);
      poly.push_back({24.3f + r * std::cos(a), 23.7f + r * std::sin(a)});
    }
    if (trial % 2) std::reverse(poly.begin(), poly.end());
    double area = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Vec2 a = poly[i];
      const Vec2 b = poly[(i + 1) % poly.size()];
      area += double(a.x) * b.y - double(b.x) * a.y;
    }
    area = std::fabs(area) / 2;
    Accumulator acc;
    acc.clear(0, 0, 48, 48, false);
    add_polygon(acc, poly);
    double total = 0;
    for (float v : fold(acc, false))
      total += v;
    EXPECT_NEAR(total, area, 1e-3 * area + 1e-3) << "trial " << trial;
  }
}

}  // namespace
}  // namespace kestrova
