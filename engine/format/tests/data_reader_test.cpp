#include "engine/format/data_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

std::string fault(std::string_view text) {
  const auto r = read_text(text, doc_read_data_set);
  return r ? "ok" : r.error().message;
}

TEST(DataReader, EmptyFormsAndDefaults) {
  for (std::string_view text : {"{}", "[]", R"({"tables": [], "bindings": []})"}) {
    const auto r = read_text(text, doc_read_data_set);
    ASSERT_TRUE(r) << text;
    EXPECT_TRUE((*r)->tables.empty());
    EXPECT_TRUE((*r)->bindings.empty());
  }
  const auto r = read_text(
      R"({"tables": [{"id": 5, "name": "ages"},
                     {"name": "t", "id": 6, "key": "k", "source": "a.csv", "folder": 3,
                      "columns": [{"name": "age", "values": [1, null, 2.5]}, {"name": "e"}]}],
          "bindings": [{"element": 12, "property": "alpha", "table": 5, "column": "age"},
                       [12, {"frame": null}, 5, "age", 2, 0, null, 1.5, "step", -1, 0.25]]})",
      doc_read_data_set);
  ASSERT_TRUE(r) << r.error().text();
  const DataSet& d = **r;
  ASSERT_EQ(d.tables.size(), 2u);
  EXPECT_EQ(*d.tables[0], (DataTable{5, "ages", {}, std::nullopt, "", std::nullopt}));
  const DataTable& t = *d.tables[1];
  EXPECT_EQ(t.key, "k");
  EXPECT_EQ(t.source, "a.csv");
  EXPECT_EQ(t.folder, 3u);
  ASSERT_EQ(t.columns.size(), 2u);
  EXPECT_EQ(t.columns[0].values, (std::vector<std::optional<double>>{1.0, std::nullopt, 2.5}));
  EXPECT_TRUE(t.columns[1].values.empty());

  ASSERT_EQ(d.bindings.size(), 2u);
  Binding plain;
  plain.element = 12;
  plain.property = BindingProperty::alpha;
  plain.table = 5;
  plain.column = "age";
  EXPECT_EQ(d.bindings[0], plain);  // start 0, frames 1, linear, scale 1, offset 0
  const Binding& b = d.bindings[1];
  EXPECT_EQ(b.property, BindingProperty::frame);
  EXPECT_EQ(b.start, 2u);
  EXPECT_EQ(b.frames, 0u);
  EXPECT_EQ(b.from, std::nullopt);
  EXPECT_EQ(b.to, 1.5);
  EXPECT_EQ(b.interp, BindingInterp::step);
  EXPECT_EQ(b.scale, -1);
  EXPECT_EQ(b.offset, 0.25);
}

TEST(DataReader, FaultsNameWhatWentWrong) {
  struct Case {
    std::string_view text;
    std::string_view want;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected struct DataSet"},
      {R"({"tables": [], "tables": []})", "duplicate field `tables`"},
      {R"({"tables": [{"name": "ages"}]})", "missing field `id`"},
      {R"({"tables": [{"id": 5}]})", "missing field `name`"},
      {R"({"tables": [[5]]})", "invalid length 1, expected struct DataTable with 6 elements"},
      {R"({"tables": [{"id": 5, "name": "a", "key": null, "key": "b"}]})", "duplicate field `key`"},
      {R"({"tables": [{"id": 5, "name": "a", "source": null}]})",
       "invalid type: null, expected a string"},
      {R"({"tables": [{"id": 5, "name": "a", "columns": [{"values": []}]}]})",
       "missing field `name`"},
      {R"({"tables": [{"id": 5, "name": "a", "columns": [[]]}]})",
       "invalid length 0, expected struct DataColumn with 2 elements"},
      {R"({"tables": [{"id": 5, "name": "a", "columns": [{"name": "c", "values": [1, "2"]}]}]})",
       "invalid type: string \"2\", expected f64"},
      {R"({"tables": [{"id": 5, "name": "a", "columns": [{"name": "c", "values": null}]}]})",
       "invalid type: null, expected a sequence"},
      {R"({"bindings": [[12, "x", 5]]})",
       "invalid length 3, expected struct Binding with 11 elements"},
      {R"({"bindings": [[12, "x", 5, "age"]]})", "ok"},
      {R"({"bindings": [{"property": "x", "table": 5, "column": "c"}]})",
       "missing field `element`"},
      {R"({"bindings": [{"element": 1, "table": 5, "column": "c"}]})", "missing field `property`"},
      {R"({"bindings": [{"element": 1, "property": "visible", "table": 5, "column": "c"}]})",
       "unknown variant `visible`, expected one of `x`, `y`, `scale_x`, `scale_y`, `rotation`, "
       "`alpha`, `frame`"},
      {R"({"bindings": [{"element": 1, "property": "X", "table": 5, "column": "c"}]})",
       "unknown variant `X`, expected one of `x`, `y`, `scale_x`, `scale_y`, `rotation`, "
       "`alpha`, `frame`"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "interp": "Step"}]})",
       "unknown variant `Step`, expected `linear` or `step`"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "interp": null}]})",
       "expected value"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "frames": -1}]})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "start": 4294967296}]})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "scale": null}]})",
       "invalid type: null, expected f64"},
      {R"({"bindings": [{"element": 1, "property": "x", "table": 5, "column": "c",
           "from": null, "from": 2}]})",
       "duplicate field `from`"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace kestrova
