#include "engine/format/data_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "engine/format/field_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<DataSet, 2> kDataSetSpec{
    "struct DataSet",
    {{
        field<&DataSet::tables, doc_read_data_tables>("tables"),
        field<&DataSet::bindings, doc_read_bindings>("bindings"),
    }},
};

constexpr RecordSpec<DataTable, 6> kDataTableSpec{
    "struct DataTable",
    {{
        field<&DataTable::id>("id", kRequired),
        field<&DataTable::name>("name", kRequired),
        field<&DataTable::columns, doc_read_data_columns>("columns"),
        field<&DataTable::key>("key"),
        field<&DataTable::source>("source"),
        field<&DataTable::folder>("folder"),
    }},
};

constexpr RecordSpec<DataColumn, 2> kDataColumnSpec{
    "struct DataColumn",
    {{
        field<&DataColumn::name>("name", kRequired),
        field<&DataColumn::values, doc_read_column_values>("values"),
    }},
};

constexpr RecordSpec<Binding, 11> kBindingSpec{
    "struct Binding",
    {{
        field<&Binding::element>("element", kRequired),
        field<&Binding::property, unit_enum<kBindingPropertyNames>>("property", kRequired),
        field<&Binding::table>("table", kRequired),
        field<&Binding::column>("column", kRequired),
        field<&Binding::start>("start"),
        field<&Binding::frames>("frames"),
        field<&Binding::from>("from"),
        field<&Binding::to>("to"),
        field<&Binding::interp, unit_enum<kBindingInterpNames>>("interp"),
        field<&Binding::scale>("scale"),
        field<&Binding::offset>("offset"),
    }},
};

}  // namespace

Shared<DataSet> doc_read_data_set(Cursor& c) {
  Shared<DataSet> data = Shared<DataSet>::make_default();
  read_record<kDataSetSpec>(c, data.make_mut());
  return data;
}

std::vector<Shared<DataTable>> doc_read_data_tables(Cursor& c) {
  return read_shared_record_list<kDataTableSpec>(c);
}

std::vector<DataColumn> doc_read_data_columns(Cursor& c) {
  return read_record_list<kDataColumnSpec>(c);
}

std::vector<std::optional<double>> doc_read_column_values(Cursor& c) {
  std::vector<std::optional<double>> cells;
  read_list(c, [&](Cursor& c2) { cells.push_back(doc_json_read_opt_f64(c2)); });
  return cells;
}

std::vector<Binding> doc_read_bindings(Cursor& c) {
  return read_record_list<kBindingSpec>(c);
}

}  // namespace kestrova
