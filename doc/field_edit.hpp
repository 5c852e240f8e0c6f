#pragma once
// Typing into a movie's input text fields while it plays: caret and
// selection moves, pointer placement, and replacing the selection under the
// field's rules (input fields only, line mode, length limits and a script's
// `restrict` pattern), with the field's style runs kept in step. Positions
// count Unicode scalar values. Nothing here fails; each edit reports what
// it changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "doc/text_block.hpp"

namespace kestrova {

struct TextLayout;

// Most characters a field holds, whatever its own limit says.
inline constexpr std::uint32_t kMaxFieldEditChars = 16384;

// A field's rich-text styles, kept in step with its edited text.
struct FieldRuns {
  std::vector<TextRun> runs;
  std::vector<ParagraphStyle> paragraphs;
};

// The player's editing state of one text field instance.
struct FieldEditState {
  std::optional<std::string> text;      // none: the document's text is shown
  std::optional<std::string> restrict;  // set by scripts
  std::optional<std::uint32_t> max_chars;
  float scroll_x = 0;
  float scroll_y = 0;
  Shared<FieldRuns> runs;  // null when the field keeps no runs
  std::uint32_t caret = 0;
  std::uint32_t anchor = 0;  // the selection's other end
};

enum class FieldKey : std::uint8_t { Left, Right, Up, Down, Home, End, Backspace, Delete, Enter };

struct FieldEditResult {
  bool text_changed = false;
  bool redraw = false;  // the caret or the selection moved
  friend bool operator==(const FieldEditResult&, const FieldEditResult&) = default;
};

// `stored_text` is the element's text in the document, which the field
// shows until its first edit. `layout` is null when the field has not been
// laid out yet.
FieldEditResult field_handle_key(FieldEditState& state, const TextField& field,
                                 std::string_view stored_text, FieldKey key, bool extend,
                                 const TextLayout* layout);

// Places the caret at the pointer (x, y), given in the field's text
// coordinates before scrolling.
void field_caret_at_point(FieldEditState& state, std::string_view stored_text, float x, float y,
                          bool extend, const TextLayout* layout);

// Replaces the selection by `typed`, dropping the characters the field does
// not accept and cutting the rest to the room left. Text that is not valid
// UTF-8 is refused as a whole.
FieldEditResult field_replace_selection(FieldEditState& state, const TextField& field,
                                        std::string_view stored_text, std::string_view typed);

}  // namespace kestrova
