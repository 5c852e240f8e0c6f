#include "geom/flatten.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Path cubic_path(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
  Path p;
  p.move_to(p0);
  p.cubic_to(p1, p2, p3);
  return p;
}

// The cubic whose bend the tolerance tests are worked out on: dd = 141.42.
Path bend_cubic() {
  return cubic_path({0, 0}, {100, 0}, {100, 100}, {0, 100});
}

Path square(float x0, float y0, float x1, float y1, bool clockwise_in_y_down) {
  Path p;
  p.move_to({x0, y0});
  if (clockwise_in_y_down) {
    p.line_to({x1, y0});
    p.line_to({x1, y1});
    p.line_to({x0, y1});
  } else {
    p.line_to({x0, y1});
    p.line_to({x1, y1});
    p.line_to({x1, y0});
  }
  p.close();
  return p;
}

std::size_t segments_of_single_curve(const Path& path, const Affine& a, float tolerance) {
  const std::vector<Polyline> lines = path_flatten(path, a, tolerance);
  EXPECT_EQ(lines.size(), 1u);
  return lines.empty() ? 0 : lines[0].points.size() - 1;
}

TEST(PathFlatten, ToleranceFallbacksAndSegmentCounts) {
  struct Case {
    const char* name;
    Path path;
    Affine affine;
    float tolerance;
    std::size_t segments;
  };
  const Case cases[] = {
      // ceil(sqrt(0.75 · 141.42 / 0.1)) = ceil(32.57)
      {"cubic at 0.1", bend_cubic(), {}, 0.1f, 33},
      {"zero tolerance means 0.1", bend_cubic(), {}, 0, 33},
      {"negative tolerance means 0.1", bend_cubic(), {}, -1, 33},
      {"NaN tolerance means 0.1", bend_cubic(), {}, kNaN, 33},
      {"infinite tolerance means 0.1", bend_cubic(), {}, kInf, 33},
      {"1e-4 is not above 1e-4", bend_cubic(), {}, 1e-4f, 33},
      // ceil(sqrt(0.75 · 141.42 / 0.0002)) = ceil(728.2)
      {"0.0002 is used unchanged", bend_cubic(), {}, 0.0002f, 729},
      {"cubic at 0.5", bend_cubic(), {}, 0.5f, 15},
      // Applied after mapping: dd = 1414.2 at 10×.
      {"tolerance is in mapped units", bend_cubic(), Affine::scale(10, 10), 0.1f, 103},
      {"huge cubic is capped",
       cubic_path({0, 0}, {1e6f, 0}, {1e6f, 1e6f}, {0, 1e6f}),
       {},
       0.1f,
       1024},
      // d1 = |(100, 0)| = 100, d2 = |(−100, 100)| = 141.42: the larger one counts.
      {"second difference sets the count",
       cubic_path({0, 0}, {0, 0}, {100, 0}, {100, 100}),
       {},
       0.1f,
       33},
      {"flat cubic is one segment", cubic_path({0, 0}, {1, 0}, {2, 0}, {3, 0}), {}, 0.1f, 1},
      {"quad with control on the chord midpoint",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({5, 5}, {10, 10})},
       {},
       0.1f,
       1},
      // dd = |(0,0) − 2·(50,100) + (100,0)| = 200: ceil(sqrt(0.25 · 200 / 0.1)) = ceil(22.36)
      {"bent quad",
       Path{PathCmd::move_to({0, 0}), PathCmd::quad_to({50, 100}, {100, 0})},
       {},
       0.1f,
       23},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segments_of_single_curve(c.path, c.affine, c.tolerance), c.segments) << c.name;
  }
}

TEST(PathFlatten, CurvePointsLieOnTheCurveAndWithinTolerance) {
  const Vec2 q[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const float tolerance = 0.1f;
  const std::vector<Polyline> lines = path_flatten(bend_cubic(), {}, tolerance);
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<Vec2>& pts = lines[0].points;
  const std::size_t n = pts.size() - 1;
  auto bezier = [&](double s) {
    const double u = 1 - s;
    const double w[4] = {u * u * u, 3 * u * u * s, 3 * u * s * s, s * s * s};
    double x = 0, y = 0;
    for (int k = 0; k < 4; ++k) {
      x += w[k] * q[k].x;
      y += w[k] * q[k].y;
    }
    return std::pair{x, y};
  };
  EXPECT_EQ(pts.front(), q[0]);
  EXPECT_EQ(pts.back(), q[3]);
  for (std::size_t j = 0; j <= n; ++j) {
    const auto [x, y] = bezier(static_cast<double>(j) / static_cast<double>(n));
    EXPECT_NEAR(pts[j].x, x, 1e-3) << j;
    EXPECT_NEAR(pts[j].y, y, 1e-3) << j;
  }
  // The curve between two samples stays within the tolerance of their chord.
  for (std::size_t j = 0; j < n; ++j) {
    const auto [x, y] = bezier((static_cast<double>(j) + 0.5) / static_cast<double>(n));
    const double ax = pts[j].x, ay = pts[j].y;
    const double dx = pts[j + 1].x - ax, dy = pts[j + 1].y - ay;
    const double dist = std::abs((x - ax) * dy - (y - ay) * dx) / std::hypot(dx, dy);
    EXPECT_LE(dist, tolerance) << j;
  }
}

TEST(PathFlatten, SubpathRules) {
  struct Case {
    const char* name;
    Path path;
    Affine affine;
    std::vector<Polyline> want;
  };
  const Vec2 nan_point{kNaN, 5};
  const Case cases[] = {
      {"empty path", Path{}, {}, {}},
      {"only a MoveTo", Path{PathCmd::move_to({1, 2})}, {}, {}},
      {"MoveTo and Close", Path{PathCmd::move_to({1, 2}), PathCmd::close()}, {}, {}},
      {"MoveTo, LineTo, Close is one closed polyline of two points",
       Path{PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4}), PathCmd::close()},
       {},
       {{{{1, 2}, {3, 4}}, true}}},
      {"LineTo without MoveTo starts at the mapped origin",
       Path{PathCmd::line_to({10, 0})},
       Affine::translate(5, 5),
       {{{{0, 0}, {15, 5}}, false}}},
      {"LineTo after Close starts at the subpath start",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}), PathCmd::line_to({10, 10}),
            PathCmd::close(), PathCmd::line_to({0, 10})},
       {},
       {{{{0, 0}, {10, 0}, {10, 10}}, true}, {{{0, 0}, {0, 10}}, false}}},
      {"a NaN LineTo leaves no gap",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to(nan_point), PathCmd::line_to({10, 0})},
       {},
       {{{{0, 0}, {10, 0}}, false}}},
      {"a NaN MoveTo starts an empty polyline",
       Path{PathCmd::move_to(nan_point), PathCmd::line_to({5, 5}), PathCmd::line_to({6, 6})},
       {},
       {{{{5, 5}, {6, 6}}, false}}},
      {"a curve from a NaN point adds nothing",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to(nan_point), PathCmd::quad_to({1, 1}, {2, 0}),
            PathCmd::line_to({3, 0})},
       {},
       {{{{0, 0}, {3, 0}}, false}}},
      {"a second MoveTo finishes the first subpath as open",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({1, 0}), PathCmd::move_to({5, 5}),
            PathCmd::line_to({6, 5}), PathCmd::close()},
       {},
       {{{{0, 0}, {1, 0}}, false}, {{{5, 5}, {6, 5}}, true}}},
      {"a lone MoveTo between subpaths is dropped",
       Path{PathCmd::move_to({0, 0}), PathCmd::move_to({1, 1}), PathCmd::line_to({2, 1})},
       {},
       {{{{1, 1}, {2, 1}}, false}}},
      {"points are mapped",
       Path{PathCmd::move_to({1, 1}), PathCmd::line_to({2, 3})},
       {{2, 0, 0, -1, 10, 0}},
       {{{{12, -1}, {14, -3}}, false}}},
  };
  for (const Case& c : cases) {
    const std::vector<Polyline> got = path_flatten(c.path, c.affine, 0.1f);
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].points, c.want[i].points) << c.name << " polyline " << i;
      EXPECT_EQ(got[i].closed, c.want[i].closed) << c.name << " polyline " << i;
    }
  }
}

TEST(PathContainsPoint, Table) {
  Path nested = square(0, 0, 10, 10, true);
  nested.append(square(3, 3, 7, 7, true));
  Path nested_opposite = square(0, 0, 10, 10, true);
  nested_opposite.append(square(3, 3, 7, 7, false));
  const Path open_square{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
                         PathCmd::line_to({10, 10}), PathCmd::line_to({0, 10})};
  // Bounded by the bend cubic (x = 300·u·s, so 75 at s = 0.5) and the y axis.
  Path lobe = bend_cubic();
  lobe.close();

  const Path diamond{PathCmd::move_to({0, -1}), PathCmd::line_to({1, 0}), PathCmd::line_to({0, 1}),
                     PathCmd::line_to({-1, 0}), PathCmd::close()};

  struct Case {
    const char* name;
    Path path;
    Affine affine;
    float x, y;
    bool non_zero, even_odd;
  };
  const Case cases[] = {
      {"left edge of the unit square", square(0, 0, 1, 1, true), {}, 0, 0.5f, true, true},
      {"left edge, drawn the other way", square(0, 0, 1, 1, false), {}, 0, 0.5f, true, true},
      {"right edge of the unit square", square(0, 0, 1, 1, true), {}, 1, 0.5f, false, false},
      {"right edge, drawn the other way", square(0, 0, 1, 1, false), {}, 1, 0.5f, false, false},
      {"centre of the unit square", square(0, 0, 1, 1, false), {}, 0.5f, 0.5f, true, true},
      {"outside the unit square", square(0, 0, 1, 1, true), {}, 2, 0.5f, false, false},
      {"nested, same direction, inner area", nested, {}, 5, 5, true, false},
      {"nested, same direction, ring", nested, {}, 1, 5, true, true},
      {"nested, opposite directions, inner area", nested_opposite, {}, 5, 5, false, false},
      {"an open subpath counts as closed", open_square, {}, 5, 5, true, true},
      {"inside the curve", lobe, {}, 70, 50, true, true},
      {"outside the curve", lobe, {}, 80, 50, false, false},
      // A vertex level with the point is counted once.
      {"diamond, vertex on the scan line to the right", diamond, {}, 0.5f, 0, true, true},
      {"diamond, vertex on the scan line to the left", diamond, {}, -0.5f, 0, true, true},
      {"level with the right vertex, outside", diamond, {}, 2, 0, false, false},
      {"level with the left vertex, outside", diamond, {}, -2, 0, false, false},
      {"point given in mapped space", square(0, 0, 10, 10, true), Affine::scale(2, 2), 15, 15, true,
       true},
      {"mapped away from the point", square(0, 0, 10, 10, true), Affine::scale(2, 2), 25, 5, false,
       false},
      {"NaN query", square(0, 0, 10, 10, true), {}, kNaN, 5, false, false},
      {"empty path", Path{}, {}, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_contains_point(c.path, c.x, c.y, c.affine, false), c.non_zero)
        << c.name << " (non-zero)";
    EXPECT_EQ(path_contains_point(c.path, c.x, c.y, c.affine, true), c.even_odd)
        << c.name << " (even-odd)";
  }
}

TEST(PathDistanceToPoint, Table) {
  const Path open_corner{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0}),
                         PathCmd::line_to({10, 10})};
  Path closed_corner = open_corner;
  closed_corner.close();
  struct Case {
    const char* name;
    Path path;
    Affine affine;
    float x, y;
    float want;
    float tol = 1e-4f;
  };
  const Case cases[] = {
      {"above a segment", open_corner, {}, 5, 3, 3},
      {"beyond a segment's end", open_corner, {}, -3, -4, 5},
      {"open subpath has no closing segment", open_corner, {}, 0, 10, 10},
      {"closed subpath measures its closing segment", closed_corner, {}, 0, 10, std::sqrt(50.0f)},
      {"zero-length segment measures to its point",
       Path{PathCmd::move_to({1, 1}), PathCmd::line_to({1, 1})},
       {},
       4,
       5,
       5},
      {"outline is mapped", open_corner, Affine::translate(0, 10), 5, 3, 7},
      // The midpoint of the curve is not a sample; the chords pass within the
      // hit tolerance of it.
      {"on the curve", bend_cubic(), {}, 75, 50, 0, 0.25f},
      {"empty path", Path{}, {}, 0, 0, kInf},
      {"a lone MoveTo has no segment", Path{PathCmd::move_to({1, 1})}, {}, 1, 1, kInf},
      {"NaN query", open_corner, {}, kNaN, 0, kInf},
  };
  for (const Case& c : cases) {
    const float got = path_distance_to_point(c.path, c.x, c.y, c.affine);
    if (std::isinf(c.want)) {
      EXPECT_EQ(got, c.want) << c.name;
    } else {
      EXPECT_NEAR(got, c.want, c.tol) << c.name;
    }
  }
}

TEST(PolylineWithLengths, Table) {
  struct Case {
    const char* name;
    std::vector<Vec2> in;
    std::optional<MeasuredPolyline> want;
  };
  const Case cases[] = {
      {"duplicates are dropped",
       {{0, 0}, {0, 0}, {3, 4}},
       MeasuredPolyline{{{0, 0}, {3, 4}}, {0, 5}}},
      {"lengths add up",
       {{0, 0}, {10, 0}, {10, 10}, {10, 10.0000005f}},
       MeasuredPolyline{{{0, 0}, {10, 0}, {10, 10}}, {0, 10, 20}}},
      {"one point", {{0, 0}}, std::nullopt},
      {"no point", {}, std::nullopt},
      {"points closer than 1e-6", {{0, 0}, {0, 0.0000005f}}, std::nullopt},
      {"NaN point", {{0, 0}, {kNaN, 1}, {3, 4}}, std::nullopt},
      {"infinite point", {{0, 0}, {3, 4}, {kInf, 0}}, std::nullopt},
      {"total overflows", {{-3e38f, 0}, {3e38f, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = polyline_with_lengths(c.in);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->points, c.want->points) << c.name;
    EXPECT_EQ(got->lengths, c.want->lengths) << c.name;
  }
}

TEST(MeasuredPolylineQueries, PositionDirectionAndParameter) {
  const auto m = polyline_with_lengths(std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}});
  ASSERT_TRUE(m.has_value());
  struct Case {
    float distance;
    std::size_t segment;
    float fraction;
    Vec2 point, tangent;
  };
  const Case cases[] = {
      {15, 1, 0.5f, {10, 5}, {0, 1}},
      {-3, 0, 0, {0, 0}, {1, 0}},
      {100, 1, 1, {10, 10}, {0, 1}},
      {20, 1, 1, {10, 10}, {0, 1}},  // the total is served by the last segment
      {kInf, 0, 0, {0, 0}, {1, 0}},  // not finite counts as 0
      {kNaN, 0, 0, {0, 0}, {1, 0}},
      {0, 0, 0, {0, 0}, {1, 0}},
      {10, 1, 0, {10, 0}, {0, 1}},  // a vertex belongs to the segment it starts
      {2.5f, 0, 0.25f, {2.5f, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    const PolylineParam at = polyline_param_at_length(*m, c.distance);
    EXPECT_EQ(at.segment, c.segment) << c.distance;
    EXPECT_FLOAT_EQ(at.fraction, c.fraction) << c.distance;
    EXPECT_EQ(polyline_point_at_length(*m, c.distance), c.point) << c.distance;
    EXPECT_EQ(polyline_tangent_at_length(*m, c.distance), c.tangent) << c.distance;
  }
}

TEST(MeasuredPolylineQueries, BinarySearchOverManySegments) {
  std::vector<Vec2> pts;
  for (int i = 0; i <= 1000; ++i)
    pts.push_back({static_cast<float>(i), (i % 2) ? 1.0f : 0.0f});
  const auto m = polyline_with_lengths(pts);
  ASSERT_TRUE(m.has_value());
  const float step = std::sqrt(2.0f);
  for (std::size_t i : {0u, 1u, 499u, 998u}) {
    const float d = m->lengths[i] + 0.5f * step;
    const PolylineParam at = polyline_param_at_length(*m, d);
    EXPECT_EQ(at.segment, i);
    EXPECT_NEAR(at.fraction, 0.5f, 1e-3f);
  }
}

TEST(MeasuredPolylineQueries, TangentWithoutASegment) {
  const MeasuredPolyline single{{{3, 4}}, {0}};
  EXPECT_EQ(polyline_tangent_at_length(single, 1), (Vec2{1, 0}));
  EXPECT_EQ(polyline_point_at_length(single, 1), (Vec2{3, 4}));
  EXPECT_EQ(polyline_nearest_length(single, 0, 0), 0);
}

TEST(PolylineNearestLength, Table) {
  const auto m = polyline_with_lengths(std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}});
  ASSERT_TRUE(m.has_value());
  struct Case {
    const char* name;
    float x, y, want;
  };
  const Case cases[] = {
      {"beside the second segment", 12, 3, 13},
      {"before the start", -5, -5, 0},
      {"past the end", 10, 20, 20},
      {"on the first segment", 4, 0, 4},
      {"equally near two segments: the first wins", 5, 5, 5},
      {"NaN query", kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(polyline_nearest_length(*m, c.x, c.y), c.want) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
