#include "doc/item_names.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

TEST(SanitizeItemName, CleansTrimsAndCutsByCharacters) {
  struct Case {
    std::string input;
    std::string expected;
  };
  std::string greek64;
  for (int i = 0; i < 64; ++i)
    greek64 += "\u03b1";
  const Case cases[] = {
      {std::string(100, 'a'), std::string(64, 'a')},
      {"  a\tb  ", "ab"},
      {"\x01\x02\x7f\u0085\u0090", ""},
      // Cut after 64 characters, then trimmed again.
      {std::string(63, 'a') + " b", std::string(63, 'a')},
      {"\u3000Name\u00a0", "Name"},
      {greek64 + "\u03b2\u03b2", greek64},  // 64 characters, 128 bytes
      {"x\u009fy", "xy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sanitize_item_name(c.input), c.expected) << c.input;
}

TEST(NamesEqualIgnoringCase, UsesFullUnicodeLowerCase) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"Layer", "LAYER", true},
      {"Layer", "Layer", true},
      {"Layer", "Layers", false},
      {"\u00c9t\u00e9", "\u00e9T\u00c9", true},  // Été / éTÉ
      // A capital sigma at the end of a word lowers to the final form.
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", true},
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c3", false},
      // Lower-casing, not case folding: ß stays apart from ss.
      {"Stra\u00dfe", "STRASSE", false},
      {"\xff", "\xff", true},  // identical bytes, even malformed
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names_equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

template <class T>
Shared<T> named(std::uint64_t id, std::string name) {
  T record;
  record.id = id;
  record.name = std::move(name);
  return Shared<T>::make(std::move(record));
}

// Folders 7 (top) and 8 (in 7); symbol 1 in 7, symbol 2 at the top, bitmap
// 3 in 7, sound 5 at the top, table 4 in 7 by its own folder field.
Document folder_document() {
  Document doc = new_document();
  auto& tree = library_tree_make_mut(doc.library_tree);
  tree.folders = {{7, "Art", std::nullopt}, {8, "Inner", 7}};
  tree.placed[{LibraryItemKind::symbol, 1}] = 7;
  tree.placed[{LibraryItemKind::bitmap, 3}] = 7;
  doc.library = {named<Symbol>(1, "Hero"), named<Symbol>(2, "Tree")};
  doc.bitmaps = {named<Bitmap>(3, "Sky")};
  doc.sounds = {named<Sound>(5, "Wind")};
  DataTable table;
  table.id = 4;
  table.name = "Scores";
  table.folder = 7;
  doc.data.make_mut().tables = {Shared<DataTable>::make(std::move(table))};
  return doc;
}

TEST(LibraryFolderContents, ListsFoldersThenEachKindInListOrder) {
  const Document doc = folder_document();
  using K = LibraryItemKind;
  EXPECT_EQ(
      library_folder_contents(doc, 7),
      (std::vector<LibraryItem>{{K::folder, 8}, {K::symbol, 1}, {K::bitmap, 3}, {K::data, 4}}));
  EXPECT_EQ(library_folder_contents(doc, std::nullopt),
            (std::vector<LibraryItem>{{K::folder, 7}, {K::symbol, 2}, {K::sound, 5}}));
  EXPECT_TRUE(library_folder_contents(doc, 8).empty());
  EXPECT_TRUE(library_folder_contents(doc, 99).empty());

  const std::vector<LibraryEntry> entries = library_folder_entries(doc, 7);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "Inner");
  EXPECT_EQ(entries[3].name, "Scores");
}

TEST(LibraryFoldersContents, ListsGivenFoldersThenTheirItems) {
  const Document doc = folder_document();
  using K = LibraryItemKind;
  const std::vector<std::uint64_t> folders = {8, 7};
  EXPECT_EQ(library_folders_contents(doc, folders, {7, 8}),
            (std::vector<LibraryItem>{
                {K::folder, 8}, {K::folder, 7}, {K::symbol, 1}, {K::bitmap, 3}, {K::data, 4}}));
  // Top-level items are never listed, whatever the set holds.
  EXPECT_EQ(library_folders_contents(doc, {}, {0}), std::vector<LibraryItem>{});
}

}  // namespace
}  // namespace kestrova
