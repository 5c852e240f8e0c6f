#pragma once
// A tree of whole files held in memory, standing in for the disk on a thread
// that has one installed (a host without a disk). Folders are implied by the
// files beneath them; paths are reduced to plain lists of names, so absolute
// and relative paths that end in the same names reach the same file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/io_error.hpp"

namespace kestrova {

inline constexpr std::uint64_t kMemoryTreeCapBytes = 1'073'741'824;  // 1 GiB
inline constexpr std::size_t kMemoryTreeMaxDepth = 64;

// Orders stored paths name by name, each name bytewise.
struct MemoryPathLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

struct MemoryTree {
  // Normalised path (names joined with '/') to the file's bytes.
  std::map<std::string, std::vector<std::uint8_t>, MemoryPathLess> files;
  std::uint64_t total_bytes = 0;  // sum of the file lengths; never above the cap
  std::uint64_t cap_bytes = kMemoryTreeCapBytes;
};

// The names of `path` joined with '/': both '/' and '\' separate, drive and
// share prefixes, roots and "." are dropped, ".." takes back a name.
IoExpected<std::string> memory_vfs_normalize_path(std::string_view path);

IoExpected<void> memory_vfs_write(MemoryTree& tree, std::string_view path,
                                  std::vector<std::uint8_t> bytes);
IoExpected<std::vector<std::uint8_t>> memory_vfs_read(const MemoryTree& tree,
                                                      std::string_view path);
IoExpected<std::vector<std::uint8_t>> memory_vfs_read_limited(const MemoryTree& tree,
                                                              std::string_view path,
                                                              std::uint64_t limit);
IoExpected<std::uint64_t> memory_vfs_file_size(const MemoryTree& tree, std::string_view path);
IoExpected<void> memory_vfs_remove_file(MemoryTree& tree, std::string_view path);
IoExpected<void> memory_vfs_rename(MemoryTree& tree, std::string_view from, std::string_view to);
bool memory_vfs_is_file(const MemoryTree& tree, std::string_view path);
bool memory_vfs_is_dir(const MemoryTree& tree, std::string_view path);
// The stored paths of the files directly in the folder, in map order.
std::vector<std::string> memory_vfs_read_dir(const MemoryTree& tree, std::string_view path,
                                             std::size_t max);

// ---- The thread's file-tree slot

// The tree installed on this thread, or null.
MemoryTree* installed_memory_tree();

// Installs a tree on this thread for the guard's lifetime and puts back what
// was there before. The caller keeps the tree alive meanwhile.
class MemoryTreeScope {
 public:
  explicit MemoryTreeScope(MemoryTree& tree);
  ~MemoryTreeScope();
  MemoryTreeScope(const MemoryTreeScope&) = delete;
  MemoryTreeScope& operator=(const MemoryTreeScope&) = delete;

 private:
  MemoryTree* previous_;
};

}  // namespace kestrova
