#include "doc/text_markup.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

ParagraphStyle aligned(TextAlign align) {
  ParagraphStyle style;
  style.align = align;
  return style;
}

TextRun plain(std::string font = "Sans", float size = 12) {
  TextRun run;
  run.font = std::move(font);
  run.size = size;
  return run;
}

std::vector<PendingChar> pending_of(std::u32string_view text, std::uint64_t run = 0) {
  std::vector<PendingChar> out;
  for (char32_t c : text)
    out.push_back({run, c});
  return out;
}

std::string markup(const std::vector<TextRun>& runs, const std::vector<ParagraphStyle>& paragraphs,
                   std::size_t index, std::vector<PendingChar> pending,
                   const TextRun& default_style = plain("Default", 10)) {
  std::string out = "=";
  paragraph_markup(runs, paragraphs, default_style, index, pending, out);
  EXPECT_TRUE(pending.empty());
  return out;
}

TEST(MarkupEscape, TextAndAttributeForms) {
  struct Case {
    std::string text;
    bool attribute;
    std::string expected;
  };
  const Case cases[] = {
      {"a<b>&c", false, "a&lt;b&gt;&amp;c"},
      {"say \"hi\"", false, "say \"hi\""},
      {"say \"hi\"", true, "say &quot;hi&quot;"},
      {"a\xC2\xA0"
       "b",
       false, "a&nbsp;b"},
      {"a\xC2\xA0"
       "b",
       true, "a&nbsp;b"},
      {"'\xC3\xA9\xE2\x82\xAC'", true, "'\xC3\xA9\xE2\x82\xAC'"},  // other characters as they are
      {"", true, ""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    markup_escape(out, c.text, c.attribute);
    EXPECT_EQ(out, "x" + c.expected) << c.text;
  }
}

TEST(ParagraphMarkup, CentredBoldRedSerif) {
  TextRun run = plain("Serif", 24);
  run.color = {1, 0, 0, 1};
  run.b = true;
  EXPECT_EQ(markup({run}, {aligned(TextAlign::center)}, 0, pending_of(U"Hi")),
            "=<p align=\"center\"><font face=\"Serif\" size=\"24\" color=\"#ff0000\"><b>Hi</b>"
            "</font></p>");
}

TEST(ParagraphMarkup, Alignment) {
  const std::vector<ParagraphStyle> two{aligned(TextAlign::left), aligned(TextAlign::right)};
  struct Case {
    std::vector<ParagraphStyle> paragraphs;
    std::size_t index;
    std::string expected;
  };
  const Case cases[] = {
      {two, 0, "=<p align=\"left\"></p>"},
      {two, 1, "=<p align=\"right\"></p>"},
      {two, 5, "=<p align=\"right\"></p>"},
      {{}, 0, "=<p align=\"left\"></p>"},
      {{aligned(TextAlign::center)}, 3, "=<p align=\"center\"></p>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(markup({}, c.paragraphs, c.index, {}), c.expected) << c.index;
}

TEST(ParagraphMarkup, NumberAndColourForms) {
  struct Case {
    const char* name;
    float size;
    Rgba color;
    float spacing;
    std::string font_tag;
  };
  const Case cases[] = {
      {"rounded up to a whole",
       11.999f,
       {0, 0, 0, 1},
       0,
       "<font face=\"Sans\" size=\"12\" color=\"#000000\">"},
      {"two decimals, half up",
       10.125f,
       {0, 0, 0, 1},
       0,
       "<font face=\"Sans\" size=\"10.13\" color=\"#000000\">"},
      {"one decimal",
       12.5f,
       {0, 0, 0, 1},
       0,
       "<font face=\"Sans\" size=\"12.5\" color=\"#000000\">"},
      {"infinite size", kInf, {0, 0, 0, 1}, 0, "<font face=\"Sans\" size=\"0\" color=\"#000000\">"},
      {"NaN size", kNaN, {0, 0, 0, 1}, 0, "<font face=\"Sans\" size=\"0\" color=\"#000000\">"},
      {"half channel rounds away from zero",
       12,
       {1, 0.5f, 0, 1},
       0,
       "<font face=\"Sans\" size=\"12\" color=\"#ff8000\">"},
      {"channels held to 0..1",
       12,
       {1.7f, -0.2f, kNaN, 0},
       0,
       "<font face=\"Sans\" size=\"12\" color=\"#ff0000\">"},
      {"letter spacing",
       12,
       {0, 0, 0, 1},
       -1.5f,
       "<font face=\"Sans\" size=\"12\" color=\"#000000\" letterspacing=\"-1.5\">"},
      {"NaN letter spacing is written as 0",
       12,
       {0, 0, 0, 1},
       kNaN,
       "<font face=\"Sans\" size=\"12\" color=\"#000000\" letterspacing=\"0\">"},
      {"negative zero spacing counts as 0",
       12,
       {0, 0, 0, 1},
       -0.0f,
       "<font face=\"Sans\" size=\"12\" color=\"#000000\">"},
  };
  for (const Case& c : cases) {
    TextRun run = plain("Sans", c.size);
    run.color = c.color;
    run.letter_spacing = c.spacing;
    EXPECT_EQ(markup({run}, {}, 0, pending_of(U"a")),
              "=<p align=\"left\">" + c.font_tag + "a</font></p>")
        << c.name;
  }
}

TEST(ParagraphMarkup, LinksFlagsAndEscaping) {
  TextRun run = plain("My \"Font\"");
  run.url = "http://x.test/?a=1&b=\"2\"";
  run.b = run.i = run.u = true;
  EXPECT_EQ(markup({run}, {}, 0, pending_of(U"<\"\u00A0>")),
            "=<p align=\"left\"><font face=\"My &quot;Font&quot;\" size=\"12\" "
            "color=\"#000000\"><a href=\"http://x.test/?a=1&amp;b=&quot;2&quot;\"><b><i><u>"
            "&lt;\"&nbsp;&gt;</u></i></b></a></font></p>");
}

TEST(ParagraphMarkup, GroupsByRunAndFallsBackToTheDefaultStyle) {
  TextRun italic = plain("B");
  italic.i = true;
  std::vector<PendingChar> pending{{0, U'a'}, {0, U'\u00E9'}, {1, U'c'}, {7, U'd'}, {0, U'e'}};
  EXPECT_EQ(markup({plain("A"), italic}, {}, 0, pending),
            "=<p align=\"left\">"
            "<font face=\"A\" size=\"12\" color=\"#000000\">a\xC3\xA9</font>"
            "<font face=\"B\" size=\"12\" color=\"#000000\"><i>c</i></font>"
            "<font face=\"Default\" size=\"10\" color=\"#000000\">d</font>"
            "<font face=\"A\" size=\"12\" color=\"#000000\">e</font></p>");
}

TEST(MarkupTagEnd, SkipsPastTheNextCloser) {
  struct Case {
    const char* name;
    std::u32string_view chars;
    std::size_t pos;
    std::optional<std::size_t> skip;
    bool found;
    std::size_t end_pos;
    std::size_t counted;  // added to a counter starting at 5
  };
  const Case cases[] = {
      {"closer found", U"abc>def", 0, {}, true, 4, 3},
      {"from the middle", U"<b x>y", 1, {}, true, 5, 3},
      {"closer first", U">x", 0, {}, true, 1, 0},
      {"no closer", U"abc", 0, {}, false, 3, 3},
      {"skip steps over a closer", U"a>bc>d", 0, 2, true, 5, 2},
      {"skip to the end", U"ab", 0, 2, false, 2, 0},
      {"skip past the end", U"ab>", 1, 9, false, 3, 0},
      {"empty", U"", 0, {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    MarkupCursor cursor{c.chars, c.pos, c.skip};
    std::size_t counter = 5;
    EXPECT_EQ(markup_tag_end(cursor, counter), c.found) << c.name;
    EXPECT_EQ(cursor.pos, c.end_pos) << c.name;
    EXPECT_EQ(counter, 5 + c.counted) << c.name;
    EXPECT_FALSE(cursor.skip) << c.name;
  }
}

TEST(NameParsers, BaselineShift) {
  struct Case {
    const char* name;
    std::optional<TextShift> expected;
  };
  const Case cases[] = {
      {"normal", TextShift::normal},
      {"SUPERSCRIPT", TextShift::superscript},
      {" subscript\t", TextShift::subscript},
      {"super", {}},
      {"", {}},
      {"sub script", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_baseline_shift_from_name(c.name), c.expected) << c.name;
}

TEST(NameParsers, GuideOrientation) {
  struct Case {
    const char* name;
    std::optional<GuideAxis> expected;
  };
  const Case cases[] = {
      {"  Vertical  ", GuideAxis::vertical},
      {"v", GuideAxis::vertical},
      {"horizontal", GuideAxis::horizontal},
      {"H", GuideAxis::horizontal},
      {"x", {}},
      {"", {}},
      {"horiz", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guide_orientation_from_name(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace kestrova
