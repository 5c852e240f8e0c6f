#include "engine/prefs/prefs_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/prefs/prefs_writer.hpp"
#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::key_table;
using prefs_test::read_file;
using prefs_test::TempFolder;
using prefs_test::write_file;
namespace fs = std::filesystem;

TEST(PrefsStore, MissingFolderOrFileGivesTheDefaultsAndWritesNothing) {
  TempFolder t;
  EXPECT_EQ(load_prefs(std::nullopt, key_table()).prefs, prefs_default());
  const LoadedPrefs loaded = load_prefs(t.path, key_table());
  EXPECT_EQ(loaded.prefs, prefs_default());
  EXPECT_FALSE(loaded.note);
  EXPECT_TRUE(fs::is_empty(t.path));
}

TEST(PrefsStore, ReadFileIsSettled) {
  TempFolder t;
  write_file(t.path / "prefs.json", R"({"ui_scale": 5, "language": " FR "})");
  const LoadedPrefs loaded = load_prefs(t.path, key_table());
  EXPECT_EQ(loaded.prefs.ui_scale, 2.0f);
  EXPECT_EQ(loaded.prefs.language, "fr");
  EXPECT_FALSE(loaded.note);
  EXPECT_EQ(read_file(t.path / "prefs.json"), R"({"ui_scale": 5, "language": " FR "})");
}

TEST(PrefsStore, RefusedFileIsKeptAsideBeforeAnySave) {
  struct Case {
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {R"({"autosave_secs": "60", "brushes": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})",
       "invalid type"},
      {"{\"language\": \"\xff\"}", "not UTF-8"},
      {std::string(kPrefsReadCap + 1, ' '), "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    TempFolder t;
    write_file(t.path / "prefs.json", c.text);
    write_file(t.path / "prefs.json.unreadable", "older");
    const LoadedPrefs loaded = load_prefs(t.path, key_table());
    EXPECT_EQ(loaded.prefs, prefs_default());
    ASSERT_TRUE(loaded.note);
    EXPECT_NE(loaded.note->find(c.why), std::string::npos) << *loaded.note;
    EXPECT_NE(loaded.note->find("kept as prefs.json.unreadable"), std::string::npos);
    EXPECT_EQ(read_file(t.path / "prefs.json.unreadable"), c.text);
    Prefs changed = loaded.prefs;
    changed.sound_muted = true;
    EXPECT_FALSE(save_prefs(t.path, changed));
    EXPECT_EQ(read_file(t.path / "prefs.json.unreadable"), c.text);
    EXPECT_TRUE(load_prefs(t.path, key_table()).prefs.sound_muted);
  }
}

TEST(PrefsStore, SaveCreatesTheFolderAndLeavesNoTemporaryFile) {
  TempFolder t;
  const fs::path folder = t.path / "a" / "kestrova";
  Prefs p = prefs_default();
  p.language = "de";
  EXPECT_FALSE(save_prefs(folder, p));
  EXPECT_EQ(read_file(folder / "prefs.json"), *write_prefs_text(p));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_EQ(load_prefs(folder, key_table()).prefs, p);
}

TEST(PrefsStore, FailedSavesLeaveTheOldFileAndReportTheSystemsText) {
  TempFolder t;
  // A folder where the file should be: the rename over it fails.
  fs::create_directories(t.path / "prefs.json" / "inside");
  auto error = save_prefs(t.path, prefs_default());
  ASSERT_TRUE(error);
  EXPECT_TRUE(fs::is_directory(t.path / "prefs.json" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(t.path), fs::directory_iterator()), 1);
  EXPECT_EQ(save_failure_message(*error).rfind("Could not save preferences: ", 0), 0u);
  // A file where the settings folder should be.
  write_file(t.path / "file", "x");
  EXPECT_TRUE(save_prefs(t.path / "file" / "kestrova", prefs_default()));
  EXPECT_EQ(read_file(t.path / "file"), "x");
  EXPECT_EQ(*save_prefs(std::nullopt, prefs_default()), "no settings folder on this system");
}

TEST(PrefsStore, SavedValuesAlwaysReadBack) {
  TempFolder t;
  Prefs p = prefs_default();
  p.ui_scale = std::nanf("");
  p.test_movie_pos = {{INFINITY, 0}};
  p.recent = {{"/ok", false}, {"/bad\xff", false}};
  p.shortcuts["macro:\xff"] = {"F2"};
  EXPECT_FALSE(save_prefs(t.path, p));
  const LoadedPrefs loaded = load_prefs(t.path, key_table());
  EXPECT_FALSE(loaded.note);
  EXPECT_EQ(loaded.prefs.ui_scale, 1.0f);
  EXPECT_FALSE(loaded.prefs.test_movie_pos);
  EXPECT_EQ(loaded.prefs.recent, (std::vector<RecentFile>{{"/ok", false}}));
}

TEST(PrefsStore, UpdateSettlesComparesAndSaves) {
  TempFolder t;
  Prefs in_force = prefs_default();
  Prefs same = in_force;
  same.ui_scale = 1.0f;
  EXPECT_FALSE(update_prefs(in_force, same, key_table(), t.path).changed);
  EXPECT_FALSE(fs::exists(t.path / "prefs.json"));

  Prefs edited = in_force;
  edited.ui_scale = 9;
  const PrefsUpdate shot = update_prefs(in_force, edited, key_table(), t.path, true);
  EXPECT_TRUE(shot.changed);
  EXPECT_EQ(in_force.ui_scale, 2.0f);
  EXPECT_FALSE(fs::exists(t.path / "prefs.json"));

  edited.language = "it";
  const PrefsUpdate saved = update_prefs(in_force, edited, key_table(), t.path);
  EXPECT_TRUE(saved.changed);
  EXPECT_FALSE(saved.failure);
  EXPECT_EQ(load_prefs(t.path, key_table()).prefs, in_force);

  edited.language = "pl";
  const PrefsUpdate failed = update_prefs(in_force, edited, key_table(), t.path / "prefs.json");
  EXPECT_TRUE(failed.changed);
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(failed.failure->rfind("Could not save preferences: ", 0), 0u);
  EXPECT_FALSE(save_prefs_or_notify(in_force, t.path / "prefs.json", true));
  EXPECT_EQ(save_prefs_or_notify(in_force, t.path / "prefs.json"), failed.failure);
}

TEST(PrefsStore, SettingsFolderFollowsXdg) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  const std::string saved_home = old_home ? old_home : "";
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  EXPECT_EQ(settings_dir(), fs::path("/x/config/kestrova"));
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(settings_dir(), fs::path("/home/u/.config/kestrova"));
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_FALSE(settings_dir());
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (old_home) setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace kestrova
