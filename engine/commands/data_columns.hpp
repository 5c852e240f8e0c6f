#pragma once
// The last step of reading a data table from a file: keep the columns that
// hold numbers, pad every kept column to the row count and count the gaps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/command_error.hpp"
#include "doc/data.hpp"

namespace kestrova {

// What a file reader builds: names and cells in file order, where a cell
// that is not a number is a gap.
struct TableColumns {
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<double>>> cells;  // one list per column
  std::uint64_t rows = 0;
  bool truncated = false;  // the file held more than a table keeps
};

inline constexpr std::size_t kMaxSkippedColumnNames = 256;

struct NumericTable {
  std::vector<DataColumn> columns;   // each exactly `rows` long
  std::vector<std::string> skipped;  // columns without a number, at most 256 names
  std::uint64_t gaps = 0;            // gap cells in the kept columns
  bool truncated = false;
};

// Fails when no column holds a number.
CommandExpected<NumericTable> numeric_table_columns(TableColumns table);

}  // namespace kestrova
