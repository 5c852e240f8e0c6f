#include "geom/pressure_curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using Points = std::vector<Vec2>;

PressureCurve curve_of(const Points& pts) {
  PressureCurve c;
  for (std::size_t i = 0; i < pts.size(); ++i)
    c.points[i] = pts[i];
  c.count = static_cast<std::uint8_t>(pts.size());
  return c;
}

Points eleven_points() {
  Points pts;
  for (int i = 0; i <= 10; ++i)
    pts.push_back({static_cast<float>(i) / 10, static_cast<float>(i) / 10});
  return pts;
}

TEST(PressureCurveFromPoints, Cases) {
  struct Case {
    const char* name;
    Points in;
    Points out;
  };
  Points many(64, Vec2{0.5f, 0.5f});
  many.push_back({0.9f, 0.1f});  // the 65th point is never read
  const Case cases[] = {
      {"empty gives the identity", {}, {{0, 0}, {1, 1}}},
      {"only non-finite points give the identity",
       {{kNaN, 0.5f}, {0.5f, kInf}, {-kInf, 0}},
       {{0, 0}, {1, 1}}},
      {"a lone middle point gains both ends", {{0.5f, 0.5f}}, {{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}}},
      {"points near the ends are pinned to them",
       {{0.01f, 0.2f}, {0.5f, 0.5f}, {0.99f, 0.9f}},
       {{0, 0.2f}, {0.5f, 0.5f}, {1, 0.9f}}},
      {"points under 0.02 apart merge, the later y winning",
       {{0.3f, 0.2f}, {0.31f, 0.8f}},
       {{0, 0.8f}, {0.3f, 0.8f}, {1, 0.8f}}},
      {"points 0.03 apart stay",
       {{0.3f, 0.2f}, {0.33f, 0.8f}},
       {{0, 0.2f}, {0.3f, 0.2f}, {0.33f, 0.8f}, {1, 0.8f}}},
      {"eleven points keep the first seven and the last",
       eleven_points(),
       {{0, 0},
        {0.1f, 0.1f},
        {0.2f, 0.2f},
        {0.3f, 0.3f},
        {0.4f, 0.4f},
        {0.5f, 0.5f},
        {0.6f, 0.6f},
        {1, 1}}},
      {"non-finite points are dropped, the rest kept",
       {{kNaN, 0.3f}, {0.4f, 0.4f}, {0.5f, kInf}},
       {{0, 0.4f}, {0.4f, 0.4f}, {1, 0.4f}}},
      {"coordinates are clamped to 0..1", {{-1, 2}, {3, -4}}, {{0, 1}, {1, 0}}},
      {"unsorted input is sorted by x",
       {{0.7f, 0.9f}, {0.2f, 0.1f}, {0.5f, 0.4f}},
       {{0, 0.1f}, {0.2f, 0.1f}, {0.5f, 0.4f}, {0.7f, 0.9f}, {1, 0.9f}}},
      // Equal x keep their input order, so the last listed y survives.
      {"equal x: the later point's y",
       {{0.5f, 0.1f}, {0.5f, 0.9f}},
       {{0, 0.9f}, {0.5f, 0.9f}, {1, 0.9f}}},
      {"equal x the other way round",
       {{0.5f, 0.9f}, {0.5f, 0.1f}},
       {{0, 0.1f}, {0.5f, 0.1f}, {1, 0.1f}}},
      {"only the first 64 points are read", many, {{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pressure_curve_from_points(c.in), curve_of(c.out)) << c.name;
  }
}

TEST(PressureCurveFromPoints, InvariantsHoldForScatteredInput) {
  std::uint64_t s = 99;
  auto next = [&] {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(s >> 40) / (1 << 24) * 1.4f - 0.2f;
  };
  for (int round = 0; round < 200; ++round) {
    Points in(static_cast<std::size_t>(round % 20));
    for (Vec2& p : in)
      p = {next(), next()};
    const PressureCurve c = pressure_curve_from_points(in);
    ASSERT_GE(c.count, 2);
    ASSERT_LE(c.count, 8);
    EXPECT_EQ(c.points[0].x, 0);
    EXPECT_EQ(c.points[c.count - 1].x, 1);
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_TRUE(c.points[i].y >= 0 && c.points[i].y <= 1);
      if (i > 0) {
        EXPECT_GE(c.points[i].x - c.points[i - 1].x, 0.02f - 1e-7f);
      }
    }
    for (std::size_t i = c.count; i < 8; ++i)
      EXPECT_EQ(c.points[i], (Vec2{0, 0}));
  }
}

TEST(PressureCurveValue, IdentityPassesPressureThrough) {
  const PressureCurve id = pressure_curve_identity();
  for (int i = 0; i <= 100; ++i) {
    const float x = static_cast<float>(i) / 100;
    EXPECT_NEAR(pressure_curve_value(id, x), x, 1e-6f) << x;
  }
  struct Case {
    float x;
    float value;
  };
  const Case cases[] = {{kNaN, 1}, {kInf, 1}, {-kInf, 1}, {-0.5f, 0}, {2, 1}, {0, 0}, {1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(pressure_curve_value(id, c.x), c.value) << c.x;
}

TEST(PressureCurveValue, HitsItsPointsAndKeepsFlatStretchesFlat) {
  const PressureCurve c =
      pressure_curve_from_points(Points{{0.3f, 0.4f}, {0.6f, 0.4f}, {0.8f, 0.9f}});
  ASSERT_EQ(c.count, 5);
  for (std::size_t i = 0; i < c.count; ++i) {
    EXPECT_EQ(pressure_curve_value(c, c.points[i].x), c.points[i].y) << i;
  }
  // (0, 0.4) .. (0.6, 0.4) is flat: exactly 0.4 all along.
  for (int i = 0; i <= 600; ++i) {
    const float x = static_cast<float>(i) / 1000;
    EXPECT_EQ(pressure_curve_value(c, x), 0.4f) << x;
  }
}

TEST(PressureCurveValue, MonotoneWithoutOvershoot) {
  // A steep rise into a plateau: plain cubic splines overshoot here.
  const Points shapes[] = {
      {{0.1f, 0.9f}, {0.2f, 1}},
      {{0.3f, 0.6f}},
      {{0.6f, 0.3f}},
      {{0.05f, 0.02f}, {0.5f, 0.03f}, {0.55f, 0.97f}, {0.9f, 0.98f}},
  };
  for (const Points& pts : shapes) {
    const PressureCurve c = pressure_curve_from_points(pts);
    float last = pressure_curve_value(c, 0);
    for (int i = 1; i <= 2000; ++i) {
      const float x = static_cast<float>(i) / 2000;
      const float v = pressure_curve_value(c, x);
      EXPECT_GE(v, last - 1e-6f) << x;
      EXPECT_LE(v, 1);
      last = v;
    }
  }
  // A peak stays at the peak: the slope there is 0 and nothing rises past it.
  const PressureCurve peak = pressure_curve_from_points(Points{{0, 0}, {0.5f, 0.8f}, {1, 0}});
  for (int i = 0; i <= 100; ++i) {
    EXPECT_LE(pressure_curve_value(peak, static_cast<float>(i) / 100), 0.8f);
  }
}

TEST(PressureCurveSlope, EndsInnerPointsAndExtrema) {
  const PressureCurve c = curve_of({{0, 0}, {0.5f, 0.8f}, {1, 1}});
  struct Case {
    std::size_t index;
    float slope;
  };
  // Secants 1.6 and 0.4 over equal widths: 3·1 / (1.5/1.6 + 1.5/0.4) = 0.64.
  const Case cases[] = {{0, 1.6f}, {1, 0.64f}, {2, 0.4f}, {99, 0.4f}};
  for (const Case& k : cases)
    EXPECT_FLOAT_EQ(pressure_curve_slope(c, k.index), k.slope);

  EXPECT_EQ(pressure_curve_slope(curve_of({{0, 0}, {0.5f, 1}, {1, 0}}), 1), 0);
  EXPECT_EQ(pressure_curve_slope(curve_of({{0, 0.5f}, {0.5f, 0.5f}, {1, 1}}), 1), 0);
  EXPECT_EQ(pressure_curve_slope(curve_of({{0, 0.5f}}), 0), 0);
  EXPECT_EQ(pressure_curve_slope(PressureCurve{}, 3), 0);
  // A zero-width segment has secant 0.
  EXPECT_EQ(pressure_curve_slope(curve_of({{0.5f, 0}, {0.5f, 1}}), 0), 0);
}

TEST(PressureCurvePresets, NamesAndExactMatch) {
  ASSERT_EQ(pressure_curve_presets().size(), 3u);
  struct Case {
    const char* name;
    const char* description;
    Points points;
  };
  const Case cases[] = {
      {"linear", "Pressure as the pen measures it", {{0, 0}, {1, 1}}},
      {"soft", "A light touch already paints wide", {{0, 0}, {0.3f, 0.6f}, {1, 1}}},
      {"firm", "It takes a firm press to paint wide", {{0, 0}, {0.6f, 0.3f}, {1, 1}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(pressure_curve_presets()[i].name, c.name);
    EXPECT_EQ(pressure_curve_presets()[i].description, c.description);
    const auto curve = pressure_curve_preset(c.name);
    ASSERT_TRUE(curve.has_value()) << c.name;
    EXPECT_EQ(*curve, curve_of(c.points)) << c.name;
    EXPECT_EQ(pressure_curve_preset_name(*curve), c.name);
    // One more point and it is no longer the preset.
    Points more = c.points;
    more.push_back({0.8f, 0.95f});
    EXPECT_EQ(pressure_curve_preset_name(pressure_curve_from_points(more)), std::nullopt) << c.name;
  }
  EXPECT_EQ(pressure_curve_preset_name(pressure_curve_identity()), "linear");
  EXPECT_EQ(pressure_curve_preset("Soft"), std::nullopt);
  // A stray value in an unused slot breaks the match.
  PressureCurve stray = *pressure_curve_preset("soft");
  stray.points[5] = {0.1f, 0};
  EXPECT_EQ(pressure_curve_preset_name(stray), std::nullopt);
}

TEST(PressureCurveEdit, SetAndRemovePoints) {
  const PressureCurve soft = *pressure_curve_preset("soft");
  struct Case {
    const char* name;
    PressureCurve got;
    Points expected;
  };
  const Case cases[] = {
      {"last point moves only in y",
       pressure_curve_set_point(soft, 2, {0.5f, 0.7f}),
       {{0, 0}, {0.3f, 0.6f}, {1, 0.7f}}},
      {"first point moves only in y",
       pressure_curve_set_point(soft, 0, {0.4f, 0.2f}),
       {{0, 0.2f}, {0.3f, 0.6f}, {1, 1}}},
      {"inner point moves freely",
       pressure_curve_set_point(soft, 1, {0.7f, 0.2f}),
       {{0, 0}, {0.7f, 0.2f}, {1, 1}}},
      {"an index past the last adds a point",
       pressure_curve_set_point(soft, 3, {0.8f, 0.9f}),
       {{0, 0}, {0.3f, 0.6f}, {0.8f, 0.9f}, {1, 1}}},
      {"a far index also adds",
       pressure_curve_set_point(soft, 1000, {0.1f, 0.1f}),
       {{0, 0}, {0.1f, 0.1f}, {0.3f, 0.6f}, {1, 1}}},
      {"moved past a neighbour it is re-sorted",
       pressure_curve_set_point(curve_of({{0, 0}, {0.3f, 0.6f}, {0.6f, 0.7f}, {1, 1}}), 1,
                                {0.8f, 0.2f}),
       {{0, 0}, {0.6f, 0.7f}, {0.8f, 0.2f}, {1, 1}}},
      {"dropped within 0.02 of another it merges",
       pressure_curve_set_point(curve_of({{0, 0}, {0.3f, 0.6f}, {0.6f, 0.7f}, {1, 1}}), 2,
                                {0.31f, 0.9f}),
       {{0, 0}, {0.3f, 0.9f}, {1, 1}}},
      {"a non-finite point is dropped",
       pressure_curve_set_point(soft, 1, {kNaN, 0.5f}),
       {{0, 0}, {1, 1}}},
      {"removing the first point changes nothing",
       pressure_curve_remove_point(soft, 0),
       {{0, 0}, {0.3f, 0.6f}, {1, 1}}},
      {"removing the last point changes nothing",
       pressure_curve_remove_point(soft, 2),
       {{0, 0}, {0.3f, 0.6f}, {1, 1}}},
      {"removing past the end changes nothing",
       pressure_curve_remove_point(soft, 7),
       {{0, 0}, {0.3f, 0.6f}, {1, 1}}},
      {"removing an inner point", pressure_curve_remove_point(soft, 1), {{0, 0}, {1, 1}}},
      {"an empty curve gains a point",
       pressure_curve_set_point(PressureCurve{}, 0, {0.5f, 0.25f}),
       {{0, 0.25f}, {0.5f, 0.25f}, {1, 0.25f}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, curve_of(c.expected)) << c.name;
}

TEST(PressureCurve, MalformedCountsAreReadSafely) {
  PressureCurve odd = pressure_curve_identity();
  odd.count = 200;  // only reachable by building the record by hand
  EXPECT_EQ(odd.used().size(), 8u);
  EXPECT_EQ(pressure_curve_value(PressureCurve{}, 0.3f), 0.3f);
  EXPECT_EQ(pressure_curve_value(curve_of({{0.2f, 0.7f}}), 0.9f), 0.7f);
}

}  // namespace
}  // namespace kestrova
