#pragma once
// The recent-files list of the start screen and the File menu: up to ten
// pinned files first, in the order they were pinned, then at most ten
// unpinned ones, newest first. Pure list logic; the preferences store it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.hpp"

namespace kestrova {

struct RecentFile {
  std::string path;
  bool pinned = false;
  friend bool operator==(const RecentFile&, const RecentFile&) = default;
};

inline constexpr std::size_t kRecentMaxPinned = 10;
inline constexpr std::size_t kRecentMaxUnpinned = 10;
inline constexpr std::size_t kRecentPathMaxBytes = 4096;

// The path with every "\" turned into "/".
std::string slash_path_text(std::string_view path);
// What two entries are compared by: the slashed path, ASCII lower-cased, so
// C:\A\x and c:/a/X are one file.
std::string recent_path_key(std::string_view path);

// Records that `path` was opened or saved; true when the list changed. A
// pinned file keeps its place; an empty or over-long path changes nothing.
bool remember_recent_file(std::vector<RecentFile>& list, std::string_view path);

// Pins or unpins `path`, adding it when absent. The refusal's text, or none.
std::optional<std::string> set_recent_pinned(std::vector<RecentFile>& list, std::string_view path,
                                             bool pinned);

// Empties the list, or only its unpinned part; answers how many went.
std::size_t clear_recent_files(std::vector<RecentFile>& list, bool include_pinned);

// The studio's clean-up of a stored list: pinned entries first, each group
// in its order; empty or over-long paths and repeats of a file already kept
// dropped (a pinned entry wins); at most 10 of each group.
std::vector<RecentFile> normalize_recent_files(const std::vector<RecentFile>& list);

// The list as stored: [{"path": ..., "pinned": ...}, ...].
Json recent_files_json(const std::vector<RecentFile>& list);
// The stored form read back and cleaned (normalize_recent_files); entries
// that are not objects with a string "path" are passed over, a missing or
// non-boolean "pinned" reads as false.
std::vector<RecentFile> recent_files_from_json(const Json& value);

}  // namespace kestrova
