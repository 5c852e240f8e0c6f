#include "engine/prefs/sanitize_prefs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/prefs/prefs.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::key_table;

Prefs settled(const std::function<void(Prefs&)>& edit) {
  Prefs p = prefs_default();
  edit(p);
  return sanitize_prefs(std::move(p), key_table());
}

TEST(SanitizePrefs, FieldRules) {
  struct Case {
    const char* what;
    std::function<void(Prefs&)> edit;
    std::function<bool(const Prefs&)> check;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"language trimmed and lower-cased", [](Prefs& p) { p.language = " EN-gb "; },
       [](const Prefs& p) { return p.language == "en-gb"; }},
      {"empty language", [](Prefs& p) { p.language = ""; },
       [](const Prefs& p) { return p.language == "auto"; }},
      {"language with a point", [](Prefs& p) { p.language = "de.DE"; },
       [](const Prefs& p) { return p.language == "auto"; }},
      {"36-letter language", [](Prefs& p) { p.language = std::string(36, 'a'); },
       [](const Prefs& p) { return p.language == "auto"; }},
      {"theme file with a slash", [](Prefs& p) { p.theme_file = "a/b"; },
       [](const Prefs& p) { return !p.theme_file; }},
      {"theme file with a backslash", [](Prefs& p) { p.theme_file = "a\\b"; },
       [](const Prefs& p) { return !p.theme_file; }},
      {"empty theme file", [](Prefs& p) { p.theme_file = ""; },
       [](const Prefs& p) { return !p.theme_file; }},
      {"128-character theme file", [](Prefs& p) { p.theme_file = std::string(128, 'x'); },
       [](const Prefs& p) { return p.theme_file->size() == 128; }},
      {"blank font family", [](Prefs& p) { p.ui_font.system = "   "; },
       [](const Prefs& p) { return p.ui_font.bundled(); }},
      {"font family kept untrimmed", [](Prefs& p) { p.data_font.system = " Noto "; },
       [](const Prefs& p) { return p.data_font.system == " Noto "; }},
      {"ui_scale 0.5", [](Prefs& p) { p.ui_scale = 0.5f; },
       [](const Prefs& p) { return p.ui_scale == 0.75f; }},
      {"ui_scale 5", [](Prefs& p) { p.ui_scale = 5; },
       [](const Prefs& p) { return p.ui_scale == 2; }},
      {"ui_scale NaN", [=](Prefs& p) { p.ui_scale = nan; },
       [](const Prefs& p) { return p.ui_scale == 1; }},
      {"timeline gap infinite", [](Prefs& p) { p.timeline_start_gap = INFINITY; },
       [](const Prefs& p) { return p.timeline_start_gap == 0; }},
      {"layer column 1000", [](Prefs& p) { p.timeline_layer_w = 1000; },
       [](const Prefs& p) { return p.timeline_layer_w == 600; }},
      {"volume NaN", [=](Prefs& p) { p.sound_volume = nan; },
       [](const Prefs& p) { return p.sound_volume == 1; }},
      {"autosave 5 s", [](Prefs& p) { p.autosave_secs = 5; },
       [](const Prefs& p) { return p.autosave_secs == 15; }},
      {"autosave edits 0", [](Prefs& p) { p.autosave_edits = 0; },
       [](const Prefs& p) { return p.autosave_edits == 0; }},
      {"autosave edits 5000", [](Prefs& p) { p.autosave_edits = 5000; },
       [](const Prefs& p) { return p.autosave_edits == 1000; }},
      {"onion before 5000", [](Prefs& p) { p.onion.before = 5000; },
       [](const Prefs& p) { return p.onion.before == 999; }},
      {"movie position 100000",
       [](Prefs& p) {
         p.test_movie_pos = {{100000, 0}};
       },
       [](const Prefs& p) { return !p.test_movie_pos; }},
      {"movie position -99999.5",
       [](Prefs& p) {
         p.test_movie_pos = {{-99999.5f, 12}};
       },
       [](const Prefs& p) { return p.test_movie_pos.has_value(); }},
      {"movie position NaN",
       [=](Prefs& p) {
         p.test_movie_pos = {{nan, 0}};
       },
       [](const Prefs& p) { return !p.test_movie_pos; }},
      {"recent: pinned first, repeats and blanks dropped",
       [](Prefs& p) {
         p.recent = {{"/a", false}, {"", false}, {"/b", true}, {"\\a", false}, {"/c\xff", false}};
       },
       [](const Prefs& p) {
         return p.recent == std::vector<RecentFile>{{"/b", true}, {"/a", false}};
       }},
      {"hidden filter presets",
       [](Prefs& p) {
         p.filter_presets_hidden = {"emboss", "mine"};
       },
       [](const Prefs& p) {
         return p.filter_presets_hidden == std::vector<std::string>{"Emboss"};
       }},
      {"brush names made unique",
       [](Prefs& p) {
         p.brushes.resize(2);
         p.brushes[0].name = "Mine";
         p.brushes[1].name = " mine";
       },
       [](const Prefs& p) { return p.brushes[1].name == "mine 2"; }},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(c.check(settled(c.edit))) << c.what;
}

TEST(SanitizePrefs, PublishPresetsByNameAtMostOneHundred) {
  const Prefs p = settled([](Prefs& p) {
    for (int i = 0; i < 101; ++i)
      p.publish_presets["p" + std::to_string(100 + i)] = default_publish_profile();
    p.publish_presets["   "] = default_publish_profile();
    p.publish_presets[std::string(65, 'a')] = default_publish_profile();
    p.publish_presets["p100"].gif.scale = -3;
  });
  ASSERT_EQ(p.publish_presets.size(), 100u);
  EXPECT_EQ(p.publish_presets.rbegin()->first, "p199");
  EXPECT_GT(p.publish_presets.at("p100").gif.scale, 0);
}

TEST(SanitizePrefs, ShortcutsTwoPhaseSettle) {
  struct Case {
    const char* what;
    ShortcutMap saved;
    ShortcutMap settled;
  };
  const Case cases[] = {
      {"lower-case modifier leaves no key", {{"tool.brush", {"ctrl+b"}}}, {{"tool.brush", {}}}},
      {"unknown id and bare macro dropped", {{"nope", {"A"}}, {"macro:", {"A"}}}, {}},
      {"macro kept, chord rewritten",
       {{"macro:Fix", {"Shift+Ctrl+T"}}},
       {{"macro:Fix", {"Ctrl+Shift+T"}}}},
      {"five chords keep four",
       {{"edit.undo", {"F2", "F3", "F4", "F5", "F6"}}},
       {{"edit.undo", {"F2", "F3", "F4", "F5"}}}},
      {"reserved, repeated and over-long texts skipped",
       {{"edit.undo", {"Ctrl+K", "F2", "Shift+F2", "F2", std::string(65, 'A')}}},
       {{"edit.undo", {"F2", "Shift+F2"}}}},
      {"a chord belongs to the earlier action",
       {{"file.save", {"F8", "F9"}}, {"tool.brush", {"F9", "N"}}},
       {{"file.save", {"F8"}}, {"tool.brush", {"F9", "N"}}}},
      {"a later action records its loss",
       {{"edit.undo", {"F9"}}, {"file.save", {"F9", "Ctrl+S"}}},
       {{"edit.undo", {"F9"}}, {"file.save", {"Ctrl+S"}}}},
      {"a default key taken by a saved one",
       {{"edit.undo", {"B"}}},
       {{"edit.undo", {"B"}}, {"tool.brush", {}}}},
  };
  for (const Case& c : cases) {
    const Prefs p = settled([&](Prefs& p) { p.shortcuts = c.saved; });
    EXPECT_EQ(p.shortcuts, c.settled) << c.what;
  }
}

TEST(SanitizePrefs, SettledRecordIsAFixedPoint) {
  const Prefs once = settled([](Prefs& p) {
    p.language = " DE ";
    p.brushes.resize(3);
    p.brushes[0].name = "a";
    p.brushes[1].name = "A";
    p.shortcuts["edit.undo"] = {"B"};
  });
  EXPECT_EQ(sanitize_prefs(once, key_table()), once);
}

}  // namespace
}  // namespace kestrova
