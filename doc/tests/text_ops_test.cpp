#include "doc/text_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TextRun styled(std::uint32_t chars, std::string font) {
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

Shared<Path> lines(int n) {
  Shared<Path> path = make_shared_record<Path>();
  for (int k = 0; k < n; ++k) {
    const Vec2 p{static_cast<float>(k), static_cast<float>(k % 3)};
    k == 0 ? path.make_mut().move_to(p) : path.make_mut().line_to(p);
  }
  return path;
}

TEST(TextBlockOps, NewBlockHasTheDefaults) {
  const TextBlock block = text_block_new();
  EXPECT_EQ(block.text, "");
  EXPECT_EQ(block.font, "");
  EXPECT_EQ(block.url, "");
  EXPECT_EQ(block.size, 32.0f);
  EXPECT_EQ(block.color, (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(block.letter_spacing, 0.0f);
  EXPECT_EQ(block.shift, TextShift::normal);
  EXPECT_EQ(block.align, TextAlign::left);
  ASSERT_TRUE(block.outline);
  EXPECT_TRUE(block.outline->empty());
  EXPECT_FALSE(block.field || block.on_path || block.width);
  EXPECT_TRUE(block.runs.empty() && block.paragraphs.empty() && block.fills.empty());
}

TEST(TextBlockOps, StyleRunsAreFittedToTheCharacterCount) {
  struct Case {
    std::vector<std::uint32_t> stored;
    std::vector<std::uint32_t> read;
  };
  const Case cases[] = {
      {{3, 4}, {3, 2}},
      {{2}, {5}},
      {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
      {{}, {5}},
  };
  for (const Case& c : cases) {
    TextBlock block = text_block_new();
    block.text = "h\xC3\xA9llo";  // five characters, six bytes
    for (std::uint32_t n : c.stored)
      block.runs.push_back(styled(n, "F"));
    EXPECT_EQ(counts(text_style_runs(block)), c.read);
  }

  TextBlock own = text_block_new();
  own.text = "abc";
  own.font = "Serif";
  own.bold = true;
  const auto runs = text_style_runs(own);
  ASSERT_EQ(runs.size(), 1u);
  TextRun expected = text_block_default_style(own);
  expected.chars = 3;
  EXPECT_EQ(runs[0], expected);
  EXPECT_EQ(expected.font, "Serif");
  EXPECT_TRUE(expected.b);
}

TEST(TextBlockOps, ParagraphStylesRepeatTheLastStoredOne) {
  ParagraphStyle s1, s2;
  s1.indent = 1;
  s2.indent = 2;
  TextBlock block = text_block_new();
  block.text = "a\nb\nc";
  block.indent = 7;

  EXPECT_EQ(text_paragraph_styles(block), std::vector<ParagraphStyle>(3, [] {
              ParagraphStyle own;
              own.indent = 7;
              return own;
            }()));
  block.paragraphs = {s1};
  EXPECT_EQ(text_paragraph_styles(block), (std::vector<ParagraphStyle>{s1, s1, s1}));
  block.paragraphs = {s1, s2};
  EXPECT_EQ(text_paragraph_styles(block), (std::vector<ParagraphStyle>{s1, s2, s2}));
  block.paragraphs = {s1, s2, s2, s1};
  EXPECT_EQ(text_paragraph_styles(block).size(), 3u);
}

TEST(TextBlockOps, SetRunsOfOneStyleStoresNoRuns) {
  TextBlock block = text_block_new();
  block.text = "abcdef";
  TextRun style = styled(2, "Mono");
  style.size = 12;
  style.u = true;
  text_block_set_runs(block, {style, style, style}, {});
  EXPECT_TRUE(block.runs.empty());
  EXPECT_EQ(block.font, "Mono");
  EXPECT_EQ(block.size, 12.0f);
  EXPECT_TRUE(block.underline);

  // Runs of 0 and 6 characters keep only the second.
  text_block_set_runs(block, {styled(0, "First"), styled(6, "Second")}, {});
  EXPECT_TRUE(block.runs.empty());
  EXPECT_EQ(block.font, "Second");
}

TEST(TextBlockOps, SetRunsKeepsTenThousandRuns) {
  TextBlock block = text_block_new();
  block.text = std::string(12000, 'x');
  std::vector<TextRun> runs;
  for (int k = 0; k < 12000; ++k)
    runs.push_back(styled(1, k % 2 ? "B" : "A"));
  text_block_set_runs(block, runs, {});
  ASSERT_EQ(block.runs.size(), 10000u);
  EXPECT_EQ(block.runs.back().chars, 2001u);
  EXPECT_EQ(block.font, "A");
}

TEST(TextBlockOps, SetRunsCleansEachRun) {
  TextBlock block = text_block_new();
  block.text = "abcd";
  TextRun wild = styled(2, "W");
  wild.size = kNaN;
  wild.url = "javascript:alert(1)";
  wild.color = {2, -1, kNaN, kNaN};
  text_block_set_runs(block, {wild, styled(2, "Z")}, {});
  ASSERT_EQ(block.runs.size(), 2u);
  EXPECT_EQ(block.size, 32.0f);
  EXPECT_EQ(block.url, "");
  EXPECT_EQ(block.color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(block.runs[0].size, 32.0f);
}

TEST(TextBlockOps, SetRunsCountsCharactersNotBytes) {
  TextBlock block = text_block_new();
  block.text = "\xE6\x97\xA5\xE6\x9C\xAC";  // two characters, six bytes
  text_block_set_runs(block, {styled(1, "A"), styled(5, "B")}, {});
  EXPECT_EQ(counts(block.runs), (std::vector<std::uint32_t>{1, 1}));
}

TEST(TextBlockOps, SetRunsClampsAndCollapsesParagraphs) {
  TextBlock block = text_block_new();
  block.text = "one\ntwo\nthree";
  ParagraphStyle given;
  given.align = TextAlign::center;
  given.line_spacing = 5000;
  given.indent = -20000;
  given.left_margin = -4;
  given.right_margin = kNaN;
  text_block_set_runs(block, {}, {given});
  EXPECT_TRUE(block.paragraphs.empty());
  EXPECT_EQ(block.align, TextAlign::center);
  EXPECT_EQ(block.line_spacing, 1000.0f);
  EXPECT_EQ(block.indent, -10000.0f);
  EXPECT_EQ(block.left_margin, 0.0f);
  EXPECT_EQ(block.right_margin, 0.0f);

  ParagraphStyle other;
  other.indent = 3;
  ParagraphStyle extra;
  extra.indent = 9;
  text_block_set_runs(block, {}, {given, other, other, extra});
  ASSERT_EQ(block.paragraphs.size(), 3u);  // cut to the paragraph count
  EXPECT_EQ(block.paragraphs[1], other);
  EXPECT_EQ(block.paragraphs[2], other);

  // None given: the block's own style for every paragraph, stored empty.
  text_block_set_runs(block, {}, {});
  EXPECT_TRUE(block.paragraphs.empty());
  EXPECT_EQ(block.line_spacing, 1000.0f);
}

TEST(TextBlockOps, StoringWhatWasReadChangesNothing) {
  TextBlock block = text_block_new();
  block.text = "ab\ncd\nef";
  ParagraphStyle p1, p2;
  p2.indent = 4;
  text_block_set_runs(block, {styled(3, "A"), styled(2, "B"), styled(9, "C")}, {p1, p2});
  const TextBlock first = block;
  text_block_set_runs(block, text_style_runs(block), text_paragraph_styles(block));
  EXPECT_EQ(block.runs, first.runs);
  EXPECT_EQ(block.paragraphs, first.paragraphs);
  EXPECT_EQ(block.font, first.font);
  EXPECT_EQ(block.indent, first.indent);
}

TEST(TextOutline, PiecesFollowTheFills) {
  struct Case {
    int outline_cmds;
    std::vector<std::uint32_t> fills;
    std::vector<std::size_t> pieces;
  };
  const Case cases[] = {
      {7, {3, 2}, {3, 4}},  // the last piece takes every remaining command
      {7, {10, 2}, {7, 0}}, {7, {2, 2, 2}, {2, 2, 3}}, {0, {1, 1}, {0, 0}}, {7, {0}, {7}},
  };
  for (const Case& c : cases) {
    TextBlock block = text_block_new();
    block.outline = lines(c.outline_cmds);
    for (std::uint32_t n : c.fills)
      block.fills.push_back({Rgba{1, 0, 0, 1}, "u" + std::to_string(n), n});
    const auto pieces = text_outline_pieces(block);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].path->size(), c.pieces[i]);
      EXPECT_EQ(pieces[i].url, block.fills[i].url);
      for (std::size_t k = 0; k < pieces[i].path->size(); ++k)
        EXPECT_EQ((*pieces[i].path)[k], (*block.outline)[at + k]);
      at += pieces[i].path->size();
    }
  }
}

TEST(TextOutline, WithoutFillsTheWholeOutlineIsOnePiece) {
  TextBlock block = text_block_new();
  block.outline = lines(4);
  block.url = "http://a";
  block.color = {0, 1, 0, 1};
  const auto pieces = text_outline_pieces(block);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_TRUE(pieces[0].path.same(block.outline));
  EXPECT_EQ(pieces[0].url, "http://a");
  EXPECT_EQ(pieces[0].color, block.color);

  block.outline = Shared<Path>();  // a missing outline reads as an empty one
  ASSERT_TRUE(text_outline_pieces(block)[0].path);
}

TEST(TextOutline, SplitIsCachedWhileOutlineAndCountsStay) {
  TextBlock block = text_block_new();
  block.outline = lines(7);
  block.fills = {{Rgba{}, "", 3}, {Rgba{}, "", 2}};
  const auto first = text_outline_pieces(block);
  const auto again = text_outline_pieces(block);
  EXPECT_TRUE(first[0].path.same(again[0].path));
  EXPECT_TRUE(first[1].path.same(again[1].path));

  // Changed counts on the same block: a fresh split, correct for the new counts.
  block.fills[0].cmds = 5;
  const auto recounted = text_outline_pieces(block);
  EXPECT_EQ(recounted[0].path->size(), 5u);
  EXPECT_EQ(recounted[1].path->size(), 2u);

  // A new outline of the same length is not mistaken for the old one.
  block.fills[0].cmds = 3;
  block.outline = lines(7);
  const auto reshaped = text_outline_pieces(block);
  EXPECT_FALSE(reshaped[0].path.same(first[0].path));

  // A copy starts with its own empty cache.
  const TextBlock copy = block;
  const auto copied = text_outline_pieces(copy);
  EXPECT_EQ(*copied[1].path, *reshaped[1].path);
}

TEST(TextOutline, ConcurrentReadersShareOneSplit) {
  TextBlock block = text_block_new();
  block.outline = lines(1000);
  block.fills = {{Rgba{}, "", 400}, {Rgba{}, "", 1}};
  std::vector<std::vector<TextOutlinePiece>> seen(8);
  std::vector<std::thread> threads;
  for (auto& out : seen)
    threads.emplace_back([&block, &out] { out = text_outline_pieces(block); });
  for (auto& t : threads)
    t.join();
  for (const auto& pieces : seen) {
    EXPECT_TRUE(pieces[0].path.same(seen[0][0].path));
    EXPECT_EQ(pieces[1].path->size(), 600u);
  }
}

TEST(TextOutline, SetPiecesStoresFillsOnlyWhenTheyAddSomething) {
  TextBlock block = text_block_new();
  block.color = {0.5f, 0, 0, 1};
  const TextOutlinePiece plain{"", block.color, lines(3)};
  text_outline_set_pieces(block, {plain});
  EXPECT_TRUE(block.fills.empty());
  EXPECT_EQ(block.outline->size(), 3u);

  TextOutlinePiece linked = plain;
  linked.url = "http://a";
  text_outline_set_pieces(block, {linked});
  ASSERT_EQ(block.fills.size(), 1u);
  EXPECT_EQ(block.fills[0], (TextFill{block.color, "http://a", 3}));

  text_outline_set_pieces(block, {});
  EXPECT_TRUE(block.fills.empty());
  EXPECT_TRUE(block.outline->empty());
}

TEST(TextOutline, SetPiecesRoundTripsThroughPieces) {
  TextBlock block = text_block_new();
  block.outline = lines(2);
  block.fills = {{Rgba{}, "", 1}, {Rgba{}, "", 1}};
  (void)text_outline_pieces(block);  // fill the cache for the old outline

  const std::vector<TextOutlinePiece> pieces = {{"", Rgba{1, 0, 0, 1}, lines(2)},
                                                {"mailto:a@b", Rgba{0, 0, 1, 1}, lines(5)}};
  text_outline_set_pieces(block, pieces);
  EXPECT_EQ(block.outline->size(), 7u);
  const auto read = text_outline_pieces(block);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].url, pieces[i].url);
    EXPECT_EQ(read[i].color, pieces[i].color);
    EXPECT_EQ(*read[i].path, *pieces[i].path);
  }
}

TEST(TextField, KindAndLineModeNames) {
  struct KindCase {
    std::string name;
    std::optional<TextFieldKind> kind;
  };
  const KindCase kinds[] = {{"static", TextFieldKind::static_text},
                            {" Dynamic\t", TextFieldKind::dynamic},
                            {"INPUT", TextFieldKind::input},
                            {"in put", std::nullopt},
                            {"", std::nullopt}};
  for (const auto& c : kinds)
    EXPECT_EQ(text_field_kind_from_name(c.name), c.kind) << c.name;

  struct LinesCase {
    std::string name;
    std::optional<TextFieldLines> lines;
  };
  const LinesCase modes[] = {{"single", TextFieldLines::single},
                             {"MultiLine", TextFieldLines::multiline},
                             {"multiline no-wrap", TextFieldLines::multiline_no_wrap},
                             {"Multiline-No-Wrap", TextFieldLines::multiline_no_wrap},
                             {" multiline_no_wrap ", TextFieldLines::multiline_no_wrap},
                             {"password", TextFieldLines::password},
                             {"multi line", std::nullopt},
                             {"nowrap", std::nullopt}};
  for (const auto& c : modes)
    EXPECT_EQ(text_field_lines_from_name(c.name), c.lines) << c.name;
}

TEST(TextField, PasswordInputShowsOneAsteriskPerCharacter) {
  struct Case {
    TextFieldKind kind;
    TextFieldLines lines;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {TextFieldKind::input, TextFieldLines::password, "abc", "***"},
      {TextFieldKind::input, TextFieldLines::password, "h\xC3\xA9\xF0\x9F\x98\x80", "***"},
      {TextFieldKind::dynamic, TextFieldLines::password, "abc", "abc"},
      {TextFieldKind::input, TextFieldLines::single, "abc", "abc"},
  };
  for (const Case& c : cases) {
    TextField field;
    field.kind = c.kind;
    field.lines = c.lines;
    EXPECT_EQ(displayed_text(field, c.text), c.shown);
  }
}

TEST(TextField, SanitizedFieldIsHeldToItsLimits) {
  TextField field;
  field.kind = TextFieldKind::input;
  field.border = true;
  std::string variable;
  for (int k = 0; k < 300; ++k)
    variable += "\xC3\xA9";
  field.variable = variable;
  // The bad target can't be repaired and goes; the alpha is clamped.
  field.on_change = {StopAction{}, PlayAction{"hero_mc..arm_mc"},
                     SetPropertyAction{"", ActionProperty::alpha, 5.0}};
  field.embed = "hello\n\tworld";
  field.max_chars = 20000;

  const TextField clean = text_field_sanitized(field);
  EXPECT_EQ(utf8_count(clean.variable), 256u);
  EXPECT_TRUE(utf8_is_valid(clean.variable));
  const std::vector<Action> repaired = {StopAction{},
                                        SetPropertyAction{"", ActionProperty::alpha, 1.0}};
  EXPECT_EQ(clean.on_change, repaired);
  EXPECT_EQ(clean.embed, "helowrd");
  EXPECT_EQ(clean.max_chars, 16384u);
  EXPECT_EQ(clean.kind, TextFieldKind::input);
  EXPECT_TRUE(clean.border);

  field.max_chars = 100;
  EXPECT_EQ(text_field_sanitized(field).max_chars, 100u);
}

TEST(TextField, AssignedTextGetsLineFeeds) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\r\nb\rc", "a\nb\nc"},
      {"\r\r\n", "\n\n"},
      {"\n\r", "\n\n"},
      {"plain", "plain"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalize_newlines(c.in), c.out);

  std::string long_text;
  for (int k = 0; k < 17000; ++k)
    long_text += "\xC3\xA9";
  const std::string cut = normalize_newlines(long_text);
  EXPECT_EQ(utf8_count(cut), 16384u);
  EXPECT_TRUE(utf8_is_valid(cut));
}

TEST(TextField, CharacterRangesPickWholeCharacters) {
  const std::string text = "a\xC3\xA9\xE6\x97\xA5z";  // a é 日 z
  struct Case {
    std::size_t a, b;
    std::string out;
  };
  const Case cases[] = {
      {1, 3, "\xC3\xA9\xE6\x97\xA5"},
      {3, 1, "\xC3\xA9\xE6\x97\xA5"},
      {2, 99, "\xE6\x97\xA5z"},
      {9, 10, ""},
      {0, 0, ""},
      {0, 4, text},
  };
  for (const Case& c : cases)
    EXPECT_EQ(char_range_to_byte_range(text, c.a, c.b), c.out) << c.a << "," << c.b;
}

TEST(TextField, RestrictPatterns) {
  struct Case {
    std::string pattern;
    char32_t c;
    bool allowed;
  };
  const Case cases[] = {
      {"A-Z", U'Q', true},     {"A-Z", U'q', false},
      {"^0-9", U'x', true},    {"^0-9", U'5', false},
      {"a-z^m", U'a', true},   {"a-z^m", U'z', true},
      {"a-z^m", U'm', false},  {"\\^", U'^', true},
      {"\\^", U'a', false},    {"", U'a', false},
      {"abc", U'b', true},     {"abc", U'd', false},
      {"a-", U'-', true},                              // a "-" with nothing after it is ordinary
      {"a-", U'b', false},     {"\\--/", U'.', true},  // escaped start of a range: "-" to "/"
      {"!-\\-", U',', true},                           // escaped end of a range: "!" to "-"
      {"a\\", U'a', true},                             // a trailing backslash is ignored
      {"a\\", U'\\', false},   {"\\\\", U'\\', true},
      {"z-a", U'm', false},    {"\xC3\xA0-\xC3\xBF", U'\u00E9', true},  // à-ÿ
      {"0-9^5^5", U'5', true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(restrict_allows(c.pattern, c.c), c.allowed)
        << c.pattern << " " << static_cast<unsigned>(c.c);

  // Only the first 1024 characters of a pattern count.
  const std::string long_pattern = std::string(1024, 'a') + "b";
  EXPECT_TRUE(restrict_allows(long_pattern, U'a'));
  EXPECT_FALSE(restrict_allows(long_pattern, U'b'));
}

TEST(TextRunClean, RunIsHeldToItsLimits) {
  struct Case {
    float size, spacing;
    Rgba color;
    float want_size, want_spacing;
    Rgba want_color;
  };
  const Case cases[] = {
      {kNaN, kNaN, {kNaN, kNaN, kNaN, kNaN}, 32, 0, {0, 0, 0, 1}},
      {kInf, -kInf, {kInf, -kInf, 0.5f, -kInf}, 32, 0, {0, 0, 0.5f, 1}},
      {0, -5000, {2, -1, 0.25f, 3}, 1, -1000, {1, 0, 0.25f, 1}},
      {5000, 5000, {0, 0, 0, 0}, 2000, 1000, {0, 0, 0, 0}},
      {12.5f, -3, {0.1f, 0.2f, 0.3f, 0.4f}, 12.5f, -3, {0.1f, 0.2f, 0.3f, 0.4f}},
  };
  for (const Case& c : cases) {
    TextRun run;
    run.chars = 77;
    run.size = c.size;
    run.letter_spacing = c.spacing;
    run.color = c.color;
    run.b = run.u = true;
    run.shift = TextShift::subscript;
    const TextRun clean = text_run_sanitized(run);
    EXPECT_EQ(clean.size, c.want_size);
    EXPECT_EQ(clean.letter_spacing, c.want_spacing);
    EXPECT_EQ(clean.color, c.want_color);
    EXPECT_EQ(clean.chars, 77u);
    EXPECT_TRUE(clean.b && clean.u && !clean.i);
    EXPECT_EQ(clean.shift, TextShift::subscript);
  }
}

TEST(TextRunClean, FontAndLinkAreCut) {
  TextRun run;
  for (int k = 0; k < 300; ++k)
    run.font += "\xE6\x97\xA5";
  run.url = "  vbscript:msgbox(1)";
  TextRun clean = text_run_sanitized(run);
  EXPECT_EQ(utf8_count(clean.font), 256u);
  EXPECT_EQ(clean.url, "");

  run.url = " http://a\x01/b ";
  EXPECT_EQ(text_run_sanitized(run).url, "http://a/b");
}

TEST(DistinctChars, KeepsFirstAppearancesWithoutControls) {
  EXPECT_EQ(distinct_text_chars("hello\n\tworld"), "helowrd");
  EXPECT_EQ(distinct_text_chars("\xC3\xA9"
                                "e\xC3\xA9\x7F"),
            "\xC3\xA9"
            "e");
  EXPECT_EQ(distinct_text_chars(""), "");

  std::string many;
  std::string first_1024;
  for (char32_t c = 0x4E00; c < 0x4E00 + 2000; ++c) {
    utf8_append(many, c);
    if (c < 0x4E00 + 1024) utf8_append(first_1024, c);
  }
  EXPECT_EQ(distinct_text_chars(many), first_1024);

  // Characters after the 65,536th are never looked at; controls count as read.
  EXPECT_EQ(distinct_text_chars(std::string(65535, '\x01') + "ab"), "a");
}

}  // namespace
}  // namespace kestrova
