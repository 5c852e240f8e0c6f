#include "geom/shape_paths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The point at t = 1/2 of the cubic that command i of `path` draws.
Vec2 cubic_midpoint(const Path& path, std::size_t i) {
  const Vec2 p0 = path[i - 1].end();
  const PathCmd c = path[i];
  return (p0 + c.p[0] * 3 + c.p[1] * 3 + c.p[2]) * 0.125f;
}

std::vector<PathTag> tags_of(const Path& path) {
  return {path.tags().begin(), path.tags().end()};
}

TEST(EllipsePath, FourQuarterArcsFromTheRightAndClosed) {
  const Path path = ellipse_path(10, 20, 30, 5);
  ASSERT_EQ(tags_of(path),
            (std::vector<PathTag>{PathTag::MoveTo, PathTag::CubicTo, PathTag::CubicTo,
                                  PathTag::CubicTo, PathTag::CubicTo, PathTag::Close}));
  EXPECT_EQ(path[0].p[0], (Vec2{40, 20}));
  EXPECT_EQ(path[1].end(), (Vec2{10, 25}));
  EXPECT_EQ(path[2].end(), (Vec2{-20, 20}));
  EXPECT_EQ(path[3].end(), (Vec2{10, 15}));
  EXPECT_EQ(path[4].end(), (Vec2{40, 20}));
  // Handles run along the tangents, 0.5522848 of the radius long.
  EXPECT_EQ(path[1].p[0], (Vec2{40, 20 + 0.5522848f * 5}));
  EXPECT_EQ(path[1].p[1], (Vec2{10 + 0.5522848f * 30, 25}));
  EXPECT_EQ(path[3].p[0], (Vec2{-20, 20 - 0.5522848f * 5}));
  EXPECT_EQ(path[4].p[1], (Vec2{40, 20 - 0.5522848f * 5}));
}

TEST(EllipsePath, ArcMidpointsLieOnTheCircle) {
  const Path path = ellipse_path(0, 0, 36, 36);
  for (std::size_t i = 1; i <= 4; ++i) {
    const Vec2 m = cubic_midpoint(path, i);
    EXPECT_NEAR(std::hypot(m.x, m.y), 36.0, 36.0 * 3e-4) << i;
  }
}

TEST(RoundedRectPath, RadiusIsHeldToHalfTheShorterSide) {
  struct Case {
    float r;
    float held;  // 0: the plain rectangle
    const char* what;
  };
  const Case cases[] = {
      {0, 0, "zero"},         {-5, 0, "negative"},         {kNaN, 0, "NaN"},
      {4, 4, "inside range"}, {50, 10, "half the height"},
  };
  for (const Case& c : cases) {
    const Path path = rounded_rect_path(0, 0, 100, 20, c.r);
    if (c.held == 0) {
      EXPECT_EQ(tags_of(path),
                (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo, PathTag::LineTo,
                                      PathTag::LineTo, PathTag::Close}))
          << c.what;
      EXPECT_EQ(path[0].p[0], (Vec2{0, 0})) << c.what;
      EXPECT_EQ(path[1].p[0], (Vec2{100, 0})) << c.what;
      EXPECT_EQ(path[2].p[0], (Vec2{100, 20})) << c.what;
      EXPECT_EQ(path[3].p[0], (Vec2{0, 20})) << c.what;
      continue;
    }
    EXPECT_EQ(path[0].p[0], (Vec2{c.held, 0})) << c.what;
    const Rect box = path_bounds(path);
    EXPECT_EQ(box, (Rect{0, 0, 100, 20})) << c.what;
  }
}

TEST(RoundedRectPath, CornersAreQuarterCircles) {
  const Path path = rounded_rect_path(10, 10, 100, 60, 8);
  ASSERT_EQ(path.size(), 10u);
  // Corner centres, clockwise from the top right.
  const Vec2 centres[] = {{102, 18}, {102, 62}, {18, 62}, {18, 18}};
  std::size_t corner = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path.tag(i) != PathTag::CubicTo) continue;
    const Vec2 start = path[i - 1].end();
    const Vec2 end = path[i].end();
    const Vec2 mid = cubic_midpoint(path, i);
    const Vec2 c = centres[corner++];
    EXPECT_NEAR(std::hypot(start.x - c.x, start.y - c.y), 8.0, 1e-5);
    EXPECT_NEAR(std::hypot(end.x - c.x, end.y - c.y), 8.0, 1e-5);
    EXPECT_NEAR(std::hypot(mid.x - c.x, mid.y - c.y), 8.0, 8.0 * 3e-4);
  }
  EXPECT_EQ(corner, 4u);
  EXPECT_EQ(path.tag(9), PathTag::Close);
}

TEST(RoundedRectPath, NegativeSidesCountFromTheOtherEdge) {
  EXPECT_EQ(rounded_rect_path(100, 50, -100, -20, 5), rounded_rect_path(0, 30, 100, 20, 5));
  EXPECT_EQ(rounded_rect_path(100, 50, -100, 20, 0), rounded_rect_path(0, 50, 100, 20, 0));
}

TEST(RoundedRectPath, ACapsuleHasNoZeroLengthSides) {
  // Height 40 and radius 20: the two short sides vanish.
  const Path path = rounded_rect_path(-20, -20, 160, 40, 20);
  EXPECT_EQ(
      tags_of(path),
      (std::vector<PathTag>{PathTag::MoveTo, PathTag::LineTo, PathTag::CubicTo, PathTag::CubicTo,
                            PathTag::LineTo, PathTag::CubicTo, PathTag::CubicTo, PathTag::Close}));
  EXPECT_EQ(path_bounds(path), (Rect{-20, -20, 140, 20}));
}

}  // namespace
}  // namespace kestrova
