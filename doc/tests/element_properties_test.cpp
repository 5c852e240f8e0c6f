#include "doc/element_properties.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <variant>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

using EP = ElementProperty;
using Style = ColorEffectStyle;

constexpr std::size_t at(EP p) {
  return static_cast<std::size_t>(p);
}

constexpr float kPi = 3.14159265358979f;

Element element_with(const Affine& transform, ColorEffect color = NoColorEffect{}) {
  Element e;
  e.transform = transform;
  e.color = color;
  return e;
}

ElementPropertyValues transform_values(float x, float y, float sx, float sy, float r, float k) {
  ElementPropertyValues v = neutral_property_values();
  v[at(EP::x)] = x;
  v[at(EP::y)] = y;
  v[at(EP::scale_x)] = sx;
  v[at(EP::scale_y)] = sy;
  v[at(EP::rotation)] = r;
  v[at(EP::skew)] = k;
  return v;
}

void expect_transform_values(const ElementPropertyValues& got, const ElementPropertyValues& want,
                             float tolerance) {
  for (EP p : {EP::x, EP::y, EP::scale_x, EP::scale_y, EP::rotation, EP::skew})
    EXPECT_NEAR(got[at(p)], want[at(p)], tolerance) << "property " << at(p);
}

TEST(ElementProperties, IdentityWithoutEffectGivesTheNeutralValues) {
  const ElementPropertyValues v = element_property_values(element_with(Affine::identity()));
  const float want[kElementPropertyCount] = {0,   0,   100, 100, 0,   0,   100, 0, 0, 255,
                                             255, 255, 100, 100, 100, 100, 0,   0, 0, 0};
  for (std::size_t i = 0; i < v.size(); ++i)
    EXPECT_EQ(v[i], want[i]) << i;
  EXPECT_EQ(v, neutral_property_values());
}

TEST(ElementProperties, TransformDecomposesIntoPositionScaleRotationAndSkew) {
  const float r30 = kPi / 6;
  struct Case {
    const char* what;
    Affine transform;
    float x, y, sx, sy, rotation, skew;
  };
  const Case cases[] = {
      {"translated", {{1, 0, 0, 1, 12, -7}}, 12, -7, 100, 100, 0, 0},
      {"mirrored horizontally", {{-1, 0, 0, 1, 0, 0}}, 0, 0, 100, -100, 180, 0},
      {"scaled", {{2, 0, 0, 0.5f, 0, 0}}, 0, 0, 200, 50, 0, 0},
      {"rotated 30",
       {{std::cos(r30), std::sin(r30), -std::sin(r30), std::cos(r30), 0, 0}},
       0,
       0,
       100,
       100,
       30,
       0},
      // x sheared by y with factor 1: skew 45 degrees.
      {"sheared", {{1, 0, 1, 1, 0, 0}}, 0, 0, 100, 100, 0, 45},
      // No horizontal scale: the rotation comes from the second column.
      {"zero x scale", {{0, 0, -2 * std::sin(r30), 2 * std::cos(r30), 3, 4}}, 3, 4, 0, 200, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ElementPropertyValues v = element_property_values(element_with(c.transform));
    expect_transform_values(v, transform_values(c.x, c.y, c.sx, c.sy, c.rotation, c.skew), 1e-3f);
  }
}

TEST(ElementProperties, ColourEffectGivesItsStoredValuesUnclamped) {
  struct Case {
    const char* what;
    ColorEffect effect;
    std::vector<std::pair<EP, float>> changed;  // from neutral
  };
  const Case cases[] = {
      {"none", NoColorEffect{}, {}},
      {"brightness", BrightnessEffect{-0.25f}, {{EP::brightness, -25}}},
      {"brightness out of range", BrightnessEffect{3}, {{EP::brightness, 300}}},
      {"tint",
       TintEffect{0.5f, {1, 0.2f, 0, 1}},
       {{EP::tint, 50}, {EP::tint_red, 255}, {EP::tint_green, 51}, {EP::tint_blue, 0}}},
      {"advanced",
       AdvancedEffect{{0.5f, 1, -1, 0.25f}, {0.2f, 0, -1, 1}},
       {{EP::red_multiplier, 50},
        {EP::blue_multiplier, -100},
        {EP::alpha_multiplier, 25},
        {EP::red_offset, 51},
        {EP::blue_offset, -255},
        {EP::alpha_offset, 255}}},
      {"alpha", AlphaEffect{0.4f}, {{EP::alpha, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElementPropertyValues want = neutral_property_values();
    for (const auto& [p, value] : c.changed)
      want[at(p)] = value;
    const ElementPropertyValues got =
        element_property_values(element_with(Affine::identity(), c.effect));
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], want[i], 1e-4f) << i;
  }
}

TEST(ElementProperties, TransformFromValuesNeverCollapsesAndHoldsSkew) {
  // Rotation 30, scale_x 0: a is 0.0001·cos r, not 0.
  const float r = 30 * 0.017453292f;
  const Affine zero_x = transform_from_property_values(transform_values(5, 6, 0, 100, 30, 0));
  EXPECT_FLOAT_EQ(zero_x.m[0], 0.0001f * std::cos(r));
  EXPECT_FLOAT_EQ(zero_x.m[1], 0.0001f * std::sin(r));
  EXPECT_EQ(zero_x.m[4], 5);
  EXPECT_EQ(zero_x.m[5], 6);

  // -0 keeps its sign; a tiny negative scale stays negative.
  EXPECT_EQ(transform_from_property_values(transform_values(0, 0, -0.0f, 100, 0, 0)).m[0],
            -0.0001f);
  EXPECT_EQ(transform_from_property_values(transform_values(0, 0, 100, -0.001f, 0, 0)).m[3],
            -0.0001f);

  // Skew 200 is held at 89 degrees before the shear is built.
  const Affine held = transform_from_property_values(transform_values(0, 0, 100, 100, 0, 200));
  const Affine at89 = transform_from_property_values(transform_values(0, 0, 100, 100, 0, 89));
  EXPECT_EQ(held, at89);
  EXPECT_NEAR(held.m[2], std::tan(89 * 0.017453292f), 1e-2f);
  EXPECT_EQ(held.m[3], 1);

  // Not-finite values are repaired by the property ranges: the result is finite.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(affine_is_finite(
      transform_from_property_values(transform_values(nan, nan, nan, nan, nan, nan))));
}

TEST(ElementProperties, ValuesRoundTripThroughTheTransform) {
  struct Case {
    float x, y, sx, sy, rotation, skew;
  };
  const Case cases[] = {
      {0, 0, 100, 100, 0, 0},          {10.5f, -20, 150, 75, 45, 0}, {-3, 4, 1, -1, -179, 30},
      {100, 200, 250, 0.01f, 90, -89}, {0, 0, 40, 300, 179.5f, 60},  {7, 7, 1000, -500, -120, -45},
  };
  for (const Case& c : cases) {
    const ElementPropertyValues in = transform_values(c.x, c.y, c.sx, c.sy, c.rotation, c.skew);
    const ElementPropertyValues out =
        element_property_values(element_with(transform_from_property_values(in)));
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " skew " << c.skew);
    EXPECT_NEAR(out[at(EP::x)], c.x, 1e-4f);
    EXPECT_NEAR(out[at(EP::y)], c.y, 1e-4f);
    EXPECT_NEAR(out[at(EP::scale_x)], c.sx, std::fabs(c.sx) * 1e-4f);
    EXPECT_NEAR(out[at(EP::scale_y)], c.sy, std::fabs(c.sy) * 1e-3f + 1e-5f);
    EXPECT_NEAR(out[at(EP::rotation)], c.rotation, 1e-3f);
    EXPECT_NEAR(out[at(EP::skew)], c.skew, 1e-2f);
  }
}

TEST(ElementProperties, NegativeScaleXComesBackTurnedHalfARound) {
  const ElementPropertyValues in = transform_values(1, 2, -80, 60, 20, 0);
  const ElementPropertyValues out =
      element_property_values(element_with(transform_from_property_values(in)));
  EXPECT_NEAR(out[at(EP::scale_x)], 80, 1e-3f);
  EXPECT_NEAR(out[at(EP::scale_y)], -60, 1e-3f);
  EXPECT_NEAR(out[at(EP::rotation)], -160, 1e-3f);
  EXPECT_NEAR(out[at(EP::skew)], 0, 1e-3f);
}

ElementPropertyValues colour_values(std::vector<std::pair<EP, float>> changed) {
  ElementPropertyValues v = neutral_property_values();
  for (const auto& [p, value] : changed)
    v[at(p)] = value;
  return v;
}

void expect_effect_near(const ColorEffect& got, const ColorEffect& want) {
  ASSERT_EQ(got.index(), want.index());
  if (const auto* w = std::get_if<AdvancedEffect>(&want)) {
    const auto& g = std::get<AdvancedEffect>(got);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(g.multipliers[i], w->multipliers[i], 1e-5f) << "multiplier " << i;
      EXPECT_NEAR(g.offsets[i], w->offsets[i], 1e-5f) << "offset " << i;
    }
  } else if (const auto* w = std::get_if<TintEffect>(&want)) {
    const auto& g = std::get<TintEffect>(got);
    EXPECT_NEAR(g.tint_amount, w->tint_amount, 1e-6f);
    EXPECT_NEAR(g.color.r, w->color.r, 1e-6f);
    EXPECT_NEAR(g.color.g, w->color.g, 1e-6f);
    EXPECT_NEAR(g.color.b, w->color.b, 1e-6f);
    EXPECT_EQ(g.color.a, w->color.a);
  } else {
    EXPECT_EQ(got, want);
  }
}

TEST(ElementProperties, ColourEffectFromAnimatedStyles) {
  struct Case {
    const char* what;
    std::vector<std::pair<EP, float>> values;
    std::vector<Style> styles;
    ColorEffect want;
  };
  const Case cases[] = {
      {"no style", {{EP::alpha, 20}}, {}, NoColorEffect{}},
      {"only none", {{EP::alpha, 20}}, {Style::none}, NoColorEffect{}},
      {"alpha alone", {{EP::alpha, 30}}, {Style::alpha}, AlphaEffect{0.3f}},
      {"alpha repeated",
       {{EP::alpha, 30}},
       {Style::alpha, Style::none, Style::alpha},
       AlphaEffect{0.3f}},
      {"brightness held to its range",
       {{EP::brightness, 150}},
       {Style::brightness},
       BrightnessEffect{1}},
      {"tint alone keeps an opaque colour",
       {{EP::tint, 40}, {EP::tint_red, 0}, {EP::tint_green, 255}, {EP::tint_blue, 51}},
       {Style::tint},
       TintEffect{0.4f, {0, 1, 0.2f, 1}}},
      {"advanced alone",
       {{EP::red_multiplier, 50}, {EP::green_offset, -51}, {EP::alpha_offset, 510}},
       {Style::advanced},
       AdvancedEffect{{0.5f, 1, 1, 1}, {0, -0.2f, 0, 1}}},
      {"alpha and tint",
       {{EP::alpha, 50},
        {EP::tint, 100},
        {EP::tint_red, 255},
        {EP::tint_green, 0},
        {EP::tint_blue, 0}},
       {Style::alpha, Style::tint},
       AdvancedEffect{{0, 0, 0, 0.5f}, {1, 0, 0, 0}}},
      {"brightness down and full alpha",
       {{EP::brightness, -50}, {EP::alpha, 100}},
       {Style::brightness, Style::alpha},
       AdvancedEffect{{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}}},
      // Advanced base, then tint 50 % blue, brightness +50 %, alpha 50 %.
      {"all four, in any order",
       {{EP::red_multiplier, 50},
        {EP::alpha_multiplier, 80},
        {EP::green_offset, 51},
        {EP::alpha_offset, -25.5f},
        {EP::tint, 50},
        {EP::tint_red, 0},
        {EP::tint_green, 0},
        {EP::tint_blue, 255},
        {EP::brightness, 50},
        {EP::alpha, 50}},
       {Style::alpha, Style::brightness, Style::tint, Style::advanced, Style::alpha},
       AdvancedEffect{{0.125f, 0.25f, 0.25f, 0.4f}, {0.5f, 0.55f, 0.75f, -0.05f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expect_effect_near(color_effect_from_properties(colour_values(c.values), c.styles), c.want);
  }
}

}  // namespace
}  // namespace kestrova
