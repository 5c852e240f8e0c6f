#pragma once
// `prefs.json` in the settings folder: loading (never fails, defaults for
// whatever cannot be read), saving whole through an exclusive temporary
// file and a rename, and putting a changed record in force.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/prefs/prefs.hpp"

namespace kestrova {

inline constexpr std::string_view kPrefsFileName = "prefs.json";
inline constexpr std::string_view kUnreadablePrefsFileName = "prefs.json.unreadable";
inline constexpr std::uint64_t kPrefsReadCap = std::uint64_t{16} << 20;

// $XDG_CONFIG_HOME/kestrova when that is set and absolute, else
// $HOME/.config/kestrova; none without a usable home.
std::optional<std::filesystem::path> settings_dir();

struct LoadedPrefs {
  Prefs prefs;
  // One line for the log when the file was refused: the reason, and that
  // it was kept aside as prefs.json.unreadable.
  std::optional<std::string> note;
};

// Reads and settles the file in `folder` (none: no settings folder). A file
// that is refused is kept aside, replacing an older one, so the next save
// cannot overwrite the user's only copy.
LoadedPrefs load_prefs(const std::optional<std::filesystem::path>& folder,
                       std::span<const KeymapEntry> table);

// Writes the record (its values settled first, so the file always reads
// back); the error text, or none. The folder is created when missing; on
// any failure the old file stays as it was.
std::optional<std::string> save_prefs(const std::optional<std::filesystem::path>& folder,
                                      const Prefs& prefs);

// "Could not save preferences: {e}".
std::string save_failure_message(std::string_view error);

// Stores the record in force unless a screenshot scenario runs; the
// status-line text of a failure, or none.
std::optional<std::string> save_prefs_or_notify(const Prefs& in_force,
                                                const std::optional<std::filesystem::path>& folder,
                                                bool screenshot_running = false);

struct PrefsUpdate {
  bool changed = false;                // the settled copy was put in force
  std::optional<std::string> failure;  // the status-line text of a failed save
};
// Settles `changed`; when it differs from `in_force` puts it in force and,
// unless a screenshot scenario runs, saves it.
PrefsUpdate update_prefs(Prefs& in_force, Prefs changed, std::span<const KeymapEntry> table,
                         const std::optional<std::filesystem::path>& folder,
                         bool screenshot_running = false);

}  // namespace kestrova
