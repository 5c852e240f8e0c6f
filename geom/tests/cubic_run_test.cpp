#include "geom/cubic_run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "geom/path.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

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

TEST(CubicRun, StraightLineIsOneSegmentWithThirdsAndHalfAsManySamplesAsUnits) {
  const auto run = path_to_cubics(Path{M(0, 0), L(100, 0)});
  ASSERT_TRUE(run);
  ASSERT_EQ(run->segments.size(), 1u);
  EXPECT_EQ(run->segments[0].command, 1u);
  const Cubic& s = run->segments[0].curve;
  EXPECT_NEAR(s.c1.x, 33.333f, 1e-3f);
  EXPECT_NEAR(s.c2.x, 66.667f, 1e-3f);
  EXPECT_EQ(s.c1.y, 0.0f);
  EXPECT_EQ(run->samples.size(), 51u);  // the first plus ceil(100 / 2)
  EXPECT_NEAR(run->total_length(), 100.0f, 1e-3f);
  EXPECT_EQ(run->samples.front().length, 0.0f);
  EXPECT_EQ(run->samples.back().t, 1.0f);
  ASSERT_EQ(run->segment_ends.size(), 1u);
  EXPECT_EQ(run->segment_ends[0], run->total_length());
}

TEST(CubicRun, SegmentsAndWhatGivesNone) {
  struct Case {
    const char* what;
    Path path;
    std::optional<std::vector<std::uint32_t>> commands;  // none: no run
  };
  const Case cases[] = {
      {"a single MoveTo", Path{M(1, 1)}, std::nullopt},
      {"a MoveTo closed at once", Path{M(1, 1), Z()}, std::nullopt},
      {"a run of length 0.0005", Path{M(0, 0), L(0.0005f, 0)}, std::nullopt},
      {"an infinite coordinate", Path{M(0, 0), L(10, 0), L(kInf, 5)}, std::nullopt},
      {"a NaN control", Path{M(0, 0), C(kNaN, 0, 5, 5, 10, 0)}, std::nullopt},
      {"a closed square gets its closing line", Path{M(0, 0), L(10, 0), L(10, 10), L(0, 10), Z()},
       std::vector<std::uint32_t>{1, 2, 3, 4}},
      {"an explicit line back needs no closing line",
       Path{M(0, 0), L(10, 0), L(10, 10), L(0, 10), L(0, 0), Z()},
       std::vector<std::uint32_t>{1, 2, 3, 4}},
      {"a second subpath is ignored", Path{M(0, 0), L(10, 0), M(50, 50), L(60, 50)},
       std::vector<std::uint32_t>{1}},
      {"drawing before the first MoveTo runs on across it", Path{L(10, 0), M(20, 0), L(30, 0)},
       std::vector<std::uint32_t>{0, 2}},
      {"a quadratic is raised", Path{M(0, 0), Q(5, 10, 10, 0)}, std::vector<std::uint32_t>{1}},
  };
  for (const Case& c : cases) {
    const auto run = path_to_cubics(c.path);
    ASSERT_EQ(run.has_value(), c.commands.has_value()) << c.what;
    if (!run) continue;
    std::vector<std::uint32_t> commands;
    for (const CubicSegment& s : run->segments)
      commands.push_back(s.command);
    EXPECT_EQ(commands, *c.commands) << c.what;
  }
}

TEST(CubicRun, QuadraticIsRaisedWithTwoThirdControls) {
  const auto run = path_to_cubics(Path{M(0, 0), Q(6, 9, 12, 0)});
  ASSERT_TRUE(run);
  const Cubic& s = run->segments[0].curve;
  EXPECT_NEAR(s.c1.x, 4.0f, 1e-5f);
  EXPECT_NEAR(s.c1.y, 6.0f, 1e-5f);
  EXPECT_NEAR(s.c2.x, 8.0f, 1e-5f);
  EXPECT_NEAR(s.c2.y, 6.0f, 1e-5f);
}

TEST(CubicRun, SegmentsStopAtTenThousand) {
  Path p{M(0, 0)};
  for (int i = 1; i <= 10'005; ++i)
    p.line_to({static_cast<float>(i), 0});
  const auto run = path_to_cubics(p);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->segments.size(), kMaxCubicRunSegments);
  EXPECT_NEAR(run->total_length(), 10'000.0f, 1.0f);
}

TEST(CubicRun, ParameterAtLength) {
  // Two lines of 100 each: half the total is the end of the first.
  const auto run = path_to_cubics(Path{M(0, 0), L(100, 0), L(100, 100)});
  ASSERT_TRUE(run);
  const float total = run->total_length();
  struct Case {
    const char* what;
    float distance;
    CubicRunParam want;
    float tolerance;
  };
  const Case cases[] = {
      {"negative gives the start", -5, {0, 0}, 0},
      {"infinity gives the start", kInf, {0, 0}, 0},
      {"NaN gives the start", kNaN, {0, 0}, 0},
      {"past the end gives the end", total + 50, {1, 1}, 0},
      {"a quarter is half the first line", total / 4, {0, 0.5f}, 1e-3f},
      {"three quarters is half the second", 3 * total / 4, {1, 0.5f}, 1e-3f},
  };
  for (const Case& c : cases) {
    const CubicRunParam got = cubic_path_param_at_length(run->samples, c.distance);
    EXPECT_EQ(got.segment, c.want.segment) << c.what;
    EXPECT_NEAR(got.t, c.want.t, c.tolerance) << c.what;
  }
  EXPECT_EQ(cubic_path_param_at_length({}, 5), (CubicRunParam{0, 0}));
}

TEST(CubicRun, TangentFollowsTheCurveAndFallsBackAtACusp) {
  const auto run = path_to_cubics(Path{M(0, 0), L(100, 0), L(100, 100)});
  ASSERT_TRUE(run);
  const Vec2 first = cubic_path_tangent_at_length(*run, 10);
  EXPECT_NEAR(first.x, 1, 1e-6f);
  EXPECT_NEAR(first.y, 0, 1e-6f);
  const Vec2 second = cubic_path_tangent_at_length(*run, 150);
  EXPECT_NEAR(second.x, 0, 1e-6f);
  EXPECT_NEAR(second.y, 1, 1e-6f);

  // The segment ends in a cusp: its second control sits on its end, so the
  // derivative there is zero. The curve arrives along c2 − c1 = (10, 10);
  // the chord of the whole segment would point along (20, 10) instead.
  const auto cusp = path_to_cubics(Path{M(-20, -10), C(-10, -10, 0, 0, 0, 0)});
  ASSERT_TRUE(cusp);
  const Vec2 t = cubic_path_tangent_at_length(*cusp, cusp->total_length());
  EXPECT_NEAR(t.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(t.y, std::sqrt(0.5f), 1e-3f);

  // Past the end and everything degenerate: still a unit vector.
  const Vec2 beyond = cubic_path_tangent_at_length(*run, 1e6f);
  EXPECT_NEAR(beyond.y, 1, 1e-6f);
}

TEST(CubicRun, TailFromLength) {
  const Path square{M(0, 0), L(10, 0), L(10, 10), L(0, 10), Z()};
  const auto run = path_to_cubics(square);
  ASSERT_TRUE(run);

  const auto whole = cubic_path_tail_from_length(*run, 0);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->size(), 5u);
  EXPECT_EQ((*whole)[0], M(0, 0));
  for (std::size_t k = 0; k < 4; ++k) {
    const Cubic& s = run->segments[k].curve;
    EXPECT_EQ((*whole)[k + 1], PathCmd::cubic_to(s.c1, s.c2, s.p3)) << k;
  }

  // Half way along the second side: a MoveTo there and the half segment.
  const auto half = cubic_path_tail_from_length(*run, 15);
  ASSERT_TRUE(half);
  ASSERT_EQ(half->size(), 4u);
  EXPECT_NEAR((*half)[0].p[0].x, 10, 1e-3f);
  EXPECT_NEAR((*half)[0].p[0].y, 5, 1e-3f);
  EXPECT_EQ((*half)[1].tag, PathTag::CubicTo);
  EXPECT_EQ((*half)[1].p[2], (Vec2{10, 10}));
  EXPECT_NEAR((*half)[1].p[0].y, 5 + 5.0f / 3, 1e-3f);

  EXPECT_FALSE(cubic_path_tail_from_length(*run, run->total_length() - 0.0005f));
  EXPECT_FALSE(cubic_path_tail_from_length(*run, run->total_length() + 3));
}

}  // namespace
}  // namespace kestrova
