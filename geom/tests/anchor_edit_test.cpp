#include "geom/anchor_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();

PathCmd M(float x, float y) {
  return PathCmd::move_to({x, y});
}
PathCmd L(float x, float y) {
  return PathCmd::line_to({x, y});
}
PathCmd Q(float cx, float cy, float x, float y) {
  return PathCmd::quad_to({cx, cy}, {x, y});
}
PathCmd C(float ax, float ay, float bx, float by, float x, float y) {
  return PathCmd::cubic_to({ax, ay}, {bx, by}, {x, y});
}
PathCmd Z() {
  return PathCmd::close();
}

Vec2 bezier(const Cubic& c, float t) {
  const float m = 1 - t;
  const float a = m * m * m, b = 3 * m * m * t, d = 3 * m * t * t, e = t * t * t;
  return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x,
          a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

using H = AnchorHandle;
constexpr HandleRole kAnchor = HandleRole::anchor;
constexpr HandleRole kFirst = HandleRole::first_control;
constexpr HandleRole kSecond = HandleRole::second_control;

TEST(AnchorEdit, ClosedTriangleSharesItsFirstAnchor) {
  const Path closed{M(0, 0), L(10, 0), L(5, 8), L(0, 0), Z()};
  EXPECT_TRUE(subpath_closed_end(closed, 0).closed);
  EXPECT_EQ(subpath_closed_end(closed, 0).partner, 3u);
  EXPECT_TRUE(subpath_closed_end(closed, 3).closed);
  EXPECT_EQ(subpath_closed_end(closed, 3).partner, 0u);
  const AnchorSegments at0 = path_anchor_segments(closed, 0);
  EXPECT_EQ(at0.incoming, 3u);
  EXPECT_EQ(at0.outgoing, 1u);
  const AnchorSegments at3 = path_anchor_segments(closed, 3);
  EXPECT_EQ(at3.incoming, 3u);
  EXPECT_EQ(at3.outgoing, 1u);
  EXPECT_EQ(path_anchor_handles(closed, 3), path_anchor_handles(closed, 0));

  // Without the line back the Close does not make it closed for editing.
  const Path open{M(0, 0), L(10, 0), L(5, 8), Z()};
  EXPECT_FALSE(subpath_closed_end(open, 0).closed);
  EXPECT_FALSE(path_anchor_segments(open, 0).incoming);
  // Nor does a subpath that runs to the end of the path.
  EXPECT_FALSE(subpath_closed_end(Path{M(0, 0), L(10, 0), L(0, 0)}, 0).closed);
}

TEST(AnchorEdit, HandlesOfAnAnchor) {
  struct Case {
    const char* what;
    Path path;
    std::size_t anchor;
    std::vector<AnchorHandle> want;
  };
  const Case cases[] = {
      {"between two cubics",
       Path{M(0, 0), C(1, 1, 2, 2, 3, 3), C(4, 4, 5, 5, 6, 6)},
       1,
       {H{1, kAnchor}, H{1, kSecond}, H{2, kFirst}}},
      {"quadratic controls stay", Path{M(0, 0), Q(1, 1, 2, 2), Q(3, 3, 4, 4)}, 1, {H{1, kAnchor}}},
      {"closed cubic triangle at its MoveTo",
       Path{M(0, 0), C(1, 0, 9, 0, 10, 0), L(5, 8), C(4, 6, 1, 1, 0, 0), Z()},
       0,
       {H{0, kAnchor}, H{3, kAnchor}, H{3, kSecond}, H{1, kFirst}}},
      {"past the end", Path{M(0, 0), L(1, 1)}, 7, {H{7, kAnchor}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_anchor_handles(c.path, c.anchor), c.want) << c.what;
  }
}

TEST(AnchorEdit, MovingAnAnchorMovesItsHandlesAndTheClosedDuplicate) {
  Path p{M(0, 0), C(1, 0, 9, 0, 10, 0), L(5, 8), C(4, 6, 1, 1, 0, 0), Z()};
  ASSERT_TRUE(path_move_anchor(p, 0, 5, 0));
  const Path want{M(5, 0), C(6, 0, 9, 0, 10, 0), L(5, 8), C(4, 6, 6, 1, 5, 0), Z()};
  EXPECT_EQ(p, want);
}

TEST(AnchorEdit, MovesThatChangeNothingAnswerFalse) {
  const Path original{M(0, 0), L(10, 0), L(20, 0)};
  struct Case {
    const char* what;
    std::size_t anchor;
    float dx;
    float dy;
  };
  const Case cases[] = {
      {"dx NaN", 1, kNaN, 0},
      {"dy infinite", 1, 0, std::numeric_limits<float>::infinity()},
      {"past the end", 3, 1, 1},
  };
  for (const Case& c : cases) {
    Path p = original;
    EXPECT_FALSE(path_move_anchor(p, c.anchor, c.dx, c.dy)) << c.what;
    EXPECT_EQ(p, original) << c.what;
  }
  // A point that would overflow stays; the others still move.
  Path p{M(kMax, 0), L(10, 0)};
  EXPECT_FALSE(path_move_anchor(p, 0, kMax, 0));
  EXPECT_TRUE(path_move_anchor(p, 1, kMax, 0));
  EXPECT_EQ(p[1].p[0].x, kMax);
}

TEST(AnchorEdit, RaisingToCubic) {
  Path p{M(0, 0), L(30, 0), Q(30, 30, 60, 30), Z()};
  EXPECT_TRUE(path_command_to_cubic(p, 1));
  EXPECT_TRUE(path_command_to_cubic(p, 2));
  EXPECT_FALSE(path_command_to_cubic(p, 0));
  EXPECT_FALSE(path_command_to_cubic(p, 3));
  EXPECT_EQ(p[1], C(10, 0, 20, 0, 30, 0));
  EXPECT_EQ(p[2], C(30, 20, 40, 30, 60, 30));
}

TEST(AnchorEdit, BendingMovesTheCurvePointByTheDrag) {
  Path p{M(0, 0), L(30, 0)};
  ASSERT_TRUE(path_bend_segment(p, 1, 0.5f, 0, 3));
  EXPECT_EQ(p[1], C(10, 4, 20, 4, 30, 0));
  const auto mid = path_command_point_at(p, 1, 0.5f);
  ASSERT_TRUE(mid);
  EXPECT_NEAR(mid->x, 15, 1e-5f);
  EXPECT_NEAR(mid->y, 3, 1e-5f);

  // t = 0 is used as 0.08: the point there moves by the drag.
  Path q{M(0, 0), L(30, 0)};
  const Vec2 before = *path_command_point_at(q, 1, 0.08f);
  ASSERT_TRUE(path_bend_segment(q, 1, 0, 2, 0));
  const Vec2 after = *path_command_point_at(q, 1, 0.08f);
  EXPECT_NEAR(after.x - before.x, 2, 1e-4f);

  // A bend whose second control would overflow stores neither control.
  Path r{M(0, 0), C(0, 0, kMax, 0, 30, 0)};
  const Path kept = r;
  EXPECT_FALSE(path_bend_segment(r, 1, 0.5f, kMax / 4, 0));
  EXPECT_EQ(r, kept);
  EXPECT_FALSE(path_bend_segment(r, 0, 0.5f, 1, 0));
  EXPECT_FALSE(path_bend_segment(r, 1, kNaN, 1, 0));
  EXPECT_EQ(r, kept);
}

TEST(AnchorEdit, PointOnACommand) {
  const Path p{M(0, 0), L(10, 0), Q(10, 10, 0, 10), C(0, 20, 10, 20, 10, 30), Z()};
  struct Case {
    std::size_t index;
    float t;
    std::optional<Vec2> want;
  };
  const Case cases[] = {
      {1, 0.5f, Vec2{5, 0}},   {1, 2, Vec2{20, 0}},     {2, 0.5f, Vec2{7.5f, 7.5f}},
      {3, 0, Vec2{0, 10}},     {3, 0.5f, Vec2{5, 20}},  {3, 1, Vec2{10, 30}},
      {0, 0.5f, std::nullopt}, {4, 0.5f, std::nullopt}, {9, 0.5f, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_command_point_at(p, c.index, c.t), c.want) << c.index << " at " << c.t;
  }
}

TEST(AnchorEdit, SplittingKeepsTheShape) {
  // A line split at t = 2 splits at its end, leaving a zero-length line.
  Path line{M(0, 0), L(10, 0)};
  ASSERT_TRUE(path_split_command(line, 1, 2));
  EXPECT_EQ(line, (Path{M(0, 0), L(10, 0), L(10, 0)}));

  Path quad{M(0, 0), Q(10, 10, 20, 0)};
  ASSERT_TRUE(path_split_command(quad, 1, 0.5f));
  EXPECT_EQ(quad, (Path{M(0, 0), Q(5, 5, 10, 5), Q(15, 5, 20, 0)}));

  const Cubic c{{0, 0}, {0, 30}, {30, 30}, {40, 0}};
  Path cubic{M(0, 0), C(0, 30, 30, 30, 40, 0)};
  ASSERT_TRUE(path_split_command(cubic, 1, 0.25f));
  ASSERT_EQ(cubic.size(), 3u);
  const Cubic first{{0, 0}, cubic[1].p[0], cubic[1].p[1], cubic[1].p[2]};
  const Cubic second{cubic[1].p[2], cubic[2].p[0], cubic[2].p[1], cubic[2].p[2]};
  for (float u : {0.0f, 0.3f, 0.7f, 1.0f}) {
    const Vec2 a = bezier(first, u);
    const Vec2 want_a = bezier(c, 0.25f * u);
    EXPECT_NEAR(a.x, want_a.x, 1e-4f);
    EXPECT_NEAR(a.y, want_a.y, 1e-4f);
    const Vec2 b = bezier(second, u);
    const Vec2 want_b = bezier(c, 0.25f + 0.75f * u);
    EXPECT_NEAR(b.x, want_b.x, 1e-4f);
    EXPECT_NEAR(b.y, want_b.y, 1e-4f);
  }

  Path p{M(0, 0), L(10, 0), Z()};
  EXPECT_FALSE(path_split_command(p, 0, 0.5f));
  EXPECT_FALSE(path_split_command(p, 2, 0.5f));
  EXPECT_FALSE(path_split_command(p, 1, kNaN));
  EXPECT_EQ(p, (Path{M(0, 0), L(10, 0), Z()}));
}

TEST(AnchorEdit, MergingAwayAnAnchor) {
  Path p{M(0, 0), L(10, 0), L(20, 0)};
  ASSERT_TRUE(path_merge_at_anchor(p, 1));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].tag, PathTag::CubicTo);
  EXPECT_EQ(p[1].p[2], (Vec2{20, 0}));
  EXPECT_NEAR(p[1].p[0].y, 0, 1e-5f);
  EXPECT_NEAR(p[1].p[1].y, 0, 1e-5f);

  // Ends have no two segments to join.
  const Path three{M(0, 0), L(10, 0), L(20, 0)};
  for (std::size_t anchor : {0u, 2u, 5u}) {
    Path q = three;
    EXPECT_FALSE(path_merge_at_anchor(q, anchor)) << anchor;
    EXPECT_EQ(q, three) << anchor;
  }
}

TEST(AnchorEdit, EndPointsSkipClose) {
  const auto ends =
      path_indexed_end_points(Path{M(1, 2), L(3, 4), Z(), M(5, 6), C(0, 0, 0, 0, 7, 8)});
  const std::vector<std::pair<std::size_t, Vec2>> want{
      {0, {1, 2}}, {1, {3, 4}}, {3, {5, 6}}, {4, {7, 8}}};
  EXPECT_EQ(ends, want);
}

TEST(MergeCubicPair, HalvesOfOneCubicJoinAlongItsEndTangents) {
  const Cubic whole{{0, 0}, {10, 40}, {50, 40}, {60, 0}};
  Path p{M(0, 0), C(10, 40, 50, 40, 60, 0)};
  ASSERT_TRUE(path_split_command(p, 1, 0.5f));
  const Cubic a{{0, 0}, p[1].p[0], p[1].p[1], p[1].p[2]};
  const Cubic b{p[1].p[2], p[2].p[0], p[2].p[1], p[2].p[2]};
  const auto joined = merge_cubic_pair(a, b);
  ASSERT_TRUE(joined);
  EXPECT_EQ((*joined)[0], whole[0]);
  EXPECT_EQ((*joined)[3], whole[3]);
  // Handles along (10, 40) and (−10, 40), and the curve close to the original.
  const Vec2 h1 = (*joined)[1];
  const Vec2 h2 = (*joined)[2] - whole[3];
  EXPECT_NEAR(h1.x * 40 - h1.y * 10, 0, 1e-2f);
  EXPECT_NEAR(h2.x * 40 - h2.y * -10, 0, 1e-2f);
  for (float u : {0.25f, 0.5f, 0.75f}) {
    const Vec2 got = bezier(*joined, u);
    const Vec2 want = bezier(whole, u);
    EXPECT_NEAR(got.x, want.x, 0.5f) << u;
    EXPECT_NEAR(got.y, want.y, 0.5f) << u;
  }
}

TEST(MergeCubicPair, EdgeCases) {
  // Collinear lines with handles on the line: the handles stay on it.
  const auto line =
      merge_cubic_pair({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{30, 0}, {40, 0}, {50, 0}, {60, 0}});
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)[1].y, 0.0f);
  EXPECT_EQ((*line)[2].y, 0.0f);
  EXPECT_GT((*line)[1].x, 0.0f);
  EXPECT_LT((*line)[2].x, 60.0f);

  // All eight points equal: the straight cubic at that point.
  const Vec2 q{3, 4};
  const auto dot = merge_cubic_pair({q, q, q, q}, {q, q, q, q});
  ASSERT_TRUE(dot);
  EXPECT_EQ(*dot, (Cubic{q, q, q, q}));

  // Handles on P0: the start tangent comes from P1 − P0, here straight up.
  const auto up =
      merge_cubic_pair({{0, 0}, {0, 0}, {0, 0}, {0, 10}}, {{0, 10}, {0, 15}, {5, 20}, {10, 20}});
  ASSERT_TRUE(up);
  EXPECT_NEAR((*up)[1].x, 0, 1e-5f);
  EXPECT_GT((*up)[1].y, 0);

  // A sharp joint (both joint handles on the joint) still joins.
  EXPECT_TRUE(
      merge_cubic_pair({{0, 0}, {5, 5}, {10, 0}, {10, 0}}, {{10, 0}, {10, 0}, {15, -5}, {20, 0}}));

  EXPECT_FALSE(
      merge_cubic_pair({{0, 0}, {kNaN, 0}, {2, 0}, {3, 0}}, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}));
  EXPECT_FALSE(
      merge_cubic_pair({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{3, 0}, {4, 0}, {5, 0}, {6, kNaN}}));
}

TEST(MergeCubicPair, FirstLongDirection) {
  EXPECT_FALSE(first_long_direction({0, 0}, {1e-5f, 0}, {0, 1e-4f}));
  const auto d = first_long_direction({0, 0}, {0, 3}, {4, 0});
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (Vec2{0, 1}));
}

}  // namespace
}  // namespace kestrova
