#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/prefs_reader.hpp"
#include "engine/prefs/prefs_writer.hpp"
#include "engine/prefs/sanitize_prefs.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::key_table;

// Every list at its most.
Prefs maximal_prefs() {
  Prefs p = prefs_default();
  p.language = "pt-br";
  p.ui_font.system = "DejaVu Sans";
  p.theme = BaseTheme::Light;
  p.theme_file = "dusk.json";
  p.theme_follows_system = true;
  p.window_backend = WindowBackend::OpenGl;
  p.onion.past = Rgb8{10, 20, 30};
  p.test_movie_pos = {{-40.5f, 300}};
  for (int i = 0; i < 200; ++i) {
    BrushPreset b;
    b.name = "Brush " + std::to_string(i);
    b.size = 1.5f + static_cast<float>(i);
    b.angle = static_cast<float>(i % 180);
    const std::array<Vec2, 4> pts{{{0, 0.1f}, {0.3f, 0.4f}, {0.7f, 0.6f}, {1, 1}}};
    b.curve = pressure_curve_from_points(pts);
    p.brushes.push_back(b);
  }
  p.brush_tool = p.brushes[3];
  for (int i = 0; i < 200; ++i) {
    FilterPreset f{"Look " + std::to_string(i), {}};
    for (int k = 0; k < 16; ++k) {
      switch (k % 4) {
        case 0:
          f.filters.push_back({BlurFilter{2, 3.5f, 4}, true});
          break;
        case 1:
          f.filters.push_back({DropShadowFilter{}, false});
          break;
        case 2: {
          GradientBevelFilter g;
          g.stops = {{0, Rgba{1, 1, 1, 1}}, {1, Rgba{0, 0, 0, 0.5f}}};
          f.filters.push_back({g, true});
          break;
        }
        default:
          f.filters.push_back({AdjustColorFilter{10, -20, 30, 45}, true});
      }
    }
    p.filter_presets.push_back(f);
  }
  p.filter_presets_hidden = {"Emboss", "Outline"};
  for (int i = 0; i < 100; ++i) {
    PublishProfile profile;
    profile.gif.enabled = true;
    profile.gif.range.from = static_cast<std::uint32_t>(i);
    profile.png.frame = 7;
    p.publish_presets["Preset " + std::to_string(100 + i)] = profile;
  }
  for (int i = 0; i < 50; ++i) {
    DockLayout l = *builtin_workspace_layout("designer");
    l.floating.push_back(FloatFile{{PanelId::output}, 0, Pair32{10, 20}, {520, 300}, 1, {}});
    p.workspaces.saved["Space " + std::to_string(100 + i)] = l;
  }
  p.workspaces.current = "Space 120";
  p.workspaces.live["Space 120"] = p.workspaces.saved["Space 120"];
  for (int i = 0; i < 1000; ++i)
    p.shortcuts["macro:cmd" + std::to_string(1000 + i)] = {"Ctrl+Alt+F" +
                                                           std::to_string(1 + i % 35)};
  for (int i = 0; i < 20; ++i)
    p.recent.push_back({"/home/u/film " + std::to_string(i) + ".kestrova", i < 10});
  return p;
}

Prefs write_and_read(const Prefs& p) {
  const auto text = write_prefs_text(p);
  EXPECT_TRUE(text);
  auto back = read_prefs_text(text ? *text : "");
  EXPECT_TRUE(back) << back.error().text();
  return back ? sanitize_prefs(std::move(*back), key_table()) : Prefs{};
}

TEST(PrefsRoundTrip, MaximalRecordSurvivesWhole) {
  const Prefs settled = sanitize_prefs(maximal_prefs(), key_table());
  EXPECT_EQ(settled.brushes.size(), 200u);
  EXPECT_EQ(settled.filter_presets.size(), 200u);
  EXPECT_EQ(settled.filter_presets[0].filters.size(), 16u);
  EXPECT_EQ(settled.publish_presets.size(), 100u);
  EXPECT_EQ(settled.workspaces.saved.size(), 50u);
  EXPECT_EQ(settled.shortcuts.size(), 1000u);
  EXPECT_EQ(settled.recent.size(), 20u);
  EXPECT_EQ(write_and_read(settled), settled);
}

TEST(PrefsRoundTrip, NonFiniteValuesAreSettledIntoReadableOnes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Prefs p = maximal_prefs();
  p.ui_scale = nan;
  p.timeline_start_gap = inf;
  p.timeline_layer_w = -inf;
  p.sound_volume = nan;
  p.test_movie_pos = {{nan, inf}};
  p.brush_tool->size = nan;
  p.brush_tool->angle = -inf;
  p.brushes[5].scatter = inf;
  std::get<BlurFilter>(p.filter_presets[0].filters[0].filter).blur_x = nan;
  p.publish_presets.begin()->second.gif.scale = nan;
  DockLayout& l = p.workspaces.saved.begin()->second;
  l.zone(DockSide::right).size = inf;
  l.zone(DockSide::right).groups[0].share = nan;
  l.floating[0].at = Pair32{nan, 1};
  l.floating[0].size = {inf, nan};
  const Prefs settled = sanitize_prefs(p, key_table());
  EXPECT_EQ(settled.ui_scale, 1.0f);
  EXPECT_EQ(settled.brush_tool->size, 10.0f);
  EXPECT_EQ(write_and_read(settled), settled);
}

}  // namespace
}  // namespace kestrova
