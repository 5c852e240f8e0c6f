#include "doc/color_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ColorOps, ChannelByteRoundsHalfAwayAndMapsNonFiniteToZero) {
  struct Case {
    float channel;
    int byte;
  };
  const Case cases[] = {
      {0.0f, 0},     {-0.0f, 0},         {1.0f, 255},
      {0.5f, 128},    // 127.5 rounds up
      {0.998f, 254},  // 254.49
      {0.999f, 255},  // 254.745
      {-0.2f, 0},    {1.7f, 255},        {kNaN, 0},
      {kInf, 0},  // +inf is 0, not 255
      {-kInf, 0},    {1.0f / 255.0f, 1}, {254.0f / 255.0f, 254},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_channel_byte(c.channel), c.byte) << c.channel;
  }
}

TEST(ColorOps, ClampedReplacesNonFiniteWithZeroAndHoldsToUnitRange) {
  const Rgba out = rgba_clamped({kNaN, kInf, -kInf, 2});
  EXPECT_EQ(out, (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(rgba_clamped({0.25f, -3, 0.75f, 1}), (Rgba{0.25f, 0, 0.75f, 1}));
  const Rgba zero = rgba_clamped({-0.0f, 0, 0, 0});
  EXPECT_EQ(zero.r, 0.0f);
}

TEST(ColorOps, HexWriterUsesEightDigitsOnlyWhenAlphaIsNotFull) {
  struct Case {
    Rgba color;
    const char* rgba;
    const char* rgb;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "#ffffff", "#ffffff"},
      {{0.5f, 0.5f, 0.5f, 1}, "#808080", "#808080"},
      {{1, 0, 0, 0.999f}, "#ff0000", "#ff0000"},
      {{1, 0, 0, 0.5f}, "#ff000080", "#ff0000"},
      {{kNaN, 0, 0, 1}, "#000000", "#000000"},
      {{kInf, 0, 0, 1}, "#000000", "#000000"},
      {{-0.2f, 1.7f, 0, 1}, "#00ff00", "#00ff00"},
      {{0, 0, 0, kNaN}, "#00000000", "#000000"},
      {{0, 0, 0, kInf}, "#00000000", "#000000"},
      {{0, 0, 0, 0}, "#00000000", "#000000"},
      {{10 / 255.0f, 171 / 255.0f, 205 / 255.0f, 239 / 255.0f}, "#0aabcdef", "#0aabcd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgba_to_hex(c.color), c.rgba);
    EXPECT_EQ(rgb_to_hex(c.color), c.rgb);
  }
}

TEST(ColorOps, ParseReadsSixOrEightDigitsWithOptionalHash) {
  struct Case {
    std::string text;
    Rgba color;
  };
  const Case cases[] = {
      {" #FF8800 ", {1, 136 / 255.0f, 0, 1}},
      {"ff880080", {1, 136 / 255.0f, 0, 128 / 255.0f}},
      {"#aBcDeF", {171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 1}},
      {"\t\n#000000\r", {0, 0, 0, 1}},
      {"\u00a0#ffffff\u3000", {1, 1, 1, 1}},  // Unicode white space is trimmed too
      {"#00000000", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::optional<Rgba> got = parse_hex_color(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.color) << c.text;
  }
}

TEST(ColorOps, ParseRefusesEverythingElse) {
  const char* const texts[] = {
      "",         "#",           "   ",      "#fff",        "fff",      "#fffff",
      "#fffffff", "#ffffffffff", "#ggffff",  "red",         "#ff 8800", "+ff8800",
      "##ff8800", "#-f8800",     "0xff8800", "#ff8800\x01", "#ff88001", "#ff8800 00",
  };
  for (const char* t : texts) {
    EXPECT_FALSE(parse_hex_color(t)) << '"' << t << '"';
  }
}

TEST(ColorOps, WrittenColourReadsBackAsItsBytesAndThenStaysFixed) {
  const Rgba colours[] = {
      {0.1f, 0.2f, 0.3f, 1},    {0.999f, 0.001f, 0.5f, 0.25f}, {kNaN, kInf, -kInf, 0.7f},
      {0.3333f, 0.6667f, 1, 1}, {-0.0f, 2, 0.501f, 0.002f},
  };
  for (const Rgba& c : colours) {
    const std::string text = rgba_to_hex(c);
    const std::optional<Rgba> read = parse_hex_color(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->r, color_channel_byte(c.r) / 255.0f);
    EXPECT_EQ(read->g, color_channel_byte(c.g) / 255.0f);
    EXPECT_EQ(read->b, color_channel_byte(c.b) / 255.0f);
    EXPECT_EQ(read->a, color_channel_byte(c.a) / 255.0f);
    EXPECT_EQ(rgba_to_hex(*read), text);
    EXPECT_EQ(parse_hex_color(rgba_to_hex(*read)), read);
  }
  // Every byte value survives the trip exactly.
  for (int byte = 0; byte < 256; ++byte) {
    const float v = byte / 255.0f;
    EXPECT_EQ(color_channel_byte(v), byte);
    const std::optional<Rgba> read = parse_hex_color(rgba_to_hex({v, v, v, v}));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Rgba{v, v, v, v}));
  }
}

}  // namespace
}  // namespace kestrova
