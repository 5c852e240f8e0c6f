#include "doc/filter_params.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <class F>
F params_of(const F& f) {
  const Filter out = filter_params(Filter{f});
  EXPECT_TRUE(std::holds_alternative<F>(out));
  return std::get<F>(out);
}

TEST(FilterParams, QualityIsOneTwoOrThree) {
  struct Case {
    std::uint8_t in, out;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {200, 3}, {255, 3}};
  for (const Case& c : cases) {
    BlurFilter f;
    f.quality = c.in;
    EXPECT_EQ(params_of(f).quality, c.out) << int(c.in);
  }
}

TEST(FilterParams, AngleWrapsIntoOneTurn) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {
      {-90, 270},
      {720, 0},
      {kNaN, 45},
      {kInf, 45},
      {-kInf, 45},
      {45, 45},
      {359.5f, 359.5f},
      {360, 0},
      {-360, 0},
      {-450, 270},
      {1e9f, std::fmod(1e9f, 360.0f)},
  };
  for (const Case& c : cases) {
    DropShadowFilter f;
    f.angle = c.in;
    EXPECT_EQ(params_of(f).angle, c.out) << c.in;
  }
  // A remainder just below zero must not come out as 360.
  DropShadowFilter tiny;
  tiny.angle = -1e-6f;
  const float a = params_of(tiny).angle;
  EXPECT_GE(a, 0.0f);
  EXPECT_LT(a, 360.0f);
}

TEST(FilterParams, NumbersAreHeldToTheirRanges) {
  struct Case {
    float in, blur, strength, distance, channel;
  };
  const Case cases[] = {
      {kNaN, 0, 1, 0, 0},       {kInf, 0, 1, 0, 0},     {-kInf, 0, 1, 0, 0},
      {-0.0f, 0, 0, 0, 0},      {-5, 0, 0, -5, 0},      {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
      {25, 25, 10, 25, 1},      {300, 255, 10, 300, 1}, {-5000, 0, 0, -1000, 0},
      {5000, 255, 10, 1000, 1},
  };
  for (const Case& c : cases) {
    DropShadowFilter f;
    f.blur_x = f.blur_y = f.strength = f.distance = c.in;
    f.color = {c.in, c.in, c.in, c.in};
    const DropShadowFilter p = params_of(f);
    EXPECT_EQ(p.blur_x, c.blur) << c.in;
    EXPECT_EQ(p.blur_y, c.blur) << c.in;
    EXPECT_EQ(p.strength, c.strength) << c.in;
    EXPECT_EQ(p.distance, c.distance) << c.in;
    EXPECT_EQ(p.color, (Rgba{c.channel, c.channel, c.channel, c.channel})) << c.in;
  }
}

TEST(FilterParams, GlowStrengthAndFlags) {
  GlowFilter g;
  g.strength = kNaN;
  g.inner = true;
  g.knockout = true;
  const GlowFilter p = params_of(g);
  EXPECT_EQ(p.strength, 1);
  EXPECT_TRUE(p.inner);
  EXPECT_TRUE(p.knockout);
  g.strength = 25;
  EXPECT_EQ(params_of(g).strength, 10);
}

TEST(FilterParams, BevelColoursClampedAndSideKept) {
  BevelFilter b;
  b.side = FilterSide::full;
  b.knockout = true;
  b.shadow_color = {kNaN, 2, -1, 0.25f};
  b.highlight_color = {0.5f, kInf, 1, 3};
  const BevelFilter p = params_of(b);
  EXPECT_EQ(p.side, FilterSide::full);
  EXPECT_TRUE(p.knockout);
  EXPECT_EQ(p.shadow_color, (Rgba{0, 1, 0, 0.25f}));
  EXPECT_EQ(p.highlight_color, (Rgba{0.5f, 0, 1, 1}));
}

TEST(FilterParams, DropShadowFlagsKept) {
  DropShadowFilter d;
  d.inner = true;
  d.hide_object = true;
  const DropShadowFilter p = params_of(d);
  EXPECT_TRUE(p.inner);
  EXPECT_FALSE(p.knockout);
  EXPECT_TRUE(p.hide_object);
}

TEST(FilterParams, AdjustColorRanges) {
  struct Case {
    float in, plain, hue;
  };
  const Case cases[] = {
      {kNaN, 0, 0},       {-kInf, 0, 0},   {150, 100, 150},       {-150, -100, -150},
      {-200, -100, -180}, {181, 100, 180}, {12.5f, 12.5f, 12.5f},
  };
  for (const Case& c : cases) {
    const AdjustColorFilter p = params_of(AdjustColorFilter{c.in, c.in, c.in, c.in});
    EXPECT_EQ(p.brightness, c.plain) << c.in;
    EXPECT_EQ(p.contrast, c.plain) << c.in;
    EXPECT_EQ(p.saturation, c.plain) << c.in;
    EXPECT_EQ(p.hue, c.hue) << c.in;
  }
}

TEST(FilterParams, GradientKindsGetNormalisedStopsAndTheArgumentStaysAsItWas) {
  GradientBevelFilter b;
  b.angle = -90;
  b.side = FilterSide::outer;
  b.stops = {{0.2f, {1, 0, 0, 1}}, {0.8f, {0, 0, 1, 1}}};
  const Filter stored{b};
  const GradientBevelFilter p = std::get<GradientBevelFilter>(filter_params(stored));
  EXPECT_EQ(p.angle, 270);
  EXPECT_EQ(p.side, FilterSide::outer);
  ASSERT_EQ(p.stops.size(), 3u);
  EXPECT_EQ(p.stops[1].offset, 0.5f);
  EXPECT_EQ(p.stops[1].color.a, 0);
  EXPECT_EQ(std::get<GradientBevelFilter>(stored), b);

  GradientGlowFilter g;  // no stops at all
  g.distance = kNaN;
  const GradientGlowFilter pg = params_of(g);
  EXPECT_EQ(pg.distance, 0);
  EXPECT_EQ(pg.side, FilterSide::outer);
  EXPECT_EQ(pg.stops, std::vector<GradientStop>(kGradientGlowDefaultStops.begin(),
                                                kGradientGlowDefaultStops.end()));
}

std::vector<GradientStop> glow_stops(std::vector<GradientStop> in) {
  return normalize_gradient_stops(in, kGradientGlowAnchor, kGradientGlowDefaultStops);
}
std::vector<GradientStop> bevel_stops(std::vector<GradientStop> in) {
  return normalize_gradient_stops(in, kGradientBevelAnchor, kGradientBevelDefaultStops);
}

constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kGreen{0, 1, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};

TEST(FilterGradientStops, EmptyOrUnusableListsFallBackOnTheDefaults) {
  const std::vector<GradientStop> glow(kGradientGlowDefaultStops.begin(),
                                       kGradientGlowDefaultStops.end());
  const std::vector<GradientStop> bevel(kGradientBevelDefaultStops.begin(),
                                        kGradientBevelDefaultStops.end());
  EXPECT_EQ(glow_stops({}), glow);
  EXPECT_EQ(glow_stops({{kNaN, kRed}, {kInf, kGreen}, {-kInf, kBlue}}), glow);
  EXPECT_EQ(bevel_stops({}), bevel);
  EXPECT_EQ(bevel_stops({{kNaN, kRed}}), bevel);
  ASSERT_EQ(glow.size(), 2u);
  EXPECT_EQ(glow[0], (GradientStop{0, {1, 1, 1, 0}}));
  EXPECT_EQ(glow[1], (GradientStop{1, {0, 0, 0, 1}}));
  ASSERT_EQ(bevel.size(), 3u);
  EXPECT_EQ(bevel[0], (GradientStop{0, {1, 1, 1, 1}}));
  EXPECT_EQ(bevel[1], (GradientStop{0.5f, {0, 0, 0, 0}}));
  EXPECT_EQ(bevel[2], (GradientStop{1, {0, 0, 0, 1}}));
}

TEST(FilterGradientStops, AStopNearTheAnchorIsMovedOntoIt) {
  const auto g = glow_stops({{0.0005f, kRed}, {0.9f, kGreen}});
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0], (GradientStop{0, {1, 0, 0, 0}}));
  EXPECT_EQ(g[1], (GradientStop{0.9f, kGreen}));

  const auto b = bevel_stops({{0, kRed}, {0.4995f, kGreen}, {0.5008f, kBlue}, {1, kRed}});
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0], (GradientStop{0, kRed}));
  EXPECT_EQ(b[1], (GradientStop{0.5f, {0, 1, 0, 0}}));
  EXPECT_FLOAT_EQ(b[2].offset, 0.501f);
  EXPECT_EQ(b[2].color, kBlue);
  EXPECT_EQ(b[3], (GradientStop{1, kRed}));
}

TEST(FilterGradientStops, NearStopsBeforeTheChosenOneMoveBelowTheAnchor) {
  const auto b = bevel_stops({{0.4999f, kGreen}, {0.4992f, kRed}});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_FLOAT_EQ(b[0].offset, 0.499f);
  EXPECT_EQ(b[0].color, kRed);
  EXPECT_EQ(b[1], (GradientStop{0.5f, {0, 1, 0, 0}}));
}

TEST(FilterGradientStops, EquallyNearStopsChooseTheFirst) {
  // Both exactly 2^-11 from the anchor.
  const auto b = bevel_stops({{0.50048828125f, kBlue}, {0.49951171875f, kRed}});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0], (GradientStop{0.5f, {1, 0, 0, 0}}));
  EXPECT_FLOAT_EQ(b[1].offset, 0.501f);
  EXPECT_EQ(b[1].color, kBlue);
}

TEST(FilterGradientStops, TransparentStopInsertedWithTheRampColour) {
  // Between two stops: their colours mixed at the anchor.
  const auto mid = bevel_stops({{0.8f, kBlue}, {0.2f, kRed}});
  ASSERT_EQ(mid.size(), 3u);
  EXPECT_EQ(mid[0], (GradientStop{0.2f, kRed}));
  EXPECT_EQ(mid[1].offset, 0.5f);
  EXPECT_FLOAT_EQ(mid[1].color.r, 0.5f);
  EXPECT_FLOAT_EQ(mid[1].color.g, 0.0f);
  EXPECT_FLOAT_EQ(mid[1].color.b, 0.5f);
  EXPECT_EQ(mid[1].color.a, 0);
  EXPECT_EQ(mid[2], (GradientStop{0.8f, kBlue}));

  // After the last stop: the last stop's colour, appended.
  const auto after = bevel_stops({{0.2f, kGreen}});
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], (GradientStop{0.5f, {0, 1, 0, 0}}));

  // Before the first stop; equal offsets keep their order.
  const auto before = glow_stops({{0.6f, kRed}, {0.6f, kGreen}, {0.3f, kBlue}});
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[0], (GradientStop{0, {0, 0, 1, 0}}));
  EXPECT_EQ(before[1], (GradientStop{0.3f, kBlue}));
  EXPECT_EQ(before[2], (GradientStop{0.6f, kRed}));
  EXPECT_EQ(before[3], (GradientStop{0.6f, kGreen}));
}

TEST(FilterGradientStops, OffsetsAndChannelsClamped) {
  const auto g = glow_stops({{-1, {kNaN, 5, -2, 0.5f}}, {2, {0.25f, kInf, 1, 7}}});
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0], (GradientStop{0, {0, 1, 0, 0}}));
  EXPECT_EQ(g[1], (GradientStop{1, {0.25f, 0, 1, 1}}));
}

TEST(FilterGradientStops, TwentyStopsKeepFifteenAndMakeRoomForTheAnchor) {
  std::vector<GradientStop> in;
  for (int i = 19; i >= 0; --i) {  // stored in reverse: sorting comes first
    in.push_back({0.1f + 0.8f * float(i) / 19.0f, {float(i) / 19.0f, 0, 0, 1}});
  }
  const auto g = glow_stops(in);
  ASSERT_EQ(g.size(), 15u);
  // The lowest stop (0.1, nearest the anchor) gave its colour and its place.
  EXPECT_EQ(g[0], (GradientStop{0, {0, 0, 0, 0}}));
  for (int i = 1; i < 15; ++i) {
    EXPECT_FLOAT_EQ(g[i].offset, 0.1f + 0.8f * float(i) / 19.0f);
    EXPECT_FLOAT_EQ(g[i].color.r, float(i) / 19.0f);
  }
}

TEST(FilterGradientStops, FullListLosesTheStopNearestTheAnchor) {
  std::vector<GradientStop> in;
  for (int i = 0; i < 15; ++i)
    in.push_back({0.02f + 0.065f * float(i), {float(i) / 14, 0, 0, 1}});
  // 0.475 (index 7) is the nearest to 0.5 but 0.025 away: nothing is near enough.
  const auto b = bevel_stops(in);
  ASSERT_EQ(b.size(), 15u);
  for (const GradientStop& s : b)
    EXPECT_NE(s.offset, in[7].offset);
  EXPECT_EQ(b[7].offset, 0.5f);
  EXPECT_EQ(b[7].color.a, 0);
  // The colour was mixed before the stop was removed: between stops 7 and 8.
  const float t = (0.5f - in[7].offset) / (in[8].offset - in[7].offset);
  EXPECT_NEAR(b[7].color.r, 7.0f / 14 + t / 14, 1e-6f);
  EXPECT_EQ(b[8], in[8]);
}

TEST(FilterGradientStops, NormalisingTwiceChangesNothing) {
  const std::vector<std::vector<GradientStop>> lists = {
      {},
      {{0.0005f, kRed}, {0.9f, kGreen}},
      {{0, kRed}, {0.4995f, kGreen}, {0.5008f, kBlue}, {1, kRed}},
      {{0.8f, kBlue}, {0.2f, kRed}},
      {{0.4999f, kGreen}, {0.4992f, kRed}, {0.5009f, kBlue}},
  };
  for (const auto& l : lists) {
    for (float anchor : {kGradientGlowAnchor, kGradientBevelAnchor}) {
      const auto once = normalize_gradient_stops(l, anchor, kGradientBevelDefaultStops);
      EXPECT_EQ(normalize_gradient_stops(once, anchor, kGradientBevelDefaultStops), once);
    }
  }
}

TEST(FilterMargin, ReachOfEachKind) {
  struct Case {
    Filter filter;
    float margin;
  };
  BlurFilter blur;
  blur.quality = 3;
  blur.blur_x = 4;
  blur.blur_y = 8;
  GlowFilter glow;
  glow.blur_x = 10;
  glow.blur_y = 2;
  DropShadowFilter far;
  far.distance = -5000;
  BevelFilter bevel;
  bevel.quality = 2;
  bevel.blur_x = 1000;
  GradientGlowFilter odd;
  odd.quality = 0;
  odd.distance = kNaN;
  odd.blur_x = kNaN;
  odd.blur_y = -4;
  GradientBevelFilter wide;
  wide.quality = 200;
  wide.blur_y = 1000;
  AdjustColorFilter adjust{100, 100, 100, 180};
  const Case cases[] = {
      {blur, 3 * 8 / 2.0f + 1},        {glow, 10 / 2.0f + 1},  // no distance term
      {far, 1000 + 5 / 2.0f + 1},                              // distance clamped to 1000 first
      {bevel, 5 + 2 * 255 / 2.0f + 1}, {odd, 1},
      {wide, 5 + 3 * 255 / 2.0f + 1},  {adjust, 0},  // never grows an element's bounds
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(filter_margin(c.filter), c.margin) << c.filter.index();
    // The margin of the effective parameters is the same.
    EXPECT_FLOAT_EQ(filter_margin(filter_params(c.filter)), c.margin) << c.filter.index();
  }
}

TEST(EnabledFilterParams, DisabledEntriesAreLeftOut) {
  BlurFilter b;
  b.quality = 0;
  GlowFilter g;
  g.strength = 25;
  const std::vector<FilterEntry> entries = {
      {b, true}, {AdjustColorFilter{}, false}, {g, true}, {DropShadowFilter{}, false}};
  const auto out = enabled_filter_params(entries);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<BlurFilter>(out[0]).quality, 1);
  EXPECT_EQ(std::get<GlowFilter>(out[1]).strength, 10);

  const std::vector<FilterEntry> off = {{b, false}, {g, false}};
  EXPECT_TRUE(enabled_filter_params(off).empty());
  EXPECT_TRUE(enabled_filter_params({}).empty());
}

TEST(DefaultFilter, EachKindStartsWithItsDefaults) {
  const auto blur = default_filter("blur");
  ASSERT_TRUE(blur);
  EXPECT_EQ(*blur, Filter(BlurFilter{1, 5, 5}));

  const auto ds = default_filter("drop_shadow");
  ASSERT_TRUE(ds);
  EXPECT_EQ(*ds, Filter(DropShadowFilter{1, false, false, false, 5, 5, 1, 45, 4, {0, 0, 0, 1}}));

  const auto glow = default_filter("glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(*glow, Filter(GlowFilter{1, false, false, 5, 5, 1, {1, 0, 0, 1}}));

  const auto bevel = default_filter("bevel");
  ASSERT_TRUE(bevel);
  EXPECT_EQ(*bevel, Filter(BevelFilter{
                        1, false, FilterSide::inner, 5, 5, 1, 45, 5, {0, 0, 0, 1}, {1, 1, 1, 1}}));

  const auto gg = default_filter("gradient_glow");
  ASSERT_TRUE(gg);
  EXPECT_EQ(
      *gg,
      Filter(GradientGlowFilter{
          1, false, FilterSide::outer, 5, 5, 1, 45, 5, {{0, {1, 1, 1, 0}}, {1, {0, 0, 0, 1}}}}));

  const auto gb = default_filter("gradient_bevel");
  ASSERT_TRUE(gb);
  EXPECT_EQ(*gb, Filter(GradientBevelFilter{
                     1,
                     false,
                     FilterSide::inner,
                     5,
                     5,
                     1,
                     45,
                     5,
                     {{0, {1, 1, 1, 1}}, {0.5f, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}}}));

  const auto adjust = default_filter("adjust_color");
  ASSERT_TRUE(adjust);
  EXPECT_EQ(*adjust, Filter(AdjustColorFilter{0, 0, 0, 0}));

  // Each kind's defaults are already effective parameters.
  for (std::string_view name : kFilterKindNames) {
    const auto f = default_filter(name);
    ASSERT_TRUE(f) << name;
    EXPECT_EQ(filter_params(*f), *f) << name;
  }
}

TEST(DefaultFilter, NamesMatchExactly) {
  for (const char* name : {"Blur", "blur ", " blur", "dropshadow", "drop-shadow", "BEVEL", ""}) {
    EXPECT_EQ(default_filter(name), std::nullopt) << '"' << name << '"';
  }
}

TEST(BlendMode, NamesParseInEveryAcceptedSpelling) {
  for (std::size_t i = 0; i < kBlendModeNames.size(); ++i) {
    const auto mode = static_cast<BlendMode>(i);
    EXPECT_EQ(parse_blend_mode(kBlendModeNames[i]), mode);
    EXPECT_EQ(blend_mode_name(mode), kBlendModeNames[i]);
  }
  struct Case {
    const char* text;
    std::optional<BlendMode> mode;
  };
  const Case cases[] = {
      {"Hard Light", BlendMode::hardlight},
      {"hard-light", BlendMode::hardlight},
      {"HARD_LIGHT", BlendMode::hardlight},
      {"normal ", BlendMode::normal},
      {"\t Multiply\n", BlendMode::multiply},
      {"\u00a0screen", BlendMode::screen},
      {"Dif-fer_ence", BlendMode::difference},
      {"Multiply2", std::nullopt},
      {"hard\tlight", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"normall", std::nullopt},
      {"norm", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_blend_mode(c.text), c.mode) << '"' << c.text << '"';
  }
  EXPECT_EQ(blend_mode_name(BlendMode::erase), "erase");
  EXPECT_EQ(blend_mode_name(BlendMode::hardlight), "hardlight");
}

}  // namespace
}  // namespace kestrova
