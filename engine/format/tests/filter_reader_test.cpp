#include "engine/format/filter_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

#include "doc/filter_params.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::expected<std::vector<FilterEntry>, ReadError> filters(std::string_view text) {
  return read_text(text, doc_read_filter_entries);
}

std::string fault(std::string_view text) {
  const auto r = filters(text);
  return r ? "ok" : r.error().message;
}

FilterEntry one(std::string_view entry) {
  const auto r = filters("[" + std::string(entry) + "]");
  EXPECT_TRUE(r) << entry << ": " << (r ? "" : r.error().text());
  if (!r || r->size() != 1) return {};
  return (*r)[0];
}

TEST(FilterReader, EachKindTakesItsOwnDefaults) {
  GlowFilter black_glow;
  black_glow.color = {0, 0, 0, 1};
  GradientGlowFilter gradient_glow;
  gradient_glow.stops = {{0, {1, 1, 1, 0}}, {1, {0, 0, 0, 1}}};
  GradientBevelFilter gradient_bevel;
  gradient_bevel.stops = {{0, {1, 1, 1, 1}}, {0.5f, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}};
  struct Case {
    std::string_view text;
    Filter want;
  };
  const Case cases[] = {
      {R"({"type": "blur"})", BlurFilter{1, 5, 5}},
      {R"({"type": 1})", DropShadowFilter{}},
      {R"({"type": "drop_shadow"})", DropShadowFilter{}},
      {R"({"type": "glow"})", black_glow},
      {R"({"type": "bevel"})", BevelFilter{}},
      {R"({"type": "gradient_glow"})", gradient_glow},
      {R"({"type": "gradient_bevel"})", gradient_bevel},
      {R"({"type": "adjust_color"})", AdjustColorFilter{}},
  };
  for (const Case& c : cases) {
    const FilterEntry e = one(c.text);
    EXPECT_TRUE(e.enabled) << c.text;
    EXPECT_TRUE(e.filter == c.want) << c.text;
  }
  // The defaults that differ between kinds, spelled out.
  EXPECT_EQ(std::get<DropShadowFilter>(one(R"({"type": "drop_shadow"})").filter).distance, 4);
  const auto bevel = std::get<BevelFilter>(one(R"({"type": "bevel"})").filter);
  EXPECT_EQ(bevel.distance, 5);
  EXPECT_EQ(bevel.side, FilterSide::inner);
  EXPECT_EQ(bevel.highlight_color, (Rgba{1, 1, 1, 1}));
  EXPECT_EQ(std::get<GradientGlowFilter>(one(R"({"type": "gradient_glow"})").filter).side,
            FilterSide::outer);
}

TEST(FilterReader, KeysStandAnywhereAndForeignKeysAreIgnored) {
  const FilterEntry a = one(R"({"enabled": false, "type": "glow"})");
  const FilterEntry b = one(R"({"type": "glow", "enabled": false})");
  EXPECT_FALSE(a.enabled);
  EXPECT_EQ(a, b);

  const FilterEntry shadow = one(
      R"({"blur_x": 10, "future_key": [1, {"a": 2}], "quality": 3, "color": [0, 1, 0, 0.5],
          "hide_object": true, "type": "drop_shadow", "inner": true})");
  const auto& d = std::get<DropShadowFilter>(shadow.filter);
  EXPECT_EQ(d.blur_x, 10);
  EXPECT_EQ(d.blur_y, 5);
  EXPECT_EQ(d.quality, 3);
  EXPECT_EQ(d.color, (Rgba{0, 1, 0, 0.5f}));
  EXPECT_TRUE(d.inner);
  EXPECT_TRUE(d.hide_object);
  EXPECT_FALSE(d.knockout);

  // `inner`, `angle` and `color` are no blur keys: passed over whatever they hold.
  EXPECT_EQ(one(R"({"type": "blur", "inner": true, "angle": 90, "color": "red"})").filter,
            Filter{BlurFilter{}});
  // An empty ramp stays empty rather than taking the default stops.
  EXPECT_TRUE(std::get<GradientGlowFilter>(one(R"({"type": "gradient_glow", "stops": []})").filter)
                  .stops.empty());
  const auto adjust =
      std::get<AdjustColorFilter>(one(R"({"type": "adjust_color", "hue": 30})").filter);
  EXPECT_EQ(adjust, (AdjustColorFilter{0, 0, 0, 30}));
  EXPECT_EQ(std::get<BevelFilter>(one(R"({"type": 3, "side": "full"})").filter).side,
            FilterSide::full);
  EXPECT_EQ(fault("[]"), "ok");
}

TEST(FilterReader, FaultsNameWhatWentWrong) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {R"([{"blur_x": 3}])", "missing field `type`"},
      {R"([{"enabled": true}])", "missing field `type`"},
      {R"([{"type": "Blur"}])",
       "unknown variant `Blur`, expected one of `blur`, `drop_shadow`, `glow`, `bevel`, "
       "`gradient_glow`, `gradient_bevel`, `adjust_color`"},
      {R"([{"type": 7}])", "invalid value: integer `7`, expected variant index 0 <= i < 7"},
      {R"([{"type": 9}])", "invalid value: integer `9`, expected variant index 0 <= i < 7"},
      {R"([{"type": -1}])", "invalid type: integer `-1`, expected variant identifier"},
      {R"([{"type": null}])", "invalid type: null, expected variant identifier"},
      {R"([{"type": "blur", "type": "glow"}])", "duplicate field `type`"},
      {R"([{"type": "glow", "blur_x": 1, "blur_x": 2}])", "duplicate field `blur_x`"},
      // A repeated key the kind doesn't have is passed over.
      {R"([{"type": "blur", "angle": 1, "angle": 2}])", "ok"},
      {R"([{"type": "blur", "quality": 256}])", "invalid value: integer `256`, expected u8"},
      {R"([{"type": "blur", "quality": 300}])", "invalid value: integer `300`, expected u8"},
      {R"([{"type": "blur", "quality": -1}])", "invalid value: integer `-1`, expected u8"},
      {R"([{"type": "blur", "quality": 2.0}])", "invalid type: floating point `2.0`, expected u8"},
      {R"([{"type": "blur", "quality": 0}, {"type": "blur", "quality": 255}])", "ok"},
      {R"([{"type": "blur", "blur_x": "4"}])", "invalid type: string \"4\", expected f32"},
      {R"([{"type": "blur", "blur_x": null}])", "invalid type: null, expected f32"},
      {R"([{"type": "glow", "inner": 1}])", "invalid type: integer `1`, expected a boolean"},
      {R"([{"type": "bevel", "side": "middle"}])",
       "unknown variant `middle`, expected one of `inner`, `outer`, `full`"},
      {R"([{"enabled": null, "type": "blur"}])", "invalid type: null, expected a boolean"},
      // `enabled` is taken as it comes, before the filter's keys are looked at.
      {R"([{"type": "nothing", "enabled": true, "enabled": false}])", "duplicate field `enabled`"},
      {R"([{"type": "nothing", "enabled": 3}])", "invalid type: integer `3`, expected a boolean"},
      {R"([["blur"]])", "invalid type: sequence, expected struct FilterEntry"},
      {R"([null])", "invalid type: null, expected struct FilterEntry"},
      {R"([5])", "invalid type: integer `5`, expected struct FilterEntry"},
      {R"({})", "invalid type: map, expected a sequence"},
      {R"(null)", "invalid type: null, expected a sequence"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

TEST(FilterReader, AFilterFaultIsPlacedAtItsEntry) {
  const auto r = filters("[\n{\"type\": \"blur\",\n \"quality\": 300}\n]");
  ASSERT_FALSE(r);
  ASSERT_TRUE(r.error().position);
  EXPECT_EQ(r.error().position->line, 3u);
}

TEST(FilterReader, ACommandValueReadsTheSameList) {
  const auto r = doc_read_filter_list_value(
      Json::parse(R"([{"type": "glow", "enabled": false, "blur_y": 2}, {"type": 0}])"));
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_FALSE((*r)[0].enabled);
  EXPECT_EQ(std::get<GlowFilter>((*r)[0].filter).blur_y, 2);
  EXPECT_EQ((*r)[1].filter, Filter{BlurFilter{}});
  const auto bad = doc_read_filter_list_value(Json::parse(R"([{"type": "glow", "quality": 2.5}])"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "invalid type: floating point `2.5`, expected u8");
  EXPECT_FALSE(bad.error().position);
}

TEST(FilterReader, DropShadowKeysMatchExactly) {
  struct Case {
    std::string_view name;
    std::size_t want;
  };
  const Case cases[] = {{"blur_x", 0},  {"quality", 3},  {"color", 6}, {"hide_object", 9},
                        {"Blur_x", 10}, {" blur_x", 10}, {"side", 10}, {"", 10}};
  for (const Case& c : cases)
    EXPECT_EQ(doc_match_drop_shadow_field(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace kestrova
