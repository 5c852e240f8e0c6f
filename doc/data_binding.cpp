#include "doc/data_binding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>
#include <variant>

#include "base/saturate.hpp"
#include "base/text_clean.hpp"
#include "base/utf8.hpp"
#include "doc/color_effect_ops.hpp"
#include "doc/color_transform.hpp"
#include "doc/document.hpp"
#include "doc/element_animation.hpp"
#include "doc/element_properties.hpp"
#include "doc/item_names.hpp"
#include "geom/orderings.hpp"

namespace kestrova {
namespace {

constexpr std::uint32_t kMaxBindingFrames = 100000;
constexpr double kBindingNumberLimit = 1e9;
constexpr float kPositionLimit = 1000000;
constexpr float kRotationLimit = 100000;
constexpr float kMaxBoundFrame = 100000;
constexpr std::size_t kMaxSourceChars = 256;
// A repeated column name keeps this many characters before " <j>", so the
// numbered name still fits the 64-character limit.
constexpr std::size_t kRenamedColumnChars = 59;
constexpr std::uint32_t kLastColumnSuffix = 258;
constexpr std::size_t kMaxBoundValues = 7;

// std::clamp with NaN passed through; the callers decide what NaN means.
template <class F>
F hold(F v, F lo, F hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

bool binding_before(const Binding& a, const Binding& b) {
  if (a.element != b.element) return a.element < b.element;
  return a.property < b.property;
}

const DataTable* find_table(std::span<const Shared<DataTable>> tables, std::uint64_t id) {
  for (const Shared<DataTable>& t : tables) {
    if (t->id == id) return t.get();
  }
  return nullptr;
}

// The index of the key column, when the table has a key naming a column.
std::optional<std::size_t> key_column(const DataTable& table) {
  if (!table.key) return std::nullopt;
  return data_column_index(table, *table.key);
}

// The number of leading cells that hold numbers.
std::size_t leading_numbers(const DataColumn& column) {
  const auto first_empty = std::find_if(column.values.begin(), column.values.end(),
                                        [](const std::optional<double>& v) { return !v; });
  return static_cast<std::size_t>(first_empty - column.values.begin());
}

// Numbers ascend (totalOrder, equal neighbours allowed) and every empty cell
// comes after every number.
bool key_is_ordered(const DataColumn& column) {
  const std::size_t n = leading_numbers(column);
  for (std::size_t i = n; i < column.values.size(); ++i) {
    if (column.values[i]) return false;
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (total_order_less(*column.values[i], *column.values[i - 1])) return false;
  }
  return true;
}

std::string numbered_column(std::string_view name, std::uint32_t j) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, j).ptr;
  std::string out(utf8_truncate(name, kRenamedColumnChars));
  out += ' ';
  out.append(digits, end);
  return out;
}

std::string clean_source(std::string_view source) {
  const std::size_t cut = source.find_last_of("/\\");
  if (cut != std::string_view::npos) source.remove_prefix(cut + 1);
  return drop_control_chars(source, kMaxSourceChars);
}

bool source_is_clean(std::string_view source) {
  if (source.find_first_of("/\\") != std::string_view::npos) return false;
  if (!utf8_is_valid(source)) return false;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < source.size(); ++chars) {
    if (is_control_char(utf8_decode(source, pos))) return false;
  }
  return chars <= kMaxSourceChars;
}

std::size_t row_cap(std::size_t columns) {
  return std::min(kMaxTableRows, kMaxTableCells / std::max<std::size_t>(columns, 1));
}

bool binding_is_clamped(const Binding& binding) {
  Binding copy = binding;
  binding_clamped(copy);
  return copy == binding;
}

}  // namespace

// ---- Columns and positions

std::optional<std::size_t> data_column_index(const DataTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == name) return i;
  }
  const std::string folded = fold_name_case(name);
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (fold_name_case(table.columns[i].name) == folded) return i;
  }
  return std::nullopt;
}

const DataColumn* data_column_find(const DataTable& table, std::string_view name) {
  const auto index = data_column_index(table, name);
  return index ? &table.columns[*index] : nullptr;
}

std::size_t data_table_row_count(const DataTable& table) {
  std::size_t rows = 0;
  for (const DataColumn& c : table.columns)
    rows = std::max(rows, c.values.size());
  return rows;
}

std::optional<std::pair<double, double>> data_table_position_range(const DataTable& table) {
  if (const auto key = key_column(table)) {
    const DataColumn& column = table.columns[*key];
    const std::size_t n = leading_numbers(column);
    if (n == 0) return std::nullopt;
    return std::pair{*column.values[0], *column.values[n - 1]};
  }
  const std::size_t rows = data_table_row_count(table);
  if (rows == 0) return std::nullopt;
  return std::pair{0.0, static_cast<double>(rows - 1)};
}

std::optional<double> data_column_sample(const DataTable& table, std::size_t column,
                                         double position, bool step) {
  if (column >= table.columns.size() || !std::isfinite(position)) return std::nullopt;
  const std::vector<std::optional<double>>& cells = table.columns[column].values;
  const auto key = key_column(table);
  const std::vector<std::optional<double>>* keys = key ? &table.columns[*key].values : nullptr;

  std::size_t usable = cells.size();
  std::size_t b = 0;
  if (!keys) {
    const double length = static_cast<double>(cells.size());
    if (position < 0) {
      b = 0;
    } else if (position >= length) {
      b = cells.size();
    } else {
      b = std::min(saturating_cast<std::size_t>(std::floor(position)) + 1, cells.size());
    }
  } else {
    usable = std::min(leading_numbers(table.columns[*key]), cells.size());
    // Rows whose key is not above the position come first in an ordered key.
    std::size_t lo = 0, hi = usable;
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (*(*keys)[mid] <= position) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    b = lo;
  }

  std::optional<std::size_t> below;
  for (std::size_t r = std::min(b, usable); r-- > 0;) {
    if (cells[r]) {
      below = r;
      break;
    }
  }
  std::optional<std::size_t> above;
  for (std::size_t r = b; r < usable; ++r) {
    if (cells[r]) {
      above = r;
      break;
    }
  }

  const auto finite = [](double v) -> std::optional<double> {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  };
  if (!below && !above) return std::nullopt;
  if (!below) return finite(*cells[*above]);
  if (!above || step) return finite(*cells[*below]);

  const auto row_position = [&](std::size_t r) -> std::optional<double> {
    if (!keys) return static_cast<double>(r);
    return r < keys->size() ? (*keys)[r] : std::nullopt;
  };
  const auto p_lo = row_position(*below);
  const auto p_hi = row_position(*above);
  if (!p_lo || !p_hi) return std::nullopt;
  const double v_lo = *cells[*below];
  const double v_hi = *cells[*above];
  const double span = *p_hi - *p_lo;
  if (!(span > 0)) return finite(v_lo);
  const double t = hold((position - *p_lo) / span, 0.0, 1.0);
  return finite(v_lo + t * (v_hi - v_lo));
}

// ---- Bindings

std::optional<float> binding_value_at_frame(const Binding& binding,
                                            std::span<const Shared<DataTable>> tables,
                                            std::uint32_t frame) {
  const DataTable* table = find_table(tables, binding.table);
  if (!table || table->columns.empty()) return std::nullopt;
  const auto column = data_column_index(*table, binding.column);
  if (!column) return std::nullopt;
  const auto range = data_table_position_range(*table);
  if (!range) return std::nullopt;

  const double from = binding.from.value_or(range->first);
  const double to = binding.to.value_or(range->second);
  const std::uint32_t m = binding.frames == 0 ? 0 : binding.frames - 1;
  const std::uint32_t e = frame < binding.start ? 0 : frame - binding.start;
  const std::uint32_t k = std::min(e, m);
  double position = from;
  if (k != 0) {
    position = e >= m ? to : from + static_cast<double>(k) * (to - from) / static_cast<double>(m);
  }
  if (!std::isfinite(position)) return std::nullopt;

  const auto sampled =
      data_column_sample(*table, *column, position, binding.interp == BindingInterp::step);
  if (!sampled) return std::nullopt;
  const double v = *sampled * binding.scale + binding.offset;
  if (!std::isfinite(v)) return std::nullopt;

  const float f = static_cast<float>(hold(v, -kBindingNumberLimit, kBindingNumberLimit));
  switch (binding.property) {
    case BindingProperty::x:
    case BindingProperty::y:
    case BindingProperty::scale_x:
    case BindingProperty::scale_y:
      return hold(f, -kPositionLimit, kPositionLimit);
    case BindingProperty::rotation:
      return hold(f, -kRotationLimit, kRotationLimit);
    case BindingProperty::alpha:
      return hold(f, 0.0f, 100.0f);
    case BindingProperty::frame:
      return hold(std::round(f), 0.0f, kMaxBoundFrame);
  }
  return std::nullopt;
}

std::optional<BindingProperty> binding_property_from_name(std::string_view text) {
  std::string name = ascii_lower(trim_unicode_space(text));
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
  struct Entry {
    std::string_view name;
    BindingProperty property;
  };
  static constexpr Entry kNames[] = {
      {"x", BindingProperty::x},
      {"y", BindingProperty::y},
      {"scale_x", BindingProperty::scale_x},
      {"scalex", BindingProperty::scale_x},
      {"scale_y", BindingProperty::scale_y},
      {"scaley", BindingProperty::scale_y},
      {"rotation", BindingProperty::rotation},
      {"rotate", BindingProperty::rotation},
      {"alpha", BindingProperty::alpha},
      {"opacity", BindingProperty::alpha},
      {"frame", BindingProperty::frame},
      {"first_frame", BindingProperty::frame},
      {"firstframe", BindingProperty::frame},
  };
  for (const Entry& e : kNames) {
    if (e.name == name) return e.property;
  }
  return std::nullopt;
}

void binding_clamped(Binding& binding) {
  binding.start = std::min(binding.start, kMaxBindingFrames);
  binding.frames = binding.frames == 0 ? 1 : std::min(binding.frames, kMaxBindingFrames);
  binding.scale = std::isfinite(binding.scale)
                      ? hold(binding.scale, -kBindingNumberLimit, kBindingNumberLimit)
                      : 1.0;
  binding.offset = std::isfinite(binding.offset)
                       ? hold(binding.offset, -kBindingNumberLimit, kBindingNumberLimit)
                       : 0.0;
  for (std::optional<double>* end : {&binding.from, &binding.to}) {
    if (*end && std::isfinite(**end)) {
      **end = hold(**end, -kBindingNumberLimit, kBindingNumberLimit);
    } else {
      end->reset();
    }
  }
  binding.column = sanitize_item_name(binding.column);
}

bool data_set_put_binding(DataSet& set, Binding binding) {
  binding_clamped(binding);
  const auto at =
      std::lower_bound(set.bindings.begin(), set.bindings.end(), binding, binding_before);
  if (at != set.bindings.end() && !binding_before(binding, *at)) {
    *at = std::move(binding);
    return true;
  }
  if (set.bindings.size() >= kMaxBindings) return false;
  set.bindings.insert(at, std::move(binding));
  return true;
}

std::size_t data_set_remove_bindings(DataSet& set, std::uint64_t element,
                                     std::optional<BindingProperty> property) {
  return std::erase_if(set.bindings, [&](const Binding& b) {
    return b.element == element && (!property || b.property == *property);
  });
}

// ---- Table repair

bool data_table_is_normal(const DataTable& table) {
  const std::size_t columns = table.columns.size();
  if (columns > kMaxTableColumns) return false;
  const std::size_t rows = columns == 0 ? 0 : table.columns[0].values.size();
  if (rows > row_cap(columns)) return false;
  std::unordered_set<std::string> folded;
  for (const DataColumn& c : table.columns) {
    if (c.values.size() != rows) return false;
    if (c.name.empty() || c.name != sanitize_item_name(c.name)) return false;
    if (!folded.insert(fold_name_case(c.name)).second) return false;
    for (const std::optional<double>& v : c.values) {
      if (v && !std::isfinite(*v)) return false;
    }
  }
  if (!source_is_clean(table.source)) return false;
  if (table.key) {
    const auto key = key_column(table);
    // A key matching only ignoring case would be renamed to the column's name.
    if (!key || table.columns[*key].name != *table.key) return false;
    if (!key_is_ordered(table.columns[*key])) return false;
  }
  return true;
}

void data_table_normalize(DataTable& table) {
  if (table.columns.size() > kMaxTableColumns) table.columns.resize(kMaxTableColumns);

  // Names: clean, never empty, distinct ignoring case.
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    std::string name = sanitize_item_name(table.columns[i].name);
    if (name.empty()) name = "Column " + std::to_string(i + 1);
    std::string folded = fold_name_case(name);
    if (taken.contains(folded)) {
      std::string candidate;
      for (std::uint32_t j = 2; j <= kLastColumnSuffix; ++j) {
        candidate = numbered_column(name, j);
        folded = fold_name_case(candidate);
        if (!taken.contains(folded)) break;
      }
      name = std::move(candidate);
    }
    taken.insert(std::move(folded));
    table.columns[i].name = std::move(name);
  }

  const std::size_t rows = std::min(data_table_row_count(table), row_cap(table.columns.size()));
  for (DataColumn& c : table.columns) {
    c.values.resize(rows);
    for (std::optional<double>& v : c.values) {
      if (v && !std::isfinite(*v)) v.reset();
    }
  }

  table.source = clean_source(table.source);

  if (table.key) {
    const auto key = key_column(table);
    if (!key) {
      table.key.reset();
      return;
    }
    table.key = table.columns[*key].name;
    const std::vector<std::optional<double>>& keys = table.columns[*key].values;
    if (key_is_ordered(table.columns[*key])) return;
    std::vector<std::size_t> order(rows);
    for (std::size_t r = 0; r < rows; ++r)
      order[r] = r;
    stable_sort_by(order, [&](std::size_t a, std::size_t b) {
      if (!keys[a] || !keys[b]) return keys[a].has_value() && !keys[b].has_value();
      return total_order_less(*keys[a], *keys[b]);
    });
    for (DataColumn& c : table.columns) {
      std::vector<std::optional<double>> sorted(rows);
      for (std::size_t r = 0; r < rows; ++r)
        sorted[r] = c.values[order[r]];
      c.values = std::move(sorted);
    }
  }
}

bool data_set_repair(Shared<DataSet>& set) {
  if (!set) return false;
  const DataSet& current = *set;
  const auto well_formed = [&] {
    if (current.tables.size() > kMaxDataTables) return false;
    std::unordered_set<std::uint64_t> ids;
    for (const Shared<DataTable>& t : current.tables) {
      if (!ids.insert(t->id).second || !data_table_is_normal(*t)) return false;
    }
    if (current.bindings.size() > kMaxBindings) return false;
    for (std::size_t i = 0; i < current.bindings.size(); ++i) {
      if (!binding_is_clamped(current.bindings[i])) return false;
      if (i > 0 && !binding_before(current.bindings[i - 1], current.bindings[i])) return false;
    }
    return true;
  };
  if (well_formed()) return false;

  DataSet& out = set.make_mut();
  std::unordered_set<std::uint64_t> ids;
  std::erase_if(out.tables, [&](const Shared<DataTable>& t) { return !ids.insert(t->id).second; });
  if (out.tables.size() > kMaxDataTables) out.tables.resize(kMaxDataTables);
  for (Shared<DataTable>& t : out.tables) {
    if (!data_table_is_normal(*t)) data_table_normalize(data_table_make_mut(t));
  }
  for (Binding& b : out.bindings)
    binding_clamped(b);
  stable_sort_by(out.bindings, binding_before);
  // Of several bindings for one element and property the first stays.
  out.bindings.erase(std::unique(out.bindings.begin(), out.bindings.end(),
                                 [](const Binding& a, const Binding& b) {
                                   return !binding_before(a, b) && !binding_before(b, a);
                                 }),
                     out.bindings.end());
  if (out.bindings.size() > kMaxBindings) out.bindings.resize(kMaxBindings);
  return true;
}

// ---- Bound values on elements

Element element_apply_property_values(const Element& element, std::span<const BoundValue> values) {
  Element out = element;
  const ElementPropertyValues base = element_property_values(element);
  ElementPropertyValues changed = base;
  bool transform_given = false;
  const auto set = [&](ElementProperty p, float v) {
    changed[static_cast<std::size_t>(p)] = v;
    transform_given = true;
  };
  for (const BoundValue& bound : values) {
    switch (bound.property) {
      case BindingProperty::x:
        set(ElementProperty::x, hold(bound.value, -kPositionLimit, kPositionLimit));
        break;
      case BindingProperty::y:
        set(ElementProperty::y, hold(bound.value, -kPositionLimit, kPositionLimit));
        break;
      case BindingProperty::scale_x:
        set(ElementProperty::scale_x, hold(bound.value, -kPositionLimit, kPositionLimit));
        break;
      case BindingProperty::scale_y:
        set(ElementProperty::scale_y, hold(bound.value, -kPositionLimit, kPositionLimit));
        break;
      case BindingProperty::rotation:
        set(ElementProperty::rotation, hold(bound.value, -kRotationLimit, kRotationLimit));
        break;
      case BindingProperty::alpha: {
        const float a = hold(hold(bound.value, 0.0f, 100.0f) / 100.0f, 0.0f, 1.0f);
        out.color = color_effect_clamped(color_effect_with_alpha(out.color, a));
        break;
      }
      case BindingProperty::frame: {
        auto* instance = std::get_if<SymbolInstance>(&out.kind);
        if (!instance) break;
        // Rounded half away from zero; NaN reads as frame 0.
        instance->first_frame =
            saturating_cast<std::uint32_t>(hold(std::round(bound.value), 0.0f, kMaxBoundFrame));
        instance->loop_mode = LoopMode::SingleFrame;
        break;
      }
    }
  }
  if (!transform_given) return out;

  // A value that is not a number leaves the transform as it was rather than
  // being read as 0 by the rebuild.
  for (std::size_t i = 0; i <= static_cast<std::size_t>(ElementProperty::skew); ++i) {
    if (!std::isfinite(changed[i])) return out;
  }
  const Affine rebuilt = transform_from_property_values(element, base, changed);
  if (affine_is_finite(rebuilt)) out.transform = rebuilt;
  return out;
}

std::optional<Element> element_with_bindings(const Document& doc, const Element& element,
                                             std::uint32_t frame) {
  if (element.kind_index() != ElementKindIndex::Symbol || !doc.data) return std::nullopt;
  const std::vector<Binding>& bindings = doc.data->bindings;
  const auto first = std::partition_point(bindings.begin(), bindings.end(),
                                          [&](const Binding& b) { return b.element < element.id; });
  std::vector<BoundValue> values;
  for (auto it = first; it != bindings.end() && it->element == element.id; ++it) {
    if (values.size() == kMaxBoundValues) break;
    if (const auto v = binding_value_at_frame(*it, doc.data->tables, frame)) {
      values.push_back({it->property, *v});
    }
  }
  if (values.empty()) return std::nullopt;
  return element_apply_property_values(element, values);
}

std::vector<Shared<Element>> apply_bindings_to_elements(const Document& doc,
                                                        std::vector<Shared<Element>> elements,
                                                        std::uint32_t frame) {
  if (!doc.data || doc.data->bindings.empty()) return elements;
  for (Shared<Element>& slot : elements) {
    if (auto bound = element_with_bindings(doc, *slot, frame)) {
      slot = Shared<Element>::make(std::move(*bound));
    }
  }
  return elements;
}

}  // namespace kestrova
