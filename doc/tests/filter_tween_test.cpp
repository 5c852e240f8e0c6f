#include "doc/filter_tween.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

FilterEntry blur(float x, float y, bool enabled = true) {
  BlurFilter f;
  f.blur_x = x;
  f.blur_y = y;
  return {f, enabled};
}

FilterEntry glow(float x, float strength, Rgba color, bool enabled = true) {
  GlowFilter f;
  f.blur_x = x;
  f.blur_y = x;
  f.strength = strength;
  f.color = color;
  return {f, enabled};
}

FilterEntry gradient_glow(std::vector<GradientStop> stops, float distance) {
  GradientGlowFilter f;
  f.stops = std::move(stops);
  f.distance = distance;
  return {f, true};
}

template <class Kind>
const Kind& as(const FilterEntry& e) {
  return std::get<Kind>(e.filter);
}

TEST(FiltersLerp, IdenticalListsLeaveTheFirstStanding) {
  const std::vector<FilterEntry> list{blur(4, 4), glow(2, 1, {1, 0, 0, 1})};
  for (float t : {0.0f, 0.5f, 1.0f})
    EXPECT_FALSE(filters_lerp(list, list, t)) << t;
  EXPECT_FALSE(filters_lerp({}, {}, 0.5f));
}

TEST(FiltersLerp, SameKindsPairInOrder) {
  DropShadowFilter a;
  a.quality = 1;
  a.inner = false;
  a.angle = 350;
  a.distance = 0;
  a.color = {0, 0, 0, 1};
  DropShadowFilter b = a;
  b.quality = 3;
  b.inner = true;
  b.knockout = true;
  b.angle = 10;
  b.distance = 10;
  b.color = {1, 0.5f, 0, 0};
  const std::vector<FilterEntry> first{blur(0, 10, false), {a, true}};
  const std::vector<FilterEntry> second{blur(8, 2, true), {b, false}};
  const auto got = filters_lerp(first, second, 0.5f);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ(as<BlurFilter>((*got)[0]).blur_x, 4);
  EXPECT_EQ(as<BlurFilter>((*got)[0]).blur_y, 6);
  EXPECT_FALSE((*got)[0].enabled);  // the first list's flag
  const auto& d = as<DropShadowFilter>((*got)[1]);
  EXPECT_EQ(d.angle, 180);  // no wrapping: 350 to 10 passes through 180
  EXPECT_EQ(d.distance, 5);
  EXPECT_EQ(d.color, (Rgba{0.5f, 0.25f, 0, 0.5f}));
  // One-byte settings do not blend: the first filter's.
  EXPECT_EQ(d.quality, 1);
  EXPECT_FALSE(d.inner);
  EXPECT_FALSE(d.knockout);
  EXPECT_TRUE((*got)[1].enabled);
}

TEST(FiltersLerp, AddedFilterFadesInFromItsNeutralForm) {
  const std::vector<FilterEntry> first{blur(0, 0)};
  const std::vector<FilterEntry> second{blur(8, 4), glow(8, 2, {0, 1, 0, 1}, false)};
  const auto got = filters_lerp(first, second, 0.25f);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ(as<BlurFilter>((*got)[0]).blur_x, 2);
  EXPECT_EQ(as<BlurFilter>((*got)[0]).blur_y, 1);
  const auto& g = as<GlowFilter>((*got)[1]);
  EXPECT_EQ(g.blur_x, 2);
  EXPECT_EQ(g.blur_y, 2);
  EXPECT_EQ(g.strength, 0.5f);
  EXPECT_EQ(g.color, (Rgba{0, 1, 0, 1}));  // colours are not neutralised
  EXPECT_FALSE((*got)[1].enabled);         // the glow's own flag
}

TEST(FiltersLerp, RemovedFilterFadesOutToItsNeutralForm) {
  const std::vector<FilterEntry> first{glow(8, 2, {1, 0, 0, 1}), blur(4, 4)};
  const std::vector<FilterEntry> second{blur(4, 4)};
  const auto got = filters_lerp(first, second, 0.75f);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ(as<GlowFilter>((*got)[0]).blur_x, 2);
  EXPECT_EQ(as<GlowFilter>((*got)[0]).strength, 0.5f);
  EXPECT_EQ(as<BlurFilter>((*got)[1]).blur_x, 4);
}

TEST(FiltersLerp, ReorderedListKeepsOnePairAndFadesTheRest) {
  const std::vector<FilterEntry> first{glow(8, 2, {1, 0, 0, 1}), blur(0, 0)};
  const std::vector<FilterEntry> second{blur(10, 10), glow(4, 1, {0, 0, 1, 1})};
  const auto got = filters_lerp(first, second, 0.5f);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 3u);
  // The first glow fading out, the blur blended, the second glow fading in.
  const auto& out = as<GlowFilter>((*got)[0]);
  EXPECT_EQ(out.blur_x, 4);
  EXPECT_EQ(out.strength, 1);
  EXPECT_EQ(out.color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(as<BlurFilter>((*got)[1]).blur_x, 5);
  const auto& in = as<GlowFilter>((*got)[2]);
  EXPECT_EQ(in.blur_x, 2);
  EXPECT_EQ(in.strength, 0.5f);
  EXPECT_EQ(in.color, (Rgba{0, 0, 1, 1}));
}

TEST(FiltersLerp, ListsThatChangeShapeShowTheFirstUntilTheTweenStarts) {
  const std::vector<FilterEntry> first{blur(4, 4)};
  const std::vector<FilterEntry> longer{blur(4, 4), glow(4, 1, {1, 1, 1, 1})};
  const std::vector<FilterEntry> other_kind{glow(4, 1, {1, 1, 1, 1})};
  for (float t : {0.0f, -0.5f}) {
    EXPECT_FALSE(filters_lerp(first, longer, t)) << t;
    EXPECT_FALSE(filters_lerp(first, other_kind, t)) << t;
  }
  // Lists of one length and one set of kinds blend at any t.
  EXPECT_TRUE(filters_lerp(first, std::vector<FilterEntry>{blur(8, 8)}, 0.0f));
  EXPECT_TRUE(filters_lerp(first, other_kind, 0.01f));
}

TEST(FiltersLerp, GradientStopsBlendOnlyWhenTheCountsMatch) {
  const std::vector<GradientStop> two{{0, {1, 1, 1, 0}}, {1, {0, 0, 0, 1}}};
  const std::vector<GradientStop> two_b{{0.5f, {1, 0, 1, 0}}, {1, {1, 1, 1, 1}}};
  const std::vector<GradientStop> three{{0, {1, 1, 1, 0}}, {0.5f, {1, 0, 0, 1}}, {1, {0, 0, 0, 1}}};

  const auto kept =
      filters_lerp(std::vector{gradient_glow(two, 0)}, std::vector{gradient_glow(three, 8)}, 0.5f);
  ASSERT_TRUE(kept);
  const auto& k = as<GradientGlowFilter>((*kept)[0]);
  EXPECT_EQ(k.stops, two);
  EXPECT_EQ(k.distance, 4);

  const auto blended =
      filters_lerp(std::vector{gradient_glow(two, 0)}, std::vector{gradient_glow(two_b, 0)}, 0.5f);
  ASSERT_TRUE(blended);
  const std::vector<GradientStop> want{{0.25f, {1, 0.5f, 1, 0}}, {1, {0.5f, 0.5f, 0.5f, 1}}};
  EXPECT_EQ(as<GradientGlowFilter>((*blended)[0]).stops, want);
  EXPECT_EQ(gradient_stops_lerp(three, two, 0.5f), three);
}

TEST(FiltersLerp, ListsOverSixtyFourAreNotAligned) {
  std::vector<FilterEntry> many(65, blur(1, 1));
  std::vector<FilterEntry> other{glow(1, 1, {1, 1, 1, 1})};
  EXPECT_FALSE(filter_alignment(many, other));
  EXPECT_FALSE(filters_lerp(many, other, 0.5f));
  EXPECT_FALSE(filters_lerp(other, many, 0.5f));

  // Sixty-four is still aligned: one glow comes in after 63 blurs, but not
  // after 64.
  many.pop_back();
  std::vector<FilterEntry> plus = many;
  plus.push_back(glow(1, 1, {1, 1, 1, 1}));
  EXPECT_FALSE(filters_lerp(many, plus, 0.5f));
  many.pop_back();
  plus.erase(plus.begin());
  const auto steps = filter_alignment(many, plus);
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->size(), 64u);
  const auto got = filters_lerp(many, plus, 0.5f);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), 64u);

  // Two lists of 65 that match kind for kind need no alignment.
  std::vector<FilterEntry> a(65, blur(1, 1));
  std::vector<FilterEntry> b(65, blur(3, 3));
  const auto paired = filters_lerp(a, b, 0.5f);
  ASSERT_TRUE(paired);
  EXPECT_EQ(as<BlurFilter>(paired->back()).blur_x, 2);
}

TEST(FilterAlignment, LongestCommonKindsWithRemovalsFirst) {
  using S = FilterAlignmentStep;
  constexpr auto none = std::nullopt;
  const FilterEntry b = blur(1, 1);
  const FilterEntry g = glow(1, 1, {1, 1, 1, 1});
  const FilterEntry a = {AdjustColorFilter{}, true};
  struct Case {
    const char* name;
    std::vector<FilterEntry> first;
    std::vector<FilterEntry> second;
    std::vector<S> want;
  };
  const Case cases[] = {
      {"both empty", {}, {}, {}},
      {"all new", {}, {b, g}, {S{none, 0}, S{none, 1}}},
      {"all gone", {b, g}, {}, {S{0, none}, S{1, none}}},
      {"swap: removal before insertion", {b}, {g}, {S{0, none}, S{none, 0}}},
      {"reorder", {g, b}, {b, g}, {S{0, none}, S{1, 0}, S{none, 1}}},
      {"insert in the middle", {b, a}, {b, g, a}, {S{0, 0}, S{none, 1}, S{1, 2}}},
      {"longest run wins", {g, b, a}, {b, a, g}, {S{0, none}, S{1, 0}, S{2, 1}, S{none, 2}}},
  };
  for (const Case& c : cases) {
    const auto got = filter_alignment(c.first, c.second);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.want) << c.name;
  }
}

TEST(FilterAlignmentStep, IndexOutOfItsListGivesNothing) {
  const std::vector<FilterEntry> first{blur(2, 2)};
  const std::vector<FilterEntry> second{glow(2, 1, {1, 1, 1, 1})};
  EXPECT_FALSE(filter_alignment_step({1, std::nullopt}, first, second, 0.5f));
  EXPECT_FALSE(filter_alignment_step({std::nullopt, 1}, first, second, 0.5f));
  EXPECT_FALSE(filter_alignment_step({std::nullopt, std::nullopt}, first, second, 0.5f));
  // A pair of different kinds cannot blend.
  EXPECT_FALSE(filter_alignment_step({0, 0}, first, second, 0.5f));
  EXPECT_TRUE(filter_alignment_step({0, std::nullopt}, first, second, 0.5f));
}

TEST(FilterLerp, EveryKindBlendsItsNumbersAndKeepsItsSettings) {
  EXPECT_FALSE(filter_lerp(BlurFilter{}, GlowFilter{}, 0.5f));

  BevelFilter bev_a;
  bev_a.side = FilterSide::outer;
  bev_a.shadow_color = {0, 0, 0, 1};
  bev_a.highlight_color = {1, 1, 1, 1};
  BevelFilter bev_b = bev_a;
  bev_b.side = FilterSide::full;
  bev_b.strength = 3;
  bev_b.shadow_color = {1, 1, 1, 1};
  bev_b.highlight_color = {0, 0, 0, 0};
  const auto bev = filter_lerp(bev_a, bev_b, 0.5f);
  ASSERT_TRUE(bev);
  const auto& bv = std::get<BevelFilter>(*bev);
  EXPECT_EQ(bv.side, FilterSide::outer);
  EXPECT_EQ(bv.strength, 2);
  EXPECT_EQ(bv.shadow_color, (Rgba{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(bv.highlight_color, (Rgba{0.5f, 0.5f, 0.5f, 0.5f}));

  AdjustColorFilter adj_b;
  adj_b.brightness = 100;
  adj_b.contrast = -40;
  adj_b.saturation = 20;
  adj_b.hue = 180;
  const auto adj = filter_lerp(AdjustColorFilter{}, adj_b, 0.25f);
  ASSERT_TRUE(adj);
  EXPECT_EQ(std::get<AdjustColorFilter>(*adj), (AdjustColorFilter{25, -10, 5, 45}));

  GradientBevelFilter gb_a;
  gb_a.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
  gb_a.quality = 2;
  GradientBevelFilter gb_b = gb_a;
  gb_b.quality = 3;
  gb_b.stops[0].color = {1, 0, 0, 1};
  gb_b.blur_x = 15;
  const auto gb = filter_lerp(gb_a, gb_b, 0.5f);
  ASSERT_TRUE(gb);
  const auto& g = std::get<GradientBevelFilter>(*gb);
  EXPECT_EQ(g.quality, 2);
  EXPECT_EQ(g.blur_x, 10);
  EXPECT_EQ(g.stops[0].color, (Rgba{0.5f, 0, 0, 1}));

  // t is not clamped.
  const auto past = filter_lerp(BlurFilter{1, 0, 0}, BlurFilter{1, 10, 10}, 1.5f);
  ASSERT_TRUE(past);
  EXPECT_EQ(std::get<BlurFilter>(*past).blur_x, 15);
}

}  // namespace
}  // namespace kestrova
