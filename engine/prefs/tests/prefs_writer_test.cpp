#include "engine/prefs/prefs_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/prefs_reader.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::data_file;
using prefs_test::read_file;

TEST(PrefsWrite, DefaultsMatchTheGoldenFileAndReadBack) {
  const auto text = write_prefs_text(prefs_default());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, read_file(data_file("prefs_default.json")));
  EXPECT_EQ(*read_prefs_text(*text), prefs_default());
}

TEST(PrefsWrite, PresetsMatchTheGoldenFileAndReadBack) {
  Prefs p = prefs_default();
  BrushPreset b;
  b.name = "Soft Round";
  b.size = 12.5f;
  b.shape = BrushTipShape::square;
  b.angle = 30;
  const std::array<Vec2, 3> pts{{{0, 0}, {0.5f, 0.8f}, {1, 1}}};
  b.curve = pressure_curve_from_points(pts);
  b.tilt_width = true;
  p.brushes.push_back(b);
  GlowFilter glow;
  glow.color = Rgba{0, 0, 0, 1};
  p.filter_presets.push_back(FilterPreset{"Halo", {FilterEntry{glow, true}}});
  p.workspaces.current = "animator";
  p.workspaces.live["animator"] = *builtin_workspace_layout("animator");
  const auto text = write_prefs_text(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, read_file(data_file("prefs_presets.json")));
  EXPECT_EQ(*read_prefs_text(*text), p);
}

TEST(PrefsWrite, OptionalFieldsAndSpecialValues) {
  Prefs p = prefs_default();
  p.theme_follows_system = false;
  p.theme_file = "mine.json";
  p.ui_font.system = "Noto \"Sans\"\x01";
  p.onion.past = Rgb8{255, 0, 0};
  p.shortcuts["b"] = {};
  p.shortcuts["a"] = {"Ctrl+A"};
  p.publish_presets["b"] = default_publish_profile();
  p.publish_presets["A"] = default_publish_profile();
  p.publish_presets["a"] = default_publish_profile();
  p.publish_presets["a"].gif.range.to = 9;
  p.ui_scale = std::nanf("");
  const std::string text = *write_prefs_text(p);
  for (const char* part : {R"("theme_file": "mine.json",)", R"("theme_follows_system": false,)",
                           R"("ui_font": {
    "System": "Noto \"Sans\"\u0001"
  },)",
                           R"("ui_scale": null,)", R"("past": [
      255,
      0,
      0
    ],)",
                           R"("shortcuts": {
    "a": [
      "Ctrl+A"
    ],
    "b": []
  },)",
                           R"("range": {
          "to": 9
        },)"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_LT(text.find("\"A\": {"), text.find("\"a\": {"));
  EXPECT_LT(text.find("\"a\": {"), text.find("\"b\": {"));
  // The reader refuses the null, so the whole file reads as the defaults.
  EXPECT_FALSE(read_prefs_text(text));
}

TEST(PrefsWrite, ARecentPathThatIsNotUtf8StopsTheWriter) {
  Prefs p = prefs_default();
  p.recent.push_back({"/home/\xff.kestrova", false});
  const auto text = write_prefs_text(p);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "path contains invalid UTF-8 characters");
  p.recent.clear();
  p.shortcuts["macro:\xc3"] = {};
  EXPECT_EQ(write_prefs_text(p).error(), "the preferences hold text that is not UTF-8");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(PrefsWrite, PublishPresetsReadAndWrittenBack) {
  const auto read = read_prefs_text(R"({"publish_presets": {
    "b": {"gif": {"range": {"from": null, "to": null}, "scale": 2}},
    "a": {"png": {}, "apng": {"loop": 0}, "webp": [true, "w.webp", {"from": 5}]},
    "c": {"GIF": {"enabled": true}, "sprite_sheet": {"columns": 4294967295}}
  }})");
  ASSERT_TRUE(read) << read.error().text();
  const PublishPresets& presets = read->publish_presets;
  EXPECT_EQ(presets.at("b").gif.scale, 2.0f);
  EXPECT_FALSE(presets.at("b").gif.range.from);
  EXPECT_TRUE(presets.at("a").png.background);
  EXPECT_EQ(presets.at("a").png.frame, 0u);
  EXPECT_FALSE(presets.at("a").apng.background);
  EXPECT_EQ(presets.at("a").webp.range.from, 5u);
  EXPECT_EQ(presets.at("a").webp.output, "w.webp");
  EXPECT_FALSE(presets.at("c").gif.enabled);
  EXPECT_TRUE(presets.at("c").html.enabled);
  const std::string text = *write_prefs_text(*read);
  EXPECT_LT(text.find("\"a\": {"), text.find("\"b\": {"));
  EXPECT_NE(text.find("\"range\": {},"), std::string::npos);
  EXPECT_NE(text.find("\"range\": {\n          \"from\": 5\n        },"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("GIF"), std::string::npos);
  EXPECT_EQ(*read_prefs_text(text), *read);
}

}  // namespace
}  // namespace kestrova
