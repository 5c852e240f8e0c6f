#include "doc/ease_names.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "doc/easing_eval.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Easing custom_of(std::vector<EasePoint> points) {
  return Easing::custom(Shared<std::vector<EasePoint>>::make(std::move(points)));
}

TEST(EaseNames, PresetNames) {
  struct Case {
    EasingKind kind;
    const char* name;  // nullptr: none
  };
  const Case cases[] = {
      {EasingKind::Linear, "Linear"},         {EasingKind::QuadIn, "QuadIn"},
      {EasingKind::QuadOut, "QuadOut"},       {EasingKind::QuadInOut, "QuadInOut"},
      {EasingKind::CubicIn, "CubicIn"},       {EasingKind::CubicInOut, "CubicInOut"},
      {EasingKind::Classic, nullptr},         {EasingKind::CubicBezier, nullptr},
      {EasingKind::QuartOut, "QuartOut"},     {EasingKind::QuintInOut, "QuintInOut"},
      {EasingKind::SineIn, "SineIn"},         {EasingKind::BackOut, "BackOut"},
      {EasingKind::CircInOut, "CircInOut"},   {EasingKind::BounceIn, "BounceIn"},
      {EasingKind::ElasticOut, "ElasticOut"}, {EasingKind::ElasticInOut, "ElasticInOut"},
      {EasingKind::Custom, nullptr},          {EasingKind::Sampled, nullptr},
  };
  for (const Case& c : cases) {
    const auto name = ease_preset_name(Easing::preset(c.kind));
    if (c.name == nullptr) {
      EXPECT_FALSE(name.has_value()) << static_cast<int>(c.kind);
    } else {
      EXPECT_EQ(name, c.name);
    }
  }
}

TEST(EaseNames, Labels) {
  struct Case {
    Easing ease;
    const char* label;
  };
  const Case cases[] = {
      {Easing::preset(EasingKind::Linear), "Linear"},
      {Easing::preset(EasingKind::QuadIn), "Quad In"},
      {Easing::preset(EasingKind::SineOut), "Sine Out"},
      {Easing::preset(EasingKind::BounceInOut), "Bounce In Out"},
      {Easing::preset(EasingKind::ElasticIn), "Elastic In"},
      {Easing::classic(50), "Classic +50"},
      {Easing::classic(-12.4f), "Classic -12"},
      {Easing::classic(0), "Classic +0"},
      {Easing::classic(100), "Classic +100"},
      {Easing::classic(-33.5f), "Classic -34"},  // halves go to the even number
      {Easing::classic(2.5f), "Classic +2"},
      {Easing::classic(3.5f), "Classic +4"},
      {Easing::classic(kNaN), "Classic +0"},  // eases as strength 0 does
      {Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f), "Smooth (bezier)"},
      {Easing::cubic_bezier(0.42f, 0, 0.58f, 1), "Bezier(0.42, 0.00, 0.58, 1.00)"},
      // Only an identical variant matches a named entry.
      {Easing::cubic_bezier(1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3),
       "Bezier(0.33, 0.33, 0.67, 0.67)"},
      // 0.125 is exact in binary, so it is a true half: even digit.
      {Easing::cubic_bezier(0.125f, -1.5f, 0.375f, 12.0f), "Bezier(0.12, -1.50, 0.38, 12.00)"},
      {custom_of({}), "Custom"},
      {Easing::from_samples(Shared<SampledEase>::make(SampledEase{"Wobble 3", "p", "e", {0, 1}})),
       "Wobble 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(easing_label(c.ease), c.label);
}

TEST(EaseNames, BezierControls) {
  const float third = 1.0f / 3.0f;
  const float two_thirds = 2.0f / 3.0f;
  using Controls = std::array<float, 4>;
  struct Case {
    Easing ease;
    std::optional<Controls> controls;
  };
  const Case cases[] = {
      {Easing::preset(EasingKind::Linear), Controls{third, third, two_thirds, two_thirds}},
      {Easing::preset(EasingKind::QuadIn), Controls{third, 0, two_thirds, third}},
      {Easing::preset(EasingKind::QuadOut), Controls{third, two_thirds, two_thirds, 1}},
      {Easing::preset(EasingKind::QuadInOut), Controls{0.45f, 0, 0.55f, 1}},
      {Easing::preset(EasingKind::CubicIn), Controls{third, 0, two_thirds, 0}},
      {Easing::preset(EasingKind::CubicOut), Controls{third, 1, two_thirds, 1}},
      {Easing::preset(EasingKind::CubicInOut), Controls{0.65f, 0, 0.35f, 1}},
      {Easing::classic(100), Controls{third, two_thirds, two_thirds, 1}},
      {Easing::classic(-100), Controls{third, 0, two_thirds, third}},
      {Easing::classic(kInf), Controls{third, third, two_thirds, two_thirds}},
      {Easing::cubic_bezier(1.5f, -2, kNaN, 3), Controls{1.5f, -2, kNaN, 3}},
      {Easing::preset(EasingKind::BackIn),
       Controls{third, 0, two_thirds, static_cast<float>(-1.70158 / 3)}},
      {Easing::preset(EasingKind::BackOut),
       Controls{third, static_cast<float>(1 + 1.70158 / 3), two_thirds, 1}},
      {Easing::preset(EasingKind::SineIn), std::nullopt},
      {Easing::preset(EasingKind::ElasticOut), std::nullopt},
      {Easing::preset(EasingKind::BackInOut), std::nullopt},
      {Easing::preset(EasingKind::QuartIn), std::nullopt},
      {custom_of({{{0, 0}, {0, 0}, {0.1f, 0.2f}, false},
                  {{0.5f, 0.5f}, {0, 0}, {0, 0}, false},
                  {{1, 1}, {-0.1f, 0}, {0, 0}, false}}),
       std::nullopt},
      {custom_of({{{0, 0}, {0, 0}, {0.1f, 0.2f}, false}, {{1, 1}, {-0.3f, -0.1f}, {0, 0}, false}}),
       Controls{0.1f, 0.2f, 0.7f, 0.9f}},
      {Easing::from_samples(Shared<SampledEase>::make(SampledEase{"s", "", "", {0, 1}})),
       std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = easing_bezier_controls(c.ease);
    ASSERT_EQ(got.has_value(), c.controls.has_value()) << static_cast<int>(c.ease.kind);
    if (!got) continue;
    for (int i = 0; i < 4; ++i) {
      const float want = (*c.controls)[i];
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan((*got)[i]));
      } else {
        EXPECT_NEAR((*got)[i], want, 1e-7f) << static_cast<int>(c.ease.kind) << " #" << i;
      }
    }
  }
}

// The exact rows stand for their eases: evaluating the Bézier gives the same curve.
TEST(EaseNames, BezierControlsReproduceTheirEases) {
  std::vector<Easing> exact = {
      Easing::preset(EasingKind::Linear),
      Easing::preset(EasingKind::QuadIn),
      Easing::preset(EasingKind::QuadOut),
      Easing::preset(EasingKind::CubicIn),
      Easing::preset(EasingKind::CubicOut),
      Easing::preset(EasingKind::BackIn),
      Easing::preset(EasingKind::BackOut),
      Easing::classic(40),
      Easing::classic(-75),
  };
  for (const Easing& e : exact) {
    const auto c = *easing_bezier_controls(e);
    const Easing bezier = Easing::cubic_bezier(c[0], c[1], c[2], c[3]);
    for (int i = 0; i <= 20; ++i) {
      const float t = static_cast<float>(i) / 20;
      EXPECT_NEAR(easing_value(bezier, t), easing_value(e, t), 2e-6)
          << static_cast<int>(e.kind) << " t=" << t;
    }
  }
  // A two-point custom curve and its controls are the same cubic.
  const Easing two =
      custom_of({{{0, 0}, {0, 0}, {0.3f, 0.9f}, false}, {{1, 1}, {-0.2f, -0.6f}, {0, 0}, false}});
  const auto c = *easing_bezier_controls(two);
  const Easing bezier = Easing::cubic_bezier(c[0], c[1], c[2], c[3]);
  for (int i = 0; i <= 20; ++i) {
    const float t = static_cast<float>(i) / 20;
    EXPECT_EQ(easing_value(bezier, t), easing_value(two, t)) << t;
  }
}

TEST(EaseNames, ParseText) {
  struct Case {
    const char* text;
    std::optional<Easing> ease;
  };
  const Case cases[] = {
      {"Quad In", Easing::preset(EasingKind::QuadIn)},
      {"quad_in", Easing::preset(EasingKind::QuadIn)},
      {"QUAD-IN", Easing::preset(EasingKind::QuadIn)},
      {"quadin", Easing::preset(EasingKind::QuadIn)},
      {"QuadIn", Easing::preset(EasingKind::QuadIn)},
      {"Bounce In Out", Easing::preset(EasingKind::BounceInOut)},
      {"elastic-out", Easing::preset(EasingKind::ElasticOut)},
      {"Linear", Easing::preset(EasingKind::Linear)},
      {"none", Easing::preset(EasingKind::Linear)},
      {"No Ease", Easing::preset(EasingKind::Linear)},
      {"Ease In", Easing::preset(EasingKind::QuadIn)},
      {"ease_out", Easing::preset(EasingKind::QuadOut)},
      {"Ease-In Out", Easing::preset(EasingKind::QuadInOut)},
      {"smooth", Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f)},
      {"S M O O T H", Easing::cubic_bezier(0.25f, 0.1f, 0.25f, 1.0f)},
      // Full Unicode lower case: the Kelvin sign lower-cases to "k".
      {"Bac\u212A In", Easing::preset(EasingKind::BackIn)},
      {"classic", std::nullopt},
      {"custom", std::nullopt},
      {"bezier", std::nullopt},
      {"sampled", std::nullopt},
      {"", std::nullopt},
      {" - _ ", std::nullopt},
      {"Classic 50", std::nullopt},
      {"0.5", std::nullopt},
      {"Quad In!", std::nullopt},
      {"\tQuadIn", std::nullopt},  // only spaces are dropped
      {"Smooth (bezier)", std::nullopt},
      {"Quad\xff In", std::nullopt},  // malformed UTF-8 is not a name
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_easing_text(c.text), c.ease) << c.text;
}

// Every preset's stored name and label read back as that preset.
TEST(EaseNames, PresetTextRoundTrip) {
  int presets = 0;
  for (int k = 0; k < kEasingKindCount; ++k) {
    const Easing e = Easing::preset(static_cast<EasingKind>(k));
    const auto name = ease_preset_name(e);
    if (!name) continue;
    ++presets;
    EXPECT_EQ(parse_easing_text(*name), e) << *name;
    EXPECT_EQ(parse_easing_text(easing_label(e)), e) << easing_label(e);
  }
  EXPECT_EQ(presets, 28);
}

TEST(EaseNames, NameMatchesComparesLowerCasedNames) {
  EXPECT_TRUE(ease_name_matches("quadin", EasingKind::QuadIn));
  EXPECT_TRUE(ease_name_matches("elasticinout", EasingKind::ElasticInOut));
  EXPECT_FALSE(ease_name_matches("QuadIn", EasingKind::QuadIn));
  EXPECT_FALSE(ease_name_matches("quadin", EasingKind::QuadOut));
  EXPECT_FALSE(ease_name_matches("", EasingKind::Classic));
  EXPECT_FALSE(ease_name_matches("custom", EasingKind::Custom));
}

}  // namespace
}  // namespace kestrova
