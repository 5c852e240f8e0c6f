#include "doc/swatch_ops.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

SwatchLinear ramp(std::vector<GradientStop> stops) {
  SwatchLinear l;
  l.stops = std::move(stops);
  return l;
}

TEST(SwatchNew, CleansTheNameAndKeepsThePaint) {
  const SwatchPaint paint = ramp({{0, {1, 0, 0, 1}}});  // one stop: kept as given
  const Swatch s = swatch_new("  Sky\x01 blue  ", paint);
  EXPECT_EQ(s.name, "Sky blue");
  EXPECT_EQ(s.paint, paint);

  // Free names keep up to 128 characters, unlike data table names.
  EXPECT_EQ(swatch_new(std::string(200, 'x'), SwatchSolid{}).name, std::string(128, 'x'));
}

TEST(SwatchSanitized, RepairsThePaintOrDropsTheSwatch) {
  const auto one_stop = swatch_sanitized(Swatch{"a", ramp({{0, {}}})});
  EXPECT_FALSE(one_stop);

  const auto solid = swatch_sanitized(Swatch{" red ", SwatchSolid{{2, kNaN, 0.5f, 1}}});
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->name, "red");
  const Rgba c = std::get<SwatchSolid>(solid->paint).color;
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.b, 0.5f);

  const auto two_stops = swatch_sanitized(Swatch{"g", ramp({{1, {}}, {0, {}}})});
  ASSERT_TRUE(two_stops);
  const auto& stops = std::get<SwatchLinear>(two_stops->paint).stops;
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].offset, 0);
}

TEST(SwatchPaintEqual, ComparesKindAndNumbers) {
  SwatchRadial radial;
  radial.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
  radial.focal = 0.25f;
  SwatchRadial other_focal = radial;
  other_focal.focal = 0.5f;
  SwatchLinear linear;
  linear.stops = radial.stops;
  SwatchLinear reflect = linear;
  reflect.spread = Spread::reflect;
  SwatchLinear light = linear;
  light.linear_rgb = true;
  SwatchLinear moved = linear;
  moved.stops[1].offset = 0.9f;
  SwatchLinear fewer = linear;
  fewer.stops.pop_back();

  struct Case {
    const char* what;
    SwatchPaint a;
    SwatchPaint b;
    bool equal;
  };
  const Case cases[] = {
      {"same solid", SwatchSolid{{1, 0, 0, 1}}, SwatchSolid{{1, 0, 0, 1}}, true},
      {"solid alpha differs", SwatchSolid{{1, 0, 0, 1}}, SwatchSolid{{1, 0, 0, 0.5f}}, false},
      {"NaN alpha not equal to itself", SwatchSolid{{1, 0, 0, kNaN}}, SwatchSolid{{1, 0, 0, kNaN}},
       false},
      {"-0 equals 0", SwatchSolid{{-0.0f, 0, 0, 1}}, SwatchSolid{{0, 0, 0, 1}}, true},
      {"same linear", linear, linear, true},
      {"spread differs", linear, reflect, false},
      {"linear_rgb differs", linear, light, false},
      {"stop offset differs", linear, moved, false},
      {"stop count differs", linear, fewer, false},
      {"same radial", radial, radial, true},
      {"focal differs", radial, other_focal, false},
      {"kinds differ", linear, SwatchRadial{linear.stops, linear.spread, false, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(swatch_paint_equal(c.a, c.b), c.equal) << c.what;
    EXPECT_EQ(swatch_paint_equal(c.b, c.a), c.equal) << c.what;
  }
}

}  // namespace
}  // namespace kestrova
