#include "engine/format/data_reader.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "engine/format/name_lists.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<DataSet, 2> kDataSetSpec{
    "struct DataSet",
    {{
        {"tables", false, [](Cursor& c, DataSet& d) { d.tables = doc_read_data_tables(c); }},
        {"bindings", false, [](Cursor& c, DataSet& d) { d.bindings = doc_read_bindings(c); }},
    }},
};

constexpr RecordSpec<DataTable, 6> kDataTableSpec{
    "struct DataTable",
    {{
        {"id", true, [](Cursor& c, DataTable& t) { t.id = doc_json_read_u64(c); }},
        {"name", true, [](Cursor& c, DataTable& t) { t.name = doc_json_read_string(c); }},
        {"columns", false, [](Cursor& c, DataTable& t) { t.columns = doc_read_data_columns(c); }},
        {"key", false, [](Cursor& c, DataTable& t) { t.key = doc_json_read_opt_string(c); }},
        {"source", false, [](Cursor& c, DataTable& t) { t.source = doc_json_read_string(c); }},
        {"folder", false, [](Cursor& c, DataTable& t) { t.folder = doc_json_read_opt_u64(c); }},
    }},
};

constexpr RecordSpec<DataColumn, 2> kDataColumnSpec{
    "struct DataColumn",
    {{
        {"name", true, [](Cursor& c, DataColumn& d) { d.name = doc_json_read_string(c); }},
        {"values", false, [](Cursor& c, DataColumn& d) { d.values = doc_read_column_values(c); }},
    }},
};

constexpr RecordSpec<Binding, 11> kBindingSpec{
    "struct Binding",
    {{
        {"element", true, [](Cursor& c, Binding& b) { b.element = doc_json_read_u64(c); }},
        {"property", true,
         [](Cursor& c, Binding& b) { b.property = doc_read_binding_property(c); }},
        {"table", true, [](Cursor& c, Binding& b) { b.table = doc_json_read_u64(c); }},
        {"column", true, [](Cursor& c, Binding& b) { b.column = doc_json_read_string(c); }},
        {"start", false, [](Cursor& c, Binding& b) { b.start = doc_json_read_u32(c); }},
        {"frames", false, [](Cursor& c, Binding& b) { b.frames = doc_json_read_u32(c); }},
        {"from", false, [](Cursor& c, Binding& b) { b.from = doc_json_read_opt_f64(c); }},
        {"to", false, [](Cursor& c, Binding& b) { b.to = doc_json_read_opt_f64(c); }},
        {"interp", false, [](Cursor& c, Binding& b) { b.interp = doc_read_binding_interp(c); }},
        {"scale", false, [](Cursor& c, Binding& b) { b.scale = doc_json_read_f64(c); }},
        {"offset", false, [](Cursor& c, Binding& b) { b.offset = doc_json_read_f64(c); }},
    }},
};

}  // namespace

Shared<DataSet> doc_read_data_set(Cursor& c) {
  Shared<DataSet> data = Shared<DataSet>::make_default();
  read_record<kDataSetSpec>(c, data.make_mut());
  return data;
}

std::vector<Shared<DataTable>> doc_read_data_tables(Cursor& c) {
  return read_shared_list<DataTable>(
      c, [](Cursor& c2, DataTable& t) { read_record<kDataTableSpec>(c2, t); });
}

std::vector<DataColumn> doc_read_data_columns(Cursor& c) {
  std::vector<DataColumn> columns;
  read_list(c, [&](Cursor& c2) {
    DataColumn col;
    read_record<kDataColumnSpec>(c2, col);
    columns.push_back(std::move(col));
  });
  return columns;
}

std::vector<std::optional<double>> doc_read_column_values(Cursor& c) {
  std::vector<std::optional<double>> cells;
  read_list(c, [&](Cursor& c2) { cells.push_back(doc_json_read_opt_f64(c2)); });
  return cells;
}

std::optional<double> doc_json_read_opt_f64(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_json_read_f64(c);
}

std::vector<Binding> doc_read_bindings(Cursor& c) {
  std::vector<Binding> bindings;
  read_list(c, [&](Cursor& c2) {
    Binding b;
    read_record<kBindingSpec>(c2, b);
    bindings.push_back(std::move(b));
  });
  return bindings;
}

BindingProperty doc_read_binding_property(Cursor& c) {
  return static_cast<BindingProperty>(doc_read_unit_variant(c, kBindingPropertyNames));
}

BindingInterp doc_read_binding_interp(Cursor& c) {
  return static_cast<BindingInterp>(doc_read_unit_variant(c, kBindingInterpNames));
}

}  // namespace kestrova
