#pragma once
// Dynamic and input text fields as draw items: the optional background, the
// text clipped to the field's box (in Test Movie the live, scrolled text with
// its selection and caret), and the optional border.

#include <cstdint>
#include <optional>

#include "doc/color.hpp"
#include "doc/color_transform.hpp"
#include "doc/display_list.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct TextBlock;
struct TextField;
struct TextFieldState;

// The values every item of a field carries, whatever part of it it draws.
struct TextFieldItemValues {
  ColorTransform color;
  std::uint64_t layer_id = 0;
  std::uint64_t element_id = 0;
  std::uint32_t outline = 0;
  Rgba outline_color;
  bool guide = false;
  std::optional<std::uint32_t> group;
};

// Appends the field's items in the order background, clip, selection, text,
// caret, border. `clip` is the element's own clip state; the clip item forms
// a new mask slot that clips everything drawn inside the box. `state` is the
// player's state of the field (null outside Test Movie); `focused` whether the
// field has the keyboard focus.
void emit_text_field(const TextBlock& block, const TextField& field, const TextFieldState* state,
                     bool focused, const Affine& transform, MaskSlot clip, DisplayList& list,
                     const TextFieldItemValues& values);

}  // namespace kestrova
