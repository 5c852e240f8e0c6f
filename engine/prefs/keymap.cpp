#include "engine/prefs/keymap.hpp"

#include <algorithm>
#include <unordered_set>

namespace kestrova {

KeymapInForce effective_keymap(std::span<const KeymapEntry> table, const ShortcutMap& saved) {
  KeymapInForce out{table, {}};
  out.keys.resize(table.size());
  std::unordered_set<std::string> bound;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto it = saved.find(table[i].id);
    const std::vector<std::string>& candidates =
        it != saved.end() ? it->second : table[i].default_keys;
    for (const std::string& text : candidates) {
      std::optional<std::string> normal = normalize_key_text(text);
      if (!normal || !bound.insert(*normal).second) continue;
      out.keys[i].push_back(std::move(*normal));
    }
  }
  return out;
}

std::vector<ChordBinding> build_chord_index(const KeymapInForce& keymap) {
  std::vector<ChordBinding> out;
  for (std::size_t i = 0; i < keymap.keys.size(); ++i) {
    for (const std::string& text : keymap.keys[i]) {
      if (auto chord = parse_key_chord(text)) out.push_back({*chord, keymap.entries[i].id});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const ChordBinding& a, const ChordBinding& b) {
    return a.chord.modifier_count() > b.chord.modifier_count();
  });
  return out;
}

std::vector<std::string> free_default_keys(const KeymapInForce& keymap, std::size_t entry) {
  std::vector<std::string> out;
  if (entry >= keymap.entries.size()) return out;
  const std::string& id = keymap.entries[entry].id;
  for (const std::string& text : keymap.entries[entry].default_keys) {
    std::optional<std::string> normal = normalize_key_text(text);
    if (!normal) continue;
    bool held = false;
    for (std::size_t i = 0; i < keymap.keys.size() && !held; ++i) {
      if (keymap.entries[i].id == id) continue;
      held =
          std::find(keymap.keys[i].begin(), keymap.keys[i].end(), *normal) != keymap.keys[i].end();
    }
    if (!held) out.push_back(std::move(*normal));
  }
  return out;
}

}  // namespace kestrova
