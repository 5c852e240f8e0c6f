#pragma once
// When two names count as the same, how data table and column names are
// cleaned, and which entries lie directly in a Library folder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "doc/library.hpp"

namespace kestrova {

struct Document;

// Trimmed of white space, control characters dropped, at most 64
// characters kept and trimmed again. May be empty.
std::string sanitize_item_name(std::string_view text);

// The full Unicode lower-case form (final sigma included) that names are
// compared by. Comparing one name against many, fold each once.
std::string fold_name_case(std::string_view text);

// Equal byte for byte, or equal after full Unicode lower-casing.
bool names_equal_ignoring_case(std::string_view a, std::string_view b);

// The entries lying directly in `folder` (none: the top level): its
// sub-folders in list order, then its symbols, bitmaps, sounds and data
// tables, each kind in list order. Folders are given as folder references.
std::vector<LibraryItem> library_folder_contents(const Document& doc,
                                                 std::optional<std::uint64_t> folder);

// The same listing with each entry's name (a view into the document, valid
// while it is unchanged).
struct LibraryEntry {
  LibraryItem item;
  std::string_view name;
};
std::vector<LibraryEntry> library_folder_entries(const Document& doc,
                                                 std::optional<std::uint64_t> folder);

// The folders of `folders` in the order given, then every symbol, bitmap,
// sound and data table held by a folder of `holders`, kind by kind in list
// order. Top-level items are never listed.
std::vector<LibraryItem> library_folders_contents(const Document& doc,
                                                  std::span<const std::uint64_t> folders,
                                                  const std::unordered_set<std::uint64_t>& holders);

}  // namespace kestrova
