#include "doc/styled_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TextRun font_run(std::string font, std::uint32_t chars = 0) {
  TextRun run;
  run.font = std::move(font);
  run.chars = chars;
  return run;
}

ParagraphStyle indented(float indent) {
  ParagraphStyle style;
  style.indent = indent;
  return style;
}

std::vector<std::uint32_t> counts(const std::vector<TextRun>& runs) {
  std::vector<std::uint32_t> out;
  for (const TextRun& run : runs)
    out.push_back(run.chars);
  return out;
}

std::vector<std::string> fonts(const std::vector<TextRun>& runs) {
  std::vector<std::string> out;
  for (const TextRun& run : runs)
    out.push_back(run.font);
  return out;
}

std::vector<float> indents(const std::vector<ParagraphStyle>& styles) {
  std::vector<float> out;
  for (const ParagraphStyle& style : styles)
    out.push_back(style.indent);
  return out;
}

TextLayoutLine line_with(std::uint32_t first, std::uint32_t end, std::vector<CaretStop> stops,
                         bool rtl = false) {
  TextLayoutLine line;
  line.first = first;
  line.end = end;
  line.caret_stops = std::move(stops);
  line.right_to_left = rtl;
  return line;
}

TEST(StyledTextPushChar, SameStyleExtendsTheRunAndAChangeStartsANewOne) {
  StyledText text;
  text.style = font_run("Serif");
  styled_text_push_char(text, U'a');
  styled_text_push_char(text, U'\u00E9');  // two UTF-8 bytes, one character
  text.style.b = true;
  styled_text_push_char(text, U'c');
  text.style.b = false;
  styled_text_push_char(text, U'd');

  EXPECT_EQ(text.text,
            "a\xC3\xA9"
            "cd");
  EXPECT_EQ(text.chars, 4u);
  EXPECT_EQ(counts(text.runs), (std::vector<std::uint32_t>{2, 1, 1}));
  EXPECT_FALSE(text.runs[0].b);
  EXPECT_TRUE(text.runs[1].b);
  EXPECT_EQ(text.runs[2].font, "Serif");
  EXPECT_TRUE(text.paragraphs.empty());
}

TEST(StyledTextPushChar, NaNStyleNeverMatchesSoEachCharacterGetsARun) {
  StyledText text;
  text.style.size = kNaN;
  styled_text_push_char(text, U'a');
  styled_text_push_char(text, U'b');
  EXPECT_EQ(counts(text.runs), (std::vector<std::uint32_t>{1, 1}));
}

TEST(StyledTextPushChar, LineFeedRecordsTheCurrentParagraphStyle) {
  StyledText text;
  text.paragraph = indented(5);
  styled_text_push_char(text, U'a');
  styled_text_push_char(text, U'\n');
  text.paragraph = indented(9);
  styled_text_push_char(text, U'b');
  styled_text_push_char(text, U'\n');
  EXPECT_EQ(indents(text.paragraphs), (std::vector<float>{5, 9}));
  EXPECT_EQ(counts(text.runs), (std::vector<std::uint32_t>{4}));
}

TEST(StyledTextPushChar, CharactersPastTheCapAreDropped) {
  StyledText text;
  for (std::uint32_t i = 0; i + 1 < kMaxStyledTextChars; ++i)
    styled_text_push_char(text, U'x');
  styled_text_push_char(text, U'\n');  // the 16,384th: kept, opens a paragraph
  EXPECT_EQ(text.chars, kMaxStyledTextChars);
  EXPECT_EQ(text.paragraphs.size(), 1u);

  styled_text_push_char(text, U'y');
  styled_text_push_char(text, U'\n');
  EXPECT_EQ(text.chars, kMaxStyledTextChars);
  EXPECT_EQ(text.text.size(), kMaxStyledTextChars);
  EXPECT_EQ(text.text.back(), '\n');
  EXPECT_EQ(text.paragraphs.size(), 1u);
  EXPECT_EQ(counts(text.runs), (std::vector<std::uint32_t>{kMaxStyledTextChars}));
}

TEST(LineCaretStep, VisualNeighbours) {
  // Logical stops 0..4 of a left-to-right line whose characters 2..3 run
  // right to left: visual order 0, 1, 3, 2, 4.
  const std::vector<CaretStop> mixed{{0, 0}, {1, 10}, {2, 30}, {3, 20}, {4, 40}};
  const std::vector<CaretStop> rtl{{0, 30}, {1, 20}, {2, 10}};
  // Ties at x 10 order by index: descending on a right-to-left line.
  const std::vector<CaretStop> rtl_tie{{0, 20}, {1, 10}, {2, 10}, {3, 0}};
  const std::vector<CaretStop> ltr_tie{{0, 0}, {1, 10}, {2, 10}, {3, 20}};
  const std::vector<CaretStop> ltr{{0, 0}, {1, 10}, {2, 20}, {3, 30}, {7, 70}};

  struct Case {
    const char* name;
    TextLayoutLine line;
    std::uint32_t caret;
    bool right;
    bool continues;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"rtl right", line_with(0, 2, rtl, true), 1, true, false, 0},
      {"rtl left", line_with(0, 2, rtl, true), 1, false, false, 2},
      {"rtl right from the visual right end", line_with(0, 2, rtl, true), 0, true, false, {}},
      {"rtl left from the visual left end", line_with(0, 2, rtl, true), 2, false, false, {}},
      {"mixed right into the rtl run", line_with(0, 4, mixed), 1, true, false, 3},
      {"mixed right inside the rtl run", line_with(0, 4, mixed), 3, true, false, 2},
      {"mixed right out of the rtl run", line_with(0, 4, mixed), 2, true, false, 4},
      {"mixed left", line_with(0, 4, mixed), 2, false, false, 3},
      {"rtl tie right", line_with(0, 3, rtl_tie, true), 1, true, false, 0},
      {"rtl tie left", line_with(0, 3, rtl_tie, true), 1, false, false, 2},
      {"rtl tie from the other", line_with(0, 3, rtl_tie, true), 2, true, false, 1},
      {"ltr tie", line_with(0, 3, ltr_tie), 1, true, false, 2},
      {"ltr left at start", line_with(0, 3, ltr), 0, false, false, {}},
      {"ltr reaches the end", line_with(0, 3, ltr), 2, true, false, 3},
      {"wrapped line leaves its end out", line_with(0, 3, ltr), 2, true, true, {}},
      {"caret past the stops uses the last", line_with(0, 3, ltr), 9, false, false, 2},
      {"stop outside the range is ignored", line_with(0, 3, ltr), 3, true, false, {}},
      {"caret before every stop", line_with(1, 3, ltr), 0, true, false, {}},
      {"no stops", line_with(0, 3, {}), 1, true, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(line_caret_step(c.line, c.caret, c.right, c.continues), c.expected) << c.name;
}

TEST(LineCaretStep, EmptyWrappedLineKeepsItsOnlyStop) {
  // first = end: the end is not left out, so the stop is found; it has no
  // neighbour either way.
  const TextLayoutLine line = line_with(5, 5, {{5, 0}});
  EXPECT_EQ(line_caret_step(line, 5, true, true), std::nullopt);
  const TextLayoutLine two = line_with(5, 5, {{5, 0}, {5, 4}});
  EXPECT_EQ(line_caret_step(two, 5, true, true), 5u);
}

TEST(LineSelectionSpans, FromClusters) {
  TextLayoutLine line = line_with(0, 6, {});
  line.clusters = {{0, 1, 0, 10}, {1, 2, 10.0005f, 20}, {2, 3, 30, 40}, {3, 6, 40, 60}};
  struct Case {
    std::uint32_t from, to;
    std::vector<XSpan> expected;
  };
  const Case cases[] = {
      {0, 2, {{0, 20}}},            // touching edges give one span
      {0, 3, {{0, 20}, {30, 40}}},  // a gap starts a new span
      {1, 4, {{10.0005f, 20}, {30, 60}}},
      {4, 5, {{40, 60}}},  // a cluster partly selected counts whole
      {6, 9, {}},          // past the line's end
      {3, 3, {}},          // empty selection
  };
  for (const Case& c : cases)
    EXPECT_EQ(line_selection_spans(line, c.from, c.to), c.expected) << c.from << ".." << c.to;
}

TEST(LineSelectionSpans, FromCaretStops) {
  const TextLayoutLine ltr = line_with(2, 5, {{2, 0}, {3, 10}, {4, 20}, {5, 30}});
  const TextLayoutLine rtl = line_with(0, 2, {{0, 30}, {1, 20}, {2, 10}}, true);
  const TextLayoutLine bare = line_with(0, 4, {});
  const TextLayoutLine late = line_with(0, 4, {{2, 7}, {4, 9}});
  struct Case {
    const char* name;
    const TextLayoutLine& line;
    std::uint32_t from, to;
    std::vector<XSpan> expected;
  };
  const Case cases[] = {
      {"inside", ltr, 3, 5, {{10, 30}}},
      {"clipped to the line", ltr, 0, 99, {{0, 30}}},
      {"outside", ltr, 6, 9, {}},
      {"before", ltr, 0, 2, {}},
      {"right to left keeps the left end", rtl, 0, 2, {{30, 30}}},
      {"no stops", bare, 1, 3, {{0, 0}}},
      {"before every stop", late, 0, 3, {{7, 7}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(line_selection_spans(c.line, c.from, c.to), c.expected) << c.name;
}

TEST(LineSelectionSpans, NonFiniteLeftEndTakesTheOtherEnd) {
  const TextLayoutLine line = line_with(0, 2, {{0, kNaN}, {1, 10}, {2, 20}});
  const std::vector<XSpan> spans = line_selection_spans(line, 0, 2);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_TRUE(std::isnan(spans[0].left));
  EXPECT_EQ(spans[0].right, 20);
}

TEST(TextRunAtChar, RunHoldingTheCharacterBefore) {
  const std::vector<TextRun> runs{font_run("A", 2), font_run("B", 3)};
  struct Case {
    std::uint32_t pos;
    const char* font;
  };
  const Case cases[] = {{0, "A"}, {1, "A"}, {2, "A"}, {3, "B"}, {5, "B"}, {99, "B"}};
  for (const Case& c : cases) {
    const TextRun style = text_run_at_char(runs, c.pos);
    EXPECT_EQ(style.font, c.font) << c.pos;
    EXPECT_EQ(style.chars, 0u);
  }
  EXPECT_EQ(text_run_at_char({}, 3), TextRun{});
  // Position 0 takes the first run even when it is empty.
  EXPECT_EQ(text_run_at_char({font_run("E", 0), font_run("F", 2)}, 0).font, "E");
}

TEST(TextRunsReplace, CutsMergesAndClamps) {
  const std::vector<TextRun> abc{font_run("A", 3), font_run("B", 2), font_run("C", 4)};
  struct Case {
    const char* name;
    std::vector<TextRun> runs;
    std::uint32_t start, end;
    std::vector<TextRun> inserted;
    std::vector<std::string> fonts;
    std::vector<std::uint32_t> counts;
  };
  const Case cases[] = {
      {"insert inside a run",
       abc,
       1,
       1,
       {font_run("X", 2)},
       {"A", "X", "A", "B", "C"},
       {1, 2, 2, 2, 4}},
      {"replace across runs", abc, 2, 6, {font_run("X", 1)}, {"A", "X", "C"}, {2, 1, 3}},
      {"equal neighbours merge", abc, 3, 5, {font_run("A", 1)}, {"A", "C"}, {4, 4}},
      {"start past the total appends",
       abc,
       50,
       60,
       {font_run("X", 1)},
       {"A", "B", "C", "X"},
       {3, 2, 4, 1}},
      {"end before start inserts",
       abc,
       5,
       1,
       {font_run("X", 1)},
       {"A", "B", "X", "C"},
       {3, 2, 1, 4}},
      {"delete", abc, 0, 3, {}, {"B", "C"}, {2, 4}},
      {"empty result keeps the first style", abc, 0, 9, {}, {"A"}, {0}},
      {"nothing at all", {}, 0, 0, {}, {""}, {0}},
  };
  for (const Case& c : cases) {
    const std::vector<TextRun> out = text_runs_replace(c.runs, c.start, c.end, c.inserted);
    EXPECT_EQ(fonts(out), c.fonts) << c.name;
    EXPECT_EQ(counts(out), c.counts) << c.name;
  }
}

TEST(ParagraphStylesReplace, FollowsTheLineFeeds) {
  const std::vector<ParagraphStyle> abc{indented(1), indented(2), indented(3)};
  const std::string text =
      "ab\n\xC3\xA9"
      "d\nef";  // paragraphs at 0..2, 3..5, 6..8
  struct Case {
    const char* name;
    std::vector<ParagraphStyle> styles;
    std::uint32_t start, end;
    const char* inserted;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"line feed typed in paragraph 1", abc, 4, 4, "\n", {1, 2, 2, 3}},
      {"line feed ending paragraph 0 deleted", abc, 2, 3, "", {1, 3}},
      {"whole text replaced", abc, 0, 8, "xyz", {1}},
      {"plain typing", abc, 1, 1, "q", {1, 2, 3}},
      {"short list padded with its last style", {indented(7)}, 7, 7, "\n", {7, 7, 7, 7}},
      {"nothing stored", {}, 0, 0, "\n", {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(indents(paragraph_styles_replace(c.styles, text, c.start, c.end, c.inserted)),
              c.expected)
        << c.name;
}

}  // namespace
}  // namespace kestrova
