#include "geom/planar_curves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrova {
namespace {

// A straight line stored as a cubic, control points at the thirds.
Cubic64 line(Point64 a, Point64 b) {
  return {a,
          {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
          {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3},
          b};
}

const Cubic64 kCurve{{0, 0}, {1, 3}, {4, -2}, {5, 1}};

void expect_near(Point64 a, Point64 b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

TEST(PlanarCurves, SubSegmentWholeRangeIsTheCubicUnchanged) {
  const Cubic64 s = cubic_sub_segment(kCurve, 0.0, 1.0);
  EXPECT_EQ(s.p0, kCurve.p0);
  EXPECT_EQ(s.c1, kCurve.c1);
  EXPECT_EQ(s.c2, kCurve.c2);
  EXPECT_EQ(s.p3, kCurve.p3);
}

TEST(PlanarCurves, SubSegmentFollowsTheCurveAndReversesForDescendingRange) {
  const Cubic64 fwd = cubic_sub_segment(kCurve, 0.3, 0.7);
  // The piece is the same curve: its point at s is the cubic's at 0.3 + 0.4 s.
  for (double s : {0.0, 0.25, 0.5, 1.0}) {
    expect_near(cubic_point_exact_ends(fwd, s), cubic_point_exact_ends(kCurve, 0.3 + 0.4 * s),
                1e-12);
  }
  const Cubic64 back = cubic_sub_segment(kCurve, 0.7, 0.3);
  EXPECT_EQ(back.p0, fwd.p3);
  EXPECT_EQ(back.c1, fwd.c2);
  EXPECT_EQ(back.c2, fwd.c1);
  EXPECT_EQ(back.p3, fwd.p0);
}

TEST(PlanarCurves, PointAtEndsIsExact) {
  const Cubic64 c{{0.1, 0.7}, {1, 3}, {4, -2}, {5.3, 1.9}};
  EXPECT_EQ(cubic_point_exact_ends(c, 0.0), c.p0);
  EXPECT_EQ(cubic_point_exact_ends(c, 1.0), c.p3);
}

TEST(PlanarCurves, NearestPoint) {
  struct Case {
    const char* name;
    Cubic64 cubic;
    bool is_line;
    Point64 query;
    double t;
    double distance;
  };
  const Case cases[] = {
      {"line middle", line({0, 0}, {4, 0}), true, {1, 2}, 0.25, 2.0},
      {"line clamped before start", line({0, 0}, {4, 0}), true, {-3, 4}, 0.0, 5.0},
      {"line clamped past end", line({0, 0}, {4, 0}), true, {7, 4}, 1.0, 5.0},
      {"degenerate line", line({2, 2}, {2, 2}), true, {5, 6}, 0.0, 5.0},
      // Not flagged as a line, so found by sampling and golden-section search.
      {"straight curve", line({0, 0}, {3, 0}), false, {1.1, 1}, 1.1 / 3, 1.0},
      {"curve end", kCurve, false, {6, 1}, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NearestOnEdge n = edge_nearest_point(c.cubic, c.is_line, c.query.x, c.query.y);
    EXPECT_NEAR(n.t, c.t, 1e-7);
    EXPECT_NEAR(n.distance, c.distance, 1e-9);
  }
}

TEST(PlanarCurves, NearestPointOnCurveBeatsEverySample) {
  const Point64 q{2.5, 2.0};
  const NearestOnEdge n = edge_nearest_point(kCurve, false, q.x, q.y);
  for (int k = 0; k <= 1000; ++k) {
    const Point64 p = cubic_point_exact_ends(kCurve, k / 1000.0);
    EXPECT_LE(n.distance, std::hypot(p.x - q.x, p.y - q.y) + 1e-9);
  }
}

TEST(PlanarCurves, Intersections) {
  struct Case {
    const char* name;
    Cubic64 a;
    Cubic64 b;
    std::vector<CrossingParams> expected;
    double tol;
  };
  // The arch has y(t) = 12 t (1 − t), which is 1.5 at t = (1 ∓ √0.5) / 2.
  // Its x(t) = 12 t² − 8 t³; the line's parameter is (x + 1) / 6.
  const double r = std::sqrt(0.5) / 2;
  const auto arch_x = [](double t) { return 12 * t * t - 8 * t * t * t; };
  const Case cases[] = {
      {"right angle", line({0, 0}, {2, 0}), line({1.5, -1}, {1.5, 1}), {{0.75, 0.5}}, 1e-12},
      {"at an end point", line({0, 0}, {1, 0}), line({1, -1}, {1, 1}), {{1.0, 0.5}}, 1e-12},
      {"collinear overlap is parallel", line({0, 0}, {2, 0}), line({1, 0}, {3, 0}), {}, 0},
      {"apart", line({0, 0}, {1, 0}), line({0, 1}, {1, 1}), {}, 0},
      {"arch twice, first crossing first",
       {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
       line({-1, 1.5}, {5, 1.5}),
       {{0.5 - r, (arch_x(0.5 - r) + 1) / 6}, {0.5 + r, (arch_x(0.5 + r) + 1) / 6}},
       1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CrossingParams> out;
    std::uint64_t budget = 4096;
    cubic_intersections(c.a, 0, 1, c.b, 0, 1, 0, budget, out);
    EXPECT_GT(budget, 0u);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
      EXPECT_NEAR(out[k].first, c.expected[k].first, c.tol);
      EXPECT_NEAR(out[k].second, c.expected[k].second, c.tol);
    }
  }
}

TEST(PlanarCurves, BoxesWithinSlackCountAsOverlapping) {
  struct Case {
    double gap;
    bool steps_taken;
  };
  for (const Case& c : {Case{0.0005, true}, Case{0.002, false}}) {
    SCOPED_TRACE(c.gap);
    std::vector<CrossingParams> out;
    std::uint64_t budget = 4096;
    cubic_intersections(line({0, 0}, {1, 0}), 0, 1, line({1 + c.gap, -1}, {1 + c.gap, 1}), 0, 1, 0,
                        budget, out);
    EXPECT_EQ(budget < 4096, c.steps_taken);
    EXPECT_TRUE(out.empty());
  }
}

TEST(PlanarCurves, ReportsParametersWithinTheGivenRanges) {
  std::vector<CrossingParams> out;
  std::uint64_t budget = 4096;
  cubic_intersections(line({0, 0}, {2, 0}), 10, 20, line({1, -1}, {1, 1}), 0.5, 0.75, 0, budget,
                      out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0].first, 15.0, 1e-9);
  EXPECT_NEAR(out[0].second, 0.625, 1e-9);
}

TEST(PlanarCurves, NearlyTangentLongCurvesUseUpTheBudget) {
  // Two parabolas touching at the origin whose curvatures differ by 2^-20:
  // they stay within the box slack over a long stretch.
  const double s = 33554432.0;  // 2^25
  const double h1 = 524288.0;   // 2^19
  const double h2 = 524287.5;
  const auto parabola = [&](double h) {
    const Point64 a{-s, h};
    const Point64 q{0, -h};
    const Point64 b{s, h};
    return Cubic64{a, a + (q - a) * (2.0 / 3.0), b + (q - b) * (2.0 / 3.0), b};
  };
  std::vector<CrossingParams> out;
  std::uint64_t budget = 4096;
  cubic_intersections(parabola(h1), 0, 1, parabola(h2), 0, 1, 0, budget, out);
  EXPECT_EQ(budget, 0u);
}

TEST(PlanarCurves, EmptyBudgetDoesNothing) {
  std::vector<CrossingParams> out;
  std::uint64_t budget = 0;
  cubic_intersections(line({0, 0}, {2, 0}), 0, 1, line({1, -1}, {1, 1}), 0, 1, 0, budget, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(budget, 0u);
}

}  // namespace
}  // namespace kestrova
