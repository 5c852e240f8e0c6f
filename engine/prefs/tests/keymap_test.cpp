#include "engine/prefs/keymap.hpp"

#include <gtest/gtest.h>

#include "engine/prefs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using prefs_test::key_table;

TEST(KeyChordText, ParseAndCanonicalForm) {
  struct Case {
    const char* text;
    const char* canonical;  // nullptr: no chord
  };
  const Case cases[] = {
      {"Ctrl+Shift+S", "Ctrl+Shift+S"},
      {"Shift+Ctrl+S", "Ctrl+Shift+S"},
      {"Shift+Alt+Ctrl+k", "Ctrl+Alt+Shift+K"},
      {"Ctrl+Ctrl+Z", "Ctrl+Z"},
      {"F4", "F4"},
      {"Alt+F35", "Alt+F35"},
      {"Ctrl+Comma", "Ctrl+,"},
      {"Ctrl+,", "Ctrl+,"},
      {"Esc", "Escape"},
      {"ArrowUp", "Up"},
      {"KeyQ", "Q"},
      {"Digit7", "7"},
      {"Ctrl+/", "Ctrl+Slash"},
      {"Plus", "Plus"},
      {"ctrl+b", nullptr},
      {"Ctrl+", nullptr},
      {"Ctrl++", nullptr},
      {"+A", nullptr},
      {"A+B", nullptr},
      {"Ctrl+Shift", nullptr},
      {"esc", nullptr},
      {"F36", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto normal = normalize_key_text(c.text);
    ASSERT_EQ(normal.has_value(), c.canonical != nullptr) << c.text;
    if (c.canonical) {
      EXPECT_EQ(*normal, c.canonical);
    }
  }
}

TEST(KeyChordText, ReservedKeys) {
  EXPECT_EQ(reserved_key_purpose("Shift+Ctrl+P"), "the command palette");
  EXPECT_EQ(reserved_key_purpose("Ctrl+Comma"), "Preferences");
  EXPECT_EQ(reserved_key_purpose("Return"), "play / stop");
  EXPECT_FALSE(reserved_key_purpose("Ctrl+P"));
  EXPECT_FALSE(reserved_key_purpose("ctrl+k"));
}

TEST(EffectiveKeymap, SavedChangesOverDefaultsFirstClaimWins) {
  struct Case {
    ShortcutMap saved;
    std::vector<std::vector<std::string>> keys;
  };
  const Case cases[] = {
      {{}, {{"Ctrl+Z"}, {"Ctrl+Shift+Z", "Ctrl+Y"}, {"B"}, {"Ctrl+S"}}},
      {{{"edit.undo", {}}}, {{}, {"Ctrl+Shift+Z", "Ctrl+Y"}, {"B"}, {"Ctrl+S"}}},
      {{{"file.save", {"Shift+Ctrl+Z", "Ctrl+S"}}},
       {{"Ctrl+Z"}, {"Ctrl+Shift+Z", "Ctrl+Y"}, {"B"}, {"Ctrl+S"}}},
      {{{"edit.undo", {"B", "junk"}}}, {{"B"}, {"Ctrl+Shift+Z", "Ctrl+Y"}, {}, {"Ctrl+S"}}},
      {{{"unknown", {"Q"}}}, {{"Ctrl+Z"}, {"Ctrl+Shift+Z", "Ctrl+Y"}, {"B"}, {"Ctrl+S"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(effective_keymap(key_table(), c.saved).keys, c.keys);
}

TEST(EffectiveKeymap, ChordIndexPutsMoreModifiersFirst) {
  const KeymapInForce keymap = effective_keymap(key_table(), {});
  const auto index = build_chord_index(keymap);
  std::vector<std::string> order;
  for (const ChordBinding& b : index)
    order.push_back(key_chord_text(b.chord) + "=" + std::string(b.id));
  EXPECT_EQ(order,
            (std::vector<std::string>{"Ctrl+Shift+Z=edit.redo", "Ctrl+Z=edit.undo",
                                      "Ctrl+Y=edit.redo", "Ctrl+S=file.save", "B=tool.brush"}));
}

TEST(EffectiveKeymap, FreeDefaultKeysLeaveOutKeysHeldElsewhere) {
  const KeymapInForce keymap = effective_keymap(key_table(), {{"edit.undo", {"Ctrl+Y"}}});
  EXPECT_EQ(free_default_keys(keymap, 1), std::vector<std::string>{"Ctrl+Shift+Z"});
  EXPECT_EQ(free_default_keys(keymap, 0), std::vector<std::string>{"Ctrl+Z"});
}

}  // namespace
}  // namespace kestrova
