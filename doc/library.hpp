#pragma once
// References to Library entries, and the folder tree that files them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

enum class LibraryItemKind : std::uint8_t {
  symbol = 0,
  bitmap = 1,
  sound = 2,
  data = 3,
  folder = 4
};

struct LibraryItem {
  LibraryItemKind kind = LibraryItemKind::symbol;
  std::uint64_t id = 0;
  // Ordered by kind, then id: the order of the `placed` map.
  friend auto operator<=>(const LibraryItem&, const LibraryItem&) = default;
};

struct LibraryFolder {
  std::uint64_t id = 0;
  std::string name;
  std::optional<std::uint64_t> parent;  // none: at the top level
  friend bool operator==(const LibraryFolder&, const LibraryFolder&) = default;
};

struct LibraryTree {
  std::vector<LibraryFolder> folders;
  // Symbol, bitmap or sound -> the folder holding it; unplaced items lie at
  // the top level. Data tables carry their own folder, folders their parent.
  std::map<LibraryItem, std::uint64_t> placed;
  friend bool operator==(const LibraryTree&, const LibraryTree&) = default;
};

}  // namespace kestrova
