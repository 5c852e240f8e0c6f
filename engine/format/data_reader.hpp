#pragma once
// The document's data: tables of numeric columns and the bindings that drive
// instance properties from them. Nothing is checked across records (a
// binding may name a table or column that does not exist).

#include <cstdint>
#include <optional>
#include <vector>

#include "base/shared.hpp"
#include "doc/data.hpp"

namespace kestrova {

class Cursor;

Shared<DataSet> doc_read_data_set(Cursor& c);  // {} or []: no tables, no bindings
std::vector<Shared<DataTable>> doc_read_data_tables(Cursor& c);
std::vector<DataColumn> doc_read_data_columns(Cursor& c);
// Each cell a number, or null for a gap.
std::vector<std::optional<double>> doc_read_column_values(Cursor& c);
std::vector<Binding> doc_read_bindings(Cursor& c);

}  // namespace kestrova
