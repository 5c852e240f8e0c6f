#include "geom/shape_morph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geom/cubic_contour.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Path polygon(std::vector<Vec2> points, bool closed) {
  Path p;
  p.move_to(points.front());
  for (std::size_t i = 1; i < points.size(); ++i)
    p.line_to(points[i]);
  if (closed) p.close();
  return p;
}

Path square(float x, float y, float side) {
  return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, true);
}

// A circle of eight cubics, starting at angle 0 and turning towards +y.
Path circle(Vec2 centre, float r) {
  const float k = r * 0.2652031f;  // 4/3·tan(π/16) · r
  Path p;
  auto at = [&](int i) {
    const float a = static_cast<float>(i % 8) * 0.7853982f;
    return Vec2{std::cos(a), std::sin(a)};
  };
  p.move_to(centre + at(0) * r);
  for (int i = 0; i < 8; ++i) {
    const Vec2 u0 = at(i), u1 = at(i + 1);
    const Vec2 t0{-u0.y, u0.x}, t1{-u1.y, u1.x};
    p.cubic_to(centre + u0 * r + t0 * k, centre + u1 * r - t1 * k, centre + u1 * r);
  }
  p.close();
  return p;
}

std::vector<std::vector<Vec2>> anchors_of(const Path& path) {
  std::vector<std::vector<Vec2>> out;
  for (const CubicContour& c : path_to_contours(path))
    out.push_back(contour_anchor_points(c));
  return out;
}

bool same_structure(const Path& a, const Path& b) {
  return a.size() == b.size() && std::equal(a.tags().begin(), a.tags().end(), b.tags().begin());
}

void expect_near(Vec2 a, Vec2 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(LongestIncreasingSubsequence, Table) {
  struct Case {
    std::vector<float> values;
    std::vector<std::size_t> want;
  };
  const Case cases[] = {
      {{}, {}},
      {{1, 3, 2}, {0, 1}},  // the first index of greatest length ends the chain
      {{3, 2, 1}, {0}},
      {{5, 1, 2, 3}, {1, 2, 3}},
      {{1, 1.00005f, 2}, {0, 2}},  // a rise of 1e-4 or less is no rise
      {{0, 2, 1, 3}, {0, 1, 3}},   // the first predecessor of the best length
  };
  for (const Case& c : cases) {
    EXPECT_EQ(longest_increasing_subsequence(c.values), c.want) << c.values.size();
  }
}

TEST(MorphPathPair, SquareIntoCircleWithoutHints) {
  const Path sq = square(0, 0, 10);
  const Path ci = circle({5, 5}, 7);
  const auto morph = morph_path_pair(sq, ci, {});
  ASSERT_TRUE(morph.has_value());
  ASSERT_TRUE(same_structure(morph->first, morph->second));
  EXPECT_EQ(morph->first.size(), 10u);  // MoveTo, 8 cubics, Close

  // The square is halved side by side, longest (first) first.
  const auto a = anchors_of(morph->first);
  ASSERT_EQ(a.size(), 1u);
  const std::vector<Vec2> want_a = {{0, 0},  {5, 0},  {10, 0}, {10, 5}, {10, 10},
                                    {5, 10}, {0, 10}, {0, 5},  {0, 0}};
  ASSERT_EQ(a[0].size(), want_a.size());
  for (std::size_t i = 0; i < want_a.size(); ++i)
    expect_near(a[0][i], want_a[i], 1e-5f, "square anchor");

  // The circle starts at the shift with the least summed squared distance
  // between the anchors, found here by brute force.
  const auto circle_anchors = anchors_of(ci)[0];
  std::size_t best = 0;
  double best_cost = 0;
  for (std::size_t s = 0; s < 8; ++s) {
    double cost = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      const Vec2 p = want_a[i + 1], q = circle_anchors[(i + s) % 8 + 1];
      cost += (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    }
    if (s == 0 || cost < best_cost) {
      best_cost = cost;
      best = s;
    }
  }
  ASSERT_NE(best, 0u);  // otherwise the test would not see the rotation
  const auto b = anchors_of(morph->second);
  ASSERT_EQ(b.size(), 1u);
  for (std::size_t i = 0; i <= 8; ++i)
    EXPECT_EQ(b[0][i], circle_anchors[(i + best) % 8]) << i;
}

TEST(MorphPathPair, UnpairedContourShrinksToItsMean) {
  // The small square comes first, but the large one pairs with the single
  // contour of the other side.
  const Path two = [] {
    Path p = square(50, 50, 2);
    p.append(square(0, 0, 10));
    return p;
  }();
  const auto morph = morph_path_pair(two, square(100, 0, 20), {});
  ASSERT_TRUE(morph.has_value());
  ASSERT_TRUE(same_structure(morph->first, morph->second));
  const auto a = anchors_of(morph->first);
  const auto b = anchors_of(morph->second);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(a[0][0], (Vec2{0, 0}));
  EXPECT_EQ(a[1][0], (Vec2{50, 50}));
  // The mean counts the start and the closed contour's last end both.
  for (const Vec2 p : b[1])
    expect_near(p, {50.8f, 50.8f}, 1e-4f, "collapsed anchor");
  EXPECT_EQ(b[1].size(), 5u);
}

TEST(MorphPathPair, OppositeWindingIsReversed) {
  const Path ccw = square(0, 0, 10);
  const Path cw = polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
  const auto morph = morph_path_pair(ccw, cw, {});
  ASSERT_TRUE(morph.has_value());
  const auto a = path_to_contours(morph->first);
  const auto b = path_to_contours(morph->second);
  EXPECT_GT(contour_signed_area(a[0]), 0);
  EXPECT_GT(contour_signed_area(b[0]), 0);
}

TEST(MorphPathPair, ClosedIntoOpenComesOutOpen) {
  const auto morph =
      morph_path_pair(square(0, 0, 10), polygon({{0, 0}, {5, 5}, {10, 0}}, false), {});
  ASSERT_TRUE(morph.has_value());
  for (const Path* p : {&morph->first, &morph->second}) {
    for (const PathTag t : p->tags())
      EXPECT_NE(t, PathTag::Close);
  }
  EXPECT_TRUE(same_structure(morph->first, morph->second));
}

TEST(MorphPathPair, HintedCornerTravelsOntoHintedCorner) {
  // Without hints the squares keep corner (0, 0) on (100, 0); the hint asks
  // for (10, 10) to travel onto (100, 0) instead.
  const Path a = square(0, 0, 10);
  const Path b = square(100, 0, 10);
  const MorphHint hints[] = {{{10, 10}, {100, 0}}};
  const auto morph = morph_path_pair(a, b, hints);
  ASSERT_TRUE(morph.has_value());
  ASSERT_TRUE(same_structure(morph->first, morph->second));
  const auto pa = anchors_of(morph->first)[0];
  const auto pb = anchors_of(morph->second)[0];
  ASSERT_EQ(pa.size(), pb.size());
  EXPECT_EQ(pa[0], (Vec2{10, 10}));
  EXPECT_EQ(pb[0], (Vec2{100, 0}));
  EXPECT_EQ(pa[2], (Vec2{0, 0}));
  EXPECT_EQ(pb[2], (Vec2{110, 10}));

  const auto plain = morph_path_pair(a, b, {});
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(anchors_of(plain->second)[0][0], (Vec2{100, 0}));
  EXPECT_EQ(anchors_of(plain->first)[0][0], (Vec2{0, 0}));
}

TEST(MorphPathPair, HintsWithinToleranceOnTheFirstContourKeepTheFirstByPosition) {
  // The second hint lies just before the first along the line, so it is
  // first by position and the other is dropped.
  const Path a = polygon({{0, 0}, {10, 0}}, false);
  const Path b = polygon({{0, 10}, {10, 10}}, false);
  const MorphHint hints[] = {{{5, 0}, {3, 10}}, {{4.9999f, 0}, {7, 10}}};
  const auto morph = morph_path_pair(a, b, hints);
  ASSERT_TRUE(morph.has_value());
  const auto pa = anchors_of(morph->first)[0];
  const auto pb = anchors_of(morph->second)[0];
  ASSERT_EQ(pa.size(), 3u);
  ASSERT_EQ(pb.size(), 3u);
  expect_near(pa[1], {4.9999f, 0}, 1e-4f, "first side");
  expect_near(pb[1], {7, 10}, 1e-4f, "second side");
}

TEST(MorphPathPair, CrossingHintsKeepTheLongestConsistentSet) {
  // B positions 0.1, 0.3, 0.2 for A positions 0.2, 0.5, 0.8: the third
  // would cross the second and is dropped.
  const Path a = polygon({{0, 0}, {30, 0}}, false);
  const Path b = polygon({{0, 10}, {30, 10}}, false);
  const MorphHint hints[] = {{{6, 0}, {3, 10}}, {{15, 0}, {9, 10}}, {{24, 0}, {6, 10}}};
  const auto morph = morph_path_pair(a, b, hints);
  ASSERT_TRUE(morph.has_value());
  const auto pa = anchors_of(morph->first)[0];
  const auto pb = anchors_of(morph->second)[0];
  ASSERT_EQ(pa.size(), 4u);
  ASSERT_EQ(pb.size(), 4u);
  expect_near(pa[1], {6, 0}, 1e-4f, "a1");
  expect_near(pb[1], {3, 10}, 1e-4f, "b1");
  expect_near(pa[2], {15, 0}, 1e-4f, "a2");
  expect_near(pb[2], {9, 10}, 1e-4f, "b2");
}

TEST(MorphPathPair, OnlyTheFirst26HintsAreLookedAt) {
  const Path a = polygon({{0, 0}, {30, 0}}, false);
  const Path b = polygon({{0, 10}, {30, 10}}, false);
  const MorphHint good{{15, 0}, {3, 10}};
  std::vector<MorphHint> hints(26, MorphHint{{kNaN, 0}, {0, 0}});
  hints.push_back(good);
  const auto with_27 = morph_path_pair(a, b, hints);
  const auto without = morph_path_pair(a, b, {});
  const MorphHint only[] = {good};
  const auto hinted = morph_path_pair(a, b, only);
  ASSERT_TRUE(with_27 && without && hinted);
  EXPECT_EQ(with_27->first, without->first);
  EXPECT_EQ(with_27->second, without->second);
  EXPECT_NE(hinted->second, without->second);  // the hint does matter when looked at
}

CubicContour ring(std::size_t n, float radius) {
  CubicContour c;
  c.closed = true;
  auto at = [&](std::size_t i) {
    const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
    return Vec2{static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))};
  };
  c.start = at(0);
  for (std::size_t i = 1; i <= n; ++i) {
    const Vec2 p = at(i - 1), q = i == n ? c.start : at(i);
    c.segments.push_back({p + (q - p) * (1.0f / 3), p + (q - p) * (2.0f / 3), q});
  }
  return c;
}

TEST(MorphPathPair, OversizedHintedSpanFallsBackToThePlainRoute) {
  const CubicContour big[] = {ring(3000, 100)};
  const CubicContour small[] = {ring(1500, 50)};
  const Path a = contours_to_path(big);
  const Path b = contours_to_path(small);
  const MorphHint hints[] = {{{0, 100}, {-50, 0}}};
  const auto hinted = morph_path_pair(a, b, hints);
  const auto plain = morph_path_pair(a, b, {});
  ASSERT_TRUE(hinted && plain);
  EXPECT_EQ(hinted->first.size(), 3002u);  // MoveTo, 3000 cubics, Close
  EXPECT_EQ(hinted->first, plain->first);
  EXPECT_EQ(hinted->second, plain->second);
}

TEST(MorphPathPair, NoResult) {
  const CubicContour huge[] = {ring(5000, 100)};
  const Path too_many = contours_to_path(huge);
  struct Case {
    const char* name;
    Path first;
    Path second;
  };
  const Case cases[] = {
      {"first side without contours", Path{PathCmd::move_to({1, 1})}, square(0, 0, 1)},
      {"second side without contours", square(0, 0, 1), Path{}},
      {"5000 segments on the first side", too_many, square(0, 0, 1)},
      {"5000 segments on the second side", square(0, 0, 1), too_many},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(morph_path_pair(c.first, c.second, {}).has_value()) << c.name;
    EXPECT_FALSE(path_morph_hinted(c.first, c.second, {}, 0.5f).has_value()) << c.name;
  }
}

TEST(PathMorphHinted, EndsWithoutExtrapolation) {
  const Path a = polygon({{0, 0}, {10, 0}}, false);
  const Path b = polygon({{0, 10}, {10, 20}}, false);
  const auto morph = morph_path_pair(a, b, {});
  ASSERT_TRUE(morph.has_value());
  struct Case {
    float t;
    Vec2 end;
  };
  const Case cases[] = {
      {-0.5f, {10, 0}}, {0, {10, 0}}, {0.5f, {10, 10}}, {1, {10, 20}}, {1.5f, {10, 20}}};
  for (const Case& c : cases) {
    const auto p = path_morph_hinted(a, b, {}, c.t);
    ASSERT_TRUE(p.has_value()) << c.t;
    EXPECT_EQ(p->back().end(), c.end) << c.t;
  }
  const auto nan = path_morph_hinted(a, b, {}, kNaN);
  ASSERT_TRUE(nan.has_value());
  EXPECT_EQ(nan->size(), morph->first.size());
}

}  // namespace
}  // namespace kestrova
