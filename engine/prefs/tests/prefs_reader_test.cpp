#include "engine/prefs/prefs_reader.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

// The 36 fields in the positional form.
const std::string kAllFields =
    R"(["auto","Bundled","Bundled","Graphite",null,null,1,"Auto","Gpu","Auto",true,0,false,252,)"
    R"(false,{},true,60,25,{},{},[],true,[],null,null,[],[],true,null,{},{},0.5,false,true,true])";

std::string nested(int levels) {
  return R"({"x": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

TEST(PrefsRead, WholeFileRefusals) {
  const std::string cases[] = {
      "",
      "   \n\t",
      "null",
      "5",
      "\"text\"",
      "\xEF\xBB\xBF{}",
      "{} x",
      "{}{}",
      R"({"language": "en", "language": "de"})",
      R"({"autosave_secs": "60"})",
      R"({"autosave_secs": 60.0})",
      R"({"autosave_secs": -1})",
      R"({"autosave_secs": 4294967296})",
      R"({"render_mode": "auto"})",
      R"({"stage": "GPU"})",
      R"({"ui_font": "System"})",
      R"({"ui_font": {"System": "A", "Bundled": null}})",
      R"({"ui_font": {"Bundled": 1}})",
      R"({"ui_scale": null})",
      R"({"ui_scale": "1"})",
      R"({"native_dialogs": 1})",
      R"({"test_movie_pos": [1, 2, 3]})",
      R"({"filter_presets_hidden": ["a", 1]})",
      R"({"shortcuts": {"a": "Ctrl+A"}})",
      R"({"onion": {"before": 1.5}})",
      R"({"aids": {"grid_accuracy": "Close"}})",
      R"({"publish_presets": []})",
      R"({"publish_presets": {"a": null}})",
      R"({"publish_presets": {"a": {"gif": {"loop": 1}}}})",
      R"({"publish_presets": {"a": {"apng": {"loop": true}}}})",
      R"({"publish_presets": {"a": {"png": {"frame": 1.5}}}})",
      R"({"publish_presets": {"a": {"gif": {"range": null}}}})",
      R"({"publish_presets": {"a": {"html": {"title": "x", "title": "y"}}}})",
      R"({"workspaces": {"saved": []}})",
      R"({"brushes": [1, 2)",
      std::string(kAllFields).insert(kAllFields.size() - 1, ",0"),
      nested(129),
  };
  for (const std::string& text : cases)
    EXPECT_FALSE(read_prefs_text(text)) << text;
}

TEST(PrefsRead, AcceptedFormsAndLenientFields) {
  struct Case {
    std::string text;
    std::function<bool(const Prefs&)> check;
  };
  const Case cases[] = {
      {"{}", [](const Prefs& p) { return p == prefs_default(); }},
      {" {}\n\r\t", [](const Prefs& p) { return p == prefs_default(); }},
      {"[]", [](const Prefs& p) { return p == prefs_default(); }},
      {R"(["de", {"System": "Noto"}])",
       [](const Prefs& p) { return p.language == "de" && p.ui_font.system == "Noto"; }},
      {R"({"ui_scale": 1.5})", [](const Prefs& p) { return p.ui_scale == 1.5f; }},
      {R"({"ui_scale": 1})", [](const Prefs& p) { return p.ui_scale == 1.0f; }},
      {R"({"ui_font": {"Bundled": null}, "data_font": {"System": "   "}})",
       [](const Prefs& p) { return p.ui_font.bundled() && p.data_font.system == "   "; }},
      {R"({"theme": "light"})", [](const Prefs& p) { return p.theme == BaseTheme::Graphite; }},
      {R"({"theme": {"Light": null}})", [](const Prefs& p) { return p.theme == BaseTheme::Light; }},
      {R"({"theme": 2, "window_backend": "DX12"})",
       [](const Prefs& p) {
         return p.theme == BaseTheme::Graphite && p.window_backend == WindowBackend::Auto;
       }},
      {R"({"window_backend": {"Vulkan": null}})",
       [](const Prefs& p) { return p.window_backend == WindowBackend::Vulkan; }},
      {R"({"window_backend": {"Vulkan": 1}})",
       [](const Prefs& p) { return p.window_backend == WindowBackend::Auto; }},
      {R"({"theme_file": null, "theme_follows_system": false})",
       [](const Prefs& p) { return !p.theme_file && p.theme_follows_system == false; }},
      {R"({"brush_tool": "x", "language": "fr"})",
       [](const Prefs& p) { return !p.brush_tool && p.language == "fr"; }},
      {R"({"brush_tool": {"size": 0, "angle": -30}})",
       [](const Prefs& p) { return p.brush_tool->size == 0.1f && p.brush_tool->angle == 150; }},
      {R"({"recent": [{"path": 5}, {"path": "/a"}, ["/b", true], ["/c", true, 1],
                      {"path": "/d", "path": "/e"}, {"pinned": "yes"}, {"pinned": true}]})",
       [](const Prefs& p) {
         return p.recent.size() == 3 && p.recent[1].pinned && p.recent[2].path.empty();
       }},
      {R"({"recent": {"path": "/a"}})", [](const Prefs& p) { return p.recent.empty(); }},
      {R"({"brushes": {"name": "A"}, "filter_presets": null})",
       [](const Prefs& p) { return p.brushes.empty() && p.filter_presets.empty(); }},
      {R"({"shortcuts": {"a": ["X"], "a": []}})",
       [](const Prefs& p) { return p.shortcuts.at("a").empty(); }},
      {R"({"unknown": [[[{"deep": null}]]], "start_screen": false})",
       [](const Prefs& p) { return !p.start_screen; }},
      {R"({"test_movie_pos": [150000, 20]})",
       [](const Prefs& p) { return (*p.test_movie_pos)[0] == 150000.0f; }},
      {R"({"publish_presets": {"b": {}, "a": {"gif": {"enabled": true}}, "b": {"GIF": {}}}})",
       [](const Prefs& p) {
         return p.publish_presets.size() == 2 && p.publish_presets.at("a").gif.enabled &&
                p.publish_presets.at("a").html.enabled && p.publish_presets.at("a").gif.loop;
       }},
      {nested(128), [](const Prefs& p) { return p == prefs_default(); }},
      {kAllFields,
       [](const Prefs& p) {
         return p.sound_volume == 0.5f && p.desktop_offered && p.timeline_start_gap == 0;
       }},
  };
  for (const Case& c : cases) {
    auto p = read_prefs_text(c.text);
    ASSERT_TRUE(p) << c.text << ": " << p.error().text();
    EXPECT_TRUE(c.check(*p)) << c.text;
  }
}

TEST(PrefsRead, ErrorsCarryTheirPlace) {
  auto p = read_prefs_text("{\n  \"stage\": \"GPU\"\n}");
  ASSERT_FALSE(p);
  ASSERT_TRUE(p.error().position);
  EXPECT_EQ(p.error().position->line, 2u);
}

}  // namespace
}  // namespace kestrova
