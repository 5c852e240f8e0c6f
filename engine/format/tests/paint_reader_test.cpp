#include "engine/format/paint_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/buffered_value.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

// The text taken whole first, then read as a buffered value.
template <class F>
std::string buffered_fault(std::string_view text, F read) {
  const auto content = read_text(text, doc_json_read_content);
  if (!content) return "bad JSON: " + content.error().text();
  try {
    read(*content);
    return "ok";
  } catch (const FormatError& e) {
    return e.message;
  }
}

constexpr Rgba kRed{1, 0, 0, 1};

TEST(PaintReader, ShapePaintsWithTheirDefaults) {
  const auto solid = read_text(R"({"Solid": {"r": 1, "g": 0, "b": 0, "a": 1}})", doc_read_paint);
  ASSERT_TRUE(solid) << solid.error().text();
  EXPECT_EQ(*solid, Paint{SolidPaint{kRed}});

  const auto linear = read_text(
      R"({"Linear": {"stops": [], "end": [10, 0], "start": {"x": 0, "y": 0}}})", doc_read_paint);
  ASSERT_TRUE(linear) << linear.error().text();
  EXPECT_EQ(*linear, Paint{(LinearGradient{{0, 0}, {10, 0}, {}, Spread::pad, false})});

  const auto radial =
      read_text(R"({"Radial": {"center": [1, 2], "radius": 5, "stops": [[0, [1, 0, 0, 1]]]}})",
                doc_read_paint);
  ASSERT_TRUE(radial) << radial.error().text();
  RadialGradient want;
  want.center = {1, 2};
  want.radius = 5;
  want.stops = {{0, kRed}};
  EXPECT_EQ(*radial, Paint{want});

  const auto full = read_text(
      R"({"Radial": {"center": [0, 0], "radius": 1, "stops": [], "spread": {"repeat": null},
                     "linear_rgb": true, "focal": -0.5, "matrix": {"m": [2, 0, 0, 2, 3, 4]}}})",
      doc_read_paint);
  ASSERT_TRUE(full) << full.error().text();
  const auto& r = std::get<RadialGradient>(*full);
  EXPECT_EQ(r.spread, Spread::repeat);
  EXPECT_TRUE(r.linear_rgb);
  EXPECT_EQ(r.focal, -0.5f);
  EXPECT_EQ(r.matrix, (Affine{{2, 0, 0, 2, 3, 4}}));

  const auto bitmap = read_text(R"({"Bitmap": {"bitmap": 18446744073709551615}})", doc_read_paint);
  ASSERT_TRUE(bitmap) << bitmap.error().text();
  EXPECT_EQ(*bitmap, Paint{(BitmapFill{UINT64_MAX, false, Affine::identity()})});

  const auto none = read_text("null", doc_read_opt_paint);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, std::nullopt);
}

TEST(PaintReader, ShapePaintFaults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {R"("Solid")", "invalid type: unit variant, expected newtype variant"},
      {R"("Linear")", "invalid type: unit variant, expected struct variant"},
      {R"({"Conic": {}})",
       "unknown variant `Conic`, expected one of `Solid`, `Linear`, `Radial`, `Bitmap`"},
      {R"({"Linear": {"start": [0, 0], "end": [1, 0]}})", "missing field `stops`"},
      {R"({"Linear": [[0, 0]]})",
       "invalid length 1, expected struct variant Paint::Linear with 5 elements"},
      {R"({"Radial": {"center": [0, 0], "stops": []}})", "missing field `radius`"},
      {R"({"Bitmap": {}})", "missing field `bitmap`"},
      {R"({"Bitmap": {"bitmap": 1, "matrix": {"m": [1, 0, 0, 1, 0]}}})",
       "invalid length 5, expected an array of length 6"},
      {R"({"Linear": {"start": [0, 0], "end": [1, 0], "stops": [], "spread": 1}})",
       "expected value"},
      {R"({"Linear": {"start": [0, 0], "end": [1, 0], "stops": [], "spread": "Pad"}})",
       "unknown variant `Pad`, expected one of `pad`, `reflect`, `repeat`"},
      {R"({"Linear": {"start": [0, 0], "end": [1, 0], "stops": [], "spread": {"pad": {}}}})",
       "invalid type: map, expected unit"},
      {R"({"Linear": {"start": [0, 0], "end": [1, 0], "stops": [], "stops": []}})",
       "duplicate field `stops`"},
      {R"({"Solid": {"r": 1, "g": 0, "b": 0, "a": 1}, "Linear": {}})", "expected value"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_paint), c.want) << c.text;
}

TEST(PaintReader, StopListsAreKeptAsRead) {
  const auto stops = read_text(
      R"([{"offset": 0.8, "color": [1, 0, 0, 1]}, [0.2, {"r": 1, "g": 0, "b": 0, "a": 1}],
          {"color": [1, 0, 0, 1], "offset": 1.5, "x": null}])",
      doc_read_gradient_stops);
  ASSERT_TRUE(stops) << stops.error().text();
  EXPECT_EQ(*stops, (std::vector<GradientStop>{{0.8f, kRed}, {0.2f, kRed}, {1.5f, kRed}}));

  struct Case {
    std::string_view text;
    std::string text_want;
    std::string buffered_want;
  };
  const Case cases[] = {
      {"[null]", "invalid type: null, expected struct GradientStop",
       "invalid type: null, expected struct GradientStop"},
      {"{}", "invalid type: map, expected a sequence", "invalid type: map, expected a sequence"},
      {"[[]]", "invalid length 0, expected struct GradientStop with 2 elements",
       "invalid length 0, expected struct GradientStop with 2 elements"},
      {"[[0.5]]", "invalid length 1, expected struct GradientStop with 2 elements",
       "invalid length 1, expected struct GradientStop with 2 elements"},
      {"[[0.5, [1, 0, 0, 1], 3]]", "trailing characters",
       "invalid length 3, expected 2 elements in sequence"},
      {R"([{"offset": 0}])", "missing field `color`", "missing field `color`"},
      {R"([{"offset": "0", "color": [1, 0, 0, 1]}])", "invalid type: string \"0\", expected f32",
       "invalid type: string \"0\", expected f32"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fault(c.text, doc_read_gradient_stops), c.text_want) << c.text;
    EXPECT_EQ(buffered_fault(c.text, doc_read_gradient_stops_buffered), c.buffered_want) << c.text;
  }
}

TEST(PaintReader, BufferedEnumerationsAndQuality) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case spreads[] = {
      {R"("reflect")", "ok"},
      {R"({"repeat": null})", "ok"},
      {R"({"repeat": {}})", "ok"},
      {"1", "invalid type: integer `1`, expected string or map"},
      {"{}", "invalid value: map, expected map with a single key"},
      {R"({"pad": null, "repeat": null})", "invalid value: map, expected map with a single key"},
      {R"({"pad": 1})", "invalid type: integer `1`, expected unit"},
      {R"("conic")", "unknown variant `conic`, expected one of `pad`, `reflect`, `repeat`"},
  };
  for (const Case& c : spreads)
    EXPECT_EQ(buffered_fault(c.text, doc_read_gradient_spread_buffered), c.want) << c.text;
  const auto spread = read_text(R"({"repeat": null})", doc_json_read_content);
  ASSERT_TRUE(spread);
  EXPECT_EQ(doc_read_gradient_spread_buffered(*spread), Spread::repeat);

  const Case sides[] = {
      {R"("full")", "ok"},
      {R"("Full")", "unknown variant `Full`, expected one of `inner`, `outer`, `full`"},
      {"true", "invalid type: boolean `true`, expected string or map"},
  };
  for (const Case& c : sides)
    EXPECT_EQ(buffered_fault(c.text, doc_read_bevel_side_buffered), c.want) << c.text;
  const auto side = read_text(R"({"outer": {}})", doc_json_read_content);
  ASSERT_TRUE(side);
  EXPECT_EQ(doc_read_bevel_side_buffered(*side), FilterSide::outer);

  const Case qualities[] = {
      {"3", "ok"},
      {"255", "ok"},
      {"256", "invalid value: integer `256`, expected u8"},
      {"-1", "invalid value: integer `-1`, expected u8"},
      {"2.0", "invalid type: floating point `2.0`, expected u8"},
      {"null", "invalid type: null, expected u8"},
  };
  for (const Case& c : qualities)
    EXPECT_EQ(buffered_fault(c.text, doc_json_read_u8_buffered), c.want) << c.text;
}

TEST(PaintReader, SwatchesWithTaggedPaints) {
  const auto list = read_text(
      R"([{"paint": {"color": [1, 0, 0, 1], "type": "solid"}},
          ["Ramp", {"type": "linear", "stops": []}],
          {"name": "Glow", "paint": ["radial", [[0, [1, 0, 0, 1]]], {"reflect": {}}, true, 0.25]},
          {"paint": {"type": "solid", "color": [1, 0, 0, 1], "stops": 5}}])",
      doc_read_swatches);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ((*list)[0], (Swatch{"", SwatchSolid{kRed}}));
  EXPECT_EQ((*list)[1], (Swatch{"Ramp", SwatchLinear{{}, Spread::pad, false}}));
  EXPECT_EQ((*list)[2], (Swatch{"Glow", SwatchRadial{{{0, kRed}}, Spread::reflect, true, 0.25f}}));
  EXPECT_EQ((*list)[3], (Swatch{"", SwatchSolid{kRed}}));

  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected a sequence"},
      {"[null]", "invalid type: null, expected struct Swatch"},
      {"[[]]", "invalid length 1, expected struct Swatch with 2 elements"},
      {R"([{"name": "a"}])", "missing field `paint`"},
      {R"([{"paint": "solid"}])",
       "invalid type: string \"solid\", expected internally tagged enum SwatchPaint"},
      {R"([{"paint": {"color": [1, 0, 0, 1]}}])", "missing field `type`"},
      {R"([{"paint": []}])", "missing field `type`"},
      {R"([{"paint": {"type": "solid", "type": "solid"}}])", "duplicate field `type`"},
      {R"([{"paint": {"type": "conic"}}])",
       "unknown variant `conic`, expected one of `solid`, `linear`, `radial`"},
      {R"([{"paint": {"type": 1}}])", "invalid type: integer `1`, expected variant identifier"},
      {R"([{"paint": {"type": "solid"}}])", "missing field `color`"},
      {R"([{"paint": {"type": "linear"}}])", "missing field `stops`"},
      {R"([{"paint": ["solid"]}])",
       "invalid length 0, expected struct variant SwatchPaint::Solid with 1 element"},
      {R"([{"paint": ["linear"]}])",
       "invalid length 0, expected struct variant SwatchPaint::Linear with 3 elements"},
      {R"([{"paint": ["radial"]}])",
       "invalid length 0, expected struct variant SwatchPaint::Radial with 4 elements"},
      {R"([{"paint": ["radial", [], "pad", false, 0, 1]}])",
       "invalid length 5, expected 4 elements in sequence"},
      {R"([{"paint": {"type": "linear", "stops": [], "spread": 1}}])",
       "invalid type: integer `1`, expected string or map"},
      {R"([{"paint": {"type": "linear", "stops": [], "linear_rgb": null}}])",
       "invalid type: null, expected a boolean"},
      {R"([{"paint": {"type": "radial", "stops": [], "focal": "0"}}])",
       "invalid type: string \"0\", expected f32"},
      {R"([{"paint": {"type": "radial", "stops": [], "stops": []}}])", "duplicate field `stops`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_swatches), c.want) << c.text;
}

TEST(PaintReader, ABufferedBodyFaultStandsJustAfterThePaint) {
  const std::string text = R"([{"paint": {"type": "linear"}  , "name": "x"}])";
  const auto r = read_text(text, doc_read_swatches);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "missing field `stops`");
  // Just after the paint's closing brace.
  EXPECT_EQ(r.error().position->column, text.find("}  ,") + 1);
  // The tag is checked where it stands.
  const std::string bad_tag = R"([{"paint": {"type": "conic", "stops": []}}])";
  const auto t = read_text(bad_tag, doc_read_swatches);
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().position->column, bad_tag.find(", \"stops\""));
}

}  // namespace
}  // namespace kestrova
