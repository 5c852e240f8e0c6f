#include "engine/session/effect_params.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kestrova {
namespace {

using Values = std::vector<std::pair<EffectValue, float>>;

std::string error_text(const CommandExpected<std::optional<ColorEffectParams>>& result) {
  if (result) return "";
  EXPECT_EQ(result.error().kind(), CommandError::Kind::BadParam);
  return command_error_text(result.error());
}

TEST(ColorEffectParams, DecidesTheStyleFromWhatIsGiven) {
  struct Case {
    const char* params;
    ColorEffectStyle style;
    Values values;
    bool tint;
  };
  const Case cases[] = {
      {R"({"tint_amount": 40})", ColorEffectStyle::tint, {{EffectValue::tint_amount, 0.4f}}, false},
      {R"({"tint": "#ff0000"})", ColorEffectStyle::tint, {}, true},
      {R"({"alpha": 50})", ColorEffectStyle::alpha, {{EffectValue::alpha, 0.5f}}, false},
      {R"({"brightness": -100})",
       ColorEffectStyle::brightness,
       {{EffectValue::brightness, -1.0f}},
       false},
      {R"({"red_offset": 255, "green_offset": -255, "alpha_multiplier": 50})",
       ColorEffectStyle::advanced,
       {{EffectValue::alpha_multiplier, 0.5f},
        {EffectValue::red_offset, 1.0f},
        {EffectValue::green_offset, -1.0f}},
       false},
      {R"({"style": "ALPHA"})", ColorEffectStyle::alpha, {}, false},
      {R"({"style": "  alpha  ", "alpha": 0})",
       ColorEffectStyle::alpha,
       {{EffectValue::alpha, 0.0f}},
       false},
      {R"({"style": "none"})", ColorEffectStyle::none, {}, false},
      {R"({"style": "tint", "tint": "00ff00", "tint_amount": 100})",
       ColorEffectStyle::tint,
       {{EffectValue::tint_amount, 1.0f}},
       true},
  };
  for (const Case& c : cases) {
    const auto result = param_color_effect(Json::parse(c.params));
    ASSERT_TRUE(result) << c.params << ": " << error_text(result);
    ASSERT_TRUE(result->has_value()) << c.params;
    EXPECT_EQ((*result)->style, c.style) << c.params;
    EXPECT_EQ((*result)->values, c.values) << c.params;
    EXPECT_EQ((*result)->tint.has_value(), c.tint) << c.params;
  }
}

TEST(ColorEffectParams, NothingGivenIsNoRequest) {
  for (const char* params : {R"({})", R"({"style": null, "alpha": null})", R"({"other": 3})"}) {
    const auto result = param_color_effect(Json::parse(params));
    ASSERT_TRUE(result) << params;
    EXPECT_FALSE(result->has_value()) << params;
  }
}

TEST(ColorEffectParams, RefusesMixedStylesAndOutOfRangeValues) {
  struct Case {
    const char* params;
    const char* message;
  };
  const Case cases[] = {
      {R"({"alpha": 50, "brightness": 10})",
       "these values belong to different styles: give one style's values"},
      {R"({"tint": "#ffffff", "alpha": 10})",
       "these values belong to different styles: give one style's values"},
      {R"({"style": "alpha", "alpha": 50, "brightness": 10})",
       "the alpha style has none of these values: give only its own"},
      {R"({"style": "Brightness", "tint": "#ffffff"})",
       "the brightness style has none of these values: give only its own"},
      {R"({"style": "glow"})", "unknown style 'glow' (none, brightness, tint, advanced or alpha)"},
      {R"({"style": 3})", "param 'style' must be a string"},
      {R"({"red_offset": 256})", "param 'red_offset' must be between -255 and 255"},
      {R"({"alpha": -0.5})", "param 'alpha' must be between 0 and 100"},
      {R"({"brightness": 100.5})", "param 'brightness' must be between -100 and 100"},
      {R"({"tint_amount": 101})", "param 'tint_amount' must be between 0 and 100"},
      {R"({"blue_multiplier": -101})", "param 'blue_multiplier' must be between -100 and 100"},
      {R"({"alpha": "50"})", "param 'alpha' must be a number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(param_color_effect(Json::parse(c.params))), c.message) << c.params;
  }
}

TEST(ColorEffectParams, ApplyConvertsSetsAndClamps) {
  struct Case {
    const char* name;
    ColorEffectParams request;
    ColorEffect present;
    ColorEffect expected;
  };
  const Case cases[] = {
      {"brightness onto a tint converts first",
       {ColorEffectStyle::brightness, {{EffectValue::brightness, 0.2f}}, std::nullopt},
       TintEffect{0.5f, {1, 0, 0, 1}},
       BrightnessEffect{0.2f}},
      {"a tint colour is applied with alpha 1",
       {ColorEffectStyle::tint, {}, Rgba{0.2f, 0.4f, 0.6f, 0.3f}},
       TintEffect{0.5f, {1, 0, 0, 1}},
       TintEffect{0.5f, {0.2f, 0.4f, 0.6f, 1}}},
      {"advanced values land in table order",
       {ColorEffectStyle::advanced,
        {{EffectValue::green_multiplier, 0.5f}, {EffectValue::alpha_offset, -1.0f}},
        std::nullopt},
       NoColorEffect{},
       AdvancedEffect{{1, 0.5f, 1, 1}, {0, 0, 0, -1}}},
      {"a value of another style is passed over",
       {ColorEffectStyle::alpha, {{EffectValue::brightness, 0.9f}}, std::nullopt},
       AlphaEffect{0.25f},
       AlphaEffect{0.25f}},
      {"style none drops the effect",
       {ColorEffectStyle::none, {}, std::nullopt},
       AlphaEffect{0.25f},
       NoColorEffect{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(apply_color_effect_values(c.request, c.present), c.expected) << c.name;
  }
}

TEST(ColorEffectParams, ReadThenApplyKeepsValuesInRange) {
  const auto request = param_color_effect(Json::parse(R"({"alpha": 100})"));
  ASSERT_TRUE(request && request->has_value());
  EXPECT_EQ(apply_color_effect_values(**request, BrightnessEffect{0.5f}),
            ColorEffect{AlphaEffect{1}});
}

}  // namespace
}  // namespace kestrova
