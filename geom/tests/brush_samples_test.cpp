#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geom/brush.hpp"

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

StrokePoint pt(float x, float y, float pressure = 1, std::optional<PenTilt> tilt = {}) {
  return {x, y, pressure, tilt};
}

// A straight stroke from (0, 0) to (100, 0), one reading every 10 units.
std::vector<StrokePoint> straight_stroke(float pressure = 1) {
  std::vector<StrokePoint> pts;
  for (int i = 0; i <= 10; ++i)
    pts.push_back({10.0f * static_cast<float>(i), 0, pressure, std::nullopt});
  return pts;
}

TEST(BrushStrokeSamples, EmptyAndSinglePoint) {
  EXPECT_TRUE(brush_stroke_samples({}, 1, 0.1f, {}).empty());
  const std::vector<StrokePoint> bad{pt(kNaN, 1), pt(2, kInf)};
  EXPECT_TRUE(brush_stroke_samples(bad, 1, 0.1f, {}).empty());

  BrushDynamics tilt_width;
  tilt_width.tilt_width = true;
  tilt_width.taper_start = 0.5f;  // no taper on a single point
  const std::vector<StrokePoint> one{pt(kNaN, 0), pt(5, 6, 0.5f, PenTilt{45, 0})};
  const auto s = brush_stroke_samples(one, 1, 0.1f, tilt_width);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x, 5);
  EXPECT_EQ(s[0].y, 6);
  EXPECT_FLOAT_EQ(s[0].tilt_x, 0.5f);
  EXPECT_NEAR(s[0].tilt_y, 0, 1e-7);
  // (0.1 + 0.9 · 0.5) · (1 + 0.5)
  EXPECT_FLOAT_EQ(s[0].width, 0.55f * 1.5f);
}

TEST(BrushStrokeSamples, PressureAndTiltReadings) {
  struct Case {
    const char* name;
    float pressure;
    std::optional<PenTilt> tilt;
    float width, tilt_x, tilt_y;  // with tilt_width set
  };
  const Case cases[] = {
      {"pressure 0", 0, std::nullopt, 0.1f, 0, 0},
      {"pressure 1", 1, std::nullopt, 1, 0, 0},
      {"pressure 0.5", 0.5f, std::nullopt, 0.55f, 0, 0},
      {"pressure NaN", kNaN, std::nullopt, 1, 0, 0},
      {"pressure +inf", kInf, std::nullopt, 1, 0, 0},
      {"pressure -inf", -kInf, std::nullopt, 1, 0, 0},
      {"pressure below 0", -3, std::nullopt, 0.1f, 0, 0},
      {"pressure above 1", 7, std::nullopt, 1, 0, 0},
      {"upright pen", 1, PenTilt{90, 30}, 1, 0, 0},
      {"flat pen doubles", 1, PenTilt{0, 0}, 2, 1, 0},
      {"altitude below 0 is flat", 1, PenTilt{-20, 0}, 2, 1, 0},
      {"NaN altitude is upright", 1, PenTilt{kNaN, 0}, 1, 0, 0},
      {"azimuth 90 leans to +y", 1, PenTilt{0, 90}, 2, 0, 1},
      {"azimuth -90 is 270", 1, PenTilt{0, -90}, 2, 0, -1},
      {"azimuth 450 is 90", 1, PenTilt{0, 450}, 2, 0, 1},
      {"NaN azimuth is 0", 1, PenTilt{45, kNaN}, 1.5f, 0.5f, 0},
      {"infinite azimuth is 0", 1, PenTilt{45, kInf}, 1.5f, 0.5f, 0},
  };
  BrushDynamics dyn;
  dyn.tilt_width = true;
  for (const Case& c : cases) {
    const std::vector<StrokePoint> pts{{1, 2, c.pressure, c.tilt}};
    const auto s = brush_stroke_samples(pts, 1, 0.1f, dyn);
    ASSERT_EQ(s.size(), 1u) << c.name;
    EXPECT_NEAR(s[0].width, c.width, 1e-6) << c.name;
    EXPECT_NEAR(s[0].tilt_x, c.tilt_x, 1e-6) << c.name;
    EXPECT_NEAR(s[0].tilt_y, c.tilt_y, 1e-6) << c.name;
  }
  // Without tilt_width the tilt is carried but does not widen.
  const std::vector<StrokePoint> flat{{1, 2, 1, PenTilt{0, 0}}};
  const auto s = brush_stroke_samples(flat, 1, 0.1f, {});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].width, 1);
  EXPECT_EQ(s[0].tilt_x, 1);
}

TEST(BrushStrokeSamples, RepeatedPointTakesTheLaterReading) {
  const std::vector<StrokePoint> pts{{0, 0, 0, std::nullopt}, {0.00001f, 0, 1, PenTilt{0, 0}}};
  BrushDynamics dyn;
  dyn.tilt_width = true;
  const auto s = brush_stroke_samples(pts, 1, 0.1f, dyn);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].x, 0);
  EXPECT_EQ(s[0].width, 2);
  EXPECT_EQ(s[0].tilt_x, 1);
}

TEST(BrushStrokeSamples, PressureAndTiltFollowTheStroke) {
  // Pressure rising 0..1 and altitude 0..90 along a straight stroke. A taper
  // too small to act still densifies, so there are samples all along.
  std::vector<StrokePoint> pts;
  for (int i = 0; i <= 10; ++i) {
    const float f = static_cast<float>(i) / 10;
    pts.push_back({100 * f, 0, f, PenTilt{90 * f, 0}});
  }
  BrushDynamics dyn;
  dyn.taper_end = 1e-5f;
  const auto s = brush_stroke_samples(pts, 1, 0.1f, dyn);
  ASSERT_EQ(s.size(), 97u);
  EXPECT_EQ(s.front().x, 0);
  EXPECT_EQ(s.back().x, 100);
  for (const StrokeSample& q : s) {
    EXPECT_EQ(q.y, 0);
    EXPECT_NEAR(q.width, 0.1f + 0.9f * q.x / 100, 1e-5) << q.x;
    EXPECT_NEAR(q.tilt_x, 1 - q.x / 100, 1e-5) << q.x;
  }
}

TEST(BrushStrokeSamples, Tapers) {
  auto taper_curve = [](float e) { return e * (2 - e); };
  struct Case {
    const char* name;
    float start, end;
  };
  const Case cases[] = {
      {"start 0.5", 0.5f, 0},
      {"end 0.25", 0, 0.25f},
      {"both 0.5", 0.5f, 0.5f},
      {"start above range counts as 0.5", 3, 0},
      {"NaN taper counts as 0", kNaN, 0.2f},
  };
  for (const Case& c : cases) {
    BrushDynamics dyn;
    dyn.taper_start = c.start;
    dyn.taper_end = c.end;
    const float ts = std::isnan(c.start) ? 0 : std::min(c.start, 0.5f);
    const float te = c.end;
    const auto s = brush_stroke_samples(straight_stroke(0.5f), 1, 0.1f, dyn);
    ASSERT_EQ(s.size(), 97u) << c.name;
    for (const StrokeSample& q : s) {
      const float v = q.x / 100;
      float f = 1;
      if (ts > 0) f = std::min(f, taper_curve(std::clamp(v / ts, 0.0f, 1.0f)));
      if (te > 0) f = std::min(f, taper_curve(std::clamp((1 - v) / te, 0.0f, 1.0f)));
      EXPECT_NEAR(q.width, 0.55f * (0.95f * f + 0.05f), 1e-5) << c.name << " at " << q.x;
    }
  }
  // The start is at 5 % and the full width comes at half the length; with
  // both tapers only the midpoint is at full width.
  BrushDynamics both;
  both.taper_start = 0.5f;
  const auto s = brush_stroke_samples(straight_stroke(), 1, 0.1f, both);
  EXPECT_NEAR(s.front().width, 0.05f, 1e-6);
  for (const StrokeSample& q : s) {
    if (q.x >= 50) {
      EXPECT_NEAR(q.width, 1, 1e-6) << q.x;
    } else if (q.x < 49) {
      EXPECT_LT(q.width, 0.9999f) << q.x;
    }
  }
  both.taper_end = 0.5f;
  for (const StrokeSample& q : brush_stroke_samples(straight_stroke(), 1, 0.1f, both)) {
    if (std::abs(q.x - 50) < 1e-3f) {
      EXPECT_NEAR(q.width, 1, 1e-6);
    } else {
      EXPECT_LT(q.width, 0.9999f) << q.x;
    }
  }
}

TEST(BrushStrokeSamples, NoTaperNoDensifying) {
  // A straight stroke fits one straight cubic and flattens to its two ends.
  const auto s = brush_stroke_samples(straight_stroke(), 1, 0.1f, {});
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].x, 0);
  EXPECT_EQ(s[1].x, 100);
}

TEST(BrushStrokeSamples, SmoothedCentrelineFollowsACurve) {
  // Readings on a circle of radius 50: the centreline stays near the circle
  // within the smoothing and flattening tolerances, from the first reading to
  // the last.
  std::vector<StrokePoint> pts;
  for (int i = 0; i <= 90; ++i) {
    const double a = i * 0.03;
    pts.push_back({static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a)), 1,
                   std::nullopt});
  }
  const auto s = brush_stroke_samples(pts, 0.5f, 0.05f, {});
  ASSERT_GT(s.size(), 20u);
  EXPECT_EQ(s.front().x, pts.front().x);
  EXPECT_EQ(s.front().y, pts.front().y);
  EXPECT_EQ(s.back().x, pts.back().x);
  EXPECT_EQ(s.back().y, pts.back().y);
  for (const StrokeSample& q : s)
    EXPECT_NEAR(std::hypot(q.x, q.y), 50, 0.55) << q.x << "," << q.y;
}

TEST(BrushStrokeSamples, InputPastTheCapIsIgnored) {
  std::vector<StrokePoint> pts;
  for (std::size_t i = 0; i < kBrushMaxInputPoints; ++i)
    pts.push_back({static_cast<float>(i) * 0.01f, 0, 1, std::nullopt});
  pts.push_back({1e6f, 0, 1, std::nullopt});
  const auto s = brush_stroke_samples(pts, 1, 0.1f, {});
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back().x, pts[kBrushMaxInputPoints - 1].x);
}

TEST(BrushStrokePoints, AreTheSamplesWithoutTilt) {
  BrushDynamics dyn;
  dyn.taper_start = 0.3f;
  const auto s = brush_stroke_samples(straight_stroke(), 1, 0.1f, dyn);
  const auto p = brush_stroke_points(straight_stroke(), 1, 0.1f, dyn);
  ASSERT_EQ(p.size(), s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(p[i].x, s[i].x);
    EXPECT_EQ(p[i].y, s[i].y);
    EXPECT_EQ(p[i].width, s[i].width);
  }
}

TEST(BrushArcFractions, PolylineArcFractions) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"one point", {{4, 4}}, {0}},
      {"all one point", {{1, 1}, {1, 1}}, {0, 0}},
      {"3-4-5 then 6", {{0, 0}, {3, 4}, {3, 10}}, {0, 5.0f / 11, 1}},
  };
  for (const Case& c : cases) {
    const std::vector<float> got = polyline_arc_fractions(c.points);
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.name << " " << i;
  }
}

TEST(BrushStrokeCentreline, WidthPointCounts) {
  struct Case {
    std::uint64_t requested, expected;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {256, 256}, {1000, 1000}, {5000, 1000}};
  BrushDynamics dyn;
  dyn.taper_start = 0.5f;
  for (const Case& c : cases) {
    const BrushCentreline line =
        brush_stroke_centreline(straight_stroke(), 1, 0.1f, dyn, c.requested);
    ASSERT_EQ(line.widths.size(), c.expected) << c.requested;
    EXPECT_EQ(line.widths.front().t, 0);
    EXPECT_EQ(line.widths.back().t, 1);
    EXPECT_NEAR(line.widths.front().width, 0.05f, 1e-6);
    EXPECT_NEAR(line.widths.back().width, 1, 1e-6);
    for (std::size_t l = 0; l < line.widths.size(); ++l) {
      const float t = line.widths[l].t;
      EXPECT_FLOAT_EQ(t, static_cast<float>(l) / static_cast<float>(c.expected - 1));
      // The taper curve at v = t, read off the samples.
      const float e = std::min(t / 0.5f, 1.0f);
      EXPECT_NEAR(line.widths[l].width, 0.95f * e * (2 - e) + 0.05f, 2e-3) << t;
    }
  }
}

TEST(BrushStrokeCentreline, PathAndTooFewSamples) {
  const BrushCentreline line = brush_stroke_centreline(straight_stroke(), 1, 0.1f, {}, 256);
  ASSERT_GE(line.path.size(), 2u);
  EXPECT_EQ(line.path[0], PathCmd::move_to({0, 0}));
  EXPECT_EQ(line.path.back().end(), (Vec2{100, 0}));

  const std::vector<StrokePoint> one{pt(3, 3), pt(3, 3.00001f)};
  const BrushCentreline empty = brush_stroke_centreline(one, 1, 0.1f, {}, 256);
  EXPECT_TRUE(empty.path.empty());
  EXPECT_TRUE(empty.widths.empty());
}

}  // namespace
}  // namespace kestrova
