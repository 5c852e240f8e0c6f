#include "render/stroke_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<Polygon> stroke_open(std::vector<Vec2> pts, float half, LineJoin join, float limit,
                                 LineCap cap = LineCap::butt) {
  std::vector<HalfWidths> w(pts.size(), {half, half});
  std::vector<Polygon> out;
  stroke_polyline(pts, w, false, cap, join, limit, out);
  return out;
}

bool has_point_near(const Polygon& poly, Vec2 p) {
  return std::any_of(poly.begin(), poly.end(),
                     [&](Vec2 q) { return vec2_length(q.x - p.x, q.y - p.y) < 1e-3f; });
}

TEST(StrokePolyline, JoinCases) {
  // Right angle: (0,0) → (10,0) → (10,10), half width 1. The outer miter
  // point of the turn is (11, -1).
  struct Case {
    std::vector<Vec2> pts;
    LineJoin join;
    float limit;
    Vec2 probe;
    bool present;
  };
  const float c85 = std::cos(85 * kPi / 180), s85 = std::sin(85 * kPi / 180);
  const Vec2 sharp_end{10 - 10 * std::cos(10 * kPi / 180), 10 * std::sin(10 * kPi / 180)};
  const float far = 1 / std::cos(85 * kPi / 180);  // miter distance of a 170° turn
  (void)c85;
  (void)s85;
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, LineJoin::miter, 4, {11, -1}, true},
      {{{0, 0}, {10, 0}, {10, 10}}, LineJoin::miter, 0.5f, {11, -1}, false},
      {{{0, 0}, {10, 0}, {10, 10}}, LineJoin::bevel, 4, {11, -1}, false},
      {{{0, 0}, {10, 0}, sharp_end},
       LineJoin::miter,
       4,
       {10 + far * std::cos(-85 * kPi / 180), far * std::sin(-85 * kPi / 180)},
       false},
  };
  for (const Case& c : cases) {
    const auto out = stroke_open(c.pts, 1, c.join, c.limit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(has_point_near(out[0], c.probe), c.present) << c.probe.x << "," << c.probe.y;
  }
}

TEST(StrokePolyline, UTurnRoundJoinStaysOutside) {
  const auto out = stroke_open({{0, 0}, {10, 0}, {0, 0.001f}}, 2, LineJoin::round, 4);
  ASSERT_EQ(out.size(), 1u);
  float max_x = -1e9f;
  for (Vec2 p : out[0])
    max_x = std::max(max_x, p.x);
  EXPECT_NEAR(max_x, 12, 0.1f);
}

TEST(StrokePolyline, Caps) {
  struct Case {
    LineCap cap;
    float max_x;
  };
  // Round caps are chords within 0.1 of the circle.
  for (const Case c :
       {Case{LineCap::butt, 10}, Case{LineCap::square, 12}, Case{LineCap::round, 12}}) {
    const auto out = stroke_open({{0, 0}, {10, 0}}, 2, LineJoin::miter, 4, c.cap);
    float max_x = -1e9f;
    for (Vec2 p : out[0])
      max_x = std::max(max_x, p.x);
    EXPECT_NEAR(max_x, c.max_x, c.cap == LineCap::round ? 0.1f : 1e-3f);
  }
}

TEST(ArcPoints, StepCounts) {
  struct Case {
    float radius;
    std::size_t points;
  };
  for (const Case c : {Case{100, 37}, Case{1000, 65}, Case{0.05f, 3}})
    EXPECT_EQ(arc_points({0, 0}, 0, kPi, c.radius).size(), c.points) << c.radius;
  EXPECT_TRUE(arc_points({0, 0}, 0, kPi, 0.00001f).empty());
}

TEST(PolygonIsConvex, Cases) {
  EXPECT_TRUE(polygon_is_convex(std::vector<Vec2>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  EXPECT_FALSE(polygon_is_convex(std::vector<Vec2>{{0, 0}, {4, 0}, {1, 1}, {0, 4}}));
  EXPECT_FALSE(polygon_is_convex(std::vector<Vec2>{{0, 0}, {4, 0}}));
  // Winds twice: a pentagram.
  std::vector<Vec2> star;
  for (int i = 0; i < 5; ++i)
    star.push_back({std::cos(i * 4 * kPi / 5), std::sin(i * 4 * kPi / 5)});
  EXPECT_FALSE(polygon_is_convex(star));
}

Stroke stroke_of(float width, LineCap cap, LineJoin join, Dash dash = SolidDash{}) {
  Stroke s;
  s.width = width;
  s.style.cap = cap;
  s.style.join = join;
  s.style.miter_limit = 4;
  s.style.dash = std::move(dash);
  return s;
}

Dash dashed(std::vector<float> lengths, float offset) {
  return DashedDash{offset, Shared<std::vector<float>>::make(std::move(lengths))};
}

std::vector<Polyline> line(Vec2 a, Vec2 b) {
  return {Polyline{{a, b}, false}};
}

float min_x(const Polygon& p) {
  float m = 1e9f;
  for (Vec2 q : p)
    m = std::min(m, q.x);
  return m;
}

TEST(StrokeOutline, ClosedSquareIsTwoRingsWithoutMerge) {
  const std::vector<Polyline> sq{Polyline{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true}};
  const auto out =
      stroke_outline_polygons(sq, stroke_of(10, LineCap::butt, LineJoin::miter), {}, true);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->polygons.size(), 2u);
  EXPECT_TRUE(has_point_near(out->polygons[0], {105, -5}));
  EXPECT_TRUE(has_point_near(out->polygons[1], {95, 5}));
}

TEST(StrokeOutline, ThinStrokes) {
  const auto thin = stroke_outline_polygons(
      line({0, 0}, {10, 0}), stroke_of(0.25f, LineCap::butt, LineJoin::miter), {}, true);
  ASSERT_TRUE(thin);
  EXPECT_FLOAT_EQ(thin->alpha, 0.25f);
  float lo = 1e9f, hi = -1e9f;
  for (Vec2 p : thin->polygons[0])
    lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  EXPECT_FLOAT_EQ(hi - lo, 1.0f);
  const auto plain = stroke_outline_polygons(
      line({0, 0}, {10, 0}), stroke_of(0.25f, LineCap::butt, LineJoin::miter), {}, false);
  EXPECT_FLOAT_EQ(plain->alpha, 1.0f);
}

TEST(StrokeOutline, DashPhaseAndFallbacks) {
  struct Case {
    Dash dash;
    std::size_t pieces;
    float first_start;
  };
  const Case cases[] = {
      {dashed({5, 5}, -2), 5, 0},  // 3..? first dash [0,3] then [8,13]...
      {dashed({5, 5}, 8), 5, 0},  {dashed({5}, 0), 1, 0},
      {dashed({5, -1}, 0), 1, 0}, {dashed({0.0000005f, 0.0000004f}, 0), 1, 0},
  };
  for (const Case& c : cases) {
    const auto out = stroke_outline_polygons(
        line({0, 0}, {50, 0}), stroke_of(2, LineCap::butt, LineJoin::miter, c.dash), {}, false);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->polygons.size(), c.pieces);
  }
  // −2 and 8 give the same dashes: the first full dash starts at 2 on the path.
  const auto a = stroke_outline_polygons(
      line({0, 0}, {50, 0}), stroke_of(2, LineCap::butt, LineJoin::miter, dashed({5, 5}, -2)), {},
      false);
  const auto b = stroke_outline_polygons(
      line({0, 0}, {50, 0}), stroke_of(2, LineCap::butt, LineJoin::miter, dashed({5, 5}, 8)), {},
      false);
  std::vector<float> sa, sb;
  for (const auto& p : a->polygons)
    sa.push_back(min_x(p));
  for (const auto& p : b->polygons)
    sb.push_back(min_x(p));
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  EXPECT_EQ(sa, sb);
  EXPECT_NEAR(sa[0], 2, 1e-4f);
}

TEST(StrokeOutline, DottedGivesCirclesEveryPeriod) {
  const auto out = stroke_outline_polygons(
      line({0, 0}, {40, 0}), stroke_of(4, LineCap::butt, LineJoin::miter, DottedDash{6}), {},
      false);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->polygons.size(), 5u);  // dots at 0, 10, 20, 30, 40
  std::vector<float> centres;
  for (const auto& p : out->polygons) {
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 q : p)
      lo = std::min(lo, q.x), hi = std::max(hi, q.x);
    EXPECT_NEAR(hi - lo, 4, 0.2f);
    centres.push_back((lo + hi) / 2);
  }
  std::sort(centres.begin(), centres.end());
  for (std::size_t i = 0; i < centres.size(); ++i)
    EXPECT_NEAR(centres[i], 10.0f * i, 1e-3f);
}

TEST(StrokeOutline, CollapsedSubpathDot) {
  const std::vector<Polyline> dot{Polyline{{{5, 5}, {5, 5.0000001f}}, false}};
  EXPECT_EQ(stroke_outline_polygons(dot, stroke_of(4, LineCap::round, LineJoin::round), {}, false)
                ->polygons.size(),
            1u);
  EXPECT_TRUE(stroke_outline_polygons(dot, stroke_of(4, LineCap::round, LineJoin::miter), {}, false)
                  ->polygons.empty());
}

TEST(StrokeOutline, DashBudgetEndsWithOneLongDash) {
  const auto out = stroke_outline_polygons(
      line({0, 0}, {500000, 0}), stroke_of(0.5f, LineCap::butt, LineJoin::miter, dashed({1, 1}, 0)),
      {}, false);
  ASSERT_TRUE(out);
  float widest = 0;
  for (const auto& p : out->polygons) {
    float lo = 1e30f, hi = -1e30f;
    for (Vec2 q : p)
      lo = std::min(lo, q.x), hi = std::max(hi, q.x);
    widest = std::max(widest, hi - lo);
  }
  // 200,000 dashes of period 2 use up [0, 400000); the last runs to the end.
  EXPECT_NEAR(widest, 100000, 1.0f);
}

TEST(StrokeOutline, DegenerateInputGivesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(stroke_outline_polygons(line({0, 0}, {5, 0}),
                                       stroke_of(nan, LineCap::butt, LineJoin::miter), {}, true));
  EXPECT_FALSE(stroke_outline_polygons(line({0, 0}, {5, 0}),
                                       stroke_of(-1, LineCap::butt, LineJoin::miter), {}, true));
  EXPECT_FALSE(stroke_outline_polygons(line({0, 0}, {5, 0}),
                                       stroke_of(1, LineCap::butt, LineJoin::miter),
                                       Affine::scale(0, 0), true));
  const auto nan_points = stroke_outline_polygons(
      line({nan, 0}, {nan, 1}), stroke_of(1, LineCap::butt, LineJoin::miter), {}, true);
  ASSERT_TRUE(nan_points);
  EXPECT_TRUE(nan_points->polygons.empty());
}

TEST(StrokeOutline, MirroredProfileSwapsSides) {
  Stroke s = stroke_of(2, LineCap::butt, LineJoin::miter);
  s.profile =
      Shared<std::vector<WidthPoint>>::make(std::vector<WidthPoint>{{0, 2, 0.5f}, {1, 2, 0.5f}});
  const Affine mirror = Affine::scale(1, -1);
  const auto plain = stroke_outline_polygons(line({0, 0}, {10, 0}), s, {}, false);
  const auto flipped = stroke_outline_polygons(line({0, 0}, {10, 0}), s, mirror, false);
  const auto extent = [](const Polygon& p) {
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 q : p)
      lo = std::min(lo, q.y), hi = std::max(hi, q.y);
    return std::pair{lo, hi};
  };
  EXPECT_NEAR(extent(plain->polygons[0]).first, -2, 1e-4f);
  EXPECT_NEAR(extent(flipped->polygons[0]).first, -0.5f, 1e-4f);
}

}  // namespace
}  // namespace kestrova
