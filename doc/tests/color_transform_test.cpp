#include "doc/color_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using M4 = std::array<float, 4>;

AdvancedEffect advanced(M4 m, M4 o) {
  AdvancedEffect e;
  e.multipliers = m;
  e.offsets = o;
  return e;
}

// Equality that tells -0 from 0, so a clamp that drops a sign is caught.
bool same_bits(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(ColorEffectClamped, SingleValueStyles) {
  struct Case {
    std::string name;
    ColorEffect in;
    ColorEffect want;
  };
  const std::vector<Case> cases = {
      {"none stays none", NoColorEffect{}, NoColorEffect{}},
      {"brightness above range", BrightnessEffect{3}, BrightnessEffect{1}},
      {"brightness below range", BrightnessEffect{-3}, BrightnessEffect{-1}},
      {"brightness at the bounds", BrightnessEffect{-1}, BrightnessEffect{-1}},
      {"brightness NaN", BrightnessEffect{kNaN}, BrightnessEffect{0}},
      {"brightness +inf", BrightnessEffect{kInf}, BrightnessEffect{0}},
      {"brightness -inf", BrightnessEffect{-kInf}, BrightnessEffect{0}},
      {"alpha in range", AlphaEffect{0.25f}, AlphaEffect{0.25f}},
      {"alpha above range", AlphaEffect{2}, AlphaEffect{1}},
      {"alpha below range", AlphaEffect{-1}, AlphaEffect{0}},
      {"alpha NaN", AlphaEffect{kNaN}, AlphaEffect{1}},
      {"alpha +inf", AlphaEffect{kInf}, AlphaEffect{1}},
      {"alpha -inf", AlphaEffect{-kInf}, AlphaEffect{1}},
      {"tint amount and colour held, alpha 1", TintEffect{2, {1.5f, -0.5f, 0.5f, 0.2f}},
       TintEffect{1, {1, 0, 0.5f, 1}}},
      {"tint NaN parts", TintEffect{kNaN, {kNaN, kInf, -kInf, kNaN}}, TintEffect{0, {0, 0, 0, 1}}},
      {"tint negative amount", TintEffect{-0.5f, {0.1f, 0.2f, 0.3f, 1}},
       TintEffect{0, {0.1f, 0.2f, 0.3f, 1}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(color_effect_clamped(c.in), c.want) << c.name;
  }
}

TEST(ColorEffectClamped, AdvancedFallbacksDifferForMultipliersAndOffsets) {
  struct Case {
    std::string name;
    float multiplier;
    float offset;
    float want_multiplier;
    float want_offset;
  };
  const std::vector<Case> cases = {
      {"in range", 0.5f, -0.5f, 0.5f, -0.5f},
      {"NaN", kNaN, kNaN, 1, 0},
      {"+inf", kInf, kInf, 1, 0},
      {"-inf", -kInf, -kInf, 1, 0},
      {"beyond the bounds", -2, 2, -1, 1},
      {"at the bounds", 1, -1, 1, -1},
      {"-0 keeps its sign", -0.0f, -0.0f, -0.0f, -0.0f},
  };
  for (const auto& c : cases) {
    for (int ch = 0; ch < 4; ++ch) {
      M4 m{0.1f, 0.2f, 0.3f, 0.4f};
      M4 o{0.01f, 0.02f, 0.03f, 0.04f};
      m[ch] = c.multiplier;
      o[ch] = c.offset;
      const auto got = std::get<AdvancedEffect>(color_effect_clamped(advanced(m, o)));
      EXPECT_TRUE(same_bits(got.multipliers[ch], c.want_multiplier)) << c.name << " ch " << ch;
      EXPECT_TRUE(same_bits(got.offsets[ch], c.want_offset)) << c.name << " ch " << ch;
      // The other channels are left alone.
      EXPECT_EQ(got.multipliers[(ch + 1) % 4], m[(ch + 1) % 4]) << c.name;
    }
  }
}

TEST(ColorEffectTransform, Table) {
  struct Case {
    std::string name;
    ColorEffect effect;
    ColorTransform want;
  };
  const std::vector<Case> cases = {
      {"none", NoColorEffect{}, {{1, 1, 1, 1}, {0, 0, 0, 0}}},
      {"brightness 0.5 moves halfway to white",
       BrightnessEffect{0.5f},
       {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}}},
      {"brightness -0.25", BrightnessEffect{-0.25f}, {{0.75f, 0.75f, 0.75f, 1}, {0, 0, 0, 0}}},
      {"brightness clamped first", BrightnessEffect{5}, {{0, 0, 0, 1}, {1, 1, 1, 0}}},
      {"brightness NaN is none", BrightnessEffect{kNaN}, {{1, 1, 1, 1}, {0, 0, 0, 0}}},
      {"tint 0.5 of pure red",
       TintEffect{0.5f, {1, 0, 0, 1}},
       {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0, 0, 0}}},
      {"tint colour alpha unused", TintEffect{1, {0, 1, 0, 0}}, {{0, 0, 0, 1}, {0, 1, 0, 0}}},
      {"advanced as stored",
       advanced({0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}),
       {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}}},
      {"advanced clamped first",
       advanced({kNaN, -2, 1, 1}, {kInf, 0, 0, 3}),
       {{1, -1, 1, 1}, {0, 0, 0, 1}}},
      {"alpha", AlphaEffect{0.3f}, {{1, 1, 1, 0.3f}, {0, 0, 0, 0}}},
      {"alpha NaN is opaque", AlphaEffect{kNaN}, {{1, 1, 1, 1}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(color_effect_transform(c.effect), c.want) << c.name;
  }
}

TEST(ColorTransform, IdentityTest) {
  EXPECT_TRUE(ColorTransform{}.is_identity());
  EXPECT_TRUE((ColorTransform{{1, 1, 1, 1}, {-0.0f, 0, -0.0f, 0}}).is_identity());
  EXPECT_FALSE((ColorTransform{{1, 1, 1, 0.5f}, {0, 0, 0, 0}}).is_identity());
  EXPECT_FALSE((ColorTransform{{1, 1, 1, 1}, {0, 0, 0.01f, 0}}).is_identity());
  EXPECT_FALSE((ColorTransform{{kNaN, 1, 1, 1}, {0, 0, 0, 0}}).is_identity());
}

TEST(ColorTransformCompose, InnerFirstThenOuter) {
  const ColorTransform outer{{0.5f, 0.25f, 2, 1}, {0.1f, 0.2f, 0, 0.5f}};
  const ColorTransform inner{{0.2f, 4, 0.5f, 0.5f}, {0.4f, 0.5f, 0.25f, 0}};
  const ColorTransform got = color_transform_compose(outer, inner);
  // multipliers inner × outer; offsets outer + inner × outer multiplier.
  const ColorTransform want{{0.1f, 1, 1, 0.5f}, {0.3f, 0.325f, 0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(got.multipliers[i], want.multipliers[i]) << i;
    EXPECT_FLOAT_EQ(got.offsets[i], want.offsets[i]) << i;
  }
  // Identity on either side changes nothing.
  EXPECT_EQ(color_transform_compose(ColorTransform{}, inner), inner);
  EXPECT_EQ(color_transform_compose(outer, ColorTransform{}), outer);

  // Applying the composition equals applying inner then outer while nothing
  // is clamped on the way.
  const ColorTransform o2{{0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f, 0.1f}};
  const ColorTransform i2{{0.8f, 0.6f, 0.4f, 0.2f}, {0.1f, 0.2f, 0.3f, 0.4f}};
  const Rgba c{0.2f, 0.4f, 0.6f, 0.8f};
  const Rgba once = apply_color_transform(color_transform_compose(o2, i2), c);
  const Rgba twice = apply_color_transform(o2, apply_color_transform(i2, c));
  EXPECT_FLOAT_EQ(once.r, twice.r);
  EXPECT_FLOAT_EQ(once.g, twice.g);
  EXPECT_FLOAT_EQ(once.b, twice.b);
  EXPECT_FLOAT_EQ(once.a, twice.a);
}

TEST(ApplyColorTransform, ChannelTable) {
  struct Case {
    std::string name;
    float multiplier;
    float offset;
    float in;
    float want;
  };
  const std::vector<Case> cases = {
      {"identity", 1, 0, 0.4f, 0.4f},
      {"scaled and offset", 0.5f, 0.25f, 0.5f, 0.5f},
      {"above 1 is held", 1, 0.75f, 0.5f, 1},
      {"below 0 is held", -1, 0, 0.5f, 0},
      {"NaN multiplier makes the channel 0", kNaN, 0.5f, 0.5f, 0},
      {"inf multiplier makes the channel 0", kInf, 0.5f, 0.5f, 0},
      {"NaN offset makes the channel 0", 1, kNaN, 0.5f, 0},
      {"-inf offset makes the channel 0", 1, -kInf, 0.5f, 0},
      {"NaN input counts as 0", 0.5f, 0.25f, kNaN, 0.25f},
      {"inf input counts as 0", 0.5f, 0.25f, kInf, 0.25f},
      {"-0 input", 1, 0, -0.0f, 0},
      {"overflowing result is 0", 3e38f, 0, 2, 0},
      {"out-of-range input mapped then held", 0.5f, 0, 1.5f, 0.75f},
  };
  for (const auto& c : cases) {
    ColorTransform t;
    t.multipliers = {c.multiplier, c.multiplier, c.multiplier, c.multiplier};
    t.offsets = {c.offset, c.offset, c.offset, c.offset};
    const Rgba got = apply_color_transform(t, {c.in, c.in, c.in, c.in});
    for (float v : {got.r, got.g, got.b, got.a}) {
      EXPECT_TRUE(same_bits(v, c.want)) << c.name << ": got " << v;
    }
  }
}

TEST(ApplyColorTransform, ChannelsAreIndependent) {
  const ColorTransform t{{kNaN, 1, 0.5f, 0}, {0, 0.1f, 0, 0.3f}};
  const Rgba got = apply_color_transform(t, {0.9f, 0.5f, 0.5f, 1});
  EXPECT_EQ(got, (Rgba{0, 0.6f, 0.25f, 0.3f}));
}

}  // namespace
}  // namespace kestrova
