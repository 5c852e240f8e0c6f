#pragma once
// Style-run lists of text blocks: fitting run counts to a text's length,
// merging neighbours of equal style, and cleaning link targets.
// Counts are Unicode scalar values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/text_block.hpp"

namespace kestrova {

// Most runs a list keeps; further runs are merged into the last one.
inline constexpr std::size_t kMaxTextRuns = 10000;

// Every field but `chars` is equal; numbers exactly, so NaN never matches.
bool text_run_style_equal(const TextRun& a, const TextRun& b);

// Cuts each run's `chars` so the running total never passes `n`, drops the
// runs after the one reaching `n` (at least one stays), and lengthens the
// last run when the total falls short. An empty list stays empty.
void text_runs_fit_count(std::vector<TextRun>& runs, std::uint32_t n);

// The runs fitted to `n` characters, without empty runs, with neighbours of
// equal style merged and at most kMaxTextRuns runs. Never empty: with no run
// left it is one run of the first given run's style (the default style when
// none was given) covering all `n` characters.
std::vector<TextRun> text_runs_fitted(std::vector<TextRun> runs, std::uint32_t n);

// A link target cleaned for storing: trimmed, control characters dropped, at
// most 2048 characters kept. None when the link would run script (a
// "javascript", "vbscript" or "data" scheme); an empty text means no link.
std::optional<std::string> clean_long_text(std::string_view text);

// The same cleaner under the name link-handling code knows it by.
inline std::optional<std::string> clean_link_url(std::string_view text) {
  return clean_long_text(text);
}

}  // namespace kestrova
