#pragma once
// Brings a preferences record into range field by field; never refuses.
// Every record that comes from the file or from an edit passes through it
// before it is put in force or stored.

#include <span>

namespace kestrova {

struct Prefs;
struct KeymapEntry;

inline constexpr std::size_t kPublishPresetsMax = 100;
inline constexpr std::size_t kShortcutEntriesLookedAt = 1000;
inline constexpr std::size_t kShortcutTextsLookedAt = 16;
inline constexpr std::size_t kShortcutTextMaxBytes = 64;
inline constexpr std::size_t kShortcutChordsMax = 4;

// `table` is the default key table the shortcuts are settled against.
Prefs sanitize_prefs(Prefs prefs, std::span<const KeymapEntry> table);

// Every field but the shortcuts, which need the key table. Whatever it
// leaves, the writer writes and the reader reads back.
Prefs sanitize_prefs_values(Prefs prefs);

}  // namespace kestrova
