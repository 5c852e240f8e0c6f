#include <gtest/gtest.h>

#include "libs/svg/css_color.hpp"

namespace kestrova {
namespace {

TEST(CssColor, ReadsEveryForm) {
  const struct {
    const char* text;
    std::optional<CssColor> expected;
  } cases[] = {
      {"#f00", CssColor{255, 0, 0, 1}},
      {"#ff0000", CssColor{255, 0, 0, 1}},
      {"#F008", CssColor{255, 0, 0, 136 / 255.0f}},
      {"#ff000080", CssColor{255, 0, 0, 128 / 255.0f}},
      {"#ff00", CssColor{255, 255, 0, 0}},
      {"# fff", CssColor{255, 255, 255, 1}},
      {"#ff000", {}},
      {"#gg0000", {}},
      {"Red", CssColor{255, 0, 0, 1}},
      {" red ", CssColor{255, 0, 0, 1}},
      {"RED", CssColor{255, 0, 0, 1}},
      {"redd", {}},
      {"transparent", {}},
      {"currentColor", {}},
      {"rebeccapurple", CssColor{0x66, 0x33, 0x99, 1}},
      {"grey", CssColor{128, 128, 128, 1}},
      {"aliceblue", CssColor{0xF0, 0xF8, 0xFF, 1}},
      {"yellowgreen", CssColor{0x9A, 0xCD, 0x32, 1}},
      {"rgb(255, 0, 0)", CssColor{255, 0, 0, 1}},
      {"rgb(255 0 0)", CssColor{255, 0, 0, 1}},
      {"rgba(255,0,0,0.5)", CssColor{255, 0, 0, 0.5f}},
      {"rgb(255 0 0 / 50%)", CssColor{255, 0, 0, 0.5f}},
      {"RGB(100%, 0%, 0%)", CssColor{255, 0, 0, 1}},
      {"rgb(50%, 0, 0)", CssColor{128, 0, 0, 1}},
      {"rgb(0255, 0, 0)", CssColor{255, 0, 0, 1}},
      {"rgb(255, 0, 0 / 0.5)", {}},
      {"rgb(255, 0)", {}},
      {"rgb(255.5, 0, 0)", {}},
      {"rgb(256, 0, 0)", {}},
      {"rgb(+5, 0, 0)", {}},
      {"rgb(1, 2, 3, 1.5)", {}},
      {"rgb(1, 2, 3", {}},
      {"hsl(120, 100%, 50%)", CssColor{0, 255, 0, 1}},
      {"hsl(120deg 100% 50%)", CssColor{0, 255, 0, 1}},
      {"hsl(-240, 100%, 50%)", CssColor{0, 255, 0, 1}},
      {"hsla(0, 100%, 50%, 0.25)", CssColor{255, 0, 0, 0.25f}},
      {"hsl(120, 100, 50)", {}},
      {"hsl(1rad, 100%, 50%)", {}},
      {"cmyk(1, 2, 3)", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_css_color(c.text), c.expected) << c.text;
}

TEST(CssColor, RefusesLongTexts) {
  std::string padded(61, ' ');
  padded.append("red");
  EXPECT_TRUE(parse_css_color(padded));
  padded.push_back(' ');
  EXPECT_FALSE(parse_css_color(padded));
}

TEST(CssColor, HslGivesTheCssChannels) {
  EXPECT_EQ(hsl_to_rgb(0, 1, 0.5), (CssRgb{255, 0, 0}));
  EXPECT_EQ(hsl_to_rgb(240, 1, 0.25), (CssRgb{0, 0, 128}));
  EXPECT_EQ(hsl_to_rgb(0, 0, 1), (CssRgb{255, 255, 255}));
  EXPECT_EQ(parse_hue("-30"), 330);
  EXPECT_EQ(parse_percentage("50"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
