#include "doc/stroke_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/width_profile.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kSqrt2 = 1.4142135f;

using Floats = std::vector<float>;

DashedDash dashed(Floats lengths, float offset = 0) {
  return DashedDash{offset, Shared<Floats>::make(std::move(lengths))};
}

const DashedDash& as_dashed(const Dash& dash) {
  return std::get<DashedDash>(dash);
}

void expect_dashed(const Dash& got, const Floats& lengths, float offset) {
  ASSERT_TRUE(std::holds_alternative<DashedDash>(got));
  const DashedDash& d = as_dashed(got);
  ASSERT_TRUE(d.lengths);
  EXPECT_EQ(*d.lengths, lengths);
  EXPECT_FLOAT_EQ(d.offset, offset);
}

void expect_solid(const Dash& got) {
  EXPECT_TRUE(std::holds_alternative<SolidDash>(got));
}

Floats count_up(std::size_t n) {
  Floats v;
  for (std::size_t i = 0; i < n; ++i)
    v.push_back(static_cast<float>(i + 1));
  return v;
}

// --- names ------------------------------------------------------------------

TEST(StrokeNames, CapParser) {
  struct Case {
    std::string name;
    std::optional<LineCap> want;
  };
  const Case cases[] = {
      {"butt", LineCap::butt},   {"FLAT", LineCap::butt},         {" none ", LineCap::butt},
      {"Round", LineCap::round}, {"\tsquare\n", LineCap::square}, {"butts", std::nullopt},
      {"", std::nullopt},        {"squar", std::nullopt},         {"no ne", std::nullopt},
      {"miter", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stroke_cap_from_name(c.name), c.want);
  }
}

TEST(StrokeNames, JoinParser) {
  struct Case {
    std::string name;
    std::optional<LineJoin> want;
  };
  const Case cases[] = {
      {"miter", LineJoin::miter},       {"Mitre", LineJoin::miter}, {" ROUND", LineJoin::round},
      {"bevel\u2003", LineJoin::bevel}, {"mitter", std::nullopt},   {"", std::nullopt},
      {"square", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stroke_join_from_name(c.name), c.want);
  }
}

TEST(StrokeNames, DashKindParser) {
  struct Case {
    std::string name;
    std::optional<DashKind> want;
  };
  const Case cases[] = {
      {"solid", DashKind::solid}, {"DASHED ", DashKind::dashed}, {"Dotted", DashKind::dotted},
      {"dash", std::nullopt},     {"dots", std::nullopt},        {"none", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dash_kind_from_name(c.name), c.want);
  }
}

TEST(StrokeNames, StoredNamesReadBack) {
  for (LineCap cap : {LineCap::butt, LineCap::round, LineCap::square})
    EXPECT_EQ(stroke_cap_from_name(stroke_cap_name(cap)), cap);
  for (LineJoin join : {LineJoin::miter, LineJoin::round, LineJoin::bevel})
    EXPECT_EQ(stroke_join_from_name(stroke_join_name(join)), join);
  for (DashKind kind : {DashKind::solid, DashKind::dashed, DashKind::dotted})
    EXPECT_EQ(dash_kind_from_name(dash_kind_name(kind)), kind);
  EXPECT_EQ(stroke_cap_name(LineCap::butt), "butt");
  EXPECT_EQ(dash_kind(Dash{DottedDash{2}}), DashKind::dotted);
  EXPECT_EQ(dash_kind(Dash{dashed({1, 1})}), DashKind::dashed);
  EXPECT_EQ(dash_kind(Dash{}), DashKind::solid);
}

// --- dash repair ------------------------------------------------------------

TEST(DashNormalized, DashedPatterns) {
  struct Case {
    const char* name;
    Floats in;
    float offset;
    std::optional<Floats> want;  // none: solid
    float want_offset;
  };
  const Case cases[] = {
      {"one length repeats", {5}, 0, Floats{5, 5}, 0},
      {"odd list played twice", {4, 2, 1}, 0, Floats{4, 2, 1, 4, 2, 1}, 0},
      {"no gap", {5, 0}, 0, std::nullopt, 0},
      {"gaps all zero", {5, 0, 5, 0}, 0, std::nullopt, 0},
      {"all zero", {0, 0}, 0, std::nullopt, 0},
      {"empty", {}, 0, std::nullopt, 0},
      {"zero-length dashes with gaps", {0, 5}, 0, Floats{0, 5}, 0},
      {"period too short", {0.0004f, 0.0004f}, 0, std::nullopt, 0},
      {"period just long enough", {0.0006f, 0.0006f}, 0, Floats{0.0006f, 0.0006f}, 0},
      {"negative offset wraps", {10, 5}, -3, Floats{10, 5}, 12},
      {"offset past the period wraps", {10, 5}, 31, Floats{10, 5}, 1},
      {"offset of one period", {10, 5}, 15, Floats{10, 5}, 0},
      {"NaN offset", {10, 5}, kNaN, Floats{10, 5}, 0},
      {"+inf offset", {10, 5}, kInf, Floats{10, 5}, 0},
      {"-inf offset", {10, 5}, -kInf, Floats{10, 5}, 0},
      {"-0 offset", {10, 5}, -0.0f, Floats{10, 5}, 0},
      {"offset a hair below 0 is 0, not the period", {10, 5}, -1e-9f, Floats{10, 5}, 0},
      {"lengths held", {-4, kNaN, 20000, 3}, 0, Floats{0, 0, 10000, 3}, 0},
      {"infinite lengths are 0", {kInf, 2, -kInf, 2}, 0, Floats{0, 2, 0, 2}, 0},
      {"-0 length", {-0.0f, 2}, 0, Floats{0, 2}, 0},
      {"NaN gap leaves no gap", {3, kNaN}, 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dash got = dash_normalized(dashed(c.in, c.offset));
    if (!c.want) {
      expect_solid(got);
    } else {
      expect_dashed(got, *c.want, c.want_offset);
    }
  }
}

TEST(DashNormalized, CutsToThirtyTwoAndOddLongListsToSixteen) {
  struct Case {
    std::size_t given;
    std::size_t kept;
  };
  const Case cases[] = {
      {40, 32}, {33, 32}, {32, 32}, {31, 16}, {19, 16}, {17, 16}, {16, 16}, {15, 30}, {2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const Floats in = count_up(c.given);
    const Dash got = dash_normalized(dashed(in));
    ASSERT_TRUE(std::holds_alternative<DashedDash>(got));
    const Floats& out = *as_dashed(got).lengths;
    ASSERT_EQ(out.size(), c.kept);
    for (std::size_t i = 0; i < out.size(); ++i)
      EXPECT_EQ(out[i], in[i % in.size()]);
  }
}

TEST(DashNormalized, DottedSolidAndNullLists) {
  struct Case {
    float spacing;
    float want;
  };
  const Case cases[] = {{3, 3}, {kNaN, 0}, {kInf, 0}, {-2, 0}, {20000, 10000}, {0, 0}};
  for (const Case& c : cases) {
    const Dash got = dash_normalized(DottedDash{c.spacing});
    ASSERT_TRUE(std::holds_alternative<DottedDash>(got));
    EXPECT_EQ(std::get<DottedDash>(got).spacing, c.want);
  }
  expect_solid(dash_normalized(SolidDash{}));
  expect_solid(dash_normalized(DashedDash{3, {}}));
}

TEST(DashNormalized, KeepsTheSharedListWhenLengthsDoNotChange) {
  const DashedDash good = dashed({10, 5}, 31);
  const Dash fixed = dash_normalized(good);
  EXPECT_TRUE(as_dashed(fixed).lengths.same(good.lengths));  // only the offset changed
  EXPECT_EQ(as_dashed(fixed).offset, 1.0f);

  const DashedDash bad = dashed({-4, 5});
  const Dash repaired = dash_normalized(bad);
  EXPECT_FALSE(as_dashed(repaired).lengths.same(bad.lengths));
  EXPECT_EQ(*bad.lengths, (Floats{-4, 5}));  // the shared input is untouched
}

TEST(DashNormalized, IsIdempotent) {
  std::uint64_t s = 12345;
  auto next = [&s](float lo, float hi) {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return lo + (hi - lo) * static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
  };
  for (int round = 0; round < 300; ++round) {
    Floats lengths(static_cast<std::size_t>(next(0, 40)));
    for (float& v : lengths) {
      const float pick = next(0, 1);
      v = pick < 0.05f ? kNaN : (pick < 0.1f ? -kInf : next(-100, 12000));
    }
    const Dash once = dash_normalized(dashed(lengths, next(-1e6f, 1e6f)));
    const Dash twice = dash_normalized(once);
    ASSERT_EQ(once.index(), twice.index());
    if (const auto* d = std::get_if<DashedDash>(&once)) {
      EXPECT_TRUE(as_dashed(twice).lengths.same(d->lengths));
      EXPECT_EQ(as_dashed(twice).offset, d->offset);
      EXPECT_EQ(d->lengths->size() % 2, 0u);
      EXPECT_LE(d->lengths->size(), kMaxDashLengths);
      float total = 0;
      for (float v : *d->lengths)
        total += v;
      EXPECT_GE(d->offset, 0.0f);
      EXPECT_LT(d->offset, total);
    }
  }
}

TEST(DashFromTwoLengths, BuildsANormalisedPair) {
  expect_dashed(dash_from_two_lengths(4, 2), {4, 2}, 0);
  expect_dashed(dash_from_two_lengths(kNaN, 3), {0, 3}, 0);
  expect_solid(dash_from_two_lengths(4, 0));
  expect_solid(dash_from_two_lengths(4, -kInf));
}

// --- drawing list and scaling -----------------------------------------------

TEST(DashLengths, DotsAndDashes) {
  struct Case {
    float width;
    Floats want;
  };
  const Case cases[] = {
      {2, {0, 5}}, {kNaN, {0, 3}}, {-1, {0, 3}}, {kInf, {0, 3}}, {20000, {0, 10003}},
  };
  for (const Case& c : cases) {
    const DashArray got = dash_lengths(DottedDash{3}, c.width);
    EXPECT_EQ(got.lengths, c.want);
    EXPECT_EQ(got.offset, 0.0f);
  }
  const DashArray d = dash_lengths(dashed({4, 2, 1, 3}, 2.5f), 7);
  EXPECT_EQ(d.lengths, (Floats{4, 2, 1, 3}));
  EXPECT_EQ(d.offset, 2.5f);
  EXPECT_TRUE(dash_lengths(SolidDash{}, 3).lengths.empty());
}

TEST(DashScaled, UnusableFactorsLeaveTheDashAlone) {
  const DashedDash d = dashed({10, 5}, 3);
  for (float k : {0.0f, -0.0f, -2.0f, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(k);
    const Dash got = dash_scaled(d, k);
    EXPECT_TRUE(as_dashed(got).lengths.same(d.lengths));
    EXPECT_EQ(as_dashed(got).offset, 3.0f);
    EXPECT_EQ(std::get<DottedDash>(dash_scaled(DottedDash{4}, k)).spacing, 4.0f);
  }
}

TEST(DashScaled, ScalesLengthsSpacingAndOffset) {
  expect_dashed(dash_scaled(dashed({10, 5}, 3), 2), {20, 10}, 6);
  EXPECT_EQ(std::get<DottedDash>(dash_scaled(DottedDash{4}, 2)).spacing, 8.0f);
  // Lengths are held; the offset is neither held nor wrapped.
  expect_dashed(dash_scaled(dashed({6000, 8000}, 12), 2), {10000, 10000}, 24);
  expect_dashed(dash_scaled(dashed({10, 5}, 12), 1000), {10000, 5000}, 12000);
  EXPECT_EQ(std::get<DottedDash>(dash_scaled(DottedDash{8000}, 2)).spacing, 10000.0f);
  // A subnormal factor is still a positive finite number.
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(std::get<DottedDash>(dash_scaled(DottedDash{1}, tiny)).spacing, tiny);
  expect_solid(dash_scaled(SolidDash{}, 2));
}

// --- dash blending ----------------------------------------------------------

TEST(DashLerp, BlendsLikeShapesAndSnapsOtherwise) {
  const Dash dash = dashed({4, 2});
  const Dash dots = DottedDash{3};
  EXPECT_TRUE(std::holds_alternative<DashedDash>(dash_lerp(dash, dots, 0.99f)));
  EXPECT_TRUE(std::holds_alternative<DottedDash>(dash_lerp(dash, dots, 1)));
  EXPECT_TRUE(std::holds_alternative<DashedDash>(dash_lerp(dash, dots, kNaN)));
  expect_solid(dash_lerp(SolidDash{}, dash, 0.5f));
  expect_solid(dash_lerp(SolidDash{}, dash, 0.999f));
  expect_dashed(dash_lerp(SolidDash{}, dash, 1), {4, 2}, 0);
  expect_dashed(dash_lerp(SolidDash{}, dash, 2), {4, 2}, 0);
  expect_solid(dash_lerp(dash, SolidDash{}, 1));
  expect_solid(dash_lerp(SolidDash{}, SolidDash{}, 0.5f));
  // Different length counts do not blend.
  expect_dashed(dash_lerp(dashed({2, 2}), dashed({1, 1, 1, 1}), 0.5f), {2, 2}, 0);
  expect_dashed(dash_lerp(dashed({2, 2}), dashed({1, 1, 1, 1}), 1), {1, 1, 1, 1}, 0);
}

TEST(DashLerp, LikeShapesBlendAtAnyT) {
  struct Case {
    float t;
    float want;
  };
  for (const Case& c : {Case{0.5f, 3}, Case{1, 4}, Case{10, 22}, Case{-1, 0}}) {
    SCOPED_TRACE(c.t);
    const Dash got = dash_lerp(DottedDash{2}, DottedDash{4}, c.t);
    EXPECT_FLOAT_EQ(std::get<DottedDash>(got).spacing, c.want);
  }
  expect_dashed(dash_lerp(dashed({2, 2}, 0), dashed({4, 6}, 2), 0.5f), {3, 4}, 1);
  // The blend is normalised: the offset 25 wraps into the period 10.
  expect_dashed(dash_lerp(dashed({2, 2}, 0), dashed({4, 6}, 25), 1), {4, 6}, 5);
  // Running out of gap turns the blend solid.
  expect_solid(dash_lerp(dashed({2, 2}), dashed({4, 0}), 1));
}

TEST(DashLerp, EndsOfATweenShareTheirLists) {
  const DashedDash a = dashed({2, 2});
  const DashedDash b = dashed({4, 6});
  EXPECT_TRUE(as_dashed(dash_lerp(a, b, 0)).lengths.same(a.lengths));
  EXPECT_TRUE(as_dashed(dash_lerp(a, b, 1)).lengths.same(b.lengths));
}

// --- styles and strokes -----------------------------------------------------

Stroke sample_stroke() {
  Stroke s;
  s.color = {0.2f, 0.4f, 0.6f, 0.8f};
  s.width = 4;
  s.profile = width_profile_preset(kProfileBulge);
  s.style.cap = LineCap::square;
  s.style.join = LineJoin::bevel;
  s.style.miter_limit = 7;
  s.style.dash = dashed({10, 5}, 3);
  return s;
}

TEST(StrokeStyleSanitized, MiterLimitAndDash) {
  struct Case {
    float limit;
    float want;
  };
  const Case cases[] = {{0.5f, 1},  {500, 100}, {kNaN, 3}, {kInf, 3},
                        {-kInf, 3}, {50, 50},   {-0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    StrokeStyle style;
    style.miter_limit = c.limit;
    EXPECT_EQ(stroke_style_sanitized(style).miter_limit, c.want);
  }
  StrokeStyle style;
  style.cap = LineCap::butt;
  style.join = LineJoin::miter;
  style.dash = dashed({5});
  const StrokeStyle out = stroke_style_sanitized(style);
  EXPECT_EQ(out.cap, LineCap::butt);
  EXPECT_EQ(out.join, LineJoin::miter);
  expect_dashed(out.dash, {5, 5}, 0);
  style.dash = dashed({5, 0});
  expect_solid(stroke_style_sanitized(style).dash);
  // A sound style keeps its list.
  const Stroke s = sample_stroke();
  EXPECT_TRUE(as_dashed(stroke_style_sanitized(s.style).dash)
                  .lengths.same(as_dashed(s.style.dash).lengths));
}

TEST(StrokeSanitized, TakesTheRepairedStyleAndKeepsTheRest) {
  const Stroke s = sample_stroke();
  StrokeStyle style;
  style.miter_limit = kNaN;
  style.dash = DottedDash{-1};
  const Stroke out = stroke_sanitized(s, style);
  EXPECT_EQ(out.color, s.color);
  EXPECT_EQ(out.width, s.width);
  EXPECT_TRUE(out.profile.same(s.profile));
  EXPECT_EQ(out.style.miter_limit, 3.0f);
  EXPECT_EQ(std::get<DottedDash>(out.style.dash).spacing, 0.0f);
  EXPECT_EQ(out.style.cap, style.cap);
}

TEST(StrokeWithProfile, UniformProfilesAreNotStored) {
  const Stroke s = sample_stroke();
  const WidthProfile near_one =
      WidthProfile::make(std::vector<WidthPoint>{{0, 1, 1}, {1, 1.00005f, 0.99995f}});
  EXPECT_FALSE(stroke_with_profile(s, near_one).profile);
  EXPECT_FALSE(stroke_with_profile(s, WidthProfile::make()).profile);
  EXPECT_FALSE(stroke_with_profile(s, {}).profile);
  const WidthProfile taper = width_profile_preset(kProfileTaperEnd);
  const Stroke out = stroke_with_profile(s, taper);
  EXPECT_TRUE(out.profile.same(taper));
  EXPECT_EQ(out.style, s.style);
}

TEST(StrokeCopies, ShareProfileAndDashLists) {
  const Stroke s = sample_stroke();
  const Stroke copy = s;
  EXPECT_TRUE(copy.profile.same(s.profile));
  EXPECT_TRUE(as_dashed(copy.style.dash).lengths.same(as_dashed(s.style.dash).lengths));
}

TEST(StrokeScaled, WidthAlwaysScalesDashOnlyByUsableFactors) {
  const Stroke s = sample_stroke();
  const Stroke doubled = stroke_scaled(s, 2);
  EXPECT_EQ(doubled.width, 8.0f);
  expect_dashed(doubled.style.dash, {20, 10}, 6);
  EXPECT_TRUE(doubled.profile.same(s.profile));
  EXPECT_EQ(doubled.color, s.color);
  EXPECT_EQ(doubled.style.cap, s.style.cap);
  EXPECT_EQ(doubled.style.join, s.style.join);
  EXPECT_EQ(doubled.style.miter_limit, s.style.miter_limit);

  const Stroke flipped = stroke_scaled(s, -2);
  EXPECT_EQ(flipped.width, -8.0f);
  EXPECT_TRUE(as_dashed(flipped.style.dash).lengths.same(as_dashed(s.style.dash).lengths));
  EXPECT_TRUE(std::isnan(stroke_scaled(s, kNaN).width));

  const StrokeStyle style = stroke_style_scaled(s.style, 0.5f);
  expect_dashed(style.dash, {5, 2.5f}, 1.5f);
  EXPECT_EQ(style.miter_limit, s.style.miter_limit);
}

TEST(StrokeLerp, BlendsEveryPart) {
  Stroke a;
  a.color = {0, 0, 0, 1};
  a.width = 2;
  a.profile = width_profile_preset(kProfileTaperBoth);
  a.style = {LineCap::butt, LineJoin::miter, 3, dashed({2, 2})};
  Stroke b;
  b.color = {1, 0.5f, 0, 0};
  b.width = 4;
  b.style = {LineCap::square, LineJoin::bevel, 5, dashed({4, 6}, 2)};

  const Stroke mid = stroke_lerp(a, b, 0.5f);
  EXPECT_EQ(mid.color, (Rgba{0.5f, 0.25f, 0, 0.5f}));
  EXPECT_EQ(mid.width, 3.0f);
  EXPECT_EQ(mid.style.miter_limit, 4.0f);
  EXPECT_EQ(mid.style.cap, LineCap::butt);
  EXPECT_EQ(mid.style.join, LineJoin::miter);
  expect_dashed(mid.style.dash, {3, 4}, 1);
  ASSERT_TRUE(mid.profile);
  EXPECT_EQ(*mid.profile,
            (std::vector<WidthPoint>{{0, 0.5f, 0.5f}, {0.5f, 1, 1}, {1, 0.5f, 0.5f}}));

  const Stroke end = stroke_lerp(a, b, 1);
  EXPECT_EQ(end.style.cap, LineCap::square);
  EXPECT_EQ(end.style.join, LineJoin::bevel);
  EXPECT_FALSE(end.profile);
  EXPECT_EQ(stroke_lerp(a, b, kNaN).style.cap, LineCap::butt);

  // Nothing is clamped but the miter limit.
  const Stroke past = stroke_lerp(a, b, 2);
  EXPECT_EQ(past.color.r, 2.0f);
  EXPECT_EQ(past.color.a, -1.0f);
  EXPECT_EQ(past.width, 6.0f);
  EXPECT_EQ(past.style.miter_limit, 7.0f);
  b.style.miter_limit = 100;
  EXPECT_EQ(stroke_lerp(a, b, 2).style.miter_limit, 100.0f);
  EXPECT_EQ(stroke_lerp(a, b, -1).style.miter_limit, 1.0f);
  b.style.miter_limit = kNaN;
  EXPECT_EQ(stroke_lerp(a, b, 0.5f).style.miter_limit, 3.0f);
}

TEST(StrokeLerp, SnappedDashIsRepaired) {
  Stroke a;
  a.style.dash = dashed({5});  // never repaired, and unlike b
  Stroke b;
  b.style.dash = DottedDash{2};
  expect_dashed(stroke_lerp(a, b, 0).style.dash, {5, 5}, 0);
  EXPECT_EQ(std::get<DottedDash>(stroke_lerp(a, b, 1).style.dash).spacing, 2.0f);
}

// --- reach ------------------------------------------------------------------

TEST(StrokeOutset, HalfWidthTimesPeakTimesJoinOrCap) {
  struct Case {
    const char* name;
    float width;
    std::optional<std::uint8_t> preset;  // none: no profile
    LineCap cap;
    LineJoin join;
    float limit;
    bool dotted;
    float want;
    float want_miter;
  };
  const Case cases[] = {
      {"square cap", 10, {}, LineCap::square, LineJoin::round, 3, false, 5 * kSqrt2, 1},
      {"miter join", 10, {}, LineCap::round, LineJoin::miter, 4, false, 20, 4},
      {"miter beats square", 10, {}, LineCap::square, LineJoin::miter, 4, false, 20, 4},
      {"square beats low miter", 10, {}, LineCap::square, LineJoin::miter, 1, false, 5 * kSqrt2, 1},
      {"dotted square", 10, {}, LineCap::square, LineJoin::round, 3, true, 5, 1},
      {"bevel ignores limit", 10, {}, LineCap::butt, LineJoin::bevel, 50, false, 5, 1},
      {"limit held high", 10, {}, LineCap::butt, LineJoin::miter, 500, false, 500, 100},
      {"limit held low", 10, {}, LineCap::butt, LineJoin::miter, 0.5f, false, 5, 1},
      {"NaN limit", 10, {}, LineCap::butt, LineJoin::miter, kNaN, false, 15, 3},
      {"NaN width", kNaN, {}, LineCap::round, LineJoin::round, 3, false, 0, 1},
      {"infinite width", kInf, {}, LineCap::round, LineJoin::round, 3, false, 0, 1},
      {"negative width", -3, {}, LineCap::round, LineJoin::round, 3, false, 0, 1},
      {"-0 width", -0.0f, {}, LineCap::round, LineJoin::round, 3, false, 0, 1},
      {"bulge peak", 10, kProfileBulge, LineCap::round, LineJoin::round, 3, false, 5 * 1.6f, 1},
      {"taper peak", 10, kProfileTaperBoth, LineCap::round, LineJoin::round, 3, false, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stroke s;
    s.width = c.width;
    if (c.preset) s.profile = width_profile_preset(*c.preset);
    s.style.cap = c.cap;
    s.style.join = c.join;
    s.style.miter_limit = c.limit;
    if (c.dotted) s.style.dash = DottedDash{2};
    const StrokeOutset got = stroke_outset(s);
    EXPECT_FLOAT_EQ(got.outset, c.want);
    EXPECT_EQ(got.miter_factor, c.want_miter);
  }
}

TEST(StrokeOutset, ProfilePeak) {
  Stroke s;
  s.width = 10;
  s.profile = WidthProfile::make();
  EXPECT_EQ(stroke_outset(s).outset, 0.0f);  // a profile without points
  s.profile = WidthProfile::make(std::vector<WidthPoint>{{0, kNaN, 2}, {1, 0.5f, kNaN}});
  EXPECT_EQ(stroke_outset(s).outset, 10.0f);  // NaN factors are ignored
  s.profile = WidthProfile::make(std::vector<WidthPoint>{{0, 0.5f, 3}});
  EXPECT_EQ(stroke_outset(s).outset, 15.0f);
}

}  // namespace
}  // namespace kestrova
