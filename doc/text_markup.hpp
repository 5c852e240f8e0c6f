#pragma once
// The HTML-like markup of a text field's paragraphs (what `htmlText` gives
// scripts), the step that skips the rest of a tag while such markup is read
// back, and the parsers of baseline shift and guide orientation names. The
// distinct characters of a field's text are `distinct_text_chars`
// (doc/text_ops.hpp).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/text_block.hpp"

namespace kestrova {

enum class GuideAxis : std::uint8_t;

// One character of a paragraph waiting to be written, with the index of the
// run style that applies to it.
struct PendingChar {
  std::uint64_t run = 0;
  char32_t c = 0;
};

// Appends `text` to `out` with `&`, `<`, `>` and U+00A0 written as entities,
// and `"` too when `in_attribute` (attribute values are always written
// between double quotes).
void markup_escape(std::string& out, std::string_view text, bool in_attribute);

// Appends the markup of paragraph `paragraph_index`: a `p` tag with its
// alignment, then one `font` tag (with `a`, `b`, `i`, `u` as the style asks)
// per stretch of `pending` in one run style. A run index past `runs` takes
// `default_style`. Empties `pending`.
void paragraph_markup(const std::vector<TextRun>& runs,
                      const std::vector<ParagraphStyle>& paragraphs, const TextRun& default_style,
                      std::size_t paragraph_index, std::vector<PendingChar>& pending,
                      std::string& out);

// A read position in markup, with a number of characters to step over
// before reading on.
struct MarkupCursor {
  std::u32string_view chars;
  std::size_t pos = 0;
  std::optional<std::size_t> skip;
};

// Steps over the pending skip, then past the next `>`, adding one to
// `counter` for every character before that `>`. False when the markup ends
// first (the cursor then stands at the end).
bool markup_tag_end(MarkupCursor& cursor, std::size_t& counter);

// Names typed by the user: trimmed, ASCII case ignored, exact words only.
std::optional<TextShift> text_baseline_shift_from_name(std::string_view name);
std::optional<GuideAxis> guide_orientation_from_name(std::string_view name);

}  // namespace kestrova
