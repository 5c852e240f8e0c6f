#include "doc/text_field_draw.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "doc/document.hpp"
#include "doc/field_caret.hpp"
#include "doc/player_state.hpp"
#include "doc/styled_text.hpp"
#include "doc/text_block.hpp"
#include "doc/text_ops.hpp"

namespace kestrova {

namespace {

// Text and caret sit this far in from the box's left and top edges.
constexpr float kFieldMargin = 2;
constexpr float kCaretWidth = 1;
// The caret is centred on its character boundary.
constexpr float kCaretShift = 0.5f;
// Caret height, in font sizes, while the field has no layout yet.
constexpr float kBareCaretHeight = 1.2f;
constexpr Rgba kSelectionColor{0.62f, 0.78f, 1, 1};
// A selection that runs past a line's end shows this much (in font sizes)
// beyond it, so a selected line break can be seen.
constexpr float kLineEndSelection = 0.25f;
constexpr float kRangeJoinGap = 0.001f;

Shared<Path> rect_path(float x, float y, float w, float h) {
  Path path;
  path.move_to({x, y});
  path.line_to({x + w, y});
  path.line_to({x + w, y + h});
  path.line_to({x, y + h});
  path.close();
  return make_shared_record<Path>(std::move(path));
}

// Appends one item with the values every item of the field carries.
DisplayItem& push_item(DisplayList& list, const TextFieldItemValues& values, MaskSlot clip,
                       Shared<Path> path, const Affine& transform) {
  DisplayItem& item = list.items.emplace_back();
  item.mask_state = clip.mask_state;
  item.mask_index = clip.mask_index;
  item.group = values.group;
  item.path = std::move(path);
  item.transform = transform;
  item.color = values.color;
  item.layer_id = values.layer_id;
  item.element_id = values.element_id;
  item.outline = values.outline;
  item.outline_color = values.outline_color;
  item.fill_rule = FillRule::NonZero;
  item.guide = values.guide;
  item.smoothing = true;
  return item;
}

void push_fill(DisplayList& list, const TextFieldItemValues& values, MaskSlot clip,
               Shared<Path> path, const Affine& transform, Rgba color) {
  push_item(list, values, clip, std::move(path), transform).fill = SolidPaint{color};
}

void emit_block_pieces(const TextBlock& block, DisplayList& list, const TextFieldItemValues& values,
                       MaskSlot clip, const Affine& transform) {
  for (TextOutlinePiece& piece : text_outline_pieces(block)) {
    push_fill(list, values, clip, piece.path, transform, piece.color);
    if (!piece.url.empty())
      list.links.push_back({static_cast<std::uint32_t>(list.items.size() - 1),
                            make_shared_record<std::string>(std::move(piece.url))});
  }
}

// The x ranges of the selection [lo, hi) on one line, with the piece that
// marks a selected line end.
std::vector<XSpan> line_selection(const TextLayout& layout, std::size_t index, std::uint32_t lo,
                                  std::uint32_t hi, float size) {
  const TextLayoutLine& line = layout.lines[index];
  // A wrapped line hands its end position to the next line; a line ended by
  // a break also owns the break.
  const bool continues =
      index + 1 < layout.lines.size() && layout.lines[index + 1].first == line.end;
  const std::uint64_t owned_end = std::uint64_t{line.end} + (continues ? 0 : 1);
  if (line.first >= hi || owned_end <= lo) return {};

  std::vector<XSpan> spans = line_selection_spans(line, lo, hi);
  if (hi <= line.end) return spans;

  const float end_x = line_caret_x(line, line.end);
  const float extra = kLineEndSelection * size;
  if (line.right_to_left) {
    spans.push_back({end_x - extra, end_x});
  } else if (!spans.empty() && std::fabs(spans.back().right - end_x) <= kRangeJoinGap) {
    spans.back().right = end_x + extra;
  } else {
    spans.push_back({end_x, end_x + extra});
  }
  return spans;
}

void emit_selection(const TextLayout& layout, const TextFieldState& state, float size,
                    DisplayList& list, const TextFieldItemValues& values, MaskSlot clip,
                    const Affine& transform) {
  const std::uint32_t lo = std::min(state.selection_start, state.selection_end);
  const std::uint32_t hi = std::max(state.selection_start, state.selection_end);
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const float y = static_cast<float>(i) * layout.line_height + kFieldMargin;
    for (const XSpan& span : line_selection(layout, i, lo, hi, size)) {
      const float width = std::max(span.right - span.left, 0.0f);
      push_fill(list, values, clip,
                rect_path(span.left + kFieldMargin, y, width, layout.line_height), transform,
                kSelectionColor);
    }
  }
}

void emit_layout_text(const TextLayout& layout, Rgba color, DisplayList& list,
                      const TextFieldItemValues& values, MaskSlot clip, const Affine& transform) {
  if (layout.pieces.empty()) {
    if (layout.outline) push_fill(list, values, clip, layout.outline, transform, color);
    return;
  }
  for (const TextLayoutPiece& piece : layout.pieces)
    if (piece.path) push_fill(list, values, clip, piece.path, transform, piece.color);
}

void emit_caret(const TextBlock& block, const TextFieldState& state, DisplayList& list,
                const TextFieldItemValues& values, MaskSlot clip, const Affine& transform) {
  if (!state.layout) {
    push_fill(list, values, clip,
              rect_path(kFieldMargin - kCaretShift, kFieldMargin, kCaretWidth,
                        kBareCaretHeight * block.size),
              transform, block.color);
    return;
  }
  const TextLayout& layout = *state.layout;
  const std::size_t index = layout_line_index(layout, state.caret);
  const float x = index < layout.lines.size() ? line_caret_x(layout.lines[index], state.caret) : 0;
  const float y = static_cast<float>(index) * layout.line_height + kFieldMargin;
  push_fill(list, values, clip,
            rect_path(x + kFieldMargin - kCaretShift, y, kCaretWidth, layout.line_height),
            transform, block.color);
}

}  // namespace

void emit_text_field(const TextBlock& block, const TextField& field, const TextFieldState* state,
                     bool focused, const Affine& transform, MaskSlot clip, DisplayList& list,
                     const TextFieldItemValues& values) {
  // A negative size clips the text away entirely.
  const Shared<Path> box =
      rect_path(0, 0, std::max(block.box_width, 0.0f), std::max(block.box_height, 0.0f));

  if (field.background) push_fill(list, values, clip, box, transform, field.background_color);

  const std::uint32_t slot = display_list_push_mask_slot(list, clip, MaskMode::coverage);
  {
    DisplayItem& item = push_item(list, values, clip, box, transform);
    item.fill = SolidPaint{Rgba{0, 0, 0, 1}};
    item.mask_content = 1;
    item.mask_slot = slot;
  }
  const MaskSlot inside{1, slot};

  if (!state) {
    emit_block_pieces(block, list, values, inside, transform);
  } else {
    const Affine scrolled =
        affine_mul(transform, Affine::translate(-state->scroll_x, -state->scroll_y));
    const TextLayout* layout = state->layout.get();
    if (focused && layout && state->selection_start != state->selection_end)
      emit_selection(*layout, *state, block.size, list, values, inside, scrolled);
    if (layout)
      emit_layout_text(*layout, block.color, list, values, inside, scrolled);
    else if (!state->live)
      emit_block_pieces(block, list, values, inside, scrolled);
    if (field.kind == TextFieldKind::input && focused &&
        state->selection_start == state->selection_end)
      emit_caret(block, *state, list, values, inside, scrolled);
  }

  if (field.border) {
    Stroke stroke;
    stroke.color = field.border_color;
    stroke.width = 1;
    stroke.style.cap = LineCap::round;
    stroke.style.join = LineJoin::miter;
    stroke.style.miter_limit = 3;
    stroke.style.dash = SolidDash{};
    push_item(list, values, clip, box, transform).stroke = std::move(stroke);
  }
}

}  // namespace kestrova
