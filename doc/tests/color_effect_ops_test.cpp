#include "doc/color_effect_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "doc/color_transform.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Style = ColorEffectStyle;

AdvancedEffect advanced(std::array<float, 4> m, std::array<float, 4> o) {
  return {m, o};
}

TEST(ColorEffectNames, ParserTrimsLowerCasesAndAcceptsExactWords) {
  struct Case {
    std::string text;
    std::optional<Style> want;
  };
  const Case cases[] = {
      {"none", Style::none},
      {"brightness", Style::brightness},
      {"Brightness ", Style::brightness},
      {"Tint", Style::tint},
      {"  ALPHA\t", Style::alpha},
      {"AdVaNcEd", Style::advanced},
      {"\u00a0alpha\u2003", Style::alpha},  // Unicode white space is trimmed
      {"bright", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"tint2", std::nullopt},
      {"al pha", std::nullopt},
      {"noné", std::nullopt},
      {"\xC3\x89", std::nullopt},  // only ASCII letters are lower-cased
      {"ALPHA\x01", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_effect_kind_from_name(c.text), c.want) << '"' << c.text << '"';
  }
}

TEST(ColorEffectNames, EveryStyleNameParsesBackToItsCode) {
  for (std::uint32_t code = 0; code < 5; ++code) {
    const auto style = static_cast<Style>(code);
    EXPECT_EQ(color_effect_kind_from_name(color_effect_style_name(style)), style);
  }
  EXPECT_EQ(color_effect_style_name(Style::tint), "tint");
  EXPECT_EQ(color_effect_style_name(static_cast<Style>(255)), "");
}

TEST(ColorEffectConvert, StartsTheNewStyleFromTheLookItCanKeep) {
  struct Case {
    ColorEffect from;
    Style to;
    ColorEffect want;
  };
  const Case cases[] = {
      // The same style is left as it is, not even clamped.
      {BrightnessEffect{5}, Style::brightness, BrightnessEffect{5}},
      {advanced({2, 1, 1, 1}, {0, 0, 0, 5}), Style::advanced, advanced({2, 1, 1, 1}, {0, 0, 0, 5})},
      {TintEffect{0.5f, {1, 0, 0, 1}}, Style::brightness, BrightnessEffect{0}},
      {BrightnessEffect{0.3f}, Style::tint, TintEffect{0, {1, 1, 1, 1}}},
      {BrightnessEffect{0.3f}, Style::none, NoColorEffect{}},
      {AlphaEffect{0.5f}, static_cast<Style>(7), NoColorEffect{}},
      {BrightnessEffect{0.3f}, Style::advanced,
       advanced({0.7f, 0.7f, 0.7f, 1}, {0.3f, 0.3f, 0.3f, 0})},
      {BrightnessEffect{3}, Style::advanced, advanced({0, 0, 0, 1}, {1, 1, 1, 0})},
      {NoColorEffect{}, Style::advanced, advanced({1, 1, 1, 1}, {0, 0, 0, 0})},
      {AlphaEffect{kNaN}, Style::advanced, advanced({1, 1, 1, 1}, {0, 0, 0, 0})},
      {advanced({0.5f, 1, 1, 0.25f}, {0, 0, 0, 0}), Style::alpha, AlphaEffect{0.25f}},
      {advanced({1, 1, 1, kNaN}, {0, 0, 0, 0}), Style::alpha, AlphaEffect{1}},
      {advanced({1, 1, 1, -0.5f}, {0, 0, 0, 0}), Style::alpha, AlphaEffect{0}},
      {advanced({1, 1, 1, 3}, {0, 0, 0, 0}), Style::alpha, AlphaEffect{1}},
      {TintEffect{0.5f, {1, 0, 0, 1}}, Style::alpha, AlphaEffect{1}},
      {NoColorEffect{}, Style::alpha, AlphaEffect{1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_effect_converted(c.from, c.to), c.want)
        << "from " << c.from.index() << " to " << static_cast<int>(c.to);
  }
}

TEST(ColorEffectConvert, ToAdvancedKeepsTheExactLook) {
  const ColorEffect effects[] = {
      BrightnessEffect{-0.25f}, BrightnessEffect{0.6f}, TintEffect{0.5f, {1, 0.5f, 0, 0.2f}},
      AlphaEffect{0.4f},        AlphaEffect{kInf},      TintEffect{kNaN, {2, 0, 0, 1}}};
  for (const ColorEffect& e : effects) {
    const ColorTransform t = color_effect_transform(e);
    EXPECT_EQ(color_effect_converted(e, Style::advanced),
              ColorEffect(advanced(t.multipliers, t.offsets)))
        << e.index();
  }
}

TEST(ColorEffectCompose, FollowsItsShortcutsThenMultipliesTransforms) {
  struct Case {
    ColorEffect outer;
    ColorEffect inner;
    ColorEffect want;
  };
  const Case cases[] = {
      {AlphaEffect{0.5f}, AlphaEffect{0.5f}, AlphaEffect{0.25f}},
      {NoColorEffect{}, BrightnessEffect{5}, BrightnessEffect{5}},  // copied, not clamped
      {NoColorEffect{}, NoColorEffect{}, NoColorEffect{}},
      {TintEffect{7, {1, 0, 0, 1}}, NoColorEffect{}, TintEffect{7, {1, 0, 0, 1}}},
      {AlphaEffect{3}, AlphaEffect{0.5f}, AlphaEffect{1.5f}},
      {BrightnessEffect{1}, AlphaEffect{0.5f}, advanced({0, 0, 0, 0.5f}, {1, 1, 1, 0})},
      // Offsets may leave -1..1: red offset 1 + 1 * 1.
      {advanced({1, 1, 1, 1}, {1, 0, 0, 0}), BrightnessEffect{1},
       advanced({0, 0, 0, 1}, {2, 1, 1, 0})},
      {AlphaEffect{0.5f}, TintEffect{1, {0, 1, 0, 1}}, advanced({0, 0, 0, 0.5f}, {0, 1, 0, 0})},
      {BrightnessEffect{-0.5f}, BrightnessEffect{0.5f},
       advanced({0.25f, 0.25f, 0.25f, 1}, {0.25f, 0.25f, 0.25f, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_effect_compose(c.outer, c.inner), c.want)
        << "outer " << c.outer.index() << " inner " << c.inner.index();
  }
}

TEST(ColorEffectCompose, LooksLikeApplyingInnerThenOuter) {
  const ColorEffect outer = TintEffect{0.3f, {0.2f, 0.9f, 0.4f, 1}};
  const ColorEffect inner = advanced({0.5f, -0.5f, 1, 0.8f}, {0.1f, 0.6f, -0.2f, 0.1f});
  const ColorTransform composed = color_effect_transform(color_effect_compose(outer, inner));
  const ColorTransform to = color_effect_transform(outer);
  const ColorTransform ti = color_effect_transform(inner);
  const float xs[] = {0, 0.25f, 1};
  for (float x : xs) {
    for (int ch = 0; ch < 4; ++ch) {
      const float two_steps =
          (x * ti.multipliers[ch] + ti.offsets[ch]) * to.multipliers[ch] + to.offsets[ch];
      EXPECT_NEAR(x * composed.multipliers[ch] + composed.offsets[ch], two_steps, 1e-6f);
    }
  }
}

TEST(ColorEffectWithAlpha, ChangesOnlyAlpha) {
  struct Case {
    ColorEffect effect;
    float alpha;
    ColorEffect want;
  };
  const TintEffect tint{0.5f, {1, 0, 0, 1}};
  const Case cases[] = {
      {NoColorEffect{}, 0.5f, AlphaEffect{0.5f}},
      {AlphaEffect{0.2f}, 0.7f, AlphaEffect{0.7f}},
      {advanced({0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, 0, 0, 0.2f}), 0.9f,
       advanced({0.5f, 0.5f, 0.5f, 0.9f}, {0.1f, 0, 0, 0.2f})},
      {tint, 1, tint},
      {tint, 0.99f, advanced({0.5f, 0.5f, 0.5f, 0.99f}, {0.5f, 0, 0, 0})},
      {BrightnessEffect{9}, 1, BrightnessEffect{9}},  // unchanged, not clamped
      {BrightnessEffect{-0.5f}, 0, advanced({0.5f, 0.5f, 0.5f, 0}, {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_effect_with_alpha(c.effect, c.alpha), c.want)
        << c.effect.index() << " alpha " << c.alpha;
  }
}

TEST(ColorEffectWithAlpha, NonFiniteAlphaIsPassedOnForTheRendererToClamp) {
  const ColorEffect out = color_effect_with_alpha(NoColorEffect{}, kNaN);
  ASSERT_TRUE(std::holds_alternative<AlphaEffect>(out));
  EXPECT_TRUE(std::isnan(std::get<AlphaEffect>(out).alpha));
  EXPECT_EQ(color_effect_clamped(out), ColorEffect(AlphaEffect{1}));
  // Exactly 1 keeps a brightness; NaN does not equal 1.
  EXPECT_TRUE(std::holds_alternative<AdvancedEffect>(
      color_effect_with_alpha(BrightnessEffect{0.2f}, kNaN)));
}

TEST(ColorEffectLerp, BlendsSameStylesAndStandsInForNone) {
  struct Case {
    ColorEffect a;
    ColorEffect b;
    float t;
    ColorEffect want;
  };
  const Case cases[] = {
      {NoColorEffect{}, NoColorEffect{}, 0.5f, NoColorEffect{}},
      {NoColorEffect{}, TintEffect{1, {1, 0, 0, 1}}, 0.5f, TintEffect{0.5f, {1, 0, 0, 1}}},
      {TintEffect{1, {0, 0, 1, 0.5f}}, NoColorEffect{}, 0.5f, TintEffect{0.5f, {0, 0, 1, 0.5f}}},
      {NoColorEffect{}, BrightnessEffect{0.8f}, 0.25f, BrightnessEffect{0.2f}},
      {AlphaEffect{0.2f}, NoColorEffect{}, 0.5f, AlphaEffect{0.6f}},
      // Same styles use their raw values and t is not clamped.
      {BrightnessEffect{0}, BrightnessEffect{4}, 0.5f, BrightnessEffect{2}},
      {AlphaEffect{0}, AlphaEffect{1}, 2, AlphaEffect{2}},
      {TintEffect{0, {0, 0, 0, 0}}, TintEffect{1, {1, 1, 0, 1}}, 0.5f,
       TintEffect{0.5f, {0.5f, 0.5f, 0, 0.5f}}},
      // Mixed styles blend their transform forms.
      {BrightnessEffect{0.5f}, AlphaEffect{0.5f}, 0,
       advanced({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0})},
      {BrightnessEffect{0.5f}, AlphaEffect{0.5f}, 1, advanced({1, 1, 1, 0.5f}, {0, 0, 0, 0})},
      {NoColorEffect{}, advanced({0, 0, 0, 0}, {1, 1, 1, 1}), 0.5f,
       advanced({0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f})},
      // Advanced sides are clamped before blending.
      {advanced({3, 1, 1, 1}, {0, 0, 0, kNaN}), advanced({1, 1, 1, 1}, {0, 0, 0, 0}), 0.5f,
       advanced({1, 1, 1, 1}, {0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_effect_lerp(c.a, c.b, c.t), c.want)
        << c.a.index() << " to " << c.b.index() << " at " << c.t;
  }
}

TEST(ColorEffectLerp, EndsGiveTheLookOfEachSide) {
  const ColorEffect a = TintEffect{0.4f, {0.2f, 0.4f, 0.6f, 1}};
  const ColorEffect b = BrightnessEffect{-0.3f};
  const ColorTransform ta = color_effect_transform(a);
  const ColorTransform tb = color_effect_transform(b);
  EXPECT_EQ(color_effect_transform(color_effect_lerp(a, b, 0)), ta);
  EXPECT_EQ(color_effect_transform(color_effect_lerp(a, b, 1)), tb);
}

}  // namespace
}  // namespace kestrova
