#include "doc/width_profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Points = std::vector<WidthPoint>;

WidthProfile shared(Points points) {
  return WidthProfile::make(std::move(points));
}

void expect_points(std::span<const WidthPoint> got, const Points& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].t, want[i].t) << "point " << i;
    EXPECT_FLOAT_EQ(got[i].left, want[i].left) << "point " << i;
    EXPECT_FLOAT_EQ(got[i].right, want[i].right) << "point " << i;
  }
}

void expect_profile(const WidthProfile& got, const Points& want) {
  ASSERT_TRUE(got);
  expect_points(*got, want);
}

// Deterministic numbers for the property tests.
struct Lcg {
  std::uint64_t s = 0x9e3779b97f4a7c15u;
  float next(float lo, float hi) {
    s = s * 6364136223846793005u + 1442695040888963407u;
    return lo + (hi - lo) * static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
  }
  // Mostly ordinary values, sometimes the special ones files can carry.
  float wild(float lo, float hi) {
    const float pick = next(0, 1);
    if (pick < 0.04f) return kNaN;
    if (pick < 0.06f) return kInf;
    if (pick < 0.08f) return -kInf;
    if (pick < 0.10f) return -0.0f;
    return next(lo, hi);
  }
};

Points wild_points(Lcg& rng, std::size_t n) {
  Points pts;
  for (std::size_t i = 0; i < n; ++i) {
    pts.push_back({rng.wild(-0.2f, 1.2f), rng.wild(-1, 20), rng.wild(-1, 20)});
  }
  return pts;
}

// --- normalisation ---------------------------------------------------------

TEST(WidthPointsNormalized, RepairsEachPoint) {
  struct Case {
    const char* name;
    Points in;
    Points want;
  };
  const Case cases[] = {
      {"close later point lends its widths", {{0.5f, 2, 2}, {0.5004f, 3, 3}}, {{0.5f, 3, 3}}},
      {"NaN t dropped", {{kNaN, 2, 2}}, {}},
      {"+inf t dropped", {{kInf, 2, 2}, {0.5f, 2, 2}}, {{0.5f, 2, 2}}},
      {"-inf t dropped", {{-kInf, 2, 2}, {0.5f, 2, 2}}, {{0.5f, 2, 2}}},
      {"t held to 0..1", {{-0.5f, 2, 2}, {1.5f, 3, 3}}, {{0, 2, 2}, {1, 3, 3}}},
      {"-0 t is 0", {{-0.0f, 2, 2}}, {{0, 2, 2}}},
      {"factor 40 becomes 16", {{0.5f, 40, 2}}, {{0.5f, 16, 2}}},
      {"negative factor becomes 0", {{0.5f, -3, -0.0f}}, {{0.5f, 0, 0}}},
      {"non-finite factors become 1",
       {{0.2f, kNaN, kInf}, {0.7f, -kInf, 2}},
       {{0.2f, 1, 1}, {0.7f, 1, 2}}},
      {"sorted by t",
       {{0.9f, 9, 9}, {0.1f, 1, 1}, {0.5f, 5, 5}},
       {{0.1f, 1, 1}, {0.5f, 5, 5}, {0.9f, 9, 9}}},
      {"equal t keeps input order, last wins", {{0.3f, 1, 2}, {0.3f, 5, 6}}, {{0.3f, 5, 6}}},
      // Each point is measured against the kept one, not the merged ones.
      {"merge chain",
       {{0.1f, 1, 1}, {0.1005f, 2, 2}, {0.1009f, 3, 3}, {0.1011f, 4, 4}},
       {{0.1f, 3, 3}, {0.1011f, 4, 4}}},
      {"exactly 0.001 apart stays", {{0, 2, 2}, {0.001f, 3, 3}}, {{0, 2, 2}, {0.001f, 3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WidthProfile got = width_points_normalized(std::span<const WidthPoint>(c.in));
    expect_profile(got, c.want);
  }
}

TEST(WidthPointsNormalized, NegativeZeroSortsBeforeZeroAndMerges) {
  const WidthProfile got = width_points_normalized(Points{{0.0f, 2, 2}, {-0.0f, 3, 3}});
  ASSERT_EQ(got->size(), 1u);
  EXPECT_TRUE(std::signbit((*got)[0].t));  // the -0 point sorts first and is kept
  EXPECT_EQ((*got)[0].left, 2.0f);         // the later +0 point lends its widths
}

TEST(WidthPointsNormalized, KeepsAtMostSixtyFourPoints) {
  Points pts;
  for (int i = 0; i < 300; ++i)
    pts.push_back({static_cast<float>(i) / 299.0f, 2, 2});
  const WidthProfile got = width_points_normalized(pts);
  ASSERT_EQ(got->size(), kMaxWidthPoints);
  for (std::size_t i = 0; i < kMaxWidthPoints; ++i)
    EXPECT_EQ((*got)[i].t, pts[i].t);
}

TEST(WidthPointsNormalized, ReadsOnlyTheFirst256Points) {
  Points pts(256, WidthPoint{kNaN, 2, 2});
  pts.push_back({0.5f, 2, 2});
  EXPECT_TRUE(width_points_normalized(pts)->empty());
  pts[255] = {0.25f, 3, 3};
  expect_profile(width_points_normalized(pts), {{0.25f, 3, 3}});
}

TEST(WidthPointsNormalized, IsIdempotentAndKeepsNormalListsShared) {
  Lcg rng;
  for (int round = 0; round < 200; ++round) {
    const std::size_t n = static_cast<std::size_t>(rng.next(0, 300));
    const WidthProfile once = width_points_normalized(wild_points(rng, n));
    const WidthProfile twice = width_points_normalized(once);
    EXPECT_TRUE(twice.same(once)) << "round " << round;
    ASSERT_LE(once->size(), kMaxWidthPoints);
    for (std::size_t i = 0; i < once->size(); ++i) {
      const WidthPoint& p = (*once)[i];
      EXPECT_TRUE(p.t >= 0 && p.t <= 1 && p.left >= 0 && p.left <= 16 && p.right >= 0 &&
                  p.right <= 16);
      if (i > 0) {
        EXPECT_GE(p.t - (*once)[i - 1].t, kWidthPointMinGap);
      }
    }
    const WidthProfile profile = width_profile_normalized(once);
    if (profile) {
      EXPECT_TRUE(profile.same(once));
    }
  }
}

TEST(WidthPointsNormalized, SharedListThatNeedsRepairGetsANewOne) {
  const WidthProfile bad = shared({{0.5f, 2, 2}, {0.2f, 1, 1}});
  const WidthProfile fixed = width_points_normalized(bad);
  EXPECT_FALSE(fixed.same(bad));
  expect_profile(fixed, {{0.2f, 1, 1}, {0.5f, 2, 2}});
  expect_profile(bad, {{0.5f, 2, 2}, {0.2f, 1, 1}});  // the shared input is untouched
  EXPECT_TRUE(width_points_normalized(WidthProfile{})->empty());
}

TEST(WidthProfileNormalized, UniformListsGiveNoProfile) {
  struct Case {
    const char* name;
    Points in;
    bool uniform;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"all ones", {{0, 1, 1}, {1, 1, 1}}, true},
      {"within 1e-4", {{0, 1, 1}, {1, 1.00005f, 0.99995f}}, true},
      {"NaN factors read as 1", {{0.5f, kNaN, kNaN}}, true},
      {"every point dropped", {{kNaN, 3, 3}}, true},
      {"one side off", {{0.5f, 1, 1.0002f}}, false},
      {"clamped to 0", {{0.5f, -1, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!width_profile_normalized(std::span<const WidthPoint>(c.in)), c.uniform);
  }
  // The uniform test alone does not repair: a NaN factor is not within 1e-4.
  EXPECT_FALSE(width_points_uniform(Points{{0.5f, kNaN, 1}}));
  EXPECT_TRUE(width_points_uniform(Points{}));
}

// --- evaluation -------------------------------------------------------------

TEST(WidthProfileAt, WithoutPointsIsOne) {
  for (float t : {0.0f, 0.5f, 1.0f, -3.0f, kNaN, kInf}) {
    EXPECT_EQ(width_profile_at(WidthProfile{}, t), (WidthFactors{1, 1}));
    EXPECT_EQ(width_profile_at(shared({}), t), (WidthFactors{1, 1}));
  }
}

TEST(WidthProfileAt, OnePointHoldsEverywhere) {
  const WidthProfile p = shared({{0.3f, 2, 0.5f}});
  for (float t : {0.0f, 0.3f, 0.7f, 1.0f, kNaN})
    EXPECT_EQ(width_profile_at(p, t), (WidthFactors{2, 0.5f}));
}

TEST(WidthProfileAt, TaperBothFollowsTheFlatPeakCurve) {
  const WidthProfile p = width_profile_preset(kProfileTaperBoth);
  struct Case {
    float t;
    float want;
  };
  // Tangent 2 at the ends, 0 at the middle peak (secants 2 and -2).
  const Case cases[] = {
      {0.25f, 0.625f}, {0.5f, 1}, {0.75f, 0.625f},
      {0, 0},          {1, 0},    {kNaN, 0},  // non-finite evaluates at 0
      {kInf, 0},                              // ...+inf too, not at 1
      {2, 0},                                 // held to 1
      {-1, 0},                                // held to 0
      {-0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const WidthFactors f = width_profile_at(p, c.t);
    EXPECT_FLOAT_EQ(f.left, c.want);
    EXPECT_FLOAT_EQ(f.right, c.want);
  }
}

TEST(WidthProfileAt, InnerTangentIsTheHarmonicMeanOfTheSecants) {
  // Secants 2 and 4 meet at the middle point: tangent 2·2·4/(2 + 4) = 8/3.
  // The last point takes its one secant, 4.
  const WidthProfile p = shared({{0, 0, 0}, {0.5f, 1, 1}, {1, 3, 3}});
  // Hermite at s = 0.5, h = 0.5: y0/2 + h·m0/8 + y1/2 − h·m1/8.
  EXPECT_NEAR(width_profile_at(p, 0.25f).left, 0.5f + 0.125f - 1.0f / 6.0f, 1e-6f);
  EXPECT_NEAR(width_profile_at(p, 0.75f).left, 0.5f + 1.0f / 6.0f + 1.5f - 0.25f, 1e-6f);
}

TEST(WidthProfileAt, OutOfRangeTHoldsToTheEnds) {
  const WidthProfile p = width_profile_preset(kProfileTaperEnd);  // 1 at 0, 0 at 1
  EXPECT_EQ(width_profile_at(p, 2).left, 0.0f);
  EXPECT_EQ(width_profile_at(p, kNaN).left, 1.0f);
  EXPECT_EQ(width_profile_at(p, -kInf).left, 1.0f);
}

TEST(WidthProfileAt, SidesAreInterpolatedOnTheirOwn) {
  // Two points: both tangents equal the secant, so each side is linear.
  const WidthProfile p = shared({{0, 0, 2}, {1, 1, 0}});
  const WidthFactors f = width_profile_at(p, 0.5f);
  EXPECT_FLOAT_EQ(f.left, 0.5f);
  EXPECT_FLOAT_EQ(f.right, 1.0f);
}

TEST(WidthProfileAt, NeverLeavesTheSpanOfItsTwoPoints) {
  // Steep neighbours around a gentle fall from 1 to 0.
  const WidthProfile steep = shared({{0, 16, 0}, {0.002f, 1, 1}, {0.998f, 0, 0}, {1, 16, 16}});
  for (int i = 0; i <= 1000; ++i) {
    const float t = 0.002f + (0.998f - 0.002f) * static_cast<float>(i) / 1000.0f;
    const WidthFactors f = width_profile_at(steep, t);
    EXPECT_GE(f.left, 0.0f);
    EXPECT_LE(f.left, 1.0f);
    EXPECT_GE(f.right, 0.0f);
    EXPECT_LE(f.right, 1.0f);
  }
  // Random profiles: every value lies between the points around t.
  Lcg rng;
  for (int round = 0; round < 100; ++round) {
    const WidthProfile p = width_points_normalized(wild_points(rng, 2 + round % 20));
    if (p->size() < 2) continue;
    for (int k = 0; k < 50; ++k) {
      const float t = rng.next(0, 1);
      std::size_t j = 0;
      while (j < p->size() && (*p)[j].t <= t)
        ++j;
      if (j == 0 || j == p->size()) continue;
      const WidthPoint& a = (*p)[j - 1];
      const WidthPoint& b = (*p)[j];
      const WidthFactors f = width_profile_at(p, t);
      EXPECT_GE(f.left, std::min(a.left, b.left));
      EXPECT_LE(f.left, std::max(a.left, b.left));
      EXPECT_GE(f.right, std::min(a.right, b.right));
      EXPECT_LE(f.right, std::max(a.right, b.right));
    }
  }
}

// --- edits ------------------------------------------------------------------

Points spaced_points(std::size_t n, float left) {
  Points pts;
  for (std::size_t i = 0; i < n; ++i)
    pts.push_back({static_cast<float>(i) / static_cast<float>(n), left, left});
  return pts;
}

TEST(WidthPointsSet, ReplacesPointsWithinAThousandth) {
  const WidthProfile p = shared({{0, 2, 2}, {0.5004f, 3, 3}, {1, 2, 2}});
  expect_profile(width_points_set(p, {0.5f, 4, 5}), {{0, 2, 2}, {0.5f, 4, 5}, {1, 2, 2}});
  expect_profile(width_points_set(p, {0.499f, 4, 5}),
                 {{0, 2, 2}, {0.499f, 4, 5}, {0.5004f, 3, 3}, {1, 2, 2}});
}

TEST(WidthPointsSet, AFullProfileIsLeftAlone) {
  const WidthProfile full = width_profile_normalized(spaced_points(64, 2));
  ASSERT_EQ(full->size(), 64u);
  EXPECT_TRUE(width_points_set(full, {0.9999f, 5, 5}).same(full));
  // A point within 0.001 of the new position makes room.
  const WidthProfile replaced = width_points_set(full, {0.5f + 0.0004f, 5, 5});
  ASSERT_EQ(replaced->size(), 64u);
  EXPECT_FALSE(replaced.same(full));
  EXPECT_EQ((*replaced)[32].left, 5.0f);
}

TEST(WidthPointsSet, OddInputs) {
  const WidthProfile p = shared({{0.2f, 2, 2}, {0.8f, 3, 3}});
  EXPECT_TRUE(width_points_set(p, {kNaN, 5, 5}).same(p));  // the profile survives
  // An infinite position is dropped by the normaliser; the rest stays.
  EXPECT_TRUE(width_points_set(p, {kInf, 5, 5}).same(p));
  expect_profile(width_points_set(p, {2, 40, kNaN}), {{0.2f, 2, 2}, {0.8f, 3, 3}, {1, 16, 1}});
  // No profile yet: the one-point list.
  expect_profile(width_points_set({}, {0.5f, 2, 3}), {{0.5f, 2, 3}});
  EXPECT_FALSE(width_points_set({}, {0.5f, 1, 1}));
  // Setting a point back to 1 everywhere leaves no profile.
  EXPECT_FALSE(width_points_set(shared({{0.5f, 2, 2}}), {0.5f, 1, 1}));
}

TEST(WidthPointMove, StaysClearOfItsNeighbours) {
  const WidthProfile p = shared({{0, 2, 2}, {0.5f, 3, 3}, {1, 2, 2}});
  struct Case {
    std::size_t index;
    WidthPoint to;
    Points want;
  };
  const Case cases[] = {
      {1, {0.999f, 4, 4}, {{0, 2, 2}, {1.0f - 0.0015f, 4, 4}, {1, 2, 2}}},
      {1, {0, 4, 4}, {{0, 2, 2}, {0.0015f, 4, 4}, {1, 2, 2}}},
      {1, {0.3f, 4, 4}, {{0, 2, 2}, {0.3f, 4, 4}, {1, 2, 2}}},
      {0, {0.7f, 5, 5}, {{0.5f - 0.0015f, 5, 5}, {0.5f, 3, 3}, {1, 2, 2}}},
      {2, {-1, 5, 5}, {{0, 2, 2}, {0.5f, 3, 3}, {0.5f + 0.0015f, 5, 5}}},
      {1, {kNaN, 4, 4}, {{0, 2, 2}, {0.5f, 4, 4}, {1, 2, 2}}},  // a NaN keeps its t
      {1, {kInf, 4, 4}, {{0, 2, 2}, {1.0f - 0.0015f, 4, 4}, {1, 2, 2}}},
      {1, {0.5f, kNaN, 40}, {{0, 2, 2}, {0.5f, 1, 16}, {1, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    expect_profile(width_point_move(p, c.index, c.to), c.want);
  }
}

TEST(WidthPointMove, KeepsItsPlaceWithoutRoomAndSharesWhenUnchanged) {
  // Neighbours 0.0012 away on either side: no t is 0.0015 clear of both.
  const WidthProfile tight = shared({{0.5f, 2, 2}, {0.5012f, 2, 2}, {0.5024f, 2, 2}});
  expect_profile(width_point_move(tight, 1, {0.3f, 4, 4}),
                 {{0.5f, 2, 2}, {0.5012f, 4, 4}, {0.5024f, 2, 2}});
  const WidthProfile p = shared({{0, 2, 2}, {0.5f, 3, 3}, {1, 2, 2}});
  EXPECT_TRUE(width_point_move(p, 3, {0.1f, 9, 9}).same(p));
  EXPECT_TRUE(width_point_move(p, 1, {0.5f, 3, 3}).same(p));
  EXPECT_FALSE(width_point_move({}, 0, {0.5f, 3, 3}));
}

TEST(WidthPointsDelete, RemovesAndNormalises) {
  const WidthProfile p = width_profile_preset(kProfileTaperBoth);
  expect_profile(width_points_delete(p, 1), {{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(width_points_delete(p, 3).same(p));
  // The last point that is not 1 goes: no profile.
  EXPECT_FALSE(width_points_delete(shared({{0, 1, 1}, {0.5f, 2, 1}, {1, 1, 1}}), 1));
  EXPECT_FALSE(width_points_delete(shared({{0.5f, 2, 2}}), 0));
  EXPECT_FALSE(width_points_delete({}, 0));
}

// --- presets and names ------------------------------------------------------

TEST(WidthProfilePreset, TableAndCodes) {
  struct Case {
    std::uint8_t code;
    Points want;
  };
  const Case cases[] = {
      {kProfileTaperBoth, {{0, 0, 0}, {0.5f, 1, 1}, {1, 0, 0}}},
      {kProfileTaperStart, {{0, 0, 0}, {0.4f, 1, 1}, {1, 1, 1}}},
      {kProfileTaperEnd, {{0, 1, 1}, {0.6f, 1, 1}, {1, 0, 0}}},
      {kProfileBulge, {{0, 0.4f, 0.4f}, {0.5f, 1.6f, 1.6f}, {1, 0.4f, 0.4f}}},
      {kProfilePinch, {{0, 1, 1}, {0.5f, 0.25f, 0.25f}, {1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const WidthProfile p = width_profile_preset(c.code);
    ASSERT_TRUE(p);
    ASSERT_EQ(*p, c.want);  // exact: the table's own 32-bit values
    EXPECT_EQ(width_profile_preset_index(p), c.code);
    EXPECT_EQ(width_profile_preset_index(shared(c.want)), c.code);  // built by hand
  }
  for (std::uint8_t code : {0, 6, 255})
    EXPECT_FALSE(width_profile_preset(code)) << static_cast<int>(code);
}

TEST(WidthProfilePresetIndex, OnlyExactMatches) {
  EXPECT_FALSE(width_profile_preset_index(WidthProfile{}));
  EXPECT_FALSE(width_profile_preset_index(shared({})));
  EXPECT_FALSE(width_profile_preset_index(shared({{0, 0, 0}, {0.4f, 1, 1}, {1, 1, 0.99f}})));
  EXPECT_FALSE(width_profile_preset_index(shared({{0, 0, 0}, {0.4f, 1, 1}})));
  EXPECT_FALSE(width_profile_preset_index(shared({{0, 0, 0}, {0.4f, 1, 1}, {1, 1, 1}, {1, 1, 1}})));
  EXPECT_FALSE(width_profile_preset_index(shared({{0, 0, 0}, {0.4f, 1, 1}, {1, 1, kNaN}})));
  // -0 equals 0 as a float.
  EXPECT_EQ(width_profile_preset_index(shared({{-0.0f, 0, 0}, {0.4f, 1, 1}, {1, 1, 1}})),
            kProfileTaperStart);
}

TEST(WidthProfileFromName, TrimsFoldsAndUnifiesSeparators) {
  struct Case {
    std::string name;
    std::optional<std::uint8_t> want;
  };
  const Case cases[] = {
      {"uniform", 0},
      {"Taper Both", 1},
      {"taper-both", 1},
      {"taper_start", 2},
      {"Taper-End ", 3},
      {"  BULGE\t", 4},
      {"pinch\u00a0", 5},
      {"taper", std::nullopt},
      {"taper__both", std::nullopt},
      {"taper  both", std::nullopt},
      {"", std::nullopt},
      {"custom", std::nullopt},
      {"bulge!", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(width_profile_from_name(c.name), c.want);
  }
  for (std::uint8_t code = 0; code <= kProfilePinch; ++code)
    EXPECT_EQ(width_profile_from_name(width_profile_name(code)), code);
  EXPECT_TRUE(width_profile_name(6).empty());
}

// --- blending ---------------------------------------------------------------

TEST(WidthProfileLerp, SameCountBlendsPointByPoint) {
  const WidthProfile a = width_profile_preset(kProfileTaperBoth);
  const WidthProfile b = width_profile_preset(kProfileBulge);
  auto mid = [](float x, float y, float t) { return x + (y - x) * t; };
  expect_profile(width_profile_lerp(a, b, 0.5f), {{0, mid(0, 0.4f, 0.5f), mid(0, 0.4f, 0.5f)},
                                                  {0.5f, mid(1, 1.6f, 0.5f), mid(1, 1.6f, 0.5f)},
                                                  {1, mid(0, 0.4f, 0.5f), mid(0, 0.4f, 0.5f)}});
  // t is not clamped; the normaliser then holds factors to 0..16.
  expect_profile(width_profile_lerp(a, b, -1), {{0, 0, 0}, {0.5f, 0.4f, 0.4f}, {1, 0, 0}});
  EXPECT_TRUE(width_profile_lerp(a, b, 0).same(a));
  EXPECT_TRUE(width_profile_lerp(a, b, 1).same(b));
}

TEST(WidthProfileLerp, AgainstNoProfileSamplesBothSides) {
  const WidthProfile taper = width_profile_preset(kProfileTaperBoth);
  expect_profile(width_profile_lerp(taper, {}, 0.5f),
                 {{0, 0.5f, 0.5f}, {0.5f, 1, 1}, {1, 0.5f, 0.5f}});
  expect_profile(width_profile_lerp({}, taper, 0.5f),
                 {{0, 0.5f, 0.5f}, {0.5f, 1, 1}, {1, 0.5f, 0.5f}});
  EXPECT_TRUE(width_profile_lerp(taper, {}, 0).same(taper));
  EXPECT_FALSE(width_profile_lerp(taper, {}, 1));
  EXPECT_FALSE(width_profile_lerp({}, {}, 0.5f));
}

TEST(WidthProfileLerp, DifferentCountsMergeClosePositions) {
  const WidthProfile a = shared({{0.3f, 2, 2}});
  const WidthProfile b = shared({{0.3005f, 4, 4}, {0.9f, 4, 4}});
  expect_profile(width_profile_lerp(a, b, 0.5f), {{0.3f, 3, 3}, {0.9f, 3, 3}});
  // Flat a against taper_both: positions 0, 0.5 and 1.
  const WidthProfile flat = shared({{0, 2, 2}, {1, 2, 2}});
  expect_profile(width_profile_lerp(flat, width_profile_preset(kProfileTaperBoth), 0.5f),
                 {{0, 1, 1}, {0.5f, 1.5f, 1.5f}, {1, 1, 1}});
  EXPECT_FALSE(width_profile_lerp(shared({}), {}, 0.5f));
}

}  // namespace
}  // namespace kestrova
