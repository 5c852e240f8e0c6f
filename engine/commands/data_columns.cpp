#include "engine/commands/data_columns.hpp"

#include <algorithm>
#include <utility>

namespace kestrova {

CommandExpected<NumericTable> numeric_table_columns(TableColumns table) {
  NumericTable out;
  out.truncated = table.truncated;
  const auto rows = static_cast<std::size_t>(table.rows);
  // A name without a list of cells is a column of gaps.
  table.cells.resize(table.names.size());
  bool any_skipped = false;

  for (std::size_t i = 0; i < table.names.size(); ++i) {
    std::vector<std::optional<double>>& cells = table.cells[i];
    cells.resize(rows);
    const bool has_number =
        std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); });
    if (!has_number) {
      any_skipped = true;
      if (out.skipped.size() < kMaxSkippedColumnNames) out.skipped.push_back(table.names[i]);
      continue;
    }
    out.gaps += static_cast<std::uint64_t>(
        std::count_if(cells.begin(), cells.end(), [](const auto& c) { return !c.has_value(); }));
    out.columns.push_back(DataColumn{std::move(table.names[i]), std::move(cells)});
  }

  if (out.columns.empty()) {
    return std::unexpected(CommandError::failed(
        any_skipped ? "the file has no numbers: a data table keeps numeric columns (cells that "
                      "aren't numbers become gaps)"
                    : "the file has no rows of numbers"));
  }
  return out;
}

}  // namespace kestrova
