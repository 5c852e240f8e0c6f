#include "geom/cubic.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrova {
namespace {

// Small integer points and dyadic parameters keep every product and sum
// exact in both precisions, so each evaluator must hit the value exactly.
const Cubic kCurve{{0, 0}, {1, 3}, {4, -2}, {5, 1}};

struct Case {
  float t;
  Vec2 point;
  Vec2 first;   // derivative
  Vec2 second;  // second derivative
};

// By hand: weights (1 − t)³, 3(1 − t)²t, 3(1 − t)t², t³ over the points;
// 3(1 − t)² ΔP0 + 6(1 − t)t ΔP1 + 3t² ΔP2 with ΔP = (1, 3), (3, −5), (1, 3);
// 6(1 − t)(2, −8) + 6t(−2, 8).
const Case kCases[] = {
    {0.0f, {0, 0}, {3, 9}, {12, -48}},
    {0.25f, {1.0625f, 1}, {5.25f, 0}, {6, -24}},
    {0.5f, {2.5f, 0.5f}, {6, -3}, {0, 0}},
    {1.0f, {5, 1}, {3, 9}, {-12, 48}},
};

Point64 wide(Vec2 v) {
  return to_point64(v);
}

TEST(Cubic, EvaluatorsHitHandDerivedValuesExactly) {
  const Cubic64 curve64 = to_cubic64(kCurve);
  for (const Case& c : kCases) {
    const double t = c.t;
    EXPECT_EQ(cubic_point(kCurve, c.t), c.point) << c.t;
    EXPECT_EQ(cubic_point(kCurve, cubic_weights_t_first(c.t)), c.point) << c.t;
    EXPECT_EQ(cubic_derivative(kCurve, c.t), c.first) << c.t;
    EXPECT_EQ(cubic_second_derivative(kCurve, c.t), c.second) << c.t;

    EXPECT_EQ(cubic_point(curve64, t), wide(c.point)) << c.t;
    EXPECT_EQ(cubic_point(curve64, cubic_weights_t_first(t)), wide(c.point)) << c.t;
    EXPECT_EQ(cubic_point_exact_ends(curve64, t), wide(c.point)) << c.t;
    EXPECT_EQ(cubic_split(curve64, t).first.p3, wide(c.point)) << c.t;
    EXPECT_EQ(cubic_derivative(curve64, t), wide(c.first)) << c.t;
    EXPECT_EQ(cubic_second_derivative(curve64, t), wide(c.second)) << c.t;
  }
}

TEST(Cubic, SplitHalvesMeetAndFollowTheCurve) {
  // By hand at t = 0.5: the three lerp rows (0.5, 1.5) (2.5, 0.5) (4.5, −0.5),
  // then (1.5, 1) (3.5, 0), then the meeting point (2.5, 0.5).
  const CubicHalves h = cubic_split(kCurve, 0.5f);
  EXPECT_EQ(h.first, (Cubic{{0, 0}, {0.5f, 1.5f}, {1.5f, 1}, {2.5f, 0.5f}}));
  EXPECT_EQ(h.second, (Cubic{{2.5f, 0.5f}, {3.5f, 0}, {4.5f, -0.5f}, {5, 1}}));
  const CubicHalves64 e = cubic_split_exact_ends(to_cubic64(kCurve), 0.5);
  EXPECT_EQ(e.first, to_cubic64(h.first));
  EXPECT_EQ(e.second, to_cubic64(h.second));

  // Off the dyadic grid: the halves still share their joint exactly, and
  // each half traces its part of the whole.
  const Cubic64 wavy{{0.1, 0.7}, {1, 3}, {4, -2}, {5.3, 1.9}};
  for (const double t : {0.3, 0.71}) {
    for (const CubicHalves64& halves : {cubic_split(wavy, t), cubic_split_exact_ends(wavy, t)}) {
      EXPECT_EQ(halves.first.p3, halves.second.p0) << t;
      EXPECT_EQ(halves.first.p0, wavy.p0) << t;
      EXPECT_EQ(halves.second.p3, wavy.p3) << t;
      for (const double s : {0.2, 0.6}) {
        const Point64 a = cubic_point(halves.first, s);
        const Point64 b = cubic_point(wavy, s * t);
        EXPECT_NEAR(a.x, b.x, 1e-12) << t << " " << s;
        EXPECT_NEAR(a.y, b.y, 1e-12) << t << " " << s;
        const Point64 c = cubic_point(halves.second, s);
        const Point64 d = cubic_point(wavy, t + s * (1 - t));
        EXPECT_NEAR(c.x, d.x, 1e-12) << t << " " << s;
        EXPECT_NEAR(c.y, d.y, 1e-12) << t << " " << s;
      }
    }
  }
  // Only the exact-ends form promises the end point at t = 1.
  EXPECT_EQ(cubic_point_exact_ends(wavy, 1.0), wavy.p3);
  EXPECT_EQ(cubic_split_exact_ends(wavy, 1.0).first.p3, wavy.p3);
}

TEST(Cubic, BothWeightOrdersAgreeToRounding) {
  for (int k = 0; k < 64; ++k) {
    const double t = k / 64.0 + 0.003;
    const CubicWeights<double> a = cubic_weights(t);
    const CubicWeights<double> b = cubic_weights_t_first(t);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(a[i], b[i], 1e-15) << t << " " << i;
    EXPECT_NEAR(a[0] + a[1] + a[2] + a[3], 1.0, 1e-15) << t;
  }
}

TEST(Cubic, RaisedLinesAndQuadraticsAndTheControlBox) {
  const Cubic line = cubic_from_line(Vec2{0, 0}, Vec2{3, 6});
  EXPECT_EQ(line.p0, (Vec2{0, 0}));
  EXPECT_EQ(line.p3, (Vec2{3, 6}));
  EXPECT_FLOAT_EQ(line.c1.x, 1);
  EXPECT_FLOAT_EQ(line.c1.y, 2);
  EXPECT_FLOAT_EQ(line.c2.x, 2);
  EXPECT_FLOAT_EQ(line.c2.y, 4);

  // The quadratic (0, 0) (3, 3) (6, 0) has controls two thirds of the way
  // to (3, 3) from each end, and the same midpoint (3, 1.5).
  const Cubic64 quad = cubic_from_quad(Point64{0, 0}, Point64{3, 3}, Point64{6, 0});
  EXPECT_NEAR(quad.c1.x, 2, 1e-15);
  EXPECT_NEAR(quad.c1.y, 2, 1e-15);
  EXPECT_NEAR(quad.c2.x, 4, 1e-15);
  EXPECT_NEAR(quad.c2.y, 2, 1e-15);
  EXPECT_NEAR(cubic_point(quad, 0.5).y, 1.5, 1e-15);

  EXPECT_EQ(cubic_control_box(kCurve), (Rect{0, -2, 5, 3}));
  const Rect64 box = cubic_control_box(to_cubic64(kCurve));
  EXPECT_EQ(box.min_x, 0);
  EXPECT_EQ(box.min_y, -2);
  EXPECT_EQ(box.max_x, 5);
  EXPECT_EQ(box.max_y, 3);
  EXPECT_EQ(kCurve[0], kCurve.p0);
  EXPECT_EQ(kCurve[3], kCurve.p3);
}

}  // namespace
}  // namespace kestrova
