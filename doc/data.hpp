#pragma once
// Data tables and the bindings that drive element properties from them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

struct DataColumn {
  std::string name;
  std::vector<std::optional<double>> values;  // none: an empty cell
  friend bool operator==(const DataColumn&, const DataColumn&) = default;
};

struct DataTable {
  std::uint64_t id = 0;
  std::string name;
  std::vector<DataColumn> columns;
  std::optional<std::string> key;  // name of the key column
  std::string source;              // file the table was imported from; empty if none
  std::optional<std::uint64_t> folder;
  friend bool operator==(const DataTable&, const DataTable&) = default;
};

enum class BindingProperty : std::uint8_t { x, y, scale_x, scale_y, rotation, alpha, frame };
enum class BindingInterp : std::uint8_t { linear, step };

struct Binding {
  std::uint64_t element = 0;
  BindingProperty property = BindingProperty::x;
  std::uint64_t table = 0;
  std::string column;
  std::uint32_t start = 0;
  std::uint32_t frames = 1;
  std::optional<double> from;
  std::optional<double> to;
  BindingInterp interp = BindingInterp::linear;
  double scale = 1;
  double offset = 0;
  friend bool operator==(const Binding&, const Binding&) = default;
};

struct DataSet {
  std::vector<Shared<DataTable>> tables;
  std::vector<Binding> bindings;
};

}  // namespace kestrova
