#include "doc/field_caret.hpp"

#include <algorithm>
#include <cmath>

#include "doc/player_state.hpp"
#include "doc/styled_text.hpp"
#include "doc/text_block.hpp"

namespace kestrova {

namespace {

// The inset of the text from every edge of a field's box.
constexpr float kFieldMargin = 2;

// `v` held to [lo, hi]; a value that is not a number passes through so the
// caller's finiteness check sees it.
float hold(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

bool line_has_right_to_left(const TextLayoutLine& line) {
  if (line.right_to_left) return true;
  return std::any_of(line.runs.begin(), line.runs.end(),
                     [](const TextLayoutRun& run) { return run.right_to_left; });
}

}  // namespace

std::size_t layout_line_index(const TextLayout& layout, std::uint32_t c) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < layout.lines.size(); ++i)
    if (layout.lines[i].first <= c) found = i;
  return found;
}

float line_caret_x(const TextLayoutLine& line, std::uint32_t c) {
  if (line.caret_stops.empty()) return 0;
  float x = line.caret_stops.front().x;
  for (const CaretStop& stop : line.caret_stops)
    if (stop.char_index <= c) x = stop.x;
  return x;
}

std::optional<std::uint32_t> input_field_caret_step(const TextLayout& layout, std::uint32_t caret,
                                                    bool right) {
  if (layout.lines.empty()) return std::nullopt;
  const std::size_t index = layout_line_index(layout, caret);
  const TextLayoutLine& line = layout.lines[index];
  if (!line_has_right_to_left(line)) return std::nullopt;

  const bool has_next = index + 1 < layout.lines.size();
  const bool continues = has_next && layout.lines[index + 1].first == line.end;
  if (auto stop = line_caret_step(line, caret, right, continues)) return stop;

  // Past the line's visual end: against the line's direction the caret goes
  // back to the previous line, along it on to the next one.
  const bool backwards = right == line.right_to_left;
  if (backwards) {
    if (index == 0) return caret;
    return line.first == 0 ? 0 : line.first - 1;
  }
  return has_next ? layout.lines[index + 1].first : caret;
}

void input_field_scroll_to_caret(float box_width, float box_height, const TextField& field,
                                 TextFieldState& state) {
  if (!state.layout) {
    state.scroll_x = 0;
    state.scroll_y = 0;
    return;
  }
  const TextLayout& layout = *state.layout;
  const std::size_t index = layout_line_index(layout, state.caret);
  const float x = index < layout.lines.size() ? line_caret_x(layout.lines[index], state.caret) : 0;

  const float usable_w = std::max(box_width - 2 * kFieldMargin, 1.0f);
  const float usable_h = std::max(box_height - 2 * kFieldMargin, 1.0f);

  float scroll_x = 0;
  if (field.lines != TextFieldLines::multiline) {
    scroll_x = state.scroll_x;
    if (x - scroll_x > usable_w) scroll_x = x - usable_w;
    if (scroll_x > x) scroll_x = x;
    scroll_x = hold(scroll_x, 0, std::max(layout.content_width - usable_w, 0.0f));
  }

  const float top = static_cast<float>(index) * layout.line_height;
  const float bottom = top + layout.line_height;
  float scroll_y = state.scroll_y;
  if (bottom - scroll_y > usable_h) scroll_y = bottom - usable_h;
  scroll_y = std::min(top, scroll_y);
  scroll_y = hold(scroll_y, 0, std::max(layout.content_height - usable_h, 0.0f));

  if (!std::isfinite(scroll_x) || !std::isfinite(scroll_y)) {
    scroll_x = 0;
    scroll_y = 0;
  }
  state.scroll_x = scroll_x;
  state.scroll_y = scroll_y;
}

}  // namespace kestrova
