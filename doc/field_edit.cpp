#include "doc/field_edit.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/field_caret.hpp"
#include "doc/player_state.hpp"
#include "doc/styled_text.hpp"
#include "doc/text_ops.hpp"

namespace kestrova {
namespace {

constexpr FieldEditResult kNothing{false, false};
constexpr FieldEditResult kMoved{false, true};
constexpr FieldEditResult kEdited{true, true};

std::string_view current_text(const FieldEditState& state, std::string_view stored_text) {
  return state.text ? std::string_view(*state.text) : stored_text;
}

std::uint32_t char_count(std::string_view text) {
  return saturating_int<std::uint32_t>(utf8_count(text));
}

bool takes_line_feeds(const TextField& field) {
  return field.lines == TextFieldLines::multiline ||
         field.lines == TextFieldLines::multiline_no_wrap;
}

void set_caret(FieldEditState& state, std::uint32_t p, std::uint32_t n, bool extend) {
  state.caret = std::min(p, n);
  if (!extend) state.anchor = state.caret;
}

// The position of the stop nearest to `x` (the first on a tie), held to the
// line's range; the line's start when it has no stops.
std::uint32_t nearest_stop(const TextLayoutLine& line, float x) {
  if (line.caret_stops.empty()) return line.first;
  const CaretStop* best = &line.caret_stops.front();
  float best_distance = std::fabs(best->x - x);
  for (const CaretStop& stop : line.caret_stops) {
    const float distance = std::fabs(stop.x - x);
    if (distance < best_distance || (std::isnan(best_distance) && !std::isnan(distance))) {
      best = &stop;
      best_distance = distance;
    }
  }
  return std::clamp(best->char_index, line.first, std::max(line.first, line.end));
}

FieldEditResult step_sideways(FieldEditState& state, std::uint32_t n, bool right, bool extend,
                              const TextLayout* layout) {
  const std::uint32_t c = state.caret;
  const std::uint32_t lo = std::min(state.caret, state.anchor);
  const std::uint32_t hi = std::max(state.caret, state.anchor);
  if (!extend && lo != hi) {
    // A selection collapses to its near end without moving further.
    state.caret = state.anchor = std::min(right ? hi : lo, n);
    return kMoved;
  }

  // Lines without right-to-left text step by one character.
  std::optional<std::uint32_t> p;
  if (layout) p = input_field_caret_step(*layout, c, right);
  if (!p) p = right ? saturating_add(c, 1u) : saturating_sub(c, 1u);
  set_caret(state, *p, n, extend);
  return kMoved;
}

FieldEditResult step_vertically(FieldEditState& state, std::uint32_t n, bool down, bool extend,
                                const TextLayout* layout) {
  const std::uint32_t edge = down ? n : 0;
  if (!layout || layout->lines.empty()) {
    set_caret(state, edge, n, extend);
    return kMoved;
  }
  const std::size_t i = layout_line_index(*layout, state.caret);
  const bool has_target = down ? i + 1 < layout->lines.size() : i > 0;
  if (!has_target) {
    set_caret(state, edge, n, extend);
    return kMoved;
  }
  const float x0 = line_caret_x(layout->lines[i], state.caret);
  const TextLayoutLine& target = layout->lines[down ? i + 1 : i - 1];
  set_caret(state, nearest_stop(target, x0), n, extend);
  return kMoved;
}

FieldEditResult jump_to_line_edge(FieldEditState& state, std::uint32_t n, bool end, bool extend,
                                  const TextLayout* layout) {
  std::uint32_t p = end ? n : 0;
  if (layout && !layout->lines.empty()) {
    const TextLayoutLine& line = layout->lines[layout_line_index(*layout, state.caret)];
    p = end ? line.end : line.first;
  }
  set_caret(state, p, n, extend);
  return kMoved;
}

// The typed characters the field accepts, cut to `room` characters.
std::string accepted_chars(const FieldEditState& state, const TextField& field,
                           std::string_view typed, std::uint32_t room, bool& any_accepted) {
  std::string out;
  std::uint32_t kept = 0;
  any_accepted = false;
  for (std::size_t pos = 0; pos < typed.size();) {
    const char32_t c = utf8_decode(typed, pos);
    bool ok;
    if (c == U'\n') {
      ok = takes_line_feeds(field);
    } else {
      ok = !is_control_char(c) && (!state.restrict || restrict_allows(*state.restrict, c));
    }
    if (!ok) continue;
    any_accepted = true;
    if (kept >= room) break;
    utf8_append(out, c);
    ++kept;
  }
  return out;
}

}  // namespace

FieldEditResult field_handle_key(FieldEditState& state, const TextField& field,
                                 std::string_view stored_text, FieldKey key, bool extend,
                                 const TextLayout* layout) {
  const std::uint32_t n = char_count(current_text(state, stored_text));
  const bool input = field.kind == TextFieldKind::input;
  const bool empty_selection = state.caret == state.anchor;
  switch (key) {
    case FieldKey::Left:
      return step_sideways(state, n, false, extend, layout);
    case FieldKey::Right:
      return step_sideways(state, n, true, extend, layout);
    case FieldKey::Home:
      return jump_to_line_edge(state, n, false, extend, layout);
    case FieldKey::End:
      return jump_to_line_edge(state, n, true, extend, layout);
    case FieldKey::Up:
      return step_vertically(state, n, false, extend, layout);
    case FieldKey::Down:
      return step_vertically(state, n, true, extend, layout);
    case FieldKey::Backspace:
      if (!input) return kNothing;
      if (empty_selection) {
        if (state.caret == 0) return kNothing;
        state.anchor = state.caret - 1;
      }
      return field_replace_selection(state, field, stored_text, {});
    case FieldKey::Delete:
      if (!input) return kNothing;
      if (empty_selection) {
        if (state.caret >= n) return kNothing;
        state.anchor = state.caret;
        state.caret = state.caret + 1;
      }
      return field_replace_selection(state, field, stored_text, {});
    case FieldKey::Enter:
      if (!takes_line_feeds(field)) return kNothing;
      return field_replace_selection(state, field, stored_text, "\n");
  }
  return kNothing;
}

void field_caret_at_point(FieldEditState& state, std::string_view stored_text, float x, float y,
                          bool extend, const TextLayout* layout) {
  const std::uint32_t n = char_count(current_text(state, stored_text));
  if (!layout) {
    set_caret(state, n, n, extend);
    return;
  }
  if (layout->lines.empty()) {
    set_caret(state, 0, n, extend);
    return;
  }

  // max() keeps a NaN height, and the NaN row then reads as row 0.
  const float height = std::max(layout->line_height, 0.001f);
  const float quotient = std::floor((y + state.scroll_y) / height);
  std::size_t row = 0;
  if (std::isfinite(quotient) && quotient >= 0) row = saturating_cast<std::size_t>(quotient);
  row = std::min(row, layout->lines.size() - 1);

  set_caret(state, nearest_stop(layout->lines[row], x + state.scroll_x), n, extend);
}

FieldEditResult field_replace_selection(FieldEditState& state, const TextField& field,
                                        std::string_view stored_text, std::string_view typed) {
  if (field.kind != TextFieldKind::input) return kNothing;
  if (!utf8_is_valid(typed)) return kNothing;

  const std::string_view old_text = current_text(state, stored_text);
  const std::uint32_t n = char_count(old_text);
  // Selection ends past the text's end count as its end.
  const std::uint32_t start = std::min(std::min(state.caret, state.anchor), n);
  const std::uint32_t end = std::min(std::max(state.caret, state.anchor), n);

  const std::uint32_t rest = n - (end - start);
  const std::uint32_t hard_room = rest > kMaxFieldEditChars ? 0 : kMaxFieldEditChars - rest;
  const std::uint32_t limit = state.max_chars.value_or(field.max_chars);
  std::uint32_t room = hard_room;
  if (limit != 0) room = std::min(hard_room, rest > limit ? 0u : limit - rest);

  bool any_accepted = false;
  const std::string inserted = accepted_chars(state, field, typed, room, any_accepted);
  if (!typed.empty() && !any_accepted) return kNothing;
  if (start == end && inserted.empty()) return kNothing;

  const std::uint32_t inserted_chars = char_count(inserted);
  if (state.runs) {
    const FieldRuns& old_runs = *state.runs;
    TextRun run = text_run_at_char(old_runs.runs, start);
    run.chars = inserted_chars;
    Shared<FieldRuns> runs = Shared<FieldRuns>::make(
        FieldRuns{text_runs_replace(old_runs.runs, start, end, {std::move(run)}),
                  paragraph_styles_replace(old_runs.paragraphs, old_text, start, end, inserted)});
    state.runs = std::move(runs);
  }

  const std::size_t head = utf8_prefix_bytes(old_text, start);
  const std::size_t tail = utf8_prefix_bytes(old_text, end);
  std::string text;
  text.reserve(head + inserted.size() + (old_text.size() - tail));
  text.append(old_text.substr(0, head));
  text.append(inserted);
  text.append(old_text.substr(tail));
  state.text = std::move(text);  // old_text may point into the old value: replaced last
  state.caret = state.anchor = start + inserted_chars;
  return kEdited;
}

}  // namespace kestrova
