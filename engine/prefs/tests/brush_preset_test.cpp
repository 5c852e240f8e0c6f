#include "engine/prefs/brush_preset.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/format/doc_json_writer.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::parse;

TEST(BrushPresetRead, EmptyObjectAndArrayAreTheDefaults) {
  for (const char* json : {"{}", "[]", R"({"unknown": [1, {"x": 2}]})"}) {
    auto b = brush_preset_deserialize(parse(json));
    ASSERT_TRUE(b) << json;
    EXPECT_EQ(*b, BrushPreset{}) << json;
  }
}

TEST(BrushPresetRead, ValuesAndRefusals) {
  struct Case {
    const char* json;
    bool reads;
    std::function<bool(const BrushPreset&)> check;
  };
  const Case cases[] = {
      {R"(["Ink", 4])", true, [](const BrushPreset& b) { return b.name == "Ink" && b.size == 4; }},
      {R"({"shape": {"square": null}})", true,
       [](const BrushPreset& b) { return b.shape == BrushTipShape::square; }},
      {R"({"curve": [[0, 0], [0.5, 0.8], [1, 1]]})", true,
       [](const BrushPreset& b) { return b.curve.count == 3 && b.curve.points[1].y == 0.8f; }},
      {R"({"size": 3, "size": 7})", true, [](const BrushPreset& b) { return b.size == 7; }},
      {R"([0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17])", false, nullptr},
      {R"({"shape": "Square"})", false, nullptr},
      {R"({"shape": {"square": 1}})", false, nullptr},
      {R"({"shape": {"square": {}}})", false, nullptr},
      {R"(["", 1, {"round": []}])", false, nullptr},
      {R"({"curve": [[0.5]]})", false, nullptr},
      {R"({"curve": [[0.5, 0.5, 0.5]]})", false, nullptr},
      {R"({"curve": {}})", false, nullptr},
      {R"({"size": "4"})", false, nullptr},
      {R"({"size": null})", false, nullptr},
      {R"({"pressure_size": 1})", false, nullptr},
      {R"("Ink")", false, nullptr},
      {"null", false, nullptr},
  };
  for (const Case& c : cases) {
    auto b = brush_preset_deserialize(parse(c.json));
    ASSERT_EQ(b.has_value(), c.reads) << c.json;
    if (c.check) {
      EXPECT_TRUE(c.check(*b)) << c.json;
    }
  }
}

TEST(BrushPresetSanitize, HoldsEachFieldToItsRange) {
  struct Case {
    float BrushPreset::*field;
    float given;
    float held;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {&BrushPreset::size, 0, 0.1f},     {&BrushPreset::size, 5000, 2000},
      {&BrushPreset::size, nan, 10},     {&BrushPreset::spacing, 3, 5},
      {&BrushPreset::spacing, 0, 0},     {&BrushPreset::angle, -30, 150},
      {&BrushPreset::angle, 180, 0},     {&BrushPreset::angle, 540, 0},
      {&BrushPreset::angle, 200, 20},    {&BrushPreset::angle, -1e-6f, 0},
      {&BrushPreset::angle, -0.0f, 0},   {&BrushPreset::roundness, 1, 5},
      {&BrushPreset::scatter, 500, 200}, {&BrushPreset::smoothing, nan, 50},
      {&BrushPreset::taper_end, 80, 50}, {&BrushPreset::texture, -1, 0},
  };
  for (const Case& c : cases) {
    BrushPreset b;
    b.*c.field = c.given;
    const BrushPreset s = sanitize_brush(b);
    EXPECT_EQ(s.*c.field, c.held) << c.given;
    EXPECT_FALSE(std::signbit(s.*c.field)) << c.given;
  }
  BrushPreset over;
  over.curve.count = 9;
  EXPECT_EQ(sanitize_brush(over).curve, pressure_curve_identity());
}

TEST(BrushPresetNames, CleanedAndNumberedAgainstSavedAndBuiltIn) {
  std::vector<BrushPreset> list;
  BrushPreset b;
  struct Case {
    const char* given;
    const char* got;  // nullptr: refused
  };
  const Case cases[] = {
      {"  Mine\t", "Mine"},   {"mine ", "mine 2"},      {"MINE", "MINE 3"},
      {"Pencil", "Pencil 2"}, {"ink pen", "ink pen 2"}, {"Flat calligraphy", "Flat calligraphy 2"},
      {"   ", nullptr},       {"Other", "Other"},
  };
  for (const Case& c : cases) {
    b.name = c.given;
    auto got = check_brush_name(list, b);
    ASSERT_EQ(got.has_value(), c.got != nullptr) << c.given;
    if (c.got) {
      EXPECT_EQ(*got, c.got);
    }
  }
  EXPECT_EQ(check_brush_name(list, BrushPreset{}).error(), "a brush needs a name");
}

TEST(BrushPresetNames, LongNameKeepsSuffixWithinSixtyFourCharacters) {
  std::vector<BrushPreset> list;
  BrushPreset b;
  b.name = std::string(64, 'x');
  ASSERT_TRUE(check_brush_name(list, b));
  auto second = check_brush_name(list, b);
  ASSERT_TRUE(second);
  std::string expected(62, 'x');
  expected += " 2";
  EXPECT_EQ(*second, expected);
}

TEST(BrushPresetNames, TwoHundredIsTheMost) {
  std::vector<BrushPreset> list;
  BrushPreset b;
  for (int i = 0; i < 200; ++i) {
    b.name = "b" + std::to_string(i);
    ASSERT_TRUE(check_brush_name(list, b));
  }
  b.name = "one more";
  EXPECT_EQ(check_brush_name(list, b).error(), "you have 200 brushes already; delete some first");
}

TEST(BrushPresetList, LenientListKeepsTheGoodOnes) {
  const auto list = read_brush_preset_list(
      parse(R"([{"name": "A"}, "junk", {"name": "B", "shape": "Round"}, ["C"], {"name": "  "}])"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[1].name, "C");
  EXPECT_TRUE(read_brush_preset_list(parse(R"({"name": "A"})")).empty());
}

TEST(BrushPresetList, ImportReadsAtMostEightHundredAndDropsUnreadable) {
  std::vector<BrushPreset> given(900);
  for (std::size_t i = 0; i < given.size(); ++i)
    given[i].name = "n" + std::to_string(i);
  given[0].size = std::nanf("");  // written as null, which the reader refuses
  const auto list = import_brush_presets(given);
  ASSERT_EQ(list.size(), 200u);
  EXPECT_EQ(list.front().name, "n1");
}

TEST(BrushPresetWrite, ReadsBackEqual) {
  BrushPreset b;
  b.name = "Round \"quoted\"";
  b.shape = BrushTipShape::square;
  b.angle = 12.5f;
  const std::array<Vec2, 3> pts{{{0, 0}, {0.25f, 0.75f}, {1, 1}}};
  b.curve = pressure_curve_from_points(pts);
  b.tilt_width = true;
  DocJsonWriter w(JsonLayout::compact);
  brush_preset_serialize(w, b);
  EXPECT_TRUE(w.text().starts_with(R"({"name":"Round \"quoted\"","size":10.0,"shape":"square")"))
      << w.text();
  auto back = brush_preset_deserialize(prefs_test::parse(w.text()));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, b);
}

}  // namespace
}  // namespace kestrova
