#include "engine/format/library_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

TEST(LibraryReader, SymbolsWithTheirDefaults) {
  const auto list = read_text(
      R"([{"id": 3, "name": "Ball", "timeline": {"layers": []}},
          [4, "Btn", {"Button": null}, {"class": "Btn"}, null,
           {"left": 1, "right": 2, "top": 3, "bottom": 4}, {"layers": []}]])",
      doc_read_symbols);
  ASSERT_TRUE(list) << list.error().text();
  ASSERT_EQ(list->size(), 2u);
  const Symbol& ball = *(*list)[0];
  EXPECT_EQ(ball.id, 3u);
  EXPECT_EQ(ball.name, "Ball");
  EXPECT_EQ(ball.kind, SymbolKind::Graphic);
  EXPECT_EQ(ball.linkage, std::nullopt);
  EXPECT_EQ(ball.scale_grid, std::nullopt);
  EXPECT_EQ(ball.scale_grid_kept, std::nullopt);
  const Symbol& btn = *(*list)[1];
  EXPECT_EQ(btn.kind, SymbolKind::Button);
  ASSERT_TRUE(btn.linkage);
  EXPECT_EQ(btn.linkage->class_name, "Btn");
  EXPECT_EQ(btn.scale_grid, std::nullopt);
  EXPECT_EQ(btn.scale_grid_kept, (ScaleGrid{1, 2, 3, 4}));

  const auto empty = read_text("[]", doc_read_symbols);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(LibraryReader, SymbolFaults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected a sequence"},
      {"[5]", "invalid type: integer `5`, expected struct Symbol"},
      {R"([{"name": "a", "timeline": {"layers": []}}])", "missing field `id`"},
      {R"([{"id": 1}])", "missing field `name`"},
      {R"([{"id": 1, "name": "a"}])", "missing field `timeline`"},
      {R"([[3, "Ball"]])", "invalid length 6, expected struct Symbol with 7 elements"},
      {"[[3]]", "invalid length 1, expected struct Symbol with 7 elements"},
      {"[[]]", "invalid length 0, expected struct Symbol with 7 elements"},
      {R"([{"id": 1, "id": 2}])", "duplicate field `id`"},
      {R"([{"id": 1, "linkage": null, "linkage": null}])", "duplicate field `linkage`"},
      {R"([{"id": 1, "name": "a", "kind": "movieclip", "timeline": {}}])",
       "unknown variant `movieclip`, expected one of `Graphic`, `MovieClip`, `Button`"},
      {R"([{"id": 1, "name": "a", "kind": null, "timeline": {}}])", "expected value"},
      {R"([{"id": -1, "name": "a", "timeline": {}}])", "invalid value: integer `-1`, expected u64"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_symbols), c.want) << c.text;
}

TEST(LibraryReader, TreeFoldersAndPlacement) {
  for (std::string_view text : {"{}", "[]"}) {
    const auto tree = read_text(text, doc_read_library_tree);
    ASSERT_TRUE(tree) << text;
    EXPECT_EQ(**tree, LibraryTree{});
  }
  const auto tree = read_text(
      R"({"folders": [{"id": 2, "name": "Props", "parent": null}, [3, "Sub", 2], {"id": 4, "name": "Top"}],
          "placed": [{"sound": 1, "folder": 1}, {"symbol": 9, "folder": 1},
                     {"folder": 3, "symbol": 2}, {"bitmap": 3, "symbol": 4, "folder": 1},
                     {"symbol": 7, "note": "x", "folder": 2}, {"symbol": 5, "folder": 1},
                     {"symbol": 5, "folder": 2}, {"data": 8, "folder": 4}]})",
      doc_read_library_tree);
  ASSERT_TRUE(tree) << tree.error().text();
  EXPECT_EQ((*tree)->folders, (std::vector<LibraryFolder>{
                                  {2, "Props", std::nullopt}, {3, "Sub", 2}, {4, "Top", {}}}));
  using K = LibraryItemKind;
  const std::vector<std::pair<LibraryItem, std::uint64_t>> want = {
      {{K::symbol, 2}, 3}, {{K::symbol, 5}, 2}, {{K::symbol, 7}, 2}, {{K::symbol, 9}, 1},
      {{K::bitmap, 3}, 1}, {{K::sound, 1}, 1},  {{K::data, 8}, 4},
  };
  const std::vector<std::pair<LibraryItem, std::uint64_t>> got((*tree)->placed.begin(),
                                                               (*tree)->placed.end());
  EXPECT_EQ(got, want);
}

TEST(LibraryReader, TreeFaults) {
  struct Case {
    std::string_view text;
    std::string want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected struct LibraryTree"},
      {R"({"folders": null})", "invalid type: null, expected a sequence"},
      {R"({"folders": [], "folders": []})", "duplicate field `folders`"},
      {R"({"folders": [{"id": 1}]})", "missing field `name`"},
      {R"({"folders": [[1]]})", "invalid length 1, expected struct LibraryFolder with 3 elements"},
      {R"({"folders": [5]})", "invalid type: integer `5`, expected struct LibraryFolder"},
      {R"({"placed": null})", "invalid type: null, expected a sequence"},
      {R"({"placed": [[5, 1]]})", "invalid type: sequence, expected struct Placed"},
      {R"({"placed": [{"folder": 1}]})", "no variant of enum LibraryItem found in flattened data"},
      {R"({"placed": [{"symbol": 4}]})", "missing field `folder`"},
      {R"({"placed": [{"x": 4}]})", "missing field `folder`"},
      {R"({"placed": [{"Symbol": 4, "folder": 1}]})",
       "no variant of enum LibraryItem found in flattened data"},
      {R"({"placed": [{"symbol": 4, "folder": 1, "folder": 1}]})", "duplicate field `folder`"},
      {R"({"placed": [{"symbol": -1, "folder": 1}]})", "invalid value: integer `-1`, expected u64"},
      {R"({"placed": [{"symbol": 1.5, "folder": 1}]})",
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"placed": [{"symbol": "1", "folder": 1}]})", "invalid type: string \"1\", expected u64"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text, doc_read_library_tree), c.want) << c.text;
  // Faults found once the entry has ended stand at its closing brace.
  const std::string text = R"({"placed": [{"symbol": 4}]})";
  const auto r = read_text(text, doc_read_library_tree);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().position->column, text.find("}]") + 1);
}

}  // namespace
}  // namespace kestrova
