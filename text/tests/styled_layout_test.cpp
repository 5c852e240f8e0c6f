#include "text/styled_layout.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(StyledLayout, SizesAreClamped) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const auto ascent = [&](float size) {
    TextStyle style;
    style.size = size;
    return layout_styled_text(catalogue, "x", style, false)->first_ascent;
  };
  const float one = ascent(1);
  EXPECT_EQ(ascent(0), one);
  EXPECT_FLOAT_EQ(ascent(kNaN), 32 * one);
  EXPECT_FLOAT_EQ(ascent(5000), 2000 * one);
}

TEST(StyledLayout, WrapNeedsAPositiveFiniteBox) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  struct Case {
    float box;
    std::size_t lines;
  };
  // Two words of about 60,000 units each at size 2000 (1233 / 2048 per em).
  const std::string text = std::string(50, 'a') + " " + std::string(50, 'b');
  const Case cases[] = {{0, 1}, {-5, 1}, {kInf, 1}, {kNaN, 1}, {250'000, 2}, {1e9f, 2}};
  for (const Case& c : cases) {
    TextStyle style;
    style.size = 2000;
    style.wrap = true;
    style.box_width = c.box;
    const auto layout = layout_styled_text(catalogue, text, style, false);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->lines.size(), c.lines) << c.box;
    if (c.lines == 2) {
      EXPECT_EQ(layout->size.width, kMaxBoxWidth);
    }
  }
}

TEST(StyledLayout, EmptyFamilyTakesTheDefaultAndErrorsComeBack) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto_dejavu.fonts");
  TextStyle style;
  style.bold = true;
  style.align = 2;
  style.letter_spacing = kNaN;
  style.line_spacing = 5000;
  const auto layout = layout_styled_text(catalogue, "a\nb", style, true);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->first_family, "DejaVu Sans");  // the first default present
  EXPECT_EQ(layout->glyphs.size(), 2u);
  const auto plain = layout_styled_text(catalogue, "a\nb", TextStyle{}, false);
  EXPECT_EQ(layout->lines[1].top - layout->lines[0].top, plain->lines[1].top + 1000);
  EXPECT_EQ(layout_styled_text(font_catalogue_build(FontIndex{}), "a", style, false).error(),
            TextLayoutError::NoFonts);
}

}  // namespace
}  // namespace kestrova
