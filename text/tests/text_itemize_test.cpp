#include <gtest/gtest.h>

#include <hb.h>

#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "text/layout_state.hpp"

namespace kestrova {
namespace {

LayoutWork itemized(std::string_view text, std::vector<StyleRun> runs = {}) {
  LayoutWork w;
  w.text = text;
  w.runs = normalize_runs(runs, static_cast<std::uint32_t>(utf8_count(text)));
  w.slots.resize(1);
  w.run_slot.assign(w.runs.size(), 0);
  itemize_text(w);
  return w;
}

StyleRun chars(std::uint64_t n) {
  StyleRun r;
  r.chars = n;
  return r;
}

std::string tag(std::uint32_t t) {
  return {static_cast<char>(t >> 24), static_cast<char>(t >> 16), static_cast<char>(t >> 8),
          static_cast<char>(t)};
}

TEST(TextItemize, RunNormalisation) {
  struct Case {
    std::vector<std::uint64_t> counts;
    std::uint32_t text_chars;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
  };
  const Case cases[] = {
      {{3, 2, 100}, 8, {{0, 3}, {3, 5}, {5, 8}}},
      {{3, 0, 9}, 8, {{0, 3}, {3, 3}, {3, 8}}},
      {{2, 2}, 8, {{0, 2}, {2, 8}}},              // the last run stretched
      {{8, 4, 4}, 8, {{0, 8}}},                   // runs past the end dropped
      {{kRestOfText, kRestOfText}, 8, {{0, 8}}},  // the sum saturates
      {{5}, 0, {{0, 0}}},
      {{}, 8, {{0, 8}}},  // no runs: one default run
  };
  for (const Case& c : cases) {
    std::vector<StyleRun> runs;
    for (std::uint64_t n : c.counts)
      runs.push_back(chars(n));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const LayoutRun& r : normalize_runs(runs, c.text_chars))
      got.push_back({r.start, r.end});
    EXPECT_EQ(got, c.ranges);
  }
  std::vector<StyleRun> many(10'001, chars(0));
  EXPECT_EQ(normalize_runs(many, 8).size(), kMaxStyleRuns);
}

TEST(TextItemize, RunValuesAreClamped) {
  struct Case {
    float size, spacing;
    float want_size, want_spacing;
  };
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{0, 0, 1, 0},
                        {kNaN, kNaN, 32, 0},
                        {5000, 5000, 2000, 1000},
                        {-3, -5000, 1, -1000},
                        {INFINITY, -INFINITY, 32, 0}};
  for (const Case& c : cases) {
    StyleRun r;
    r.size = c.size;
    r.letter_spacing = c.spacing;
    const LayoutRun n = normalize_runs(std::span(&r, 1), 4).front();
    EXPECT_EQ(n.size, c.want_size);
    EXPECT_EQ(n.letter_spacing, c.want_spacing);
  }
}

struct Para {
  std::size_t byte_start, byte_end;
  std::uint32_t char_start, char_count;
  friend bool operator==(const Para&, const Para&) = default;
};

TEST(TextItemize, ParagraphsSplitAtLineFeeds) {
  struct Case {
    std::string text;
    std::vector<Para> paragraphs;
  };
  const Case cases[] = {
      {"a\r\nb", {{0, 1, 0, 1}, {3, 4, 3, 1}}},
      {"abc\n", {{0, 3, 0, 3}, {4, 4, 4, 0}}},
      {"", {{0, 0, 0, 0}}},
      {"a\rb", {{0, 3, 0, 3}}},  // a lone carriage return is a character
      {"ab\r", {{0, 2, 0, 2}}},  // except as the text's last byte
      {"\xC3\xA9\n\n", {{0, 2, 0, 1}, {3, 3, 2, 0}, {4, 4, 3, 0}}},
  };
  for (const Case& c : cases) {
    const LayoutWork w = itemized(c.text);
    std::vector<Para> got;
    for (const TextParagraph& p : w.paragraphs)
      got.push_back({p.byte_start, p.byte_end, p.char_start, p.char_count});
    EXPECT_EQ(got, c.paragraphs) << c.text;
  }
}

struct Seg {
  std::uint32_t char_start, char_end;
  std::uint8_t level;
  std::string script;  // empty when not strong
  friend bool operator==(const Seg&, const Seg&) = default;
};

void PrintTo(const Seg& s, std::ostream* os) {
  *os << "[" << s.char_start << "," << s.char_end << ") level " << int(s.level) << " " << s.script;
}

std::vector<Seg> segments_of(const LayoutWork& w) {
  std::vector<Seg> out;
  for (const TextSegment& s : w.segments)
    out.push_back({s.char_start, s.char_end, s.level, s.strong ? tag(s.script) : ""});
  return out;
}

TEST(TextItemize, SegmentsByLevelAndScript) {
  struct Case {
    std::string what;
    std::string text;
    std::vector<StyleRun> runs;
    std::vector<Seg> segments;
    std::vector<std::uint8_t> paragraph_levels;
  };
  const Case cases[] = {
      {"ascii: one segment per run piece, no analysis",
       "ab cd\nef",
       {chars(4), chars(kRestOfText)},
       {{0, 4, 0, ""}, {4, 5, 0, ""}, {6, 8, 0, ""}},
       {0, 0}},
      {"hebrew: level 1", "\u05E9\u05DC\u05D5\u05DD", {}, {{0, 4, 1, "Hebr"}}, {1}},
      {"latin then arabic", "ab \u0645\u0631", {}, {{0, 3, 0, "Latn"}, {3, 5, 1, "Arab"}}, {0}},
      {"digits and greek punctuation take the greek script",
       "12;\u00B7\u03B1",
       {},
       {{0, 5, 0, "Grek"}},
       {0}},
      {"a paragraph per bidi base level",
       "\u05D0b\nb\u05D0",
       {},
       {{0, 1, 1, "Hebr"}, {1, 2, 2, "Latn"}, {3, 4, 0, "Latn"}, {4, 5, 1, "Hebr"}},
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LayoutWork w = itemized(c.text, c.runs);
    EXPECT_EQ(segments_of(w), c.segments);
    std::vector<std::uint8_t> levels;
    for (const TextParagraph& p : w.paragraphs)
      levels.push_back(p.level);
    EXPECT_EQ(levels, c.paragraph_levels);
  }
}

TEST(TextItemize, PureAsciiHasNoAnalysisAndSegmentsKnowTheirRuns) {
  const LayoutWork w = itemized("hello world", {chars(6), chars(5)});
  EXPECT_TRUE(w.byte_levels.empty());
  EXPECT_TRUE(w.scripts.empty());
  ASSERT_EQ(w.run_segments.size(), 2u);
  EXPECT_EQ(w.run_segments[0], std::vector<std::uint32_t>{0});
  EXPECT_EQ(w.run_segments[1], std::vector<std::uint32_t>{1});
  EXPECT_EQ(w.slot_runs, (std::vector<std::vector<std::uint32_t>>{{0, 1}}));
  const LayoutWork ltr = itemized("caf\u00E9");  // non-ASCII but all level 0
  EXPECT_TRUE(ltr.byte_levels.empty());
  EXPECT_FALSE(ltr.scripts.empty());
}

}  // namespace
}  // namespace kestrova
