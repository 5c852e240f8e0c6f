#include "doc/text_field_draw.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "doc/document.hpp"
#include "doc/player_state.hpp"
#include "doc/text_block.hpp"

namespace kestrova {
namespace {

Shared<Path> square(float x, float y, float s) {
  Path path;
  path.move_to({x, y});
  path.line_to({x + s, y});
  path.line_to({x + s, y + s});
  path.close();
  return make_shared_record<Path>(std::move(path));
}

TextBlock field_block(TextFieldKind kind) {
  TextBlock block;
  block.size = 20;
  block.color = {0.2f, 0.3f, 0.4f, 1};
  block.box_width = 100;
  block.box_height = 50;
  block.outline = square(0, 0, 10);
  TextField field;
  field.kind = kind;
  block.field = field;
  return block;
}

TextFieldItemValues item_values() {
  TextFieldItemValues values;
  values.color.multipliers = {1, 1, 1, 0.5f};
  values.layer_id = 7;
  values.element_id = 9;
  values.group = 4;
  values.guide = true;
  return values;
}

Rect bounds(const DisplayItem& item) {
  return path_bounds(*item.path);
}

Rgba fill_color(const DisplayItem& item) {
  EXPECT_TRUE(item.fill.has_value());
  if (!item.fill) return {};
  const auto* solid = std::get_if<SolidPaint>(&*item.fill);
  EXPECT_NE(solid, nullptr);
  return solid ? solid->color : Rgba{};
}

// Two left-to-right lines of height 20: "abc" (0..3) then a break, "de"
// (4..6); stops 10 units apart from x 0.
Shared<TextLayout> two_line_layout() {
  TextLayout layout;
  TextLayoutLine first;
  first.first = 0;
  first.end = 3;
  first.caret_stops = {{0, 0}, {1, 10}, {2, 20}, {3, 30}};
  TextLayoutLine second;
  second.first = 4;
  second.end = 6;
  second.caret_stops = {{4, 0}, {5, 10}, {6, 20}};
  layout.lines = {first, second};
  layout.line_height = 20;
  layout.outline = square(0, 0, 5);
  return make_shared_record<TextLayout>(std::move(layout));
}

const Affine kPlace = Affine::translate(30, 40);

TEST(EmitTextField, PlainFieldStillClipsItsText) {
  const TextBlock block = field_block(TextFieldKind::dynamic);
  DisplayList list;
  emit_text_field(block, *block.field, nullptr, false, kPlace, MaskSlot{1, 3}, list, item_values());
  // The element's own clip chains into the new slot.
  ASSERT_EQ(list.mask_slots.size(), 1u);
  EXPECT_EQ(list.mask_slots[0], (MaskSlot{1, 3}));
  ASSERT_EQ(list.items.size(), 2u);

  const DisplayItem& clip = list.items[0];
  EXPECT_EQ(clip.mask_content, 1u);
  EXPECT_EQ(clip.mask_slot, 0u);
  EXPECT_EQ(fill_color(clip), (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(bounds(clip).max_x, 100);
  EXPECT_EQ(bounds(clip).max_y, 50);

  const DisplayItem& text = list.items[1];
  EXPECT_EQ(text.mask_state, 1u);
  EXPECT_EQ(text.mask_index, 0u);
  EXPECT_EQ(text.mask_content, 0u);
  EXPECT_TRUE(text.path.same(block.outline));
  EXPECT_EQ(fill_color(text), block.color);
  EXPECT_EQ(text.transform, kPlace);
  for (const DisplayItem& item : list.items) {
    EXPECT_EQ(item.layer_id, 7u);
    EXPECT_EQ(item.element_id, 9u);
    EXPECT_EQ(item.group, std::optional<std::uint32_t>(4));
    EXPECT_EQ(item.color, item_values().color);
    EXPECT_TRUE(item.guide);
    EXPECT_TRUE(item.smoothing);
    EXPECT_EQ(item.fill_rule, FillRule::NonZero);
  }
}

TEST(EmitTextField, BackgroundAndBorderFrameTheClippedText) {
  TextBlock block = field_block(TextFieldKind::dynamic);
  block.field->background = true;
  block.field->background_color = {1, 1, 0, 1};
  block.field->border = true;
  block.field->border_color = {1, 0, 0, 1};
  block.url = "https://example.com/";
  DisplayList list;
  emit_text_field(block, *block.field, nullptr, false, kPlace, MaskSlot{}, list, item_values());
  ASSERT_EQ(list.items.size(), 4u);  // background, clip, text, border

  const DisplayItem& background = list.items[0];
  EXPECT_EQ(fill_color(background), (Rgba{1, 1, 0, 1}));
  EXPECT_EQ(background.mask_state, 0u);
  EXPECT_EQ(list.items[1].mask_content, 1u);
  EXPECT_EQ(list.items[2].mask_state, 1u);

  const DisplayItem& border = list.items[3];
  EXPECT_FALSE(border.fill.has_value());
  ASSERT_TRUE(border.stroke.has_value());
  EXPECT_EQ(border.stroke->width, 1);
  EXPECT_EQ(border.stroke->color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(border.stroke->style.miter_limit, 3);
  EXPECT_EQ(border.stroke->style.cap, LineCap::round);
  EXPECT_EQ(border.stroke->style.join, LineJoin::miter);
  EXPECT_TRUE(std::holds_alternative<SolidDash>(border.stroke->style.dash));
  EXPECT_EQ(border.mask_state, 0u);  // outside the text's clip
  EXPECT_TRUE(border.path.same(background.path));

  // The link points at the text item.
  ASSERT_EQ(list.links.size(), 1u);
  EXPECT_EQ(list.links[0].item, 2u);
  EXPECT_EQ(*list.links[0].url, "https://example.com/");
}

TEST(EmitTextField, NegativeBoxClipsToNothing) {
  TextBlock block = field_block(TextFieldKind::dynamic);
  block.box_width = -5;
  block.box_height = -1;
  DisplayList list;
  emit_text_field(block, *block.field, nullptr, false, kPlace, MaskSlot{}, list, item_values());
  const Rect box = bounds(list.items[0]);
  EXPECT_EQ(box.width(), 0);
  EXPECT_EQ(box.height(), 0);
}

TEST(EmitTextField, CaretTable) {
  struct Case {
    std::string name;
    TextFieldKind kind;
    bool focused;
    std::uint32_t selection_start, selection_end, caret;
    bool with_layout;
    bool want_caret;
    Rect want;  // the caret's box
  };
  const std::vector<Case> cases = {
      // Line 1 (y 20..40), boundary 5 at x 10: box from 10 + 2 − 0.5.
      {"input, focused, empty selection",
       TextFieldKind::input,
       true,
       5,
       5,
       5,
       true,
       true,
       {11.5f, 22, 12.5f, 42}},
      {"without a layout, a caret of 1.2 sizes",
       TextFieldKind::input,
       true,
       0,
       0,
       0,
       false,
       true,
       {1.5f, 2, 2.5f, 26}},
      {"a dynamic field never shows one", TextFieldKind::dynamic, true, 5, 5, 5, true, false, {}},
      {"not focused", TextFieldKind::input, false, 5, 5, 5, true, false, {}},
      {"with a selection", TextFieldKind::input, true, 1, 2, 2, true, false, {}},
  };
  for (const auto& c : cases) {
    const TextBlock block = field_block(c.kind);
    TextFieldState state;
    state.selection_start = c.selection_start;
    state.selection_end = c.selection_end;
    state.caret = c.caret;
    if (c.with_layout) state.layout = two_line_layout();
    DisplayList list;
    emit_text_field(block, *block.field, &state, c.focused, Affine{}, MaskSlot{}, list,
                    item_values());
    std::vector<const DisplayItem*> carets;
    for (const DisplayItem& item : list.items)
      if (item.fill && item.mask_content == 0 && fill_color(item) == block.color &&
          bounds(item).width() == 1)
        carets.push_back(&item);
    ASSERT_EQ(carets.size(), c.want_caret ? 1u : 0u) << c.name;
    if (!c.want_caret) continue;
    EXPECT_TRUE(&list.items.back() == carets[0]) << c.name << ": drawn after the text";
    const Rect got = bounds(*carets[0]);
    EXPECT_EQ(got.min_x, c.want.min_x) << c.name;
    EXPECT_EQ(got.min_y, c.want.min_y) << c.name;
    EXPECT_EQ(got.max_x, c.want.max_x) << c.name;
    EXPECT_EQ(got.max_y, c.want.max_y) << c.name;
    EXPECT_EQ(carets[0]->mask_state, 1u) << c.name;
  }
}

TEST(EmitTextField, SelectionTable) {
  const Rgba kHighlight{0.62f, 0.78f, 1, 1};
  struct Case {
    std::string name;
    std::uint32_t start, end;
    bool focused;
    bool rtl_first;
    std::vector<Rect> want;  // highlight boxes, in item order
  };
  // Line 0 spans y 2..22, line 1 y 22..42; x is shifted right by 2. The
  // line-end piece is 0.25 × 20 = 5 wide.
  const std::vector<Case> cases = {
      {"within one line", 1, 2, true, false, {{12, 2, 22, 22}}},
      {"reversed ends select the same", 2, 1, true, false, {{12, 2, 22, 22}}},
      {"across the break: the end piece merges into the range",
       1,
       5,
       true,
       false,
       {{12, 2, 37, 22}, {2, 22, 12, 42}}},
      {"only the break itself", 3, 4, true, false, {{32, 2, 37, 22}}},
      {"a right-to-left line puts the end piece before its end, apart",
       1,
       5,
       true,
       true,
       {{12, 2, 32, 22}, {27, 2, 32, 22}, {2, 22, 12, 42}}},
      {"unfocused fields show no selection", 1, 5, false, false, {}},
  };
  for (const auto& c : cases) {
    const TextBlock block = field_block(TextFieldKind::input);
    Shared<TextLayout> layout = two_line_layout();
    if (c.rtl_first) layout.make_mut().lines[0].right_to_left = true;
    TextFieldState state;
    state.layout = layout;
    state.selection_start = c.start;
    state.selection_end = c.end;
    DisplayList list;
    emit_text_field(block, *block.field, &state, c.focused, Affine{}, MaskSlot{}, list,
                    item_values());
    std::vector<Rect> got;
    std::size_t text_at = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const DisplayItem& item = list.items[i];
      if (item.path.same(layout->outline)) text_at = i;
      if (item.fill && fill_color(item) == kHighlight) {
        EXPECT_EQ(text_at, 0u) << c.name << ": highlights lie under the text";
        got.push_back(bounds(item));
      }
    }
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].min_x, c.want[i].min_x) << c.name << " #" << i;
      EXPECT_EQ(got[i].min_y, c.want[i].min_y) << c.name << " #" << i;
      EXPECT_EQ(got[i].max_x, c.want[i].max_x) << c.name << " #" << i;
      EXPECT_EQ(got[i].max_y, c.want[i].max_y) << c.name << " #" << i;
    }
  }
}

TEST(EmitTextField, ScrollMovesOnlyTheText) {
  TextBlock block = field_block(TextFieldKind::input);
  block.field->background = true;
  block.field->border = true;
  TextFieldState state;
  state.layout = two_line_layout();
  state.scroll_y = 20;
  state.caret = 1;
  DisplayList list;
  emit_text_field(block, *block.field, &state, true, kPlace, MaskSlot{}, list, item_values());
  // background, clip, text, caret, border
  ASSERT_EQ(list.items.size(), 5u);
  const Affine scrolled = Affine::translate(30, 20);
  EXPECT_EQ(list.items[0].transform, kPlace);
  EXPECT_EQ(list.items[1].transform, kPlace);
  EXPECT_EQ(list.items[2].transform, scrolled);
  EXPECT_TRUE(list.items[2].path.same(state.layout->outline));
  EXPECT_EQ(list.items[3].transform, scrolled);
  EXPECT_EQ(list.items[4].transform, kPlace);
}

TEST(EmitTextField, TextSourceTable) {
  const Rgba kRed{1, 0, 0, 1};
  struct Case {
    std::string name;
    bool with_state, live, with_layout, with_pieces;
    std::string want;  // which paths make the text items
  };
  const std::vector<Case> cases = {
      {"no player state: the block's outline", false, false, false, false, "block"},
      {"state without text or layout: the block's outline", true, false, false, false, "block"},
      {"live text not yet laid out: nothing", true, true, false, false, ""},
      {"a layout: its outline", true, true, true, false, "layout"},
      {"a layout with pieces: one item per piece", true, false, true, true, "pieces"},
  };
  for (const auto& c : cases) {
    const TextBlock block = field_block(TextFieldKind::dynamic);
    Shared<TextLayout> layout = two_line_layout();
    const Shared<Path> piece_a = square(1, 1, 1);
    const Shared<Path> piece_b = square(2, 2, 1);
    if (c.with_pieces) layout.make_mut().pieces = {{kRed, piece_a}, {block.color, piece_b}};
    TextFieldState state;
    state.live = c.live;
    if (c.with_layout) state.layout = layout;
    DisplayList list;
    emit_text_field(block, *block.field, c.with_state ? &state : nullptr, false, Affine{},
                    MaskSlot{}, list, item_values());
    std::string got;
    for (const DisplayItem& item : list.items) {
      if (item.mask_content) continue;
      if (item.path.same(block.outline)) got += "block";
      if (item.path.same(layout->outline)) got += "layout";
      if (item.path.same(piece_a) && fill_color(item) == kRed) got += "pieces";
      if (item.path.same(piece_b)) {
        EXPECT_EQ(fill_color(item), block.color) << c.name;
      }
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace kestrova
