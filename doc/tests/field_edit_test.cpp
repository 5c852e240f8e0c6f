#include "doc/field_edit.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "doc/player_state.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr FieldEditResult kNothing{false, false};
constexpr FieldEditResult kMoved{false, true};
constexpr FieldEditResult kEdited{true, true};

TextField field_of(TextFieldKind kind, TextFieldLines lines = TextFieldLines::single,
                   std::uint32_t max_chars = 0) {
  TextField field;
  field.kind = kind;
  field.lines = lines;
  field.max_chars = max_chars;
  return field;
}

const TextField kInput = field_of(TextFieldKind::input);
const TextField kMultiline = field_of(TextFieldKind::input, TextFieldLines::multiline);

FieldEditState state_at(std::string text, std::uint32_t caret, std::uint32_t anchor) {
  FieldEditState state;
  state.text = std::move(text);
  state.caret = caret;
  state.anchor = anchor;
  return state;
}

FieldEditState state_at(std::string text, std::uint32_t caret) {
  return state_at(std::move(text), caret, caret);
}

// Two lines of four characters each: "abcd" and "efgh", a stop every 10
// units.
TextLayout two_lines() {
  TextLayout layout;
  layout.line_height = 10;
  for (std::uint32_t first : {0u, 4u}) {
    TextLayoutLine line;
    line.first = first;
    line.end = first + 4;
    for (std::uint32_t k = 0; k <= 4; ++k)
      line.caret_stops.push_back({first + k, 10.0f * static_cast<float>(k)});
    layout.lines.push_back(line);
  }
  return layout;
}

// One right-to-left line of three characters, stops from right to left.
TextLayout rtl_line() {
  TextLayout layout;
  layout.line_height = 10;
  TextLayoutLine line;
  line.first = 0;
  line.end = 2;
  line.right_to_left = true;
  line.caret_stops = {{0, 30}, {1, 20}, {2, 10}};
  layout.lines.push_back(line);
  return layout;
}

TEST(FieldReplaceSelection, FieldRules) {
  const std::string hebrew_aleph = "\xD7\x90";
  struct Case {
    const char* name;
    TextField field;
    FieldEditState state;
    std::string typed;
    FieldEditResult result;
    std::optional<std::string> text;  // none: the state keeps no text
    std::uint32_t caret;
  };
  FieldEditState restricted = state_at("", 0);
  restricted.restrict = "0-9";
  FieldEditState empty_pattern = state_at("ab", 2);
  empty_pattern.restrict = "";
  FieldEditState trailing_escape = state_at("", 0);
  trailing_escape.restrict = "ab\\";
  FieldEditState refusing = state_at("", 0);
  refusing.restrict = "^0-9";
  FieldEditState own_limit = state_at("abcd", 4);
  own_limit.max_chars = 2;
  FieldEditState no_text;
  no_text.caret = no_text.anchor = 1;

  const Case cases[] = {
      {"dynamic field", field_of(TextFieldKind::dynamic), state_at("ab", 1), "x", kNothing, "ab",
       1},
      {"static field", field_of(TextFieldKind::static_text), state_at("ab", 1), "x", kNothing, "ab",
       1},
      {"single line drops line feeds", kInput, state_at("", 0), "a\nb", kEdited, "ab", 2},
      {"password drops line feeds", field_of(TextFieldKind::input, TextFieldLines::password),
       state_at("", 0), "a\nb", kEdited, "ab", 2},
      {"multiline keeps line feeds", kMultiline, state_at("", 0), "a\nb", kEdited, "a\nb", 3},
      {"no-wrap keeps line feeds",
       field_of(TextFieldKind::input, TextFieldLines::multiline_no_wrap), state_at("", 0), "\n",
       kEdited, "\n", 1},
      {"max chars leaves room for one", field_of(TextFieldKind::input, TextFieldLines::single, 5),
       state_at("abcd", 4), "xyz", kEdited, "abcdx", 5},
      {"max chars with everything selected",
       field_of(TextFieldKind::input, TextFieldLines::single, 5), state_at("abcd", 4, 0), "xyz",
       kEdited, "xyz", 3},
      {"max chars below the length: typing does nothing",
       field_of(TextFieldKind::input, TextFieldLines::single, 3), state_at("abcdef", 6), "x",
       kNothing, "abcdef", 6},
      {"max chars below the length: a selection is still removed",
       field_of(TextFieldKind::input, TextFieldLines::single, 3), state_at("abcdef", 2, 1), "x",
       kEdited, "acdef", 1},
      {"script limit overrides the field's",
       field_of(TextFieldKind::input, TextFieldLines::single, 100), own_limit, "x", kNothing,
       "abcd", 4},
      {"range pattern", kInput, restricted, "a1b2", kEdited, "12", 2},
      {"empty pattern accepts nothing", kInput, empty_pattern, "abc", kNothing, "ab", 2},
      {"pattern ending in a backslash", kInput, trailing_escape, "a\\c", kEdited, "a", 1},
      {"refusing pattern", kInput, refusing, "a1", kEdited, "a", 1},
      {"pattern does not hold back line feeds", kMultiline,
       [] {
         FieldEditState s = state_at("", 0);
         s.restrict = "0-9";
         return s;
       }(),
       "1\n2", kEdited, "1\n2", 3},
      {"tab alone", kInput, state_at("ab", 1), "\t", kNothing, "ab", 1},
      {"DEL alone", kInput, state_at("ab", 1), "\x7F", kNothing, "ab", 1},
      {"C1 control dropped", kInput, state_at("", 0),
       "a\xC2\x85"
       "b",
       kEdited, "ab", 2},
      {"invalid UTF-8 refused", kInput, state_at("ab", 1), "x\xC3", kNothing, "ab", 1},
      {"overlong form refused", kInput, state_at("ab", 1), "\xC0\xAF", kNothing, "ab", 1},
      {"empty text, empty selection", kInput, state_at("ab", 1), "", kNothing, "ab", 1},
      {"empty text deletes the selection", kInput, state_at("abc", 1, 3), "", kEdited, "a", 1},
      {"positions count characters", kInput,
       state_at("\xC3\xA9"
                "b",
                1),
       hebrew_aleph, kEdited, "\xC3\xA9" + hebrew_aleph + "b", 2},
      {"stale caret past the end counts as the end", kInput, state_at("ab", 9), "c", kEdited, "abc",
       3},
      {"first edit copies the document text", kInput, no_text, "x", kEdited, "dxoc", 2},
  };
  for (Case c : cases) {
    EXPECT_EQ(field_replace_selection(c.state, c.field, "doc", c.typed), c.result) << c.name;
    EXPECT_EQ(c.state.text, c.text) << c.name;
    EXPECT_EQ(c.state.caret, c.caret) << c.name;
    EXPECT_EQ(c.state.anchor, c.caret) << c.name;
  }
}

TEST(FieldReplaceSelection, HardCapWithoutALimit) {
  FieldEditState state = state_at(std::string(kMaxFieldEditChars - 1, 'a'), kMaxFieldEditChars - 1);
  EXPECT_EQ(field_replace_selection(state, kInput, "", "xyz"), kEdited);
  EXPECT_EQ(state.text->size(), kMaxFieldEditChars);
  EXPECT_EQ(state.text->back(), 'x');

  // Full, with an empty selection: nothing changes.
  EXPECT_EQ(field_replace_selection(state, kInput, "", "q"), kNothing);
  EXPECT_EQ(state.text->size(), kMaxFieldEditChars);

  // A field limit above the hard cap does not lift it.
  state.anchor = state.caret - 1;
  EXPECT_EQ(field_replace_selection(
                state, field_of(TextFieldKind::input, TextFieldLines::single, 20000), "", "qr"),
            kEdited);
  EXPECT_EQ(state.text->size(), kMaxFieldEditChars);
  EXPECT_EQ(state.text->back(), 'q');
}

TEST(FieldReplaceSelection, RunsFollowTheEdit) {
  TextRun a;
  a.font = "A";
  a.chars = 2;
  TextRun b = a;
  b.font = "B";
  ParagraphStyle p0;
  p0.indent = 4;

  FieldEditState state = state_at("abcd", 2);
  state.runs = Shared<FieldRuns>::make(FieldRuns{{a, b}, {p0}});
  const Shared<FieldRuns> before = state.runs;

  // Typing at 2 takes the style of the character before: A.
  EXPECT_EQ(field_replace_selection(state, kMultiline, "", "x\ny"), kEdited);
  EXPECT_EQ(*state.text, "abx\nycd");
  ASSERT_EQ(state.runs->runs.size(), 2u);
  EXPECT_EQ(state.runs->runs[0].font, "A");
  EXPECT_EQ(state.runs->runs[0].chars, 5u);
  EXPECT_EQ(state.runs->runs[1].font, "B");
  EXPECT_EQ(state.runs->runs[1].chars, 2u);
  ASSERT_EQ(state.runs->paragraphs.size(), 2u);
  EXPECT_EQ(state.runs->paragraphs[1].indent, 4);
  // The earlier runs are left as they were for whoever still holds them.
  EXPECT_FALSE(state.runs.same(before));
  EXPECT_EQ(before->runs.size(), 2u);
  EXPECT_EQ(before->runs[0].chars, 2u);

  // Replacing a selection across both styles.
  state.anchor = 1;
  state.caret = 6;
  EXPECT_EQ(field_replace_selection(state, kMultiline, "", "z"), kEdited);
  EXPECT_EQ(*state.text, "azd");
  ASSERT_EQ(state.runs->runs.size(), 2u);
  EXPECT_EQ(state.runs->runs[0].chars, 2u);
  EXPECT_EQ(state.runs->runs[1].chars, 1u);
  EXPECT_EQ(state.runs->paragraphs.size(), 1u);
}

TEST(FieldHandleKey, EditingKeys) {
  struct Case {
    const char* name;
    TextField field;
    FieldEditState state;
    FieldKey key;
    FieldEditResult result;
    std::string text;
    std::uint32_t caret;
  };
  const TextField dynamic = field_of(TextFieldKind::dynamic, TextFieldLines::multiline);
  const Case cases[] = {
      {"backspace at 0", kInput, state_at("abc", 0), FieldKey::Backspace, kNothing, "abc", 0},
      {"backspace", kInput, state_at("abc", 2), FieldKey::Backspace, kEdited, "ac", 1},
      {"backspace removes only the selection", kInput, state_at("abcd", 1, 3), FieldKey::Backspace,
       kEdited, "ad", 1},
      {"delete at the end", kInput, state_at("abc", 3), FieldKey::Delete, kNothing, "abc", 3},
      {"delete", kInput, state_at("abc", 1), FieldKey::Delete, kEdited, "ac", 1},
      {"delete a selection", kInput, state_at("abcd", 3, 1), FieldKey::Delete, kEdited, "ad", 1},
      {"delete a multi-byte character", kInput,
       state_at("\xC3\xA9"
                "1",
                0),
       FieldKey::Delete, kEdited, "1", 0},
      {"backspace in a dynamic field", dynamic, state_at("abc", 2), FieldKey::Backspace, kNothing,
       "abc", 2},
      {"delete in a dynamic field", dynamic, state_at("abc", 1), FieldKey::Delete, kNothing, "abc",
       1},
      {"enter in a single-line field", kInput, state_at("ab", 1), FieldKey::Enter, kNothing, "ab",
       1},
      {"enter in a password field", field_of(TextFieldKind::input, TextFieldLines::password),
       state_at("ab", 1), FieldKey::Enter, kNothing, "ab", 1},
      {"enter in a multiline field", kMultiline, state_at("ab", 1), FieldKey::Enter, kEdited,
       "a\nb", 2},
      {"enter in a dynamic field", dynamic, state_at("ab", 1), FieldKey::Enter, kNothing, "ab", 1},
  };
  for (Case c : cases) {
    EXPECT_EQ(field_handle_key(c.state, c.field, "", c.key, false, nullptr), c.result) << c.name;
    EXPECT_EQ(c.state.text, c.text) << c.name;
    EXPECT_EQ(c.state.caret, c.caret) << c.name;
  }
}

TEST(FieldHandleKey, CaretKeys) {
  const TextLayout layout = two_lines();
  const TextLayout rtl = rtl_line();
  TextLayout no_lines;
  struct Case {
    const char* name;
    FieldEditState state;
    FieldKey key;
    bool extend;
    const TextLayout* layout;
    std::uint32_t caret, anchor;
  };
  const Case cases[] = {
      {"right counts characters",
       state_at("\xC3\xA9"
                "1",
                0),
       FieldKey::Right, false, nullptr, 1, 1},
      {"right stops at the end", state_at("ab", 2), FieldKey::Right, false, nullptr, 2, 2},
      {"left stops at 0", state_at("ab", 0), FieldKey::Left, false, nullptr, 0, 0},
      {"left collapses a selection to its start", state_at("abcd", 3, 1), FieldKey::Left, false,
       nullptr, 1, 1},
      {"right collapses a selection to its end", state_at("abcd", 1, 3), FieldKey::Right, false,
       nullptr, 3, 3},
      {"shift-left extends by one", state_at("abcd", 3, 1), FieldKey::Left, true, nullptr, 2, 1},
      {"shift-right extends by one", state_at("abcd", 3, 1), FieldKey::Right, true, nullptr, 4, 1},
      {"left-to-right layout steps one character", state_at("abcdefgh", 4), FieldKey::Left, false,
       &layout, 3, 3},
      {"right-to-left line: right", state_at("abc", 1), FieldKey::Right, false, &rtl, 0, 0},
      {"right-to-left line: left", state_at("abc", 1), FieldKey::Left, false, &rtl, 2, 2},
      {"right-to-left line: right off the first line stays", state_at("abc", 0), FieldKey::Right,
       false, &rtl, 0, 0},
      {"right-to-left line: left off the last line stays", state_at("abc", 2), FieldKey::Left,
       false, &rtl, 2, 2},
      {"home without layout", state_at("abcdefgh", 6), FieldKey::Home, false, nullptr, 0, 0},
      {"end without layout", state_at("abcdefgh", 2), FieldKey::End, false, nullptr, 8, 8},
      {"home on the second line", state_at("abcdefgh", 6), FieldKey::Home, false, &layout, 4, 4},
      {"end on the first line", state_at("abcdefgh", 1), FieldKey::End, false, &layout, 4, 4},
      {"shift-home from a selection moves the caret", state_at("abcdefgh", 6, 7), FieldKey::Home,
       true, &layout, 4, 7},
      {"home with a layout without lines", state_at("abcdefgh", 6), FieldKey::Home, false,
       &no_lines, 0, 0},
      {"down keeps the column", state_at("abcdefgh", 2), FieldKey::Down, false, &layout, 6, 6},
      {"up keeps the column", state_at("abcdefgh", 7), FieldKey::Up, false, &layout, 3, 3},
      {"up on the first line", state_at("abcdefgh", 2), FieldKey::Up, false, &layout, 0, 0},
      {"down on the last line", state_at("abcdefgh", 6), FieldKey::Down, false, &layout, 8, 8},
      {"up without layout", state_at("abcdefgh", 6), FieldKey::Up, false, nullptr, 0, 0},
      {"down without layout", state_at("abcdefgh", 1), FieldKey::Down, true, nullptr, 8, 1},
  };
  for (Case c : cases) {
    EXPECT_EQ(field_handle_key(c.state, kInput, "", c.key, c.extend, c.layout), kMoved) << c.name;
    EXPECT_EQ(c.state.caret, c.caret) << c.name;
    EXPECT_EQ(c.state.anchor, c.anchor) << c.name;
  }
}

TEST(FieldHandleKey, CaretKeysWorkInFieldsThatTakeNoInput) {
  FieldEditState state = state_at("abc", 1);
  EXPECT_EQ(field_handle_key(state, field_of(TextFieldKind::dynamic), "", FieldKey::Right, false,
                             nullptr),
            kMoved);
  EXPECT_EQ(state.caret, 2u);
}

TEST(FieldHandleKey, VerticalMoveToALineWithoutStopsTakesItsStart) {
  TextLayout layout = two_lines();
  layout.lines[1].caret_stops.clear();
  FieldEditState state = state_at("abcdefgh", 2);
  field_handle_key(state, kInput, "", FieldKey::Down, false, &layout);
  EXPECT_EQ(state.caret, 4u);
}

TEST(FieldCaretAtPoint, NearestStopOnTheRow) {
  const TextLayout layout = two_lines();
  TextLayout flat = two_lines();
  flat.line_height = 0;
  struct Case {
    const char* name;
    const TextLayout* layout;
    float x, y, scroll_x, scroll_y;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"first row", &layout, 14, 5, 0, 0, 1},
      {"tie takes the first stop", &layout, 15, 5, 0, 0, 1},
      {"second row", &layout, 22, 15, 0, 0, 6},
      {"below the last line", &layout, 22, 500, 0, 0, 6},
      {"above the first line", &layout, 22, -30, 0, 0, 2},
      {"scroll moves the row and column", &layout, 2, 5, 20, 10, 6},
      {"NaN y reads as row 0", &layout, 31, kNaN, 0, 0, 3},
      {"NaN x stays on the first stop", &layout, kNaN, 15, 0, 0, 4},
      {"far right is held to the line", &layout, 900, 5, 0, 0, 4},
      {"zero line height", &flat, 10, 0.0001f, 0, 0, 1},
      {"no layout gives the end", nullptr, 0, 0, 0, 0, 8},
  };
  for (const Case& c : cases) {
    FieldEditState state = state_at("abcdefgh", 3, 3);
    state.scroll_x = c.scroll_x;
    state.scroll_y = c.scroll_y;
    field_caret_at_point(state, "", c.x, c.y, false, c.layout);
    EXPECT_EQ(state.caret, c.expected) << c.name;
    EXPECT_EQ(state.anchor, c.expected) << c.name;
  }
}

TEST(FieldCaretAtPoint, LayoutWithoutLinesAndExtend) {
  TextLayout empty;
  FieldEditState state = state_at("abc", 2);
  field_caret_at_point(state, "", 5, 5, false, &empty);
  EXPECT_EQ(state.caret, 0u);

  const TextLayout layout = two_lines();
  FieldEditState extending = state_at("abcdefgh", 1);
  field_caret_at_point(extending, "", 30, 15, true, &layout);
  EXPECT_EQ(extending.caret, 7u);
  EXPECT_EQ(extending.anchor, 1u);
}

}  // namespace
}  // namespace kestrova
