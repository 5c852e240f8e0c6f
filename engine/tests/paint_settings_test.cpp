#include "engine/commands/paint_settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "doc/width_profile.hpp"

namespace kestrova {
namespace {

WidthProfile points(std::vector<WidthPoint> list) {
  return WidthProfile::make(std::move(list));
}

TEST(PaintSettingsTest, ProfileInForce) {
  struct Case {
    const char* name;
    WidthProfile custom;
    std::uint8_t preset;
    WidthProfile expected;  // null: a stroke without a profile
  };
  const WidthProfile bulge = points({{0, 1, 1}, {0.5f, 3, 3}, {1, 1, 1}});
  const Case cases[] = {
      {"preset alone", {}, 3, width_profile_preset(3)},
      {"no preset", {}, 0, {}},
      {"preset number out of range", {}, 6, {}},
      {"custom wins over preset", bulge, 3, bulge},
      {"custom at width 1 is uniform", points({{0, 1, 1}, {1, 1.00005f, 0.99995f}}), 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawStyle style;
    style.profile = c.custom;
    style.profile_preset = c.preset;
    const Stroke stroke = stroke_for_paint_width(style, {1, 0, 0, 1}, 4);
    EXPECT_EQ(stroke.width, 4);
    EXPECT_EQ(stroke.color, (Rgba{1, 0, 0, 1}));
    ASSERT_EQ(static_cast<bool>(stroke.profile), static_cast<bool>(c.expected));
    if (c.expected) {
      EXPECT_EQ(*stroke.profile, *c.expected);
    }
  }
}

TEST(PaintSettingsTest, PresetThreeHasThreePoints) {
  DrawStyle style;
  style.profile_preset = 3;
  const WidthProfile profile = stroke_width_profile(style);
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->size(), 3u);
}

TEST(PaintSettingsTest, CustomProfileIsSharedNotCopied) {
  DrawStyle style;
  style.profile = points({{0, 1, 1}, {1, 2, 2}});
  EXPECT_TRUE(stroke_width_profile(style).same(style.profile));
}

TEST(PaintSettingsTest, SetProfilePresetDropsTheCustomProfile) {
  DrawStyle style;
  style.profile = points({{0, 1, 1}, {1, 2, 2}});
  set_profile_preset(style, 2);
  EXPECT_FALSE(style.profile);
  const Stroke stroke = stroke_for_paint_width(style, {}, 1);
  ASSERT_TRUE(stroke.profile);
  EXPECT_EQ(*stroke.profile, *width_profile_preset(2));
}

TEST(PaintSettingsTest, StrokeStyleComesFromTheSettingsRepaired) {
  DrawStyle style;
  style.cap = LineCap::square;
  style.join = LineJoin::bevel;
  style.miter_limit = std::numeric_limits<float>::quiet_NaN();
  const Stroke nan_limit = stroke_for_paint_width(style, {}, 1);
  EXPECT_EQ(nan_limit.style.cap, LineCap::square);
  EXPECT_EQ(nan_limit.style.join, LineJoin::bevel);
  EXPECT_EQ(nan_limit.style.miter_limit, 3);
  style.miter_limit = 500;
  EXPECT_EQ(stroke_for_paint_width(style, {}, 1).style.miter_limit, 100);
}

TEST(PaintSettingsTest, DashedPatternSharesItsLengths) {
  DrawStyle style;
  DashedDash dashed;
  dashed.lengths = Shared<std::vector<float>>::make(std::vector<float>{4, 2});
  style.dash = dashed;
  const Stroke stroke = stroke_for_paint_width(style, {}, 1);
  const auto* out = std::get_if<DashedDash>(&stroke.style.dash);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(*out->lengths, (std::vector<float>{4, 2}));
}

LinearGradient unit_gradient() {
  LinearGradient g;
  g.start = {0, 0};
  g.end = {10, 0};
  g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
  return g;
}

TEST(PaintSettingsTest, GradientFitsEachShapeUnlessLocked) {
  DrawStyle style;
  style.fill_paint = Paint{unit_gradient()};
  Rect box;
  box.add(0, 0);
  box.add(100, 50);

  const Paint fitted = fit_paint_to_shape(style, Affine::translate(10, 0), box);
  const auto& g = std::get<LinearGradient>(fitted);
  // Centred on the box, reaching half the larger side each way.
  EXPECT_FLOAT_EQ((g.start.x + g.end.x) / 2, 50);
  EXPECT_FLOAT_EQ((g.start.y + g.end.y) / 2, 25);
  EXPECT_FLOAT_EQ(std::hypot(g.end.x - g.start.x, g.end.y - g.start.y), 100);

  style.lock_fill = true;
  const Paint locked = fit_paint_to_shape(style, Affine::translate(10, 0), box);
  const auto& l = std::get<LinearGradient>(locked);
  EXPECT_EQ(l.start, (Vec2{10, 0}));
  EXPECT_EQ(l.end, (Vec2{20, 0}));
}

TEST(PaintSettingsTest, SetFillPaintMakesNewShapesSolid) {
  DrawStyle style;
  style.fill_paint = Paint{unit_gradient()};
  set_fill_paint(style, {0, 1, 0, 1});
  Rect box;
  box.add(0, 0);
  box.add(10, 10);
  const Paint paint = fit_paint_to_shape(style, Affine::translate(5, 5), box);
  ASSERT_TRUE(std::holds_alternative<SolidPaint>(paint));
  EXPECT_EQ(std::get<SolidPaint>(paint).color, (Rgba{0, 1, 0, 1}));
}

}  // namespace
}  // namespace kestrova
