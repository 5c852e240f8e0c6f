#include "engine/format/text_block_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr std::string_view kBlack = R"({"r": 0, "g": 0, "b": 0, "a": 1})";

using reader_testing::fault;

std::string with_black(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(kBlack) + std::string(after);
}

TEST(TextBlockReader, ThirteenKeysMakeABlockTheRestDefaulted) {
  const std::string object =
      with_black(R"({"text": "Hi", "font": "Arial", "size": 12, "color": )",
                 R"(, "outline": "M0 0L1 1", "box_width": 40, "box_height": 20})");
  const std::string array = with_black(R"(["Hi", "Arial", 12, false, false, )",
                                       R"(, "left", 0, 0, null, "M0 0L1 1", 40, 20])");
  for (const std::string& text : {object, array}) {
    const auto r = read_text(text, doc_read_text_block);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    const TextBlock& b = **r;
    EXPECT_EQ(b.text, "Hi");
    EXPECT_EQ(b.font, "Arial");
    EXPECT_EQ(b.size, 12);
    EXPECT_FALSE(b.bold);
    EXPECT_EQ(b.color, (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(b.align, TextAlign::left);
    EXPECT_EQ(b.width, std::nullopt);
    ASSERT_TRUE(b.outline);
    EXPECT_EQ(b.outline->size(), 2u);
    EXPECT_EQ(b.box_width, 40);
    EXPECT_EQ(b.box_height, 20);
    EXPECT_FALSE(b.field);
    EXPECT_FALSE(b.on_path);
    EXPECT_TRUE(b.filters.empty());
    EXPECT_EQ(b.shift, TextShift::normal);
    EXPECT_TRUE(b.runs.empty() && b.paragraphs.empty() && b.fills.empty());
  }
  const auto set =
      read_text(with_black(R"({"text": "", "font": "F", "size": 1, "box_width": 0, "box_height": 0,
                    "outline": "", "align": {"center": null}, "shift": "subscript",
                    "width": 90, "field": {"kind": "input"}, "on_path": {"path": "M0 0L5 0"},
                    "filters": [{"type": "blur"}], "underline": true, "url": "http://x",
                    "indent": -4, "field_future": 1, "color": )",
                           "}"),
                doc_read_text_block);
  ASSERT_TRUE(set) << set.error().text();
  EXPECT_EQ((*set)->align, TextAlign::center);
  EXPECT_EQ((*set)->shift, TextShift::subscript);
  EXPECT_EQ((*set)->width, 90.0f);
  ASSERT_TRUE((*set)->field);
  EXPECT_EQ((*set)->field->kind, TextFieldKind::input);
  ASSERT_TRUE((*set)->on_path);
  EXPECT_EQ((*set)->filters.size(), 1u);
  EXPECT_TRUE((*set)->underline);
  EXPECT_EQ((*set)->indent, -4);
}

TEST(TextBlockReader, BlockFaults) {
  const std::string head = R"({"text": "a", "font": "F", "size": 1, "color": )";
  struct Case {
    std::string text;
    std::string_view want;
  };
  const Case cases[] = {
      {with_black(head, R"(, "box_width": 1, "box_height": 1})"), "missing field `outline`"},
      {with_black(head, R"(, "outline": "", "box_height": 1})"), "missing field `box_width`"},
      {with_black(head, R"(, "outline": "", "box_width": 1})"), "missing field `box_height`"},
      {R"({"font": "F"})", "missing field `text`"},
      {with_black(R"(["a", "F", 1, false, false, )", R"(, "left", 0, 0, null, "", 1])"),
       "invalid length 12, expected struct TextBlock with 25 elements"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1, "align": "Center"})"),
       "unknown variant `Center`, expected one of `left`, `center`, `right`"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1, "align": "justify"})"),
       "unknown variant `justify`, expected one of `left`, `center`, `right`"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1, "runs": null})"),
       "invalid type: null, expected a sequence"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1, "bold": null})"),
       "invalid type: null, expected a boolean"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1,
                           "on_path": {"path": 0}})"),
       "data did not match any variant of untagged enum Repr"},
      {with_black(head, R"(, "outline": "", "box_width": 1, "box_height": 1,
                           "field": {"kind": "Dynamic"}})"),
       "unknown variant `Dynamic`, expected one of `static`, `dynamic`, `input`"},
      {R"({"text": "a", "text": "b"})", "duplicate field `text`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_text_block), c.want) << c.text;
}

TEST(TextBlockReader, RunsAreFlatObjectsReadOnceWhole) {
  const auto r = read_text(
      with_black(R"([{"chars": 5, "font": "Arial", "size": 12, "b": true, "color": )", "}, ") +
          with_black(R"({"url": "u", "shift": {"superscript": null}, "size": 12.5, "bold": true,
                         "italic": true, "underline": true, "letter_spacing": 2, "font": "B",
                         "chars": 0, "color": )",
                     "}]"),
      doc_read_text_runs);
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 2u);
  const TextRun& plain = (*r)[0];
  EXPECT_EQ(plain.chars, 5u);
  EXPECT_EQ(plain.font, "Arial");
  EXPECT_EQ(plain.size, 12);
  EXPECT_FALSE(plain.b);  // `b` is no key of a run
  EXPECT_FALSE(plain.i || plain.u);
  EXPECT_EQ(plain.letter_spacing, 0);
  EXPECT_EQ(plain.shift, TextShift::normal);
  EXPECT_EQ(plain.url, "");
  const TextRun& styled = (*r)[1];
  EXPECT_EQ(styled.size, 12.5f);
  EXPECT_TRUE(styled.b && styled.i && styled.u);
  EXPECT_EQ(styled.shift, TextShift::superscript);
  EXPECT_EQ(styled.letter_spacing, 2);
  EXPECT_EQ(styled.url, "u");

  struct Case {
    std::string text;
    std::string_view want;
  };
  const std::string good = with_black(R"("font": "A", "size": 1, "color": )", "");
  const Case cases[] = {
      {R"([{"size": 1}])", "missing field `chars`"},
      {R"([{"chars": 1, "size": 1}])", "missing field `font`"},
      {R"([{"chars": 1, "font": "A"}])", "missing field `size`"},
      {R"([{"chars": 1, "font": "A", "size": 1}])", "missing field `color`"},
      {"[{\"chars\": 1, " + good + ", \"bold\": 1}]",
       "invalid type: integer `1`, expected a boolean"},
      {"[{\"chars\": -1, " + good + "}]", "invalid value: integer `-1`, expected u32"},
      {"[{\"chars\": 4294967296, " + good + "}]",
       "invalid value: integer `4294967296`, expected u32"},
      {"[{\"chars\": 1, \"chars\": 2, " + good + "}]", "duplicate field `chars`"},
      {"[{\"chars\": 1, \"font\": \"B\", " + good + "}]", "duplicate field `font`"},
      {"[{\"chars\": 1, " + good + ", \"url\": null}]", "invalid type: null, expected a string"},
      {"[{\"chars\": 1, " + good + ", \"shift\": \"Superscript\"}]",
       "unknown variant `Superscript`, expected one of `normal`, `superscript`, `subscript`"},
      {"[{\"chars\": 1, " + good + ", \"shift\": 1}]",
       "invalid type: integer `1`, expected string or map"},
      {"[{\"chars\": 1, " + good + ", \"shift\": {}}]",
       "invalid value: map, expected map with a single key"},
      {R"([[5, "Arial", 12]])", "invalid type: sequence, expected struct TextRun"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_text_runs), c.want) << c.text;
}

TEST(TextBlockReader, ParagraphStylesAndFills) {
  const auto paragraphs =
      read_text(R"([{}, ["center", 10], {"line_spacing": 3}])", doc_read_paragraph_styles);
  ASSERT_TRUE(paragraphs) << paragraphs.error().text();
  EXPECT_EQ(*paragraphs, (std::vector<ParagraphStyle>{
                             {}, {TextAlign::center, 10, 0, 0, 0}, {TextAlign::left, 0, 0, 0, 3}}));

  const auto fills = read_text(R"([{"color": [1, 0, 0, 1], "cmds": 3}, [[0, 0, 1, 1], "u", 7]])",
                               doc_read_text_fills);
  ASSERT_TRUE(fills) << fills.error().text();
  EXPECT_EQ(*fills, (std::vector<TextFill>{{{1, 0, 0, 1}, "", 3}, {{0, 0, 1, 1}, "u", 7}}));

  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {R"([[[1, 0, 0, 1], ""]])", "invalid length 2, expected struct TextFill with 3 elements"},
      {"[[]]", "invalid length 0, expected struct TextFill with 3 elements"},
      {R"([{"cmds": 1}])", "missing field `color`"},
      {R"([{"color": [1, 0, 0, 1]}])", "missing field `cmds`"},
      {"[3]", "invalid type: integer `3`, expected struct TextFill"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_text_fills), c.want) << c.text;
  EXPECT_EQ(fault(R"([{"align": "justify"}])", doc_read_paragraph_styles),
            "unknown variant `justify`, expected one of `left`, `center`, `right`");
  EXPECT_EQ(fault("[null]", doc_read_paragraph_styles),
            "invalid type: null, expected struct ParagraphStyle");
}

}  // namespace
}  // namespace kestrova
