#pragma once
// Key chords as texts: modifiers and one key joined by "+", in the
// canonical form "Ctrl+", "Alt+", "Shift+", then the key's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Index into the key-name table (145 keys).
using Key = std::uint8_t;

struct KeyChord {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  Key key = 0;
  friend bool operator==(const KeyChord&, const KeyChord&) = default;
  int modifier_count() const { return int{ctrl} + int{alt} + int{shift}; }
};

// The key of a name in a key text (canonical names and the common other
// spellings), or none.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

std::optional<KeyChord> parse_key_chord(std::string_view text);
std::string key_chord_text(const KeyChord& chord);
// The canonical text of a key text, or none when it is no chord.
std::optional<std::string> normalize_key_text(std::string_view text);

// What a reserved key is kept for ("the command palette", ...), or none.
std::optional<std::string_view> reserved_key_purpose(std::string_view text);

}  // namespace kestrova
