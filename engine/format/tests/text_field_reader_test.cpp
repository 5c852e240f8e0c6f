#include "engine/format/text_field_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

struct Case {
  std::string_view text;
  std::string_view message;
};

TEST(LinkageReader, ClassRequiredBaseDefaulted) {
  for (std::string_view text : {R"({"class": "game.Ball"})", R"(["game.Ball"])"}) {
    const auto r = read_text(text, doc_read_linkage);
    ASSERT_TRUE(r && *r) << text;
    EXPECT_EQ(**r, (Linkage{"game.Ball", ""}));
  }
  const auto none = read_text("null", doc_read_linkage);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  const Case cases[] = {
      {R"({"base": "Sprite"})", "missing field `class`"},
      {"[]", "invalid length 0, expected struct Linkage with 2 elements"},
      {R"(["a", "b", "c"])", "trailing characters"},
      {R"({"class": "a", "class": "b"})", "duplicate field `class`"},
      {R"({"class": null})", "invalid type: null, expected a string"},
      {"true", "invalid type: boolean `true`, expected struct Linkage"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_linkage), k.message) << k.text;
}

TEST(ScaleGridReader, AllFourGuidesRequiredOrderUnchecked) {
  const auto r = read_text("[90, 10, 10, 90]", doc_read_scale_grid);
  ASSERT_TRUE(r && *r);
  EXPECT_EQ(**r, (ScaleGrid{90, 10, 10, 90}));
  const Case cases[] = {
      {R"({"left": 10, "right": 90, "top": 10})", "missing field `bottom`"},
      {R"({"bottom": 1})", "missing field `left`"},
      {"[10, 90, 10]", "invalid length 3, expected struct ScaleGrid with 4 elements"},
      {R"({"left": 1, "right": 2, "top": 3, "bottom": 4, "top": 5})", "duplicate field `top`"},
      {R"("grid")", R"(invalid type: string "grid", expected struct ScaleGrid)"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_scale_grid), k.message) << k.text;
}

TEST(TextPathReader, PathRequiredAndSelfContained) {
  const auto r = read_text(R"({"path": "M0 0L10 0"})", doc_read_text_path);
  ASSERT_TRUE(r && *r) << r.error().text();
  EXPECT_EQ((*r)->path->size(), 2u);
  EXPECT_EQ((*r)->offset, 0.0f);
  EXPECT_FALSE((*r)->flip);
  const Case cases[] = {
      {R"({"offset": 3})", "missing field `path`"},
      {"[]", "invalid length 0, expected struct TextPath with 3 elements"},
      {R"({"path": "M0 0", "flip": true, "flip": false})", "duplicate field `flip`"},
      {R"({"path": 0})", "data did not match any variant of untagged enum Repr"},
      {"1", "invalid type: integer `1`, expected struct TextPath"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_text_path), k.message) << k.text;
}

TEST(TextFieldReader, KindAloneGivesTheStoredDefaults) {
  const auto r = read_text(R"({"kind": "input"})", doc_read_text_field);
  ASSERT_TRUE(r && *r) << r.error().text();
  const TextField& f = **r;
  EXPECT_EQ(f.kind, TextFieldKind::input);
  EXPECT_EQ(f.lines, TextFieldLines::single);
  EXPECT_TRUE(f.selectable);
  EXPECT_FALSE(f.border);
  EXPECT_FALSE(f.background);
  EXPECT_EQ(f.border_color, (Rgba{0, 0, 0, 1}));
  EXPECT_EQ(f.background_color, (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(f.max_chars, 0u);
  EXPECT_EQ(f.variable, "");
  EXPECT_TRUE(f.on_change.empty());
  EXPECT_EQ(f.embed, "");

  const auto full = read_text(
      R"(["static", {"password": null}, false, true, [1, 0, 0, 1], true, [0, 0, 1, 1],
          4294967295, "score", [{"op": "stop"}], "0123"])",
      doc_read_text_field);
  ASSERT_TRUE(full && *full) << full.error().text();
  EXPECT_EQ((*full)->kind, TextFieldKind::static_text);
  EXPECT_EQ((*full)->lines, TextFieldLines::password);  // kept as written
  EXPECT_EQ((*full)->max_chars, 4294967295u);
  ASSERT_EQ((*full)->on_change.size(), 1u);
  EXPECT_EQ((*full)->embed, "0123");
}

TEST(TextFieldReader, Faults) {
  const Case cases[] = {
      {R"({"lines": "single"})", "missing field `kind`"},
      {"[]", "invalid length 0, expected struct TextField with 11 elements"},
      {R"({"kind": "Input"})",
       "unknown variant `Input`, expected one of `static`, `dynamic`, `input`"},
      {R"({"kind": "input", "lines": "double"})",
       "unknown variant `double`, expected one of `single`, `multiline`, `multiline_no_wrap`, "
       "`password`"},
      {R"({"kind": "input", "max_chars": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"kind": "input", "max_chars": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind": "input", "max_chars": 4.0})",
       "invalid type: floating point `4.0`, expected u32"},
      {R"({"kind": "input", "border": true, "border": true})", "duplicate field `border`"},
      {R"({"kind": "input", "on_change": {}})", "invalid type: map, expected a sequence"},
      {R"(["input", "single", true, false, null, false, null, 0, "", [], "", 1])",
       "invalid type: null, expected struct Rgba"},
      {"5", "invalid type: integer `5`, expected struct TextField"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(fault(k.text, doc_read_text_field), k.message) << k.text;
}

TEST(OptionalValues, TimelineAndPathString) {
  const auto timeline = read_text(R"({"layers": []})", doc_read_opt_timeline);
  ASSERT_TRUE(timeline && *timeline);
  EXPECT_TRUE((*timeline)->layers.empty());
  const auto no_timeline = read_text("null", doc_read_opt_timeline);
  ASSERT_TRUE(no_timeline);
  EXPECT_FALSE(*no_timeline);

  const auto empty = read_text(R"("")", doc_read_opt_path_string);
  ASSERT_TRUE(empty && *empty);
  EXPECT_EQ(**empty, "");
  EXPECT_EQ(fault("42", doc_read_opt_path_string),
            "invalid type: integer `42`, expected path string");
  EXPECT_EQ(fault("null", doc_read_opt_path_string), "ok");
}

}  // namespace
}  // namespace kestrova
