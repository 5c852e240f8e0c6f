#include "engine/commands/fill_kind.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

namespace kestrova {
namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 0.5f};

// Designated initialisers would warn about every field left out.
FillChange to(FillKind kind) {
  FillChange change;
  change.kind = kind;
  return change;
}

FillChange with_color(FillKind kind, std::optional<Rgba> color) {
  FillChange change = to(kind);
  change.color = color;
  return change;
}

Affine skewed() {
  return Affine{{1, 0.5f, 0, 2, 3, 4}};
}

LinearGradient white_to_red() {
  LinearGradient g;
  g.start = {5, 6};
  g.end = {7, 8};
  g.stops = {{0, kWhite}, {1, kRed}};
  g.spread = Spread::reflect;
  g.linear_rgb = true;
  return g;
}

RadialGradient red_to_blue() {
  RadialGradient g;
  g.center = {10, 20};
  g.radius = 30;
  g.focal = 0.25f;
  g.matrix = skewed();
  g.stops = {{0, kRed}, {1, kBlue}};
  g.spread = Spread::repeat;
  return g;
}

TEST(FillPaintOfKind, LinearTurnedRadialKeepsItsRamp) {
  const auto out = fill_paint_of_kind(to(FillKind::Radial), white_to_red());
  ASSERT_TRUE(out);
  const auto* radial = std::get_if<RadialGradient>(&*out);
  ASSERT_TRUE(radial);
  EXPECT_EQ(radial->stops, white_to_red().stops);
  EXPECT_EQ(radial->spread, Spread::reflect);
  EXPECT_TRUE(radial->linear_rgb);
  EXPECT_EQ(radial->center, (Vec2{0, 0}));
  EXPECT_EQ(radial->radius, 1.0f);
  EXPECT_EQ(radial->focal, 0.0f);
  EXPECT_TRUE(radial->matrix.is_identity());
}

TEST(FillPaintOfKind, NonGradientTurnedGradientStartsWhiteToBlack) {
  const std::vector<GradientStop> white_black = {{0, kWhite}, {1, kBlack}};
  for (const Paint& from : {Paint{SolidPaint{kRed}}, Paint{BitmapFill{9, false, skewed()}}}) {
    const auto out = fill_paint_of_kind(to(FillKind::Linear), from);
    ASSERT_TRUE(out);
    const auto* linear = std::get_if<LinearGradient>(&*out);
    ASSERT_TRUE(linear);
    EXPECT_EQ(linear->stops, white_black);
    EXPECT_EQ(linear->start, (Vec2{-1, 0}));
    EXPECT_EQ(linear->end, (Vec2{1, 0}));
    EXPECT_EQ(linear->spread, Spread::pad);
    EXPECT_FALSE(linear->linear_rgb);
  }
}

TEST(FillPaintOfKind, SolidTakesTheColourTheOldPaintShows) {
  RadialGradient no_stops = red_to_blue();
  no_stops.stops.clear();
  const Rgba grey{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1};
  struct Case {
    const char* what;
    Paint from;
    std::optional<Rgba> color;
    Rgba expected;
  };
  const Case cases[] = {
      {"radial", red_to_blue(), std::nullopt, kRed},
      {"linear", white_to_red(), std::nullopt, kWhite},
      {"no stops", no_stops, std::nullopt, kBlack},
      {"bitmap", BitmapFill{3, true, {}}, std::nullopt, grey},
      {"solid", SolidPaint{kBlue}, std::nullopt, kBlue},
      {"given colour wins", red_to_blue(), kBlue, kBlue},
  };
  for (const Case& c : cases) {
    const auto out = fill_paint_of_kind(with_color(FillKind::Solid, c.color), c.from);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(*out, Paint{SolidPaint{c.expected}}) << c.what;
  }
}

TEST(FillPaintOfKind, SameKindChangesOnlyWhatIsGiven) {
  RadialGradient expected = red_to_blue();
  expected.linear_rgb = true;
  FillChange only_rgb = to(FillKind::Radial);
  only_rgb.linear_rgb = true;
  EXPECT_EQ(fill_paint_of_kind(only_rgb, red_to_blue()), Paint{expected});

  expected.focal = -0.5f;
  expected.spread = Spread::pad;
  expected.stops = {{0.5f, kBlack}};
  FillChange all = to(FillKind::Radial);
  all.stops = std::vector<GradientStop>{{0.5f, kBlack}};
  all.spread = Spread::pad;
  all.linear_rgb = true;
  all.focal = -0.5f;
  EXPECT_EQ(fill_paint_of_kind(all, red_to_blue()), Paint{expected});

  // A focal point means nothing to a linear ramp.
  FillChange focal = to(FillKind::Linear);
  focal.focal = 0.5f;
  EXPECT_EQ(fill_paint_of_kind(focal, white_to_red()), Paint{white_to_red()});
}

TEST(FillPaintOfKind, BitmapNeedsABitmap) {
  EXPECT_FALSE(fill_paint_of_kind(to(FillKind::Bitmap), SolidPaint{kRed}));
  FillChange five = to(FillKind::Bitmap);
  five.bitmap = 5;
  EXPECT_EQ(fill_paint_of_kind(five, SolidPaint{kRed}),
            Paint{(BitmapFill{5, true, Affine::identity()})});

  // An existing bitmap fill keeps its placement and can swap its bitmap.
  const BitmapFill placed{3, false, skewed()};
  EXPECT_EQ(fill_paint_of_kind(to(FillKind::Bitmap), placed), Paint{placed});
  FillChange eight = to(FillKind::Bitmap);
  eight.bitmap = 8;
  EXPECT_EQ(fill_paint_of_kind(eight, placed), Paint{(BitmapFill{8, false, skewed()})});
}

}  // namespace
}  // namespace kestrova
