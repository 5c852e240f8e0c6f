#include "geom/cubic_contour.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geom/orderings.hpp"
#include "geom/path.hpp"

namespace kestrova {
namespace {

// A polyline contour: every segment a straight cubic with controls at thirds.
CubicContour polyline(std::vector<Vec2> points, bool closed) {
  CubicContour c;
  c.start = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = points[i - 1], b = points[i];
    c.segments.push_back({a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b});
  }
  c.closed = closed;
  return c;
}

Vec2 bezier_at(Vec2 p0, const CubicSeg& s, float t) {
  const float u = 1 - t;
  const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
  return {b0 * p0.x + b1 * s.c1.x + b2 * s.c2.x + b3 * s.end.x,
          b0 * p0.y + b1 * s.c1.y + b2 * s.c2.y + b3 * s.end.y};
}

void expect_near(Vec2 a, Vec2 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(PathToContours, SubpathRules) {
  struct Case {
    const char* name;
    Path path;
    std::vector<std::size_t> segments;  // per contour
    std::vector<bool> closed;
    std::vector<Vec2> starts;
  };
  const Case cases[] = {
      {"a second MoveTo replaces an empty subpath",
       Path{PathCmd::move_to({1, 1}), PathCmd::move_to({2, 2}), PathCmd::line_to({5, 2})},
       {1},
       {false},
       {{2, 2}}},
      {"Close right after MoveTo draws nothing",
       Path{PathCmd::move_to({1, 1}), PathCmd::close()},
       {},
       {},
       {}},
      {"Close at the start adds no closing segment",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({4, 0}), PathCmd::line_to({4, 3}),
            PathCmd::line_to({0, 0.0000005f}), PathCmd::close()},
       {3},
       {true},
       {{0, 0}}},
      {"Close away from the start adds a line back",
       Path{PathCmd::move_to({0, 0}), PathCmd::line_to({4, 0}), PathCmd::line_to({4, 3}),
            PathCmd::close()},
       {3},
       {true},
       {{0, 0}}},
      {"a LineTo after Close starts an open contour at the closed one's start",
       Path{PathCmd::move_to({1, 2}), PathCmd::line_to({4, 2}), PathCmd::line_to({4, 5}),
            PathCmd::close(), PathCmd::line_to({9, 9})},
       {3, 1},
       {true, false},
       {{1, 2}, {1, 2}}},
      {"drawing without a MoveTo starts at the origin",
       Path{PathCmd::line_to({3, 4})},
       {1},
       {false},
       {{0, 0}}},
      {"a Close with nothing open is ignored",
       Path{PathCmd::close(), PathCmd::close()},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    const std::vector<CubicContour> got = path_to_contours(c.path);
    ASSERT_EQ(got.size(), c.segments.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].segments.size(), c.segments[i]) << c.name;
      EXPECT_EQ(got[i].closed, c.closed[i]) << c.name;
      EXPECT_EQ(got[i].start, c.starts[i]) << c.name;
    }
  }
}

TEST(PathToContours, RaisesLinesAndQuadraticsToCubics) {
  const Path path{PathCmd::move_to({0, 0}), PathCmd::line_to({3, 6}),
                  PathCmd::quad_to({6, 6}, {9, 0}), PathCmd::cubic_to({1, 2}, {3, 4}, {5, 6})};
  const std::vector<CubicContour> got = path_to_contours(path);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].segments.size(), 3u);
  const CubicSeg& line = got[0].segments[0];
  EXPECT_EQ(line.c1, (Vec2{3 * (1.0f / 3), 6 * (1.0f / 3)}));
  EXPECT_EQ(line.c2, (Vec2{3 * (2.0f / 3), 6 * (2.0f / 3)}));
  EXPECT_EQ(line.end, (Vec2{3, 6}));
  // c1 = cur + 2/3 (q − cur), c2 = p + 2/3 (q − p).
  const CubicSeg& quad = got[0].segments[1];
  expect_near(quad.c1, {5, 6}, 1e-6f, "quad c1");
  expect_near(quad.c2, {7, 4}, 1e-6f, "quad c2");
  EXPECT_EQ(quad.end, (Vec2{9, 0}));
  const CubicSeg& cubic = got[0].segments[2];
  EXPECT_EQ(cubic.c1, (Vec2{1, 2}));
  EXPECT_EQ(cubic.c2, (Vec2{3, 4}));
  EXPECT_EQ(cubic.end, (Vec2{5, 6}));
}

TEST(ContoursToPath, WritesMoveCubicsAndClose) {
  const Path path{PathCmd::move_to({0, 0}), PathCmd::line_to({4, 0}), PathCmd::line_to({4, 3}),
                  PathCmd::close(),         PathCmd::move_to({9, 9}), PathCmd::move_to({7, 7}),
                  PathCmd::line_to({8, 8})};
  const Path back = contours_to_path(path_to_contours(path));
  const std::vector<PathTag> tags(back.tags().begin(), back.tags().end());
  const std::vector<PathTag> want = {PathTag::MoveTo,  PathTag::CubicTo, PathTag::CubicTo,
                                     PathTag::CubicTo, PathTag::Close,   PathTag::MoveTo,
                                     PathTag::CubicTo};
  EXPECT_EQ(tags, want);
  EXPECT_EQ(back[3].end(), (Vec2{0, 0}));  // the closing line came back as a cubic
  EXPECT_EQ(back[5].end(), (Vec2{7, 7}));
}

TEST(CubicContour, AnchorsAreaAndReversal) {
  const CubicContour c = polyline({{0, 0}, {4, 0}, {4, 3}, {0, 0}}, true);
  const std::vector<Vec2> anchors = contour_anchor_points(c);
  ASSERT_EQ(anchors.size(), 4u);
  EXPECT_EQ(anchors[2], (Vec2{4, 3}));
  EXPECT_EQ(contour_signed_area(c), 6);

  const CubicContour r = contour_reversed(c);
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.start, (Vec2{0, 0}));
  ASSERT_EQ(r.segments.size(), 3u);
  // The last segment run backwards comes first, controls swapped.
  EXPECT_EQ(r.segments[0].c1, c.segments[2].c2);
  EXPECT_EQ(r.segments[0].c2, c.segments[2].c1);
  EXPECT_EQ(r.segments[0].end, (Vec2{4, 3}));
  EXPECT_EQ(r.segments[2].end, (Vec2{0, 0}));
  EXPECT_EQ(contour_signed_area(r), -6);

  const CubicContour empty{{}, {5, 5}, false};
  EXPECT_EQ(contour_reversed(empty).start, (Vec2{5, 5}));
  EXPECT_TRUE(contour_reversed(empty).segments.empty());
}

TEST(ContourLengthParams, RunningShareOfTheEstimatedLength) {
  // Straight segments: control polygon and chord agree, so each estimate is
  // the segment's length: 2, 6, 2 of 10.
  const auto params = contour_length_params(polyline({{0, 0}, {2, 0}, {8, 0}, {8, 2}}, false));
  ASSERT_TRUE(params.has_value());
  ASSERT_EQ(params->size(), 4u);
  EXPECT_FLOAT_EQ((*params)[0], 0);
  EXPECT_FLOAT_EQ((*params)[1], 0.2f);
  EXPECT_FLOAT_EQ((*params)[2], 0.8f);
  EXPECT_FLOAT_EQ((*params)[3], 1);

  // A curved segment counts half its control polygon plus half its chord.
  CubicContour bump{{{{0, 3}, {4, 3}, {4, 0}}}, {0, 0}, false};
  bump.segments.push_back({{6, 0}, {8, 0}, {10, 0}});
  const auto p2 = contour_length_params(bump);
  ASSERT_TRUE(p2.has_value());
  const float first = (3 + 4 + 3 + 4) / 2.0f;  // polygon 10, chord 4
  EXPECT_FLOAT_EQ((*p2)[1], first / (first + 6));

  struct Case {
    const char* name;
    CubicContour contour;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case absent[] = {
      {"no segments", CubicContour{{}, {1, 1}, false}},
      {"all points coincide", polyline({{3, 3}, {3, 3}, {3, 3}}, true)},
      {"total below 1e-6", polyline({{0, 0}, {0.0000005f, 0}}, false)},
      {"infinite length", polyline({{0, 0}, {inf, 0}}, false)},
  };
  for (const Case& c : absent) {
    EXPECT_FALSE(contour_length_params(c.contour).has_value()) << c.name;
  }
}

TEST(ContourSubdivideTo, HalvesTheLongestFirst) {
  // Lengths 1, 4, 2: the 4 is halved, then the first of the three 2s.
  CubicContour c = polyline({{0, 0}, {1, 0}, {5, 0}, {7, 0}}, false);
  contour_subdivide_to(c, 5);
  ASSERT_EQ(c.segments.size(), 5u);
  const std::vector<float> ends = {1, 2, 3, 5, 7};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    EXPECT_FLOAT_EQ(c.segments[i].end.x, ends[i]) << i;
  }
}

TEST(ContourSubdivideTo, TargetsAndTheCap) {
  struct Case {
    const char* name;
    std::size_t segments;
    std::uint64_t target;
    std::size_t want;
  };
  const Case cases[] = {
      {"a target past the cap stops at 4096", 3, 5000, 4096},
      {"a target below the count changes nothing", 6, 4, 6},
      {"a target equal to the count changes nothing", 6, 6, 6},
      {"an ordinary target", 3, 10, 10},
  };
  for (const Case& k : cases) {
    std::vector<Vec2> pts;
    for (std::size_t i = 0; i <= k.segments; ++i)
      pts.push_back({static_cast<float>(i), static_cast<float>(i % 2)});
    CubicContour c = polyline(pts, false);
    const CubicContour before = c;
    contour_subdivide_to(c, k.target);
    EXPECT_EQ(c.segments.size(), k.want) << k.name;
    EXPECT_EQ(c.segments.back().end, before.segments.back().end) << k.name;
  }
  CubicContour empty{{}, {1, 1}, true};
  contour_subdivide_to(empty, 10);
  EXPECT_TRUE(empty.segments.empty());
}

TEST(ContourSplitAt, AnchorsForPositions) {
  struct Case {
    const char* name;
    bool closed;
    std::vector<PathPosition> positions;
    std::vector<std::uint64_t> anchors;
    std::size_t segments;
  };
  // Four segments: a square when closed.
  const Case cases[] = {
      {"close to a segment's start reuses its anchor", false, {{2, 0.00005f}}, {2}, 4},
      {"close to a segment's end reuses the next anchor", false, {{2, 0.99995f}}, {3}, 4},
      {"the middle of a segment makes a new anchor", false, {{1, 0.5f}}, {2}, 5},
      {"t = 1 on the last segment of a closed contour is anchor 0", true, {{3, 1}}, {0}, 4},
      {"t = 1 on the last segment of an open contour is the end", false, {{3, 1}}, {4}, 4},
      {"a segment past the end means the last one", false, {{9, 0.5f}}, {4}, 5},
      {"answers come in the order given", false, {{2, 0.5f}, {0, 0.5f}}, {4, 1}, 6},
      {"t outside 0..1 is clamped", false, {{1, -3}, {1, 7}}, {1, 2}, 4},
      {"a negative t sorts before an earlier segment and still splits its own",
       false,
       {{0, 0.5f}, {2, -3}},
       {1, 3},
       5},
  };
  for (const Case& c : cases) {
    CubicContour contour = polyline({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, c.closed);
    EXPECT_EQ(contour_split_at(contour, c.positions), c.anchors) << c.name;
    EXPECT_EQ(contour.segments.size(), c.segments) << c.name;
  }
}

TEST(ContourSplitAt, SecondSplitUsesTheRemainingPart) {
  const CubicSeg seg{{2, 8}, {8, 8}, {10, 0}};
  CubicContour c{{seg}, {0, 0}, false};
  const std::vector<PathPosition> positions = {{0, 0.6f}, {0, 0.3f}};
  EXPECT_EQ(contour_split_at(c, positions), (std::vector<std::uint64_t>{2, 1}));
  ASSERT_EQ(c.segments.size(), 3u);
  // The anchors land on the original curve at 0.3 and 0.6: the second split
  // is at h = (0.6 − 0.3)/(1 − 0.3) of what is left.
  expect_near(c.segments[0].end, bezier_at({0, 0}, seg, 0.3f), 1e-5f, "at 0.3");
  expect_near(c.segments[1].end, bezier_at({0, 0}, seg, 0.6f), 1e-5f, "at 0.6");
  EXPECT_EQ(c.segments[2].end, (Vec2{10, 0}));
  // The middle piece still follows the curve.
  expect_near(bezier_at(c.segments[0].end, c.segments[1], 0.5f), bezier_at({0, 0}, seg, 0.45f),
              1e-5f, "middle piece");
}

TEST(ContourNearestPoint, FindsTheOutlinePoint) {
  // A circle of radius 10 from four quarter cubics, starting at (10, 0).
  const float k = 10 * 0.5522847f;
  const CubicContour circle{{{{10, k}, {k, 10}, {0, 10}},
                             {{-k, 10}, {-10, k}, {-10, 0}},
                             {{-10, -k}, {-k, -10}, {0, -10}},
                             {{k, -10}, {10, -k}, {10, 0}}},
                            {10, 0},
                            true};
  const auto far = contour_nearest_point(circle, {20, 0});
  ASSERT_TRUE(far.has_value());
  expect_near(far->point, {10, 0}, 1e-3f, "outside point");
  EXPECT_NEAR(far->distance_sq, 100, 0.05f);

  const auto centre = contour_nearest_point(circle, {0, 0});
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(std::sqrt(centre->distance_sq), 10, 0.01f);

  const CubicContour line = polyline({{0, 0}, {30, 0}}, false);
  const auto mid = contour_nearest_point(line, {15, 5});
  ASSERT_TRUE(mid.has_value());
  EXPECT_EQ(mid->segment, 0u);
  EXPECT_NEAR(mid->t, 0.5f, 1e-5f);
  expect_near(mid->point, {15, 0}, 1e-4f, "straight cubic");
  EXPECT_NEAR(mid->distance_sq, 25, 1e-3f);

  // Equal distance on two segments: the first keeps it.
  const CubicContour vee = polyline({{-5, 5}, {0, 0}, {5, 5}}, false);
  const auto tie = contour_nearest_point(vee, {0, -1});
  ASSERT_TRUE(tie.has_value());
  EXPECT_EQ(tie->segment, 0u);
  EXPECT_NEAR(tie->t, 1, 1e-6f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(contour_nearest_point(CubicContour{{}, {0, 0}, false}, {1, 1}).has_value());
  EXPECT_FALSE(contour_nearest_point(line, {nan, 0}).has_value());
}

TEST(ContourNearestPoint, AgreesWithAScanInIndexOrder) {
  // A zig-zag of 200 segments revisits the same places, so many segments
  // tie; the boxes must still answer the first of the nearest, as a scan of
  // every segment in order does.
  CubicContour c;
  c.start = {0, 0};
  for (int i = 0; i < 200; ++i) {
    const float x = static_cast<float>(i % 7);
    const float y = static_cast<float>((i * 3) % 5);
    c.segments.push_back({{x + 0.5f, y - 1}, {x - 0.5f, y + 2}, {x, y}});
  }
  const ContourBoxes boxes = contour_boxes(c);
  ASSERT_EQ(boxes.blocks.size(), 7u);
  for (int k = 0; k < 50; ++k) {
    const Vec2 p{static_cast<float>(k % 9) - 1.0f, static_cast<float>(k % 6) * 0.7f - 0.5f};
    std::optional<ContourNearest> scan;
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
      const CubicContour one{{c.segments[i]}, i == 0 ? c.start : c.segments[i - 1].end, false};
      auto found = contour_nearest_point(one, p);
      ASSERT_TRUE(found.has_value());
      if (!scan || found->distance_sq < scan->distance_sq) {
        scan = found;
        scan->segment = i;
      }
    }
    for (const ContourBoxes* b : {&boxes, static_cast<const ContourBoxes*>(nullptr)}) {
      const auto got = contour_nearest_point(c, p, b);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->segment, scan->segment) << k;
      EXPECT_EQ(got->distance_sq, scan->distance_sq) << k;
      EXPECT_EQ(got->t, scan->t) << k;
    }
  }
}

}  // namespace
}  // namespace kestrova
