#include "doc/field_caret.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/player_state.hpp"
#include "doc/text_block.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TextLayoutLine make_line(std::uint32_t first, std::uint32_t end, std::vector<CaretStop> stops,
                         bool rtl, std::vector<TextLayoutRun> runs = {}) {
  TextLayoutLine line;
  line.first = first;
  line.end = end;
  line.caret_stops = std::move(stops);
  line.right_to_left = rtl;
  line.runs = std::move(runs);
  return line;
}

// Line 0: "abc" left to right, ended by a break at 3. Line 1: three
// right-to-left characters 4..7 whose stops run from x 30 down to x 0.
// Line 2: 8..10 right to left, wrapped on from nothing (the last line).
TextLayout mixed_layout() {
  TextLayout layout;
  layout.lines.push_back(make_line(0, 3, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}, false));
  layout.lines.push_back(make_line(4, 7, {{4, 30}, {5, 20}, {6, 10}, {7, 0}}, true));
  layout.lines.push_back(make_line(8, 10, {{8, 20}, {9, 10}, {10, 0}}, true));
  layout.line_height = 20;
  return layout;
}

TEST(InputFieldCaretStep, Table) {
  TextLayout rtl_only;
  rtl_only.lines.push_back(make_line(0, 2, {{0, 30}, {1, 20}, {2, 10}}, true));

  TextLayout ltr_with_rtl_run;
  ltr_with_rtl_run.lines.push_back(make_line(0, 2, {{0, 0}, {1, 10}, {2, 20}}, false));
  ltr_with_rtl_run.lines.push_back(
      make_line(2, 4, {{2, 0}, {4, 10}, {3, 20}}, false, {{false}, {true}}));

  struct Case {
    std::string name;
    const TextLayout* layout;
    std::uint32_t caret;
    bool right;
    std::optional<std::uint32_t> want;
  };
  const TextLayout mixed = mixed_layout();
  const TextLayout empty;
  const std::vector<Case> cases = {
      {"a left-to-right line without right-to-left runs is left to the caller", &mixed, 1, true,
       std::nullopt},
      {"the same going left", &mixed, 1, false, std::nullopt},
      {"no lines at all", &empty, 0, true, std::nullopt},
      {"right-to-left: moving right goes to the lower index", &rtl_only, 1, true, 0},
      {"right-to-left: moving left goes to the higher index", &rtl_only, 1, false, 2},
      {"right past the visual end of a later line: its first char minus 1", &mixed, 4, true, 3},
      {"right past the visual end of the first line keeps the caret", &rtl_only, 0, true, 0},
      {"left past the visual end goes to the next line's first char", &mixed, 7, false, 8},
      {"left past the visual end of the last line keeps the caret", &mixed, 10, false, 10},
      {"within a line of the middle", &mixed, 5, false, 6},
      {"a left-to-right line with a right-to-left run is stepped visually", &ltr_with_rtl_run, 4,
       true, 3},
      {"left past the start of such a line goes back a line", &ltr_with_rtl_run, 2, false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(input_field_caret_step(*c.layout, c.caret, c.right), c.want) << c.name;
}

TEST(InputFieldCaretStep, WrappedLineLeavesItsEndToTheNextLine) {
  // Line 0 wraps at 3, so position 3 is line 1's; stepping left from line
  // 0's leftmost stop must not land on 3 but leave for line 1.
  TextLayout layout;
  layout.lines.push_back(make_line(0, 3, {{0, 30}, {1, 20}, {2, 10}, {3, 0}}, true));
  layout.lines.push_back(make_line(3, 5, {{3, 20}, {4, 10}, {5, 0}}, true));
  EXPECT_EQ(input_field_caret_step(layout, 2, false), std::optional<std::uint32_t>(3));
  EXPECT_EQ(input_field_caret_step(layout, 1, false), std::optional<std::uint32_t>(2));
}

TEST(LineCaretX, UsesTheLastStopNotAfterTheCaret) {
  const TextLayoutLine line = make_line(2, 5, {{2, 5}, {3, 15}, {5, 40}}, false);
  EXPECT_EQ(line_caret_x(line, 0), 5);   // before every stop: the first stop's x
  EXPECT_EQ(line_caret_x(line, 4), 15);  // between stops
  EXPECT_EQ(line_caret_x(line, 5), 40);
  EXPECT_EQ(line_caret_x(make_line(0, 0, {}, false), 3), 0);
}

TEST(LayoutLineIndex, LastLineStartingAtOrBefore) {
  const TextLayout layout = mixed_layout();
  EXPECT_EQ(layout_line_index(layout, 0), 0u);
  EXPECT_EQ(layout_line_index(layout, 3), 0u);
  EXPECT_EQ(layout_line_index(layout, 4), 1u);
  EXPECT_EQ(layout_line_index(layout, 99), 2u);
  EXPECT_EQ(layout_line_index(TextLayout{}, 5), 0u);
}

struct ScrollCase {
  std::string name;
  float box_w, box_h;
  TextFieldLines lines;
  std::uint32_t caret;
  float scroll_x, scroll_y;  // before
  float want_x, want_y;
};

// One line of stops at x 0, 100, 500 and 600 (chars 0..3), repeated on ten
// lines of height 40 (content 600 × 400) for the vertical cases.
TextFieldState scroll_state(const ScrollCase& c) {
  TextLayout layout;
  for (std::uint32_t i = 0; i < 10; ++i) {
    const std::uint32_t f = i * 4;
    layout.lines.push_back(
        make_line(f, f + 3, {{f, 0}, {f + 1, 100}, {f + 2, 500}, {f + 3, 600}}, false));
  }
  layout.line_height = 40;
  layout.content_width = 600;
  layout.content_height = 400;
  TextFieldState state;
  state.layout = make_shared_record<TextLayout>(std::move(layout));
  state.caret = c.caret;
  state.scroll_x = c.scroll_x;
  state.scroll_y = c.scroll_y;
  return state;
}

TEST(InputFieldScrollToCaret, Table) {
  const auto single = TextFieldLines::single;
  const auto wrap = TextFieldLines::multiline;
  const auto no_wrap = TextFieldLines::multiline_no_wrap;
  const std::vector<ScrollCase> cases = {
      // W = 200: the caret at x 500 needs scroll 300.
      {"caret off the right edge scrolls it to the edge", 204, 44, single, 2, 0, 0, 300, 0},
      {"caret back at x 100 scrolls left to it", 204, 44, single, 1, 300, 0, 100, 0},
      {"a caret already in view keeps the scroll", 204, 44, single, 1, 50, 0, 50, 0},
      {"scroll is held to the content's width", 204, 44, single, 3, 450, 0, 400, 0},
      {"content narrower than the box never scrolls", 1000, 44, single, 3, 0, 0, 0, 0},
      {"a wrapping field never scrolls sideways", 204, 44, wrap, 2, 80, 0, 0, 0},
      {"a non-wrapping multiline field does", 204, 44, no_wrap, 2, 0, 0, 300, 0},
      // H = 100: line 5 spans 200..240, so its bottom needs scroll 140.
      {"a line below the box scrolls up to show its bottom", 204, 104, wrap, 21, 0, 0, 0, 140},
      {"a line above the box scrolls down to its top", 204, 104, wrap, 5, 0, 200, 0, 40},
      // H = 26 < line height: line 2 spans 80..120, the top wins.
      {"a line taller than the box shows its top", 204, 30, wrap, 9, 0, 0, 0, 80},
      {"a box smaller than its margins counts as 1 wide", 2, 2, single, 1, 0, 0, 99, 0},
      {"a scroll that is not a number resets both", 204, 104, single, 21, kNaN, 10, 0, 0},
  };
  TextField field;
  for (const auto& c : cases) {
    field.lines = c.lines;
    TextFieldState state = scroll_state(c);
    input_field_scroll_to_caret(c.box_w, c.box_h, field, state);
    EXPECT_EQ(state.scroll_x, c.want_x) << c.name;
    EXPECT_EQ(state.scroll_y, c.want_y) << c.name;
  }
}

TEST(InputFieldScrollToCaret, WithoutLayoutBothScrollsAreZero) {
  TextFieldState state;
  state.scroll_x = 12;
  state.scroll_y = 34;
  input_field_scroll_to_caret(200, 100, TextField{}, state);
  EXPECT_EQ(state.scroll_x, 0);
  EXPECT_EQ(state.scroll_y, 0);
}

}  // namespace
}  // namespace kestrova
