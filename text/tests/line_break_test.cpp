#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

// DejaVu Sans Mono advances 1233 of 2048 units; at size 1024 that is
// exactly 616.5 per character.
constexpr float kSize = 1024;
constexpr float kAdvance = 616.5f;

// The visible characters of each line, span by span in visual order.
std::vector<std::string> visible_lines(const RichTextLayout& layout, std::string_view text) {
  std::vector<std::string> out;
  for (const TextLine& line : layout.lines) {
    std::string s;
    for (const ClusterSpan& span : line.spans)
      s += text.substr(span.start, span.end - span.start);
    out.push_back(s);
  }
  return out;
}

TEST(LineBreak, GreedyBreaksAtWhiteSpace) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string what;
    std::string text;
    bool wrap;
    float box;  // in advances
    float indent;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"two words overflow", "ab cd", true, 4, 0, {"ab", "cd"}},
      {"exactly full is no overflow", "ab cd", true, 5, 0, {"ab cd"}},
      {"spaces at the break vanish", "ab   cd", true, 4, 0, {"ab", "cd"}},
      // Without white space on the line the break falls before the cluster
      // that overflows; a cluster is never split.
      {"a long first word", "abcdefgh ij", true, 4, 0, {"abcd", "efgh", "ij"}},
      {"a long word after another", "ab abcdefgh ij", true, 4, 0, {"ab", "abcd", "efgh", "ij"}},
      {"clusters wider than the box stand alone", "abc", true, 0.5f, 0, {"a", "b", "c"}},
      {"leading spaces stay, trailing go", "  ab  ", false, 0, 0, {"  ab"}},
      {"tabs are white space", "ab\tcd", true, 3, 0, {"ab", "cd"}},
      {"box 0 does not wrap", "ab cd ef", true, 0, 0, {"ab cd ef"}},
      {"negative box does not wrap", "ab cd ef", true, -4, 0, {"ab cd ef"}},
      {"NaN box does not wrap", "ab cd ef", true, kNaN, 0, {"ab cd ef"}},
      {"infinite box does not wrap", "ab cd ef", true, kInf, 0, {"ab cd ef"}},
      {"wrap off", "ab cd ef", false, 3, 0, {"ab cd ef"}},
      {"indent narrows the first line", "ab cd ef", true, 5, 2, {"ab", "cd ef"}},
      {"no indent", "ab cd ef", true, 5, 0, {"ab cd", "ef"}},
      {"negative indent widens it", "ab cd ef", true, 5, -3, {"ab cd ef"}},
      {"an all-space line is empty", "ab\n   \ncd", false, 0, 0, {"ab", "", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StyleRun run;
    run.size = kSize;
    const ParagraphFormat format{c.indent * kAdvance, 0, 0, 0, 0};
    const auto layout =
        layout_text(catalogue, c.text, run, c.wrap, c.box * kAdvance, std::span(&format, 1));
    ASSERT_TRUE(layout);
    EXPECT_EQ(visible_lines(*layout, c.text), c.lines);
  }
}

TEST(LineBreak, WhiteSpaceAtABreakBelongsToTheLineBefore) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  StyleRun run;
  run.size = kSize;
  const auto layout = layout_text(catalogue, "ab   cd", run, true, 4 * kAdvance);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->lines.size(), 2u);
  EXPECT_EQ(layout->lines[0].start, 0u);
  EXPECT_EQ(layout->lines[0].end, 5u);
  EXPECT_EQ(layout->lines[1].start, 5u);
  EXPECT_EQ(layout->lines[1].end, 7u);
  EXPECT_EQ(layout->lines[1].spans.front().x0, 0);
}

TEST(LineBreak, HebrewInALeftToRightLineIsReversedAsOneBlock) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const std::string text = "ab \u05D0\u05D1\u05D2 cd";
  const auto layout = layout_text(catalogue, text);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->lines.size(), 1u);
  const TextLine& line = layout->lines[0];
  EXPECT_FALSE(line.rtl);
  std::vector<std::uint32_t> order;
  std::vector<bool> rtl;
  for (const ClusterSpan& s : line.spans) {
    order.push_back(s.start);
    rtl.push_back(s.rtl);
  }
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 5, 4, 3, 6, 7, 8}));
  EXPECT_EQ(rtl, (std::vector<bool>{false, false, false, true, true, true, false, false, false}));
  for (std::size_t i = 1; i < line.spans.size(); ++i)
    EXPECT_EQ(line.spans[i].x0, line.spans[i - 1].x1);
}

TEST(LineBreak, RightToLeftParagraphKeepsTrailingSpaceAtItsLevel) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  // "abc" inside a Hebrew paragraph stays left to right within the line.
  const std::string text = "\u05D0\u05D1 abc";
  const auto layout = layout_text(catalogue, text);
  ASSERT_TRUE(layout);
  const TextLine& line = layout->lines[0];
  EXPECT_TRUE(line.rtl);
  std::vector<std::uint32_t> order;
  for (const ClusterSpan& s : line.spans)
    order.push_back(s.start);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 4, 5, 2, 1, 0}));
}

}  // namespace
}  // namespace kestrova
