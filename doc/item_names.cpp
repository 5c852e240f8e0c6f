#include "doc/item_names.hpp"

#include <algorithm>
#include <climits>

#include "base/text_clean.hpp"
#include "base/unicode_case.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr std::size_t kItemNameMaxChars = 64;

// Where a symbol, bitmap or sound lies; none for the top level.
std::optional<std::uint64_t> placed_folder(const LibraryTree* tree, LibraryItemKind kind,
                                           std::uint64_t id) {
  if (!tree) return std::nullopt;
  const auto it = tree->placed.find(LibraryItem{kind, id});
  if (it == tree->placed.end()) return std::nullopt;
  return it->second;
}

// Symbols, bitmaps, sounds, then data tables whose holding folder passes
// `holds`, each kind in list order, given to `add` with their names.
template <class Holds, class Add>
void visit_items_held(const Document& doc, Holds&& holds, Add&& add) {
  const LibraryTree* tree = doc.library_tree.get();
  const auto visit = [&](const auto& list, LibraryItemKind kind) {
    for (const auto& entry : list) {
      if (holds(placed_folder(tree, kind, entry->id)))
        add(LibraryItem{kind, entry->id}, entry->name);
    }
  };
  visit(doc.library, LibraryItemKind::symbol);
  visit(doc.bitmaps, LibraryItemKind::bitmap);
  visit(doc.sounds, LibraryItemKind::sound);
  if (!doc.data) return;
  for (const auto& table : doc.data->tables) {
    if (holds(table->folder)) add(LibraryItem{LibraryItemKind::data, table->id}, table->name);
  }
}

template <class Add>
void visit_folder(const Document& doc, std::optional<std::uint64_t> folder, Add&& add) {
  if (doc.library_tree) {
    for (const LibraryFolder& f : doc.library_tree->folders) {
      if (f.parent == folder) add(LibraryItem{LibraryItemKind::folder, f.id}, f.name);
    }
  }
  visit_items_held(
      doc, [&](std::optional<std::uint64_t> held) { return held == folder; }, add);
}

}  // namespace

std::string sanitize_item_name(std::string_view text) {
  const std::string kept = drop_control_chars(trim_unicode_space(text), kItemNameMaxChars);
  return std::string(trim_unicode_space(kept));
}

std::string fold_name_case(std::string_view text) {
  return unicode_lower(text);
}

bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
  return a == b || fold_name_case(a) == fold_name_case(b);
}

std::vector<LibraryItem> library_folder_contents(const Document& doc,
                                                 std::optional<std::uint64_t> folder) {
  std::vector<LibraryItem> out;
  visit_folder(doc, folder, [&](LibraryItem item, std::string_view) { out.push_back(item); });
  return out;
}

std::vector<LibraryEntry> library_folder_entries(const Document& doc,
                                                 std::optional<std::uint64_t> folder) {
  std::vector<LibraryEntry> out;
  visit_folder(doc, folder, [&](LibraryItem item, std::string_view name) {
    out.push_back({item, name});
  });
  return out;
}

std::vector<LibraryItem> library_folders_contents(
    const Document& doc, std::span<const std::uint64_t> folders,
    const std::unordered_set<std::uint64_t>& holders) {
  std::vector<LibraryItem> out;
  for (std::uint64_t id : folders)
    out.push_back({LibraryItemKind::folder, id});
  visit_items_held(
      doc, [&](std::optional<std::uint64_t> held) { return held && holders.contains(*held); },
      [&](LibraryItem item, std::string_view) { out.push_back(item); });
  return out;
}

}  // namespace kestrova
