#pragma once
// The key map in force: the default key table with the user's saved
// changes laid over it, and the chord index key presses are matched by.
// The default table is a parameter, so the studio hands in its own and
// tests a small one.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/key_chord.hpp"

namespace kestrova {

struct KeymapEntry {
  std::vector<std::string> default_keys;
  std::string id;
  std::string title;
  std::string group;
};

// The user's changes: action id to its key texts (empty: no key).
using ShortcutMap = std::map<std::string, std::vector<std::string>, std::less<>>;

struct KeymapInForce {
  std::span<const KeymapEntry> entries;        // the default table
  std::vector<std::vector<std::string>> keys;  // canonical texts, parallel to entries
};

// A key belongs to the first action in table order that claims it.
KeymapInForce effective_keymap(std::span<const KeymapEntry> table, const ShortcutMap& saved);

struct ChordBinding {
  KeyChord chord;
  std::string_view id;  // into the table
};
// Every key in force, the chords with more modifiers first.
std::vector<ChordBinding> build_chord_index(const KeymapInForce& keymap);

// The action's default keys, canonical, that no other action holds now.
std::vector<std::string> free_default_keys(const KeymapInForce& keymap, std::size_t entry);

}  // namespace kestrova
