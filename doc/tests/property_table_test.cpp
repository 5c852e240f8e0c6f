#include "doc/property_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kestrova {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

PropertyId el(ElementProperty p) {
  return PropertyId::element(p);
}
PropertyId field(std::uint8_t slot, FilterField f) {
  return PropertyId::filter(slot, f);
}
PropertyId channel(std::uint8_t slot, FilterColor c, ColorChannel ch, std::uint8_t stop = 0) {
  return PropertyId::filter(slot, FilterField::color, c, ch, stop);
}

TEST(PropertyTable, ElementKeysLabelsAndRangesFollowTheTable) {
  struct Case {
    ElementProperty p;
    const char* key;
    const char* label;
    float min, max;
  };
  const Case cases[] = {
      {ElementProperty::x, "x", "X", -1e6f, 1e6f},
      {ElementProperty::y, "y", "Y", -1e6f, 1e6f},
      {ElementProperty::scale_x, "scale_x", "Scale X", -1e6f, 1e6f},
      {ElementProperty::scale_y, "scale_y", "Scale Y", -1e6f, 1e6f},
      {ElementProperty::rotation, "rotation", "Rotation", -1e5f, 1e5f},
      {ElementProperty::skew, "skew", "Skew", -89, 89},
      {ElementProperty::alpha, "alpha", "Alpha", 0, 100},
      {ElementProperty::brightness, "brightness", "Brightness", -100, 100},
      {ElementProperty::tint, "tint", "Tint", 0, 100},
      {ElementProperty::tint_red, "tint_red", "Tint red", 0, 255},
      {ElementProperty::tint_green, "tint_green", "Tint green", 0, 255},
      {ElementProperty::tint_blue, "tint_blue", "Tint blue", 0, 255},
      {ElementProperty::red_multiplier, "red_multiplier", "Red multiplier", -100, 100},
      {ElementProperty::green_multiplier, "green_multiplier", "Green multiplier", -100, 100},
      {ElementProperty::blue_multiplier, "blue_multiplier", "Blue multiplier", -100, 100},
      {ElementProperty::alpha_multiplier, "alpha_multiplier", "Alpha multiplier", -100, 100},
      {ElementProperty::red_offset, "red_offset", "Red offset", -255, 255},
      {ElementProperty::green_offset, "green_offset", "Green offset", -255, 255},
      {ElementProperty::blue_offset, "blue_offset", "Blue offset", -255, 255},
      {ElementProperty::alpha_offset, "alpha_offset", "Alpha offset", -255, 255},
  };
  ASSERT_EQ(std::size(cases), std::size_t{kElementPropertyCount});
  for (const Case& c : cases) {
    const PropertyId id = el(c.p);
    EXPECT_EQ(property_id_key(id), c.key);
    EXPECT_EQ(property_id_label(id), c.label);
    EXPECT_EQ(property_range(id).min, c.min) << c.key;
    EXPECT_EQ(property_range(id).max, c.max) << c.key;
    EXPECT_EQ(property_id_from_key(c.key), id) << c.key;
    EXPECT_EQ(property_order(id), static_cast<std::uint32_t>(c.p));
    EXPECT_FALSE(property_is_stepped(id));
  }
}

TEST(PropertyTable, FilterFieldKeysLabelsRangesAndRanks) {
  struct Case {
    PropertyId id;
    const char* key;
    const char* label;
    float min, max;
    std::uint32_t order;
  };
  using F = FilterField;
  using C = FilterColor;
  using Ch = ColorChannel;
  const Case cases[] = {
      {field(0, F::blur_x), "filter.0.blur_x", "Blur X", 0, 255, 20},
      {field(0, F::blur_y), "filter.0.blur_y", "Blur Y", 0, 255, 21},
      {field(0, F::strength), "filter.0.strength", "Strength", 0, 1000, 22},
      {field(0, F::angle), "filter.0.angle", "Angle", -1e5f, 1e5f, 23},
      {field(0, F::distance), "filter.0.distance", "Distance", -1000, 1000, 24},
      {field(0, F::brightness), "filter.0.brightness", "Brightness", -100, 100, 25},
      {field(0, F::contrast), "filter.0.contrast", "Contrast", -100, 100, 26},
      {field(0, F::saturation), "filter.0.saturation", "Saturation", -100, 100, 27},
      {field(0, F::hue), "filter.0.hue", "Hue", -180, 180, 28},
      {channel(0, C::color, Ch::red), "filter.0.color_red", "Red", 0, 255, 29},
      {channel(0, C::color, Ch::alpha), "filter.0.color_alpha", "Alpha", 0, 100, 32},
      {channel(1, C::shadow_color, Ch::alpha), "filter.1.shadow_color_alpha", "Alpha", 0, 100,
       20 + 85 + 16},
      {channel(0, C::highlight_color, Ch::green), "filter.0.highlight_color_green", "Green", 0, 255,
       38},
      {channel(0, C::stop, Ch::red, 2), "filter.0.stop_2_red", "Red", 0, 255, 20 + 21 + 8},
      {channel(2, C::stop, Ch::alpha, 1), "filter.2.stop_1_alpha", "Alpha", 0, 100,
       20 + 170 + 21 + 4 + 3},
      {channel(0, C::stop, Ch::alpha, 14), "filter.0.stop_14_alpha", "Alpha", 0, 100, 100},
      {field(0, F::quality), "filter.0.quality", "Quality", 1, 3, 101},
      {field(0, F::inner), "filter.0.inner", "Inner", 0, 1, 102},
      {field(0, F::knockout), "filter.0.knockout", "Knockout", 0, 1, 103},
      {field(0, F::hide_object), "filter.0.hide_object", "Hide object", 0, 1, 104},
      {field(1, F::blur_x), "filter.1.blur_x", "Blur X", 0, 255, 105},
      {field(15, F::hide_object), "filter.15.hide_object", "Hide object", 0, 1, 20 + 85 * 15 + 84},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(property_id_key(c.id), c.key);
    EXPECT_EQ(property_id_label(c.id), c.label) << c.key;
    EXPECT_EQ(property_range(c.id).min, c.min) << c.key;
    EXPECT_EQ(property_range(c.id).max, c.max) << c.key;
    EXPECT_EQ(property_order(c.id), c.order) << c.key;
    EXPECT_EQ(property_order_key(c.id), c.order) << c.key;
    EXPECT_EQ(property_id_from_key(c.key), c.id) << c.key;
  }
}

TEST(PropertyTable, StepsAreOnlyTheFourWholeNumberFields) {
  EXPECT_TRUE(property_is_stepped(field(3, FilterField::quality)));
  EXPECT_TRUE(property_is_stepped(field(0, FilterField::inner)));
  EXPECT_TRUE(property_is_stepped(field(0, FilterField::knockout)));
  EXPECT_TRUE(property_is_stepped(field(0, FilterField::hide_object)));
  EXPECT_FALSE(property_is_stepped(field(0, FilterField::blur_x)));
  EXPECT_FALSE(property_is_stepped(channel(0, FilterColor::color, ColorChannel::alpha)));
}

TEST(PropertyTable, StopRankStopsGrowingAfterTheLastStop) {
  // Stops beyond 14 cannot be parsed but can be built; they share stop 14's place.
  EXPECT_EQ(property_order(channel(0, FilterColor::stop, ColorChannel::blue, 40)),
            property_order(channel(0, FilterColor::stop, ColorChannel::blue, 14)));
}

TEST(PropertyTable, ParserAcceptsSpellingsAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<PropertyId> expected;
  };
  using C = FilterColor;
  using Ch = ColorChannel;
  const Case cases[] = {
      {"Scale X", el(ElementProperty::scale_x)},
      {"scale-x", el(ElementProperty::scale_x)},
      {"SCALEX", el(ElementProperty::scale_x)},
      {" scale_x ", el(ElementProperty::scale_x)},
      {"\t scaley\n", el(ElementProperty::scale_y)},
      {"\u00a0x\u3000", el(ElementProperty::x)},  // Unicode white space is trimmed too
      {"opacity", el(ElementProperty::alpha)},
      {"tint amount", el(ElementProperty::tint)},
      {"Tint-Amount", el(ElementProperty::tint)},
      {"rotate", el(ElementProperty::rotation)},
      {"Red Multiplier", el(ElementProperty::red_multiplier)},
      {"filter.3.Blur X", field(3, FilterField::blur_x)},
      {"filter.3.blurx", field(3, FilterField::blur_x)},
      {"filter.0.BlurY", field(0, FilterField::blur_y)},
      {"filter.0.hideobject", field(0, FilterField::hide_object)},
      {"filter.0.Hide Object", field(0, FilterField::hide_object)},
      {"filter. 7 .quality", field(7, FilterField::quality)},
      {"filter.+2.angle", field(2, FilterField::angle)},
      {"filter.015.angle", field(15, FilterField::angle)},
      {"filter.0.highlight_colour_alpha", channel(0, C::highlight_color, Ch::alpha)},
      {"filter.0.highlight_red", channel(0, C::highlight_color, Ch::red)},
      {"filter.0.shadow_green", channel(0, C::shadow_color, Ch::green)},
      {"filter.0.colour_blue", channel(0, C::color, Ch::blue)},
      {"filter.0.Color Alpha", channel(0, C::color, Ch::alpha)},
      {"filter.0.stop_+2_red", channel(0, C::stop, Ch::red, 2)},
      {"filter.0.stop_14_alpha", channel(0, C::stop, Ch::alpha, 14)},
      {"filter.0.stop_15_red", std::nullopt},
      {"filter.0.stop_-1_red", std::nullopt},
      {"filter.0.stop__red", std::nullopt},
      {"filter.0.stop_1_purple", std::nullopt},
      {"filter.0.color", std::nullopt},
      {"filter.0.tint_red", std::nullopt},
      {"Filter.3.blur_x", std::nullopt},
      {"filter.16.blur_x", std::nullopt},
      {"filter.-1.blur_x", std::nullopt},
      {"filter.256.blur_x", std::nullopt},
      {"filter.99999999999999999999.blur_x", std::nullopt},
      {"filter..blur_x", std::nullopt},
      {"filter.+.blur_x", std::nullopt},
      {"filter.1x.blur_x", std::nullopt},
      {"filter.0", std::nullopt},
      {"filter.0.", std::nullopt},
      {"filter.0.nothing", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"scale x y", std::nullopt},
      {"xx", std::nullopt},
      {"tint_amount_", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(property_id_from_key(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(PropertyTable, KeyWriterGivesTheCanonicalSpelling) {
  const auto id = property_id_from_key("filter.0.shadow_green");
  ASSERT_TRUE(id);
  EXPECT_EQ(property_id_key(*id), "filter.0.shadow_color_green");
  EXPECT_EQ(property_id_key(*property_id_from_key("filter.+03.stop_+07_alpha")),
            "filter.3.stop_7_alpha");
}

TEST(PropertyTable, EveryKeyReadsBackToItsId) {
  for (int p = 0; p < kElementPropertyCount; ++p) {
    const PropertyId id = el(static_cast<ElementProperty>(p));
    EXPECT_EQ(property_id_from_key(property_id_key(id)), id);
  }
  for (std::uint8_t slot : {0, 9, 15}) {
    for (int f = 0; f <= static_cast<int>(FilterField::hide_object); ++f) {
      const auto ff = static_cast<FilterField>(f);
      if (ff == FilterField::color) {
        for (int c = 0; c < 3; ++c) {
          for (int ch = 0; ch < 4; ++ch) {
            const PropertyId id =
                channel(slot, static_cast<FilterColor>(c), static_cast<ColorChannel>(ch));
            EXPECT_EQ(property_id_from_key(property_id_key(id)), id) << property_id_key(id);
          }
        }
        for (std::uint8_t stop = 0; stop < 15; ++stop) {
          const PropertyId id = channel(slot, FilterColor::stop, ColorChannel::green, stop);
          EXPECT_EQ(property_id_from_key(property_id_key(id)), id) << property_id_key(id);
        }
        continue;
      }
      const PropertyId id = field(slot, ff);
      EXPECT_EQ(property_id_from_key(property_id_key(id)), id) << property_id_key(id);
    }
  }
}

TEST(PropertyTable, FieldAndColorParsersStandAlone) {
  EXPECT_EQ(filter_field_from_key(" Blur X "), (FilterFieldId{FilterField::blur_x, {}, {}}));
  EXPECT_EQ(filter_field_key(
                FilterFieldId{FilterField::color, {FilterColor::stop, 3}, ColorChannel::blue}),
            "stop_3_blue");
  // The colour part is compared exactly: no trimming or case folding of its own.
  EXPECT_EQ(filter_color_field_from_key("shadow"), (FilterColorId{FilterColor::shadow_color, 0}));
  EXPECT_EQ(filter_color_field_from_key("Shadow"), std::nullopt);
  EXPECT_EQ(filter_color_field_from_key(" color"), std::nullopt);
  EXPECT_EQ(filter_color_field_from_key("stop_"), std::nullopt);
  EXPECT_EQ(filter_color_field_from_key("stop_14"), (FilterColorId{FilterColor::stop, 14}));
  EXPECT_EQ(filter_color_key({FilterColor::highlight_color, 0}), "highlight_color");
}

TEST(PropertyTable, IdsOfTheSameFieldAreEqualWhateverUnusedPartsHeld) {
  // A stop index given for a colour that is not a stop is not part of the id.
  EXPECT_EQ(channel(0, FilterColor::color, ColorChannel::red, 5),
            channel(0, FilterColor::color, ColorChannel::red, 0));
  EXPECT_NE(channel(0, FilterColor::stop, ColorChannel::red, 5),
            channel(0, FilterColor::stop, ColorChannel::red, 0));
  EXPECT_EQ(field(4, FilterField::angle).with_slot(1), field(1, FilterField::angle));
  EXPECT_EQ(el(ElementProperty::y).with_slot(3), el(ElementProperty::y));
}

TEST(PropertyTable, ClampHoldsValuesToTheRangeWithFixedRulesForOddNumbers) {
  struct Case {
    PropertyId id;
    float in;
    float out;
  };
  const PropertyId quality = field(0, FilterField::quality);
  const PropertyId inner = field(0, FilterField::inner);
  const PropertyId alpha = el(ElementProperty::alpha);
  const PropertyId x = el(ElementProperty::x);
  const PropertyId brightness = el(ElementProperty::brightness);
  const PropertyId color_alpha = channel(0, FilterColor::color, ColorChannel::alpha);
  const PropertyId color_red = channel(0, FilterColor::color, ColorChannel::red);
  const Case cases[] = {
      {el(ElementProperty::skew), 120, 89},
      {el(ElementProperty::skew), -89, -89},
      {alpha, kNaN, 0},
      {alpha, kInf, 0},
      {alpha, -kInf, 0},
      {alpha, -5, 0},
      {alpha, 100, 100},
      {alpha, 100.5f, 100},
      {x, kInf, 0},
      {x, -kInf, 0},
      {x, 2e6f, 1e6f},
      {x, -1e6f, -1e6f},
      {x, std::numeric_limits<float>::max(), 1e6f},
      {brightness, -kInf, 0},
      {brightness, -101, -100},
      {el(ElementProperty::red_offset), 300, 255},
      {el(ElementProperty::tint_red), -1, 0},
      {quality, kNaN, 1},
      {quality, kInf, 1},
      {quality, 2.5f, 3},
      {quality, 1.5f, 2},
      {quality, 2.4f, 2},
      {quality, 0, 1},
      {quality, 9, 3},
      {inner, 0.4f, 0},
      {inner, 0.5f, 1},
      {inner, -3, 0},
      {inner, kNaN, 0},
      {field(0, FilterField::hide_object), 0.7f, 1},
      {field(0, FilterField::strength), 2000, 1000},
      {field(0, FilterField::hue), 181, 180},
      {color_alpha, 150, 100},
      {color_red, 150, 150},
      {color_red, 300, 255},
      {color_red, kNaN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(property_value_clamped(c.id, c.in), c.out) << property_id_key(c.id) << " " << c.in;
  }
  // Negative zero lies within a range starting at 0 and is kept as it is.
  const float nz = property_value_clamped(alpha, -0.0f);
  EXPECT_EQ(nz, 0.0f);
  EXPECT_TRUE(std::signbit(nz));
}

TEST(PropertyTable, UnitsFollowTheTable) {
  EXPECT_EQ(property_unit(el(ElementProperty::x)), PropertyUnit::pixels);
  EXPECT_EQ(property_unit(el(ElementProperty::scale_y)), PropertyUnit::percent);
  EXPECT_EQ(property_unit(el(ElementProperty::skew)), PropertyUnit::degrees);
  EXPECT_EQ(property_unit(el(ElementProperty::tint_blue)), PropertyUnit::color_units);
  EXPECT_EQ(property_unit(el(ElementProperty::alpha_offset)), PropertyUnit::color_units);
  EXPECT_EQ(property_unit(field(0, FilterField::strength)), PropertyUnit::percent);
  EXPECT_EQ(property_unit(channel(0, FilterColor::color, ColorChannel::alpha)),
            PropertyUnit::percent);
  EXPECT_EQ(property_unit(channel(0, FilterColor::color, ColorChannel::red)),
            PropertyUnit::color_units);
}

}  // namespace
}  // namespace kestrova
