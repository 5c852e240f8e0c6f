#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kAdvance = 616.5f;  // DejaVu Sans Mono at size 1024

StyleRun sized(float size, std::uint64_t chars = kRestOfText) {
  StyleRun r;
  r.size = size;
  r.chars = chars;
  return r;
}

TEST(LineMetrics, CaretStopsOfALeftToRightLine) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  // At size 1024 a 2048-unit face draws at exactly half its units.
  const auto layout = layout_text(catalogue, "hello", sized(1024));
  ASSERT_TRUE(layout);
  std::vector<TextCaretStop> want;
  float x = 0;
  std::uint32_t i = 0;
  for (const HbGlyph& g : hb_shape(kDejaVuSans, "hello")) {
    want.push_back({i++, x});
    x += static_cast<float>(g.ax) * 0.5f;
  }
  want.push_back({5, x});
  EXPECT_EQ(layout->lines[0].stops, want);
  EXPECT_EQ(layout->lines[0].end, 5u);
}

TEST(LineMetrics, CaretStopsOfARightToLeftLine) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const std::string text = "\u05E9\u05DC\u05D5\u05DD";
  const auto layout = layout_text(catalogue, text, sized(1024));
  ASSERT_TRUE(layout);
  const TextLine& line = layout->lines[0];
  EXPECT_TRUE(line.rtl);
  // hb-shape lists the glyphs left to right; character i's leading edge is
  // the right edge of its glyph.
  const std::vector<HbGlyph> glyphs = hb_shape(kDejaVuSans, text);
  std::vector<TextCaretStop> want(4);
  float x = 0;
  for (const HbGlyph& g : glyphs) {
    x += static_cast<float>(g.ax) * 0.5f;
    want[g.cl] = {g.cl, x};
  }
  want.push_back({4, 0});  // the left edge of the logically last cluster
  EXPECT_EQ(line.stops, want);
}

TEST(LineMetrics, StopsOfEmptyLinesAndTrailingSpaces) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const auto layout = layout_text(catalogue, "ab  \n", sized(1024));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->lines.size(), 2u);
  const TextLine& first = layout->lines[0];
  EXPECT_EQ(first.start, 0u);
  EXPECT_EQ(first.end, 4u);
  EXPECT_EQ(first.spans.size(), 2u);
  EXPECT_EQ(first.stops, (std::vector<TextCaretStop>{
                             {0, 0}, {1, kAdvance}, {2, 2 * kAdvance}, {4, 2 * kAdvance}}));
  const TextLine& empty = layout->lines[1];
  EXPECT_EQ(empty.start, 5u);
  EXPECT_EQ(empty.end, 5u);
  EXPECT_EQ(empty.stops, (std::vector<TextCaretStop>{{5, 0}}));
}

TEST(LineMetrics, LinesOfOneRunAreUniform) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const auto layout = layout_text(catalogue, "a\nb\nc\nd", sized(37));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->lines.size(), 4u);
  const float advance = layout->lines[0].advance;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layout->lines[i].top, static_cast<float>(i) * advance);
    EXPECT_EQ(layout->lines[i].baseline, layout->lines[i].top + layout->first_ascent);
  }
  const auto one = layout_text(catalogue, "a", sized(37));
  EXPECT_EQ(layout->size.height, 3 * advance + one->size.height);
  EXPECT_EQ(layout->first_line_advance, advance);
}

TEST(LineMetrics, LineSpacingIsAnAddedDistance) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const auto plain = layout_text(catalogue, "a\nb", sized(30));
  const ParagraphFormat tight{0, 0, 0, -1000, 0};
  const auto spaced = layout_text(catalogue, "a\nb", sized(30), false, 0, std::span(&tight, 1));
  ASSERT_TRUE(plain);
  ASSERT_TRUE(spaced);
  const float height = plain->lines[0].advance;
  EXPECT_EQ(spaced->lines[0].advance, height - 1000);
  EXPECT_EQ(spaced->lines[1].top, height - 1000);
  EXPECT_LT(spaced->lines[1].top, spaced->lines[0].top);
}

TEST(LineMetrics, MixedSizesTakeTheLargerMetrics) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const std::vector<StyleRun> runs = {sized(20, 2), sized(40)};
  TextLayoutRequest request;
  request.text = "abcd";
  request.runs = runs;
  const auto mixed = layout_rich_text(catalogue, request, false);
  const auto large = layout_text(catalogue, "abcd", sized(40));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->first_ascent, large->first_ascent);
  EXPECT_EQ(mixed->first_line_advance, large->first_line_advance);
  EXPECT_EQ(mixed->size.height, large->size.height);

  StyleRun super = sized(40);
  super.shift = 1;
  const std::vector<StyleRun> shifted = {sized(40, 2), super};
  request.runs = shifted;
  const auto raised = layout_rich_text(catalogue, request, false);
  EXPECT_EQ(raised->first_ascent, large->first_ascent);
  EXPECT_LT(raised->size.width, large->size.width);  // smaller glyphs
}

TEST(LineMetrics, AlignmentPlacesLinesInTheBox) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  struct Case {
    std::string what;
    std::string text;
    ParagraphFormat format;
    bool wrap;
    float box;
    std::vector<float> lefts;  // x0 of each line's first span
  };
  const float u = kAdvance;
  const Case cases[] = {
      // The first line's box is 2 advances (the indent narrows it); both
      // lines end at the right margin.
      {"right ignores the indent", "ab cd ef", {3 * u, 0, u, 0, 2}, true, 6 * u, {3 * u, 0}},
      {"left takes margin and indent",
       "ab cd ef",
       {u, 2 * u, 0, 0, 0},
       true,
       8 * u,
       {3 * u, 2 * u}},
      {"centred without wrapping", "abcd\nab", {0, 0, 0, 0, 1}, false, 0, {0, u}},
      {"any other align value centres", "abcd\nab", {0, 0, 0, 0, 9}, false, 0, {0, u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto layout =
        layout_text(catalogue, c.text, sized(1024), c.wrap, c.box, std::span(&c.format, 1));
    ASSERT_TRUE(layout);
    std::vector<float> lefts;
    for (const TextLine& line : layout->lines)
      lefts.push_back(line.spans.front().x0);
    EXPECT_EQ(lefts, c.lefts);
  }
  const ParagraphFormat right{30, 0, 10, 0, 2};
  const auto layout =
      layout_text(catalogue, "aa bb cc dd", sized(40), true, 200, std::span(&right, 1));
  ASSERT_TRUE(layout);
  EXPECT_GT(layout->lines.size(), 1u);
  for (const TextLine& line : layout->lines)
    EXPECT_EQ(line.spans.back().x1, 190);
  EXPECT_EQ(layout->size.width, 200);
}

TEST(LineMetrics, ContentWidthWithoutWrapIsTheWidestLineWithMargins) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const ParagraphFormat format{2 * kAdvance, kAdvance, 3 * kAdvance, 0, 0};
  const auto layout =
      layout_text(catalogue, "ab\nabcd", sized(1024), false, 0, std::span(&format, 1));
  ASSERT_TRUE(layout);
  // Each line opens its paragraph: margin 1, indent 2, text, margin 3.
  EXPECT_EQ(layout->size.width, 10 * kAdvance);
  const auto bare = layout_text(catalogue, "ab\nabcd", sized(1024));
  EXPECT_EQ(bare->size.width, 4 * kAdvance);
}

}  // namespace
}  // namespace kestrova
