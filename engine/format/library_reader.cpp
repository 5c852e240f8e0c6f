#include "engine/format/library_reader.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/text_field_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Symbol, 7> kSymbolSpec{
    "struct Symbol",
    {{
        {"id", true, [](Cursor& c, Symbol& s) { s.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, Symbol& s) { s.name = doc_json_read_string(c); }},
        {"kind", false, [](Cursor& c, Symbol& s) { s.kind = doc_read_symbol_kind(c); }},
        {"linkage", false, [](Cursor& c, Symbol& s) { s.linkage = doc_read_linkage(c); }},
        {"scale_grid", false, [](Cursor& c, Symbol& s) { s.scale_grid = doc_read_scale_grid(c); }},
        {"scale_grid_kept", false,
         [](Cursor& c, Symbol& s) { s.scale_grid_kept = doc_read_scale_grid(c); }},
        {"timeline", true, [](Cursor& c, Symbol& s) { s.timeline = doc_read_timeline(c); }},
    }},
};

constexpr RecordSpec<LibraryFolder, 3> kFolderSpec{
    "struct LibraryFolder",
    {{
        {"id", true, [](Cursor& c, LibraryFolder& f) { f.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, LibraryFolder& f) { f.name = doc_json_read_string(c); }},
        {"parent", false, [](Cursor& c, LibraryFolder& f) { f.parent = doc_json_read_opt_u64(c); }},
    }},
};

constexpr RecordSpec<LibraryTree, 2> kTreeSpec{
    "struct LibraryTree",
    {{
        {"folders", false,
         [](Cursor& c, LibraryTree& t) { t.folders = doc_read_library_folders(c); }},
        {"placed", false, [](Cursor& c, LibraryTree& t) { t.placed = doc_read_placed(c); }},
    }},
};

std::optional<LibraryItemKind> item_kind_of(std::string_view key) {
  for (std::size_t i = 0; i < kLibraryItemNames.size(); ++i) {
    if (same_key(kLibraryItemNames[i], key)) return static_cast<LibraryItemKind>(i);
  }
  return std::nullopt;
}

// One entry: `folder` and the item's key, in any order. The item's key is
// only known once the entry has ended, so the other keys are held until then.
std::pair<LibraryItem, std::uint64_t> read_placed_entry(Cursor& c) {
  constexpr std::string_view kPlaced = "struct Placed";
  if (c.peek_kind() != ValueKind::object) c.fail_invalid_type(kPlaced);
  c.open_record(kPlaced);
  std::optional<std::uint64_t> folder;
  std::vector<ContentEntry> others;
  std::string_view key;
  while (c.next_key(key)) {
    if (same_key(key, "folder")) {
      if (folder) c.fail_at_key(duplicate_field("folder"));
      c.enter_value();
      folder = doc_json_read_u64(c);
      continue;
    }
    ContentEntry entry{std::string(key), {}};
    c.enter_value();
    entry.value = doc_json_read_content(c);
    others.push_back(std::move(entry));
  }
  if (!folder) c.fail(missing_field("folder"));
  for (const ContentEntry& entry : others) {
    const auto kind = item_kind_of(entry.key);
    if (!kind) continue;
    try {
      Cursor id(entry.value);
      return {LibraryItem{*kind, doc_json_read_u64(id)}, *folder};
    } catch (FormatError& e) {
      c.fail(std::move(e.message));
    }
  }
  c.fail("no variant of enum LibraryItem found in flattened data");
}

}  // namespace

std::vector<Shared<Symbol>> doc_read_symbols(Cursor& c) {
  return read_shared_list<Symbol>(c,
                                  [](Cursor& c2, Symbol& s) { read_record<kSymbolSpec>(c2, s); });
}

SymbolKind doc_read_symbol_kind(Cursor& c) {
  return static_cast<SymbolKind>(doc_read_unit_variant(c, kSymbolKindNames));
}

Shared<LibraryTree> doc_read_library_tree(Cursor& c) {
  Shared<LibraryTree> tree = Shared<LibraryTree>::make_default();
  read_record<kTreeSpec>(c, tree.make_mut());
  return tree;
}

std::vector<LibraryFolder> doc_read_library_folders(Cursor& c) {
  std::vector<LibraryFolder> folders;
  read_list(c, [&](Cursor& c2) {
    LibraryFolder f;
    read_record<kFolderSpec>(c2, f);
    folders.push_back(std::move(f));
  });
  return folders;
}

std::map<LibraryItem, std::uint64_t> doc_read_placed(Cursor& c) {
  std::map<LibraryItem, std::uint64_t> placed;
  read_list(c, [&](Cursor& c2) {
    const auto [item, folder] = read_placed_entry(c2);
    placed.insert_or_assign(item, folder);
  });
  return placed;
}

}  // namespace kestrova
