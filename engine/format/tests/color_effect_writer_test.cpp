#include "engine/format/color_effect_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/format/element_reader.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/writer_text.hpp"

namespace kestrova {
namespace {

using testing_text::compact_text;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

std::string wire_text(const ColorEffect& effect) {
  return compact_text([&](DocJsonWriter& w) { write_color_effect(w, effect); });
}

TEST(ColorEffectWriter, EachEffectTakesItsStoredForm) {
  struct Case {
    ColorEffect effect;
    std::string text;
  };
  const std::string white = R"("tint":{"r":1.0,"g":1.0,"b":1.0,"a":1.0})";
  const std::string black = R"("tint":{"r":0.0,"g":0.0,"b":0.0,"a":1.0})";
  const Case cases[] = {
      {NoColorEffect{}, R"({"alpha":1.0,)" + white + R"(,"tint_amount":0.0})"},
      // A brightness can never be inferred: it always carries its style.
      {BrightnessEffect{-0.3f},
       R"({"alpha":1.0,)" + black +
           R"(,"tint_amount":0.3,"style":"brightness","brightness":-0.3})"},
      {BrightnessEffect{0.25f},
       R"({"alpha":1.0,)" + white +
           R"(,"tint_amount":0.25,"style":"brightness","brightness":0.25})"},
      // A NaN brightness is not "0 or more": black, and written as 0.0.
      {BrightnessEffect{kNan},
       R"({"alpha":1.0,)" + black + R"(,"tint_amount":0.0,"style":"brightness","brightness":0.0})"},
      // A tint with an amount in (0, 1] reads back from the simple form alone.
      {TintEffect{0.5f, {1, 0, 0, 1}},
       R"({"alpha":1.0,"tint":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"tint_amount":0.5})"},
      {TintEffect{1, {0, 0, 1, 1}},
       R"({"alpha":1.0,"tint":{"r":0.0,"g":0.0,"b":1.0,"a":1.0},"tint_amount":1.0})"},
      {TintEffect{0, {1, 0, 0, 1}},
       R"({"alpha":1.0,"tint":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"tint_amount":0.0,"style":"tint"})"},
      {TintEffect{1.5f, {1, 0, 0, 1}},
       R"({"alpha":1.0,"tint":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"tint_amount":1.5,"style":"tint"})"},
      {TintEffect{0.5f, {kNan, 0, 0, 1}},
       R"({"alpha":1.0,"tint":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"tint_amount":0.5,"style":"tint"})"},
      {AdvancedEffect{{0.5f, 1, 1, 0.25f}, {0.1f, 0, -1, 0}},
       R"({"alpha":0.25,)" + white +
           R"(,"tint_amount":0.0,"style":"advanced","multiply":[0.5,1.0,1.0,0.25],)"
           R"("offset":[0.1,0.0,-1.0,0.0]})"},
      // An alpha in [0, 1) reads back without its style; 1 would read as none.
      {AlphaEffect{0.4f}, R"({"alpha":0.4,)" + white + R"(,"tint_amount":0.0})"},
      {AlphaEffect{0}, R"({"alpha":0.0,)" + white + R"(,"tint_amount":0.0})"},
      {AlphaEffect{1}, R"({"alpha":1.0,)" + white + R"(,"tint_amount":0.0,"style":"alpha"})"},
      {AlphaEffect{kNan}, R"({"alpha":0.0,)" + white + R"(,"tint_amount":0.0,"style":"alpha"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wire_text(c.effect), c.text) << c.text;
}

TEST(ColorEffectWriter, EffectsWithinTheirRangesReadBackUnchanged) {
  const ColorEffect effects[] = {
      NoColorEffect{},
      BrightnessEffect{-1},
      BrightnessEffect{0},
      BrightnessEffect{0.7f},
      TintEffect{0, {0.2f, 0.4f, 0.6f, 1}},
      TintEffect{0.3f, {0.2f, 0.4f, 0.6f, 1}},
      AdvancedEffect{{1, 1, 1, 1}, {0, 0, 0, 0}},
      AdvancedEffect{{-1, 0.5f, 0, 0.75f}, {1, -0.5f, 0.25f, -1}},
      AlphaEffect{0},
      AlphaEffect{0.999f},
      AlphaEffect{1},
  };
  for (const ColorEffect& effect : effects) {
    const std::string text = wire_text(effect);
    const auto read = read_text(text, doc_read_wire);
    ASSERT_TRUE(read) << text << ": " << read.error().text();
    EXPECT_EQ(*read, effect) << text;
  }
}

}  // namespace
}  // namespace kestrova
