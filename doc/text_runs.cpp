#include "doc/text_runs.hpp"

#include <algorithm>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/equality_guard.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kMaxLinkChars = 2048;

TextRun style_with_chars(const TextRun& style, std::uint32_t chars) {
  TextRun run = style;
  run.chars = chars;
  return run;
}

}  // namespace

// Every field but `chars`, which is the run's extent, not its style.
KESTROVA_COMPARES_ALL_FIELDS(TextRun, 10, 104);
bool text_run_style_equal(const TextRun& a, const TextRun& b) {
  return a.size == b.size && a.b == b.b && a.i == b.i && a.letter_spacing == b.letter_spacing &&
         a.u == b.u && a.font == b.font && a.color == b.color && a.shift == b.shift &&
         a.url == b.url;
}

void text_runs_fit_count(std::vector<TextRun>& runs, std::uint32_t n) {
  if (runs.empty()) return;
  std::uint32_t sum = 0;
  std::size_t visited = 0;
  for (TextRun& run : runs) {
    if (sum >= n && visited > 0) break;
    run.chars = std::min(run.chars, n - sum);
    sum += run.chars;
    ++visited;
  }
  runs.resize(visited);
  runs.back().chars += n - sum;
}

std::vector<TextRun> text_runs_fitted(std::vector<TextRun> runs, std::uint32_t n) {
  const TextRun first_style = runs.empty() ? TextRun{} : runs.front();
  text_runs_fit_count(runs, n);

  std::vector<TextRun> out;
  out.reserve(std::min(runs.size(), kMaxTextRuns));
  for (TextRun& run : runs) {
    if (run.chars == 0) continue;
    if (!out.empty() && (out.size() >= kMaxTextRuns || text_run_style_equal(out.back(), run))) {
      out.back().chars = saturating_add(out.back().chars, run.chars);
      continue;
    }
    out.push_back(std::move(run));
  }
  if (out.empty()) out.push_back(style_with_chars(first_style, n));
  return out;
}

std::optional<std::string> clean_long_text(std::string_view text) {
  const std::string kept = drop_control_chars(trim_unicode_space(text), kMaxLinkChars);
  const std::size_t colon = kept.find(':');
  if (colon == std::string::npos) return kept;

  // White space inside the scheme is left out so "java script:" and
  // "\tjavascript :" are caught like the plain form.
  std::string scheme;
  const std::string_view head = std::string_view(kept).substr(0, colon);
  for (std::size_t pos = 0; pos < head.size();) {
    const char32_t c = utf8_decode(head, pos);
    if (!is_unicode_space(c)) utf8_append(scheme, c);
  }
  if (scheme.find_first_of("#/?") != std::string::npos) return kept;
  scheme = ascii_lower(scheme);
  if (scheme == "javascript" || scheme == "vbscript" || scheme == "data") return std::nullopt;
  return kept;
}

}  // namespace kestrova
