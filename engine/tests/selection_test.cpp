#include "engine/session/selection.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kestrova {
namespace {

using Pairs = std::vector<SelectionPair>;

Selection selection_of(const Pairs& pairs) {
  Selection selection;
  for (const auto& [layer, element] : pairs)
    selection_extend(selection, layer, {{element}});
  return selection;
}

// Both halves must agree: the list holds each pair once and the set exactly
// the list's pairs.
void expect_selection(const Selection& selection, const Pairs& expected) {
  EXPECT_EQ(selection.entries, expected);
  EXPECT_EQ(selection.members.size(), expected.size());
  for (const auto& [layer, element] : expected)
    EXPECT_TRUE(selection.contains(layer, element));
}

TEST(SelectionTest, BuildingKeepsFirstOrderAndSkipsRepeats) {
  expect_selection(selection_from_ids(7, {3, 5, 3, 9}), {{7, 3}, {7, 5}, {7, 9}});
  const std::vector<std::uint64_t> ids{3, 5, 3, 9};
  expect_selection(selection_from_id_slice(7, ids), {{7, 3}, {7, 5}, {7, 9}});
  expect_selection(selection_of_one(4, 2), {{4, 2}});
  expect_selection(selection_from_ids(7, {}), {});
}

TEST(SelectionTest, AddingNeverMovesSelectedPairs) {
  struct Case {
    const char* name;
    Pairs start;
    std::uint64_t layer;
    std::vector<std::uint64_t> ids;
    Pairs expected;
  };
  const Case cases[] = {
      {"already selected", {{7, 3}, {7, 5}}, 7, {5}, {{7, 3}, {7, 5}}},
      {"new after old", {{7, 3}, {7, 5}}, 7, {9, 3, 1}, {{7, 3}, {7, 5}, {7, 9}, {7, 1}}},
      {"same id other layer", {{7, 3}}, 8, {3}, {{7, 3}, {8, 3}}},
      {"empty list", {{7, 3}, {8, 5}}, 7, {}, {{7, 3}, {8, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection by_list = selection_of(c.start);
    add_to_selection(by_list, c.layer, c.ids);
    expect_selection(by_list, c.expected);
    Selection by_run = selection_of(c.start);
    selection_extend(by_run, c.layer, c.ids);
    expect_selection(by_run, c.expected);
  }
}

TEST(SelectionTest, ExtendIterTakesFirstRunFirst) {
  Selection selection = selection_of_one(2, 8);
  const std::vector<std::uint64_t> first{4, 8};
  const std::vector<std::uint64_t> second{1, 4, 6};
  selection_extend_iter(selection, 2, first, second);
  expect_selection(selection, {{2, 8}, {2, 4}, {2, 1}, {2, 6}});
  selection_extend_iter(selection, 3, {}, second);
  expect_selection(selection, {{2, 8}, {2, 4}, {2, 1}, {2, 6}, {3, 1}, {3, 4}, {3, 6}});
}

TEST(SelectionTest, RemovingDropsOnlyThatLayersIds) {
  struct Case {
    const char* name;
    Pairs start;
    std::uint64_t layer;
    std::vector<std::uint64_t> ids;
    Pairs expected;
  };
  const Case cases[] = {
      {"other layer stays",
       {{7, 3}, {8, 5}, {7, 5}, {7, 9}, {7, 1}},
       7,
       {5, 9},
       {{7, 3}, {8, 5}, {7, 1}}},
      {"not selected", {{7, 3}, {8, 5}}, 7, {5, 4}, {{7, 3}, {8, 5}}},
      {"empty run", {{7, 3}}, 7, {}, {{7, 3}}},
      {"everything", {{7, 3}, {7, 4}}, 7, {4, 3}, {}},
      {"first entry", {{7, 3}, {7, 4}, {6, 3}}, 7, {3}, {{7, 4}, {6, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection selection = selection_of(c.start);
    remove_from_selection(selection, c.layer, c.ids);
    expect_selection(selection, c.expected);
    for (const std::uint64_t id : c.ids)
      EXPECT_FALSE(selection.contains(c.layer, id));
  }
}

TEST(SelectionTest, LiveRepairDropsOnlyGoneElementsInOrder) {
  Selection selection = selection_of({{7, 3}, {8, 5}, {7, 5}, {8, 6}, {9, 1}});
  // Element 5 of layer 8 is gone, and so is layer 9.
  const LiveElements live{{7, {3, 5}}, {8, {6}}};
  std::erase_if(selection.entries, [&](const SelectionPair& pair) {
    return !retain_live_selection(selection.members, live, pair);
  });
  expect_selection(selection, {{7, 3}, {7, 5}, {8, 6}});
  EXPECT_FALSE(selection.contains(8, 5));
  EXPECT_FALSE(selection.contains(9, 1));
}

TEST(SelectionTest, CopiesAreIndependent) {
  Selection original = selection_from_ids(1, {1, 2});
  Selection copy = original;
  selection_extend(copy, 1, {{3}});
  remove_from_selection(copy, 1, {{1}});
  expect_selection(original, {{1, 1}, {1, 2}});
  expect_selection(copy, {{1, 2}, {1, 3}});
}

}  // namespace
}  // namespace kestrova
