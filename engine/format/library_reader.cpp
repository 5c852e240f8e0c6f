#include "engine/format/library_reader.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/format/buffered_value.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/layer_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/text_field_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Symbol, 7> kSymbolSpec{
    "struct Symbol",
    {{
        field<&Symbol::id>("id", kRequired),
        field<&Symbol::name>("name", kRequired),
        field<&Symbol::kind, unit_enum<kSymbolKindNames>>("kind"),
        field<&Symbol::linkage, doc_read_linkage>("linkage"),
        field<&Symbol::scale_grid, doc_read_scale_grid>("scale_grid"),
        field<&Symbol::scale_grid_kept, doc_read_scale_grid>("scale_grid_kept"),
        field<&Symbol::timeline, doc_read_timeline>("timeline", kRequired),
    }},
};

constexpr RecordSpec<LibraryFolder, 3> kFolderSpec{
    "struct LibraryFolder",
    {{
        field<&LibraryFolder::id>("id", kRequired),
        field<&LibraryFolder::name>("name", kRequired),
        field<&LibraryFolder::parent>("parent"),
    }},
};

constexpr RecordSpec<LibraryTree, 2> kTreeSpec{
    "struct LibraryTree",
    {{
        field<&LibraryTree::folders, doc_read_library_folders>("folders"),
        field<&LibraryTree::placed, doc_read_placed>("placed"),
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
  return read_shared_record_list<kSymbolSpec>(c);
}

Shared<LibraryTree> doc_read_library_tree(Cursor& c) {
  Shared<LibraryTree> tree = Shared<LibraryTree>::make_default();
  read_record<kTreeSpec>(c, tree.make_mut());
  return tree;
}

std::vector<LibraryFolder> doc_read_library_folders(Cursor& c) {
  return read_record_list<kFolderSpec>(c);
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
