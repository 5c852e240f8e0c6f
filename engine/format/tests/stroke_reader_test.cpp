#include "engine/format/stroke_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

Stroke stroke_of(std::string_view text) {
  const auto r = read_text(text, doc_read_stroke);
  EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().text());
  if (!r || !*r) return {};
  return **r;
}

constexpr std::string_view kBlack = R"({"r": 0, "g": 0, "b": 0, "a": 1})";

std::string with_black(std::string_view pattern) {
  std::string out(pattern);
  const auto at = out.find('@');
  if (at != std::string::npos) out.replace(at, 1, kBlack);
  return out;
}

TEST(StrokeReader, ColourAndWidthAloneGiveTheDefaults) {
  for (std::string_view text : {R"([@, 2])", R"({"width": 2, "color": @, "extra": [1, {}]})",
                                R"({"color": @, "width": 2, "profile": null, "style": {}})"}) {
    const Stroke s = stroke_of(with_black(text));
    EXPECT_EQ(s.color, (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(s.width, 2.0f);
    EXPECT_FALSE(s.profile);
    EXPECT_EQ(s.style, StrokeStyle{});
  }
  const auto none = read_text("null", doc_read_stroke);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(StrokeReader, RecordFaults) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"([@])", "invalid length 1, expected struct StrokeFile with 4 elements"},
      {R"([])", "invalid length 0, expected struct StrokeFile with 4 elements"},
      {R"([@, 1, null, {}, 5])", "trailing characters"},
      {R"({"width": 1})", "missing field `color`"},
      {R"({"color": @})", "missing field `width`"},
      {R"({"color": @, "color": @, "width": 1})", "duplicate field `color`"},
      {R"({"color": @, "width": 1, "style": {}, "style": {}})", "duplicate field `style`"},
      {R"("x")", R"(invalid type: string "x", expected struct StrokeFile)"},
      {R"({"color": @, "width": 1, "style": null})",
       "invalid type: null, expected struct StrokeStyle"},
      {R"({"color": @, "width": 1, "style": {"cap": "flat"}})",
       "unknown variant `flat`, expected one of `butt`, `round`, `square`"},
      {R"({"color": @, "width": 1, "style": {"join": "Miter"}})",
       "unknown variant `Miter`, expected one of `miter`, `round`, `bevel`"},
      {R"({"color": @, "width": 1, "profile": [[0, 1]]})",
       "invalid length 2, expected struct WidthPoint with 3 elements"},
      {R"({"color": @, "width": 1, "profile": [{"t": 0, "right": 1}]})", "missing field `left`"},
      {R"({"color": @, "width": 1, "profile": {}})", "invalid type: map, expected a sequence"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(fault(with_black(k.text), doc_read_stroke), k.message) << k.text;
  }
}

TEST(StrokeReader, NormalisedAsAStoredStroke) {
  const Stroke uniform = stroke_of(with_black(
      R"({"color": @, "width": 1, "profile": [{"t": 0, "left": 1, "right": 1},
                                             {"t": 1, "left": 1.00005, "right": 1}]})"));
  EXPECT_FALSE(uniform.profile);
  const Stroke shaped = stroke_of(with_black(
      R"({"color": @, "width": 1, "profile": [{"t": 1, "left": 1, "right": 1}, [0, 1.5, 1]]})"));
  ASSERT_TRUE(shaped.profile);
  ASSERT_EQ(shaped.profile->size(), 2u);
  EXPECT_EQ((*shaped.profile)[0], (WidthPoint{0, 1.5f, 1}));  // sorted by t
  EXPECT_EQ(stroke_of(with_black(R"([@, 1, null, {"miter_limit": 0.2}])")).style.miter_limit, 1.0f);
  EXPECT_EQ(stroke_of(with_black(R"([@, 1, null, ["butt", "bevel", 500]])")).style.miter_limit,
            100.0f);
}

TEST(DashReader, TagStandsAnywhere) {
  for (std::string_view text :
       {R"({"kind": "dashed", "lengths": [4, 2], "offset": 1})",
        R"({"lengths": [4, 2], "offset": 1, "kind": "dashed"})", R"(["dashed", [4, 2], 1])"}) {
    const auto r = read_text(text, doc_read_dash);
    ASSERT_TRUE(r) << text << ": " << r.error().text();
    ASSERT_TRUE(*r);
    const auto* dashed = std::get_if<DashedDash>(&**r);
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(*dashed->lengths, (std::vector<float>{4, 2}));
    EXPECT_EQ(dashed->offset, 1.0f);
  }
  const auto dotted = read_text(R"({"spacing": 3, "kinds": 0, "kind": "dotted"})", doc_read_dash);
  ASSERT_TRUE(dotted && *dotted) << dotted.error().text();
  EXPECT_EQ(std::get<DottedDash>(**dotted).spacing, 3.0f);
  const auto none = read_text("null", doc_read_dash);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST(DashReader, Faults) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"lengths": [1]})", "missing field `kind`"},
      {"[]", "missing field `kind`"},
      {R"({"kind": "dotted", "spacing": 1, "kind": "dotted"})", "duplicate field `kind`"},
      {R"({"kind": 5})", "invalid type: integer `5`, expected variant identifier"},
      {R"({"kind": "dots"})", "unknown variant `dots`, expected `dashed` or `dotted`"},
      {R"({"kind": "Dashed"})", "unknown variant `Dashed`, expected `dashed` or `dotted`"},
      {R"({"kind": "dashed", "offset": 1})", "missing field `lengths`"},
      {R"({"kind": "dotted"})", "missing field `spacing`"},
      {R"({"kind": "dotted", "spacing": 1, "spacing": 2})", "duplicate field `spacing`"},
      {R"({"kind": "dashed", "lengths": 4})", "invalid type: integer `4`, expected a sequence"},
      {R"({"kind": "dashed", "lengths": ["4"]})", R"(invalid type: string "4", expected f32)"},
      {R"(["dashed"])", "invalid length 0, expected struct variant Dash::Dashed with 2 elements"},
      {R"(["dotted"])", "invalid length 0, expected struct variant Dash::Dotted with 1 element"},
      {"5", "invalid type: integer `5`, expected internally tagged enum Dash"},
      {R"("dashed")", R"(invalid type: string "dashed", expected internally tagged enum Dash)"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(fault(k.text, doc_read_dash), k.message) << k.text;
  }
}

TEST(DashReader, NormalisedOnlyAsPartOfAStroke) {
  const auto raw = read_text(R"({"kind": "dashed", "lengths": [5]})", doc_read_dash);
  ASSERT_TRUE(raw && *raw);
  EXPECT_EQ(*std::get<DashedDash>(**raw).lengths, std::vector<float>{5});

  const auto dash_of = [](std::string_view dash) {
    return stroke_of(with_black(R"([@, 1, null, {"dash": )" + std::string(dash) + "}]")).style.dash;
  };
  const Dash doubled = dash_of(R"({"kind": "dashed", "lengths": [5]})");
  EXPECT_EQ(*std::get<DashedDash>(doubled).lengths, (std::vector<float>{5, 5}));
  EXPECT_TRUE(
      std::holds_alternative<SolidDash>(dash_of(R"({"kind": "dashed", "lengths": [4, 0]})")));
  const Dash wrapped = dash_of(R"({"kind": "dashed", "lengths": [4, 2], "offset": -1})");
  EXPECT_EQ(std::get<DashedDash>(wrapped).offset, 5.0f);
  EXPECT_EQ(std::get<DottedDash>(dash_of(R"(["dotted", -3])")).spacing, 0.0f);
}

}  // namespace
}  // namespace kestrova
