#pragma once
// Data tables and the bindings that drive symbol instances from them: column
// lookup and sampling, a binding's value at a frame, the binding list's order
// and caps, the repair that keeps tables well formed, and the application of
// bound values when a frame is drawn.
//
// A table position is a row index, or a value of the key column when the
// table has a usable key. Lookups and evaluations answer none rather than
// fail; repairs hold values to their limits.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "doc/data.hpp"

namespace kestrova {

struct Document;
struct Element;

inline constexpr std::size_t kMaxDataTables = 256;
inline constexpr std::size_t kMaxBindings = 10000;
inline constexpr std::size_t kMaxTableColumns = 256;
inline constexpr std::size_t kMaxTableRows = 100000;
inline constexpr std::size_t kMaxTableCells = 1000000;

// The first column named `name` byte for byte, else the first equal to it
// ignoring case.
std::optional<std::size_t> data_column_index(const DataTable& table, std::string_view name);
const DataColumn* data_column_find(const DataTable& table, std::string_view name);

// The length of the longest column; 0 without columns.
std::size_t data_table_row_count(const DataTable& table);

// The first and last table position; none for a table without rows (or
// without numbers in its key column).
std::optional<std::pair<double, double>> data_table_position_range(const DataTable& table);

// The column's value at a table position: linear between the nearest
// numbers around it (the lower one with `step`), the first or last number
// beyond the ends. None without numbers or for a non-finite position.
std::optional<double> data_column_sample(const DataTable& table, std::size_t column,
                                         double position, bool step);

// The bound property's value at `frame`, held to the property's range
// (alpha in percent, frame a whole number).
std::optional<float> binding_value_at_frame(const Binding& binding,
                                            std::span<const Shared<DataTable>> tables,
                                            std::uint32_t frame);

// "x", "y", "scale_x"/"scalex", "scale_y"/"scaley", "rotation"/"rotate",
// "alpha"/"opacity", "frame"/"first_frame"/"firstframe"; trimmed, ASCII
// case ignored, spaces and "-" read as "_".
std::optional<BindingProperty> binding_property_from_name(std::string_view text);

// Holds every field of the binding to its limits and cleans its column name.
void binding_clamped(Binding& binding);

// Stores the binding (clamped) in (element, property) order, replacing one
// for the same element and property. False, with the set unchanged, when it
// would be a new binding beyond 10,000.
bool data_set_put_binding(DataSet& set, Binding binding);

// Removes the element's binding for `property`, or all its bindings.
std::size_t data_set_remove_bindings(DataSet& set, std::uint64_t element,
                                     std::optional<BindingProperty> property);

// True when `data_table_normalize` would change nothing.
bool data_table_is_normal(const DataTable& table);
// At most 256 columns with clean, distinct names and equal lengths within
// the cell caps; only finite numbers; a clean source file name; a key that
// names a column, whose rows are then sorted by it.
void data_table_normalize(DataTable& table);

// Repairs the set's tables and bindings; copies the set, and only the
// tables that need it, when something is wrong. True when anything changed.
bool data_set_repair(Shared<DataSet>& set);

// A bound value given to an element.
struct BoundValue {
  BindingProperty property = BindingProperty::x;
  float value = 0;
};

// A copy of the element with the values applied in order: x, y and scales
// (held to ±1,000,000) and rotation (±100,000) rebuild the transform, which
// is kept only when finite; alpha (percent) becomes the colour effect's
// alpha; frame makes a symbol instance show that single frame.
Element element_apply_property_values(const Element& element, std::span<const BoundValue> values);

// A copy of the symbol instance with its bound properties at `frame`; none
// for other kinds and when no binding gives a value.
std::optional<Element> element_with_bindings(const Document& doc, const Element& element,
                                             std::uint32_t frame);

// The elements with every bound one replaced by its bound copy; untouched
// when the document has no bindings.
std::vector<Shared<Element>> apply_bindings_to_elements(const Document& doc,
                                                        std::vector<Shared<Element>> elements,
                                                        std::uint32_t frame);

}  // namespace kestrova
