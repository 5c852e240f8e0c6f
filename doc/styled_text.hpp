#pragma once
// Styled text as the rich-text reader builds it, edits of style-run and
// paragraph lists that keep them in step with a text edit, and caret and
// selection geometry within one laid-out line of a text field. Positions
// and counts are Unicode scalar values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/player_state.hpp"
#include "doc/text_block.hpp"

namespace kestrova {

// Most characters a styled text holds; further characters are dropped.
inline constexpr std::uint32_t kMaxStyledTextChars = 16384;

// A styled text being built one character at a time.
struct StyledText {
  std::string text;
  std::uint32_t chars = 0;
  std::vector<TextRun> runs;               // each styles its next `chars` characters
  std::vector<ParagraphStyle> paragraphs;  // one per line feed pushed
  TextRun style;                           // applies to the next character pushed
  ParagraphStyle paragraph;                // the paragraph the next line feed ends
};

// Appends `c` in the current style, extending the last run when its style
// is the same; a line feed also records the current paragraph style. Drops
// `c` once the text holds kMaxStyledTextChars characters.
void styled_text_push_char(StyledText& text, char32_t c);

// The character index of the caret stop visually to the right (or left) of
// `caret` on `line`, or none at the line's visual end. `continues` is set
// when the line was wrapped and its end position belongs to the next line.
std::optional<std::uint32_t> line_caret_step(const TextLayoutLine& line, std::uint32_t caret,
                                             bool right, bool continues);

// A horizontal extent on a line.
struct XSpan {
  float left = 0;
  float right = 0;
  friend bool operator==(const XSpan&, const XSpan&) = default;
};

// The extents the selection [from, to) covers on `line`, left to right in
// the order of the line's clusters; touching clusters give one span. Empty
// when the selection misses the line.
std::vector<XSpan> line_selection_spans(const TextLayoutLine& line, std::uint32_t from,
                                        std::uint32_t to);

// The style (with `chars` 0) of the run holding the character just before
// `pos`: the first run at 0, the last run past the end, the default style
// when there are no runs.
TextRun text_run_at_char(const std::vector<TextRun>& runs, std::uint32_t pos);

// `runs` with the characters [start, end) replaced by `inserted`: runs
// crossing the range's ends are cut there, start and end are held to the
// runs' total, and the result is tidied (empty runs dropped, equal
// neighbours merged, at most kMaxTextRuns runs).
std::vector<TextRun> text_runs_replace(const std::vector<TextRun>& runs, std::uint32_t start,
                                       std::uint32_t end, std::vector<TextRun> inserted);

// One paragraph style per paragraph of the text that results from replacing
// the characters [start, end) of `old_text` by `inserted`. Paragraphs the
// insertion opens take the style of the paragraph it lands in; stored
// styles are first padded with the last one (the default when none).
std::vector<ParagraphStyle> paragraph_styles_replace(const std::vector<ParagraphStyle>& styles,
                                                     std::string_view old_text, std::uint32_t start,
                                                     std::uint32_t end, std::string_view inserted);

}  // namespace kestrova
