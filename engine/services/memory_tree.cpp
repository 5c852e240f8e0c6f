#include "engine/services/memory_tree.hpp"

#include <algorithm>
#include <utility>

namespace kestrova {

namespace {

thread_local MemoryTree* g_tree_slot = nullptr;

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Skips `count` names (and the separators after them) from `pos`.
std::size_t skip_names(std::string_view path, std::size_t pos, int count) {
  for (int i = 0; i < count && pos < path.size(); ++i) {
    while (pos < path.size() && !is_separator(path[pos]))
      ++pos;
    while (pos < path.size() && is_separator(path[pos]))
      ++pos;
  }
  return pos;
}

// Where the path's names start once a drive, share or device prefix is
// passed over. Prefixes are recognised in their Windows forms on every
// platform: a tree holds the same files whoever writes its paths.
std::size_t prefix_end(std::string_view path) {
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') return 2;
  if (path.size() < 3 || !is_separator(path[0]) || !is_separator(path[1]) ||
      is_separator(path[2])) {
    return 0;
  }
  std::size_t pos = 2;
  const bool special =
      (path[2] == '?' || path[2] == '.') && (path.size() == 3 || is_separator(path[3]));
  if (!special) return skip_names(path, pos, 2);  // \\server\share
  pos = skip_names(path, pos, 1);
  const std::string_view rest = path.substr(pos);
  if (rest.size() >= 3 && (rest[0] == 'U' || rest[0] == 'u') &&
      (rest[1] == 'N' || rest[1] == 'n') && (rest[2] == 'C' || rest[2] == 'c') &&
      (rest.size() == 3 || is_separator(rest[3]))) {
    return skip_names(path, pos, 3);  // \\?\UNC\server\share
  }
  return skip_names(path, pos, 1);  // \\?\C: or \\.\device
}

IoError not_found(std::string_view path) {
  return io_error(IoErrorKind::NotFound, std::string(path) + " was not found");
}

bool lies_under(std::string_view file, std::string_view folder) {
  return file.size() > folder.size() && file[folder.size()] == '/' &&
         file.substr(0, folder.size()) == folder;
}

bool folder_exists(const MemoryTree& tree, const std::string& key) {
  const auto it = tree.files.lower_bound(key);
  if (it == tree.files.end() || it->first == key) return false;
  return lies_under(it->first, key);
}

}  // namespace

bool MemoryPathLess::operator()(std::string_view a, std::string_view b) const noexcept {
  // The separator ends a name, so it sorts before every byte a name can hold.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const int ca = a[i] == '/' ? -1 : static_cast<unsigned char>(a[i]);
    const int cb = b[i] == '/' ? -1 : static_cast<unsigned char>(b[i]);
    return ca < cb;
  }
  return a.size() < b.size();
}

IoExpected<std::string> memory_vfs_normalize_path(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t pos = prefix_end(path);
  while (pos < path.size()) {
    if (is_separator(path[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < path.size() && !is_separator(path[end]))
      ++end;
    const std::string_view name = path.substr(pos, end - pos);
    pos = end;
    if (name == ".") continue;
    if (name == "..") {
      if (names.empty()) {
        return std::unexpected(
            io_error(IoErrorKind::InvalidInput, "the path leaves the root folder"));
      }
      names.pop_back();
      continue;
    }
    if (names.size() + 1 > kMemoryTreeMaxDepth) {
      return std::unexpected(io_error(IoErrorKind::InvalidInput, "the path is too deep"));
    }
    names.push_back(name);
  }
  if (names.empty()) {
    return std::unexpected(io_error(IoErrorKind::InvalidInput, "the path names no file"));
  }
  std::string out;
  for (const std::string_view name : names) {
    if (!out.empty()) out += '/';
    out += name;
  }
  return out;
}

IoExpected<void> memory_vfs_write(MemoryTree& tree, std::string_view path,
                                  std::vector<std::uint8_t> bytes) {
  auto key = memory_vfs_normalize_path(path);
  if (!key) return std::unexpected(std::move(key.error()));
  const auto it = tree.files.find(*key);
  const std::uint64_t old = it == tree.files.end() ? 0 : it->second.size();
  // Computed without wrapping: total_bytes >= old always holds.
  const std::uint64_t kept = tree.total_bytes - old;
  if (kept > tree.cap_bytes || bytes.size() > tree.cap_bytes - kept) {
    return std::unexpected(
        io_error(IoErrorKind::OutOfMemory, std::string(path) + " does not fit in memory (" +
                                               std::to_string(tree.cap_bytes / (1024 * 1024)) +
                                               " MB at most)"));
  }
  if (folder_exists(tree, *key)) {
    return std::unexpected(io_error(IoErrorKind::InvalidInput, "a folder has that name"));
  }
  tree.total_bytes = kept + bytes.size();
  if (it != tree.files.end()) {
    it->second = std::move(bytes);
  } else {
    tree.files.emplace(std::move(*key), std::move(bytes));
  }
  return {};
}

IoExpected<std::vector<std::uint8_t>> memory_vfs_read(const MemoryTree& tree,
                                                      std::string_view path) {
  return memory_vfs_read_limited(tree, path, UINT64_MAX);
}

IoExpected<std::vector<std::uint8_t>> memory_vfs_read_limited(const MemoryTree& tree,
                                                              std::string_view path,
                                                              std::uint64_t limit) {
  auto key = memory_vfs_normalize_path(path);
  if (!key) return std::unexpected(std::move(key.error()));
  const auto it = tree.files.find(*key);
  if (it == tree.files.end()) return std::unexpected(not_found(path));
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(limit, it->second.size()));
  return std::vector<std::uint8_t>(it->second.begin(),
                                   it->second.begin() + static_cast<std::ptrdiff_t>(n));
}

IoExpected<std::uint64_t> memory_vfs_file_size(const MemoryTree& tree, std::string_view path) {
  auto key = memory_vfs_normalize_path(path);
  if (!key) return std::unexpected(std::move(key.error()));
  const auto it = tree.files.find(*key);
  if (it == tree.files.end()) return std::unexpected(not_found(path));
  return static_cast<std::uint64_t>(it->second.size());
}

IoExpected<void> memory_vfs_remove_file(MemoryTree& tree, std::string_view path) {
  auto key = memory_vfs_normalize_path(path);
  if (!key) return std::unexpected(std::move(key.error()));
  const auto it = tree.files.find(*key);
  if (it == tree.files.end()) return std::unexpected(not_found(path));
  tree.total_bytes -= it->second.size();
  tree.files.erase(it);
  return {};
}

IoExpected<void> memory_vfs_rename(MemoryTree& tree, std::string_view from, std::string_view to) {
  auto from_key = memory_vfs_normalize_path(from);
  if (!from_key) return std::unexpected(std::move(from_key.error()));
  auto to_key = memory_vfs_normalize_path(to);
  if (!to_key) return std::unexpected(std::move(to_key.error()));
  const auto src = tree.files.find(*from_key);
  if (src == tree.files.end()) return std::unexpected(not_found(from));
  if (*from_key == *to_key) return {};
  std::vector<std::uint8_t> bytes = std::move(src->second);
  tree.files.erase(src);
  const auto dst = tree.files.find(*to_key);
  if (dst != tree.files.end()) {
    tree.total_bytes -= dst->second.size();
    dst->second = std::move(bytes);
  } else {
    tree.files.emplace(std::move(*to_key), std::move(bytes));
  }
  return {};
}

bool memory_vfs_is_file(const MemoryTree& tree, std::string_view path) {
  const auto key = memory_vfs_normalize_path(path);
  return key && tree.files.contains(*key);
}

bool memory_vfs_is_dir(const MemoryTree& tree, std::string_view path) {
  const auto key = memory_vfs_normalize_path(path);
  return key && folder_exists(tree, *key);
}

std::vector<std::string> memory_vfs_read_dir(const MemoryTree& tree, std::string_view path,
                                             std::size_t max) {
  std::vector<std::string> out;
  const auto key = memory_vfs_normalize_path(path);
  if (!key) return out;
  // Everything under the folder sits in one run of the map right after
  // "{folder}/", since the separator sorts before every other byte.
  const std::string start = *key + '/';
  for (auto it = tree.files.lower_bound(start); it != tree.files.end() && out.size() < max; ++it) {
    if (!lies_under(it->first, *key)) break;
    if (it->first.find('/', start.size()) == std::string::npos) out.push_back(it->first);
  }
  return out;
}

MemoryTree* installed_memory_tree() {
  return g_tree_slot;
}

MemoryTreeScope::MemoryTreeScope(MemoryTree& tree) : previous_(std::exchange(g_tree_slot, &tree)) {}

MemoryTreeScope::~MemoryTreeScope() {
  g_tree_slot = previous_;
}

}  // namespace kestrova
