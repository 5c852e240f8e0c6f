#include "engine/commands/data_columns.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

using Cells = std::vector<std::optional<double>>;

std::string error_text(const CommandExpected<NumericTable>& result) {
  if (result) return "";
  return command_error_text(result.error());
}

constexpr const char* kNoNumbers =
    "the file has no numbers: a data table keeps numeric columns (cells that aren't numbers "
    "become gaps)";

TEST(NumericTableColumns, RefusesTablesWithoutNumbers) {
  struct Case {
    const char* name;
    TableColumns table;
    const char* message;
  };
  const Case cases[] = {
      {"empty file", {}, "the file has no rows of numbers"},
      {"text columns only",
       {{"a", "b"}, {Cells{std::nullopt}, Cells{std::nullopt}}, 1, false},
       kNoNumbers},
      {"a header without rows", {{"a"}, {Cells{}}, 0, false}, kNoNumbers},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_text(numeric_table_columns(c.table)), c.message) << c.name;
  }
}

TEST(NumericTableColumns, KeepsNumericColumnsPaddedAndCountsGaps) {
  TableColumns table;
  table.names = {"x", "label", "y"};
  table.cells = {Cells{1.0, std::nullopt, 3.0, 4.0}, Cells{std::nullopt, std::nullopt}, Cells{0.5}};
  table.rows = 4;
  table.truncated = true;

  const auto result = numeric_table_columns(table);
  ASSERT_TRUE(result) << error_text(result);
  ASSERT_EQ(result->columns.size(), 2u);
  EXPECT_EQ(result->columns[0].name, "x");
  EXPECT_EQ(result->columns[0].values, (Cells{1.0, std::nullopt, 3.0, 4.0}));
  EXPECT_EQ(result->columns[1].name, "y");
  // The short column is padded to the row count and its padding counts.
  EXPECT_EQ(result->columns[1].values, (Cells{0.5, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(result->skipped, std::vector<std::string>{"label"});
  EXPECT_EQ(result->gaps, 4u);
  EXPECT_TRUE(result->truncated);
}

TEST(NumericTableColumns, KeepsAtMost256SkippedNames) {
  TableColumns table;
  for (int i = 0; i < 300; ++i) {
    table.names.push_back("text" + std::to_string(i));
    table.cells.push_back(Cells{std::nullopt});
  }
  table.names.push_back("value");
  table.cells.push_back(Cells{7.0});
  table.rows = 1;

  const auto result = numeric_table_columns(std::move(table));
  ASSERT_TRUE(result) << error_text(result);
  ASSERT_EQ(result->columns.size(), 1u);
  EXPECT_EQ(result->columns[0].name, "value");
  ASSERT_EQ(result->skipped.size(), 256u);
  EXPECT_EQ(result->skipped.front(), "text0");
  EXPECT_EQ(result->skipped.back(), "text255");
  EXPECT_EQ(result->gaps, 0u);
  EXPECT_FALSE(result->truncated);
}

}  // namespace
}  // namespace kestrova
