#pragma once
// Caret movement and scrolling in a playing movie's input fields: stepping
// the caret in visual order through right-to-left text, and scrolling the
// field's box so the caret stays in view.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kestrova {

struct TextField;
struct TextFieldState;
struct TextLayout;
struct TextLayoutLine;

// The line holding char index `c`: the last line whose first character is
// at or before it, line 0 when it lies before every line.
std::size_t layout_line_index(const TextLayout& layout, std::uint32_t c);

// The x of char boundary `c` on `line`: the last caret stop not after it,
// the first stop's when `c` lies before every stop, 0 without stops.
float line_caret_x(const TextLayoutLine& line, std::uint32_t c);

// The caret's next stop to the right (or left) in visual order, leaving the
// line when it is at the line's visual end. None for a line without
// right-to-left text: the caller then steps one character.
std::optional<std::uint32_t> input_field_caret_step(const TextLayout& layout, std::uint32_t caret,
                                                    bool right);

// Scrolls `state` so that its caret lies inside the field's box of
// `box_width` × `box_height`, less a 2-unit margin on every side. A wrapping
// multiline field never scrolls sideways; without a layout both scrolls are 0.
void input_field_scroll_to_caret(float box_width, float box_height, const TextField& field,
                                 TextFieldState& state);

}  // namespace kestrova
