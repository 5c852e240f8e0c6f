#include "engine/services/recent_files.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "base/text_clean.hpp"

namespace kestrova {
namespace {

bool is_file_path(std::string_view path) {
  return !path.empty() && path.size() <= kRecentPathMaxBytes;
}

std::size_t pinned_count(const std::vector<RecentFile>& list) {
  return static_cast<std::size_t>(std::ranges::count_if(list, &RecentFile::pinned));
}

std::vector<RecentFile>::iterator find_file(std::vector<RecentFile>& list, std::string_view path) {
  const std::string key = recent_path_key(path);
  return std::ranges::find_if(list,
                              [&](const RecentFile& f) { return recent_path_key(f.path) == key; });
}

// Right after the pinned block: the last pinned place or the newest unpinned.
void insert_after_pinned(std::vector<RecentFile>& list, RecentFile file) {
  const std::size_t pinned = pinned_count(list);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pinned), std::move(file));
  if (list.size() > pinned_count(list) + kRecentMaxUnpinned)
    list.resize(pinned_count(list) + kRecentMaxUnpinned);
}

}  // namespace

std::string slash_path_text(std::string_view path) {
  std::string out(path);
  std::ranges::replace(out, '\\', '/');
  return out;
}

std::string recent_path_key(std::string_view path) {
  return ascii_lower(slash_path_text(path));
}

bool remember_recent_file(std::vector<RecentFile>& list, std::string_view path) {
  if (!is_file_path(path)) return false;
  const auto found = find_file(list, path);
  if (found != list.end() && found->pinned) return false;
  const std::vector<RecentFile> before = list;
  if (found != list.end()) list.erase(found);
  insert_after_pinned(list, RecentFile{std::string(path), false});
  return list != before;
}

std::optional<std::string> set_recent_pinned(std::vector<RecentFile>& list, std::string_view path,
                                             bool pinned) {
  const auto found = find_file(list, path);
  if (found != list.end() && found->pinned == pinned) return std::nullopt;
  if (pinned && pinned_count(list) >= kRecentMaxPinned)
    return "at most " + std::to_string(kRecentMaxPinned) + " files can be pinned; unpin one first";
  if (!is_file_path(path)) return std::string("that is not a file path");
  if (found != list.end()) list.erase(found);
  insert_after_pinned(list, RecentFile{std::string(path), pinned});
  return std::nullopt;
}

std::size_t clear_recent_files(std::vector<RecentFile>& list, bool include_pinned) {
  const std::size_t before = list.size();
  if (include_pinned) {
    list.clear();
  } else {
    std::erase_if(list, [](const RecentFile& f) { return !f.pinned; });
  }
  return before - list.size();
}

std::vector<RecentFile> normalize_recent_files(const std::vector<RecentFile>& list) {
  std::vector<RecentFile> out;
  std::unordered_set<std::string> seen;
  for (const bool pinned : {true, false}) {
    const std::size_t limit = pinned ? kRecentMaxPinned : kRecentMaxUnpinned;
    std::size_t kept = 0;
    for (const RecentFile& file : list) {
      if (file.pinned != pinned || kept == limit) continue;
      if (!is_file_path(file.path)) continue;
      if (!seen.insert(recent_path_key(file.path)).second) continue;
      out.push_back(file);
      ++kept;
    }
  }
  return out;
}

Json recent_files_json(const std::vector<RecentFile>& list) {
  Json out = Json::array();
  for (const RecentFile& file : list)
    out.push_back({{"path", file.path}, {"pinned", file.pinned}});
  return out;
}

std::vector<RecentFile> recent_files_from_json(const Json& value) {
  std::vector<RecentFile> list;
  if (!value.is_array()) return list;
  for (const Json& item : value) {
    if (!item.is_object()) continue;
    const auto path = item.find("path");
    if (path == item.end() || !path->is_string()) continue;
    const auto pinned = item.find("pinned");
    list.push_back({path->get<std::string>(),
                    pinned != item.end() && pinned->is_boolean() && pinned->get<bool>()});
  }
  return normalize_recent_files(list);
}

}  // namespace kestrova
