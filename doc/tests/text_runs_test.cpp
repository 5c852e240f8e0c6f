#include "doc/text_runs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrova {
namespace {

TextRun run(std::uint32_t chars, std::string font = "A") {
  TextRun r;
  r.chars = chars;
  r.font = std::move(font);
  return r;
}

std::vector<std::uint32_t> counts(const std::vector<TextRun>& runs) {
  std::vector<std::uint32_t> out;
  for (const TextRun& r : runs)
    out.push_back(r.chars);
  return out;
}

TEST(TextRuns, FitCountCutsDropsAndLengthens) {
  struct Case {
    std::vector<std::uint32_t> in;
    std::uint32_t n;
    std::vector<std::uint32_t> out;
  };
  const Case cases[] = {
      {{3, 4}, 5, {3, 2}},    {{2}, 5, {5}},
      {{2, 2}, 7, {2, 5}},  // short total: the last run grows
      {{2, 2}, 2, {2}},     // runs after the one reaching n go
      {{1, 1, 2}, 2, {1, 1}}, {{3, 0, 2}, 3, {3}},
      {{0, 5}, 0, {0}},  // at least one run stays
      {{5, 5}, 0, {0}},       {{}, 4, {}},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs;
    for (std::uint32_t k : c.in)
      runs.push_back(run(k));
    text_runs_fit_count(runs, c.n);
    EXPECT_EQ(counts(runs), c.out) << "n=" << c.n;
  }
}

TEST(TextRuns, FittedDropsEmptyRunsAndMergesEqualStyles) {
  // A:3, B:0, A:2 → A:5: the empty run goes first, then the A runs merge.
  const auto merged = text_runs_fitted({run(3, "A"), run(0, "B"), run(2, "A")}, 5);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].font, "A");
  EXPECT_EQ(merged[0].chars, 5u);

  const auto distinct = text_runs_fitted({run(2, "A"), run(2, "B"), run(2, "B")}, 6);
  EXPECT_EQ(counts(distinct), (std::vector<std::uint32_t>{2, 4}));

  // Equal in everything but one style field keeps them apart.
  TextRun underlined = run(1);
  underlined.u = true;
  EXPECT_EQ(text_runs_fitted({run(1), underlined}, 2).size(), 2u);
  TextRun linked = run(1);
  linked.url = "http://x";
  EXPECT_EQ(text_runs_fitted({run(1), linked}, 2).size(), 2u);

  // NaN sizes never compare equal, so such runs are not merged.
  TextRun nan_a = run(1), nan_b = run(1);
  nan_a.size = nan_b.size = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(text_runs_fitted({nan_a, nan_b}, 2).size(), 2u);
}

TEST(TextRuns, FittedKeepsAtMostTenThousandRuns) {
  std::vector<TextRun> runs;
  for (int k = 0; k < 10001; ++k)
    runs.push_back(run(1, k % 2 ? "B" : "A"));
  const auto fitted = text_runs_fitted(runs, 10001);
  ASSERT_EQ(fitted.size(), kMaxTextRuns);
  // The 10,001st run (style A) counts in the 10,000th (style B), in B's style.
  EXPECT_EQ(fitted.back().chars, 2u);
  EXPECT_EQ(fitted.back().font, "B");
}

TEST(TextRuns, FittedIsNeverEmpty) {
  const auto from_none = text_runs_fitted({}, 7);
  ASSERT_EQ(from_none.size(), 1u);
  EXPECT_EQ(from_none[0].chars, 7u);
  EXPECT_EQ(from_none[0].font, "");
  EXPECT_EQ(from_none[0].url, "");
  EXPECT_EQ(from_none[0].size, 32.0f);
  EXPECT_EQ(from_none[0].color, (Rgba{0, 0, 0, 1}));
  EXPECT_FALSE(from_none[0].b || from_none[0].i || from_none[0].u);

  // Every run cut to nothing: the first given run's style, all n characters.
  const auto empty_text = text_runs_fitted({run(3, "First"), run(2, "Second")}, 0);
  ASSERT_EQ(empty_text.size(), 1u);
  EXPECT_EQ(empty_text[0].font, "First");
  EXPECT_EQ(empty_text[0].chars, 0u);
}

TEST(TextRuns, FittedIsIdempotent) {
  std::vector<TextRun> runs = {run(0, "X"), run(3, "A"), run(1, "A"), run(4, "B"), run(9, "C")};
  const auto once = text_runs_fitted(runs, 10);
  EXPECT_EQ(text_runs_fitted(once, 10), once);
}

TEST(TextRuns, CleanLinkRefusesScriptSchemes) {
  const std::string refused[] = {
      "javascript:alert(1)", "JavaScript:x",  "JAVASCRIPT:x",      "java script:x",
      "java\tscript:x",      "javascript :x", "  VBScript:msgbox", "data:text/html,<b>",
      "java\x01script:x",  // the control character goes before the scheme is read
  };
  for (const std::string& url : refused)
    EXPECT_EQ(clean_long_text(url), std::nullopt) << url;
}

TEST(TextRuns, CleanLinkKeepsOtherLinks) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {" \t ", ""},
      {"http://example.com/javascript:x", "http://example.com/javascript:x"},
      {"https://x.com/?q=javascript:1", "https://x.com/?q=javascript:1"},
      {"mailto:a@b.c", "mailto:a@b.c"},
      {"folder/javascript:x", "folder/javascript:x"},  // the colon belongs to a path
      {"page?javascript:x", "page?javascript:x"},
      {"#javascript:x", "#javascript:x"},
      {"javascripts:x", "javascripts:x"},
      {"  http://a  ", "http://a"},
      {"ht\x01tp://a\x7F", "http://a"},
      {" \x01 a", " a"},  // trimmed first, then control characters dropped
  };
  for (const Case& c : cases)
    EXPECT_EQ(clean_long_text(c.in), std::optional<std::string>(c.out)) << c.in;
}

TEST(TextRuns, CleanLinkKeepsAtMost2048CharactersAfterDroppingControls) {
  const std::string long_url = "http://" + std::string(3000, 'a');
  EXPECT_EQ(clean_long_text(long_url)->size(), 2048u);

  std::string with_controls;
  for (int k = 0; k < 2048; ++k)
    with_controls += "\xC3\xA9\x01";  // é and a control character
  with_controls += "tail";
  const auto cleaned = clean_long_text(with_controls);
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(*cleaned, [] {
    std::string s;
    for (int k = 0; k < 2048; ++k)
      s += "\xC3\xA9";
    return s;
  }());
}

}  // namespace
}  // namespace kestrova
