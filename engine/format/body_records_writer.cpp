#include "engine/format/body_records_writer.hpp"

#include <array>
#include <string_view>
#include <variant>

#include "doc/document.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/shape_writer.hpp"

namespace kestrova {
namespace {

void write_ramp(DocJsonWriter& w, const std::vector<GradientStop>& stops, Spread spread,
                bool linear_rgb) {
  w.key("stops");
  write_gradient_stops(w, stops);
  if (spread != Spread::pad) w.field_name("spread", kGradientSpreadNames, spread);
  w.field_bool_unless("linear_rgb", linear_rgb, false);
}

void write_swatch_paint(DocJsonWriter& w, const SwatchPaint& paint) {
  w.begin_object();
  w.field_string("type", kSwatchPaintNames[paint.index()]);
  if (const auto* solid = std::get_if<SwatchSolid>(&paint)) {
    w.key("color");
    write_rgba(w, solid->color);
  } else if (const auto* linear = std::get_if<SwatchLinear>(&paint)) {
    write_ramp(w, linear->stops, linear->spread, linear->linear_rgb);
  } else if (const auto* radial = std::get_if<SwatchRadial>(&paint)) {
    write_ramp(w, radial->stops, radial->spread, radial->linear_rgb);
    w.field_f32_unless("focal", radial->focal, 0);
  }
  w.end_object();
}

void write_table(DocJsonWriter& w, const DataTable& table) {
  w.begin_object();
  w.field_u64("id", table.id);
  w.field_string("name", table.name);
  w.key("columns");
  w.begin_array();
  for (const DataColumn& col : table.columns) {
    w.begin_object();
    w.field_string("name", col.name);
    w.key("values");
    w.begin_array();
    for (const auto& cell : col.values) {
      if (cell) {
        w.f64(*cell);
      } else {
        w.null_value();
      }
    }
    w.end_array();
    w.end_object();
  }
  w.end_array();
  w.field_opt_string("key", table.key);
  w.field_string_unless_empty("source", table.source);
  w.field_opt_u64("folder", table.folder);
  w.end_object();
}

void write_binding(DocJsonWriter& w, const Binding& b) {
  w.begin_object();
  w.field_u64("element", b.element);
  w.field_name("property", kBindingPropertyNames, b.property);
  w.field_u64("table", b.table);
  w.field_string("column", b.column);
  w.field_u64("start", b.start);
  w.field_u64("frames", b.frames);
  w.field_opt_f64("from", b.from);
  w.field_opt_f64("to", b.to);
  if (b.interp != BindingInterp::linear) w.field_name("interp", kBindingInterpNames, b.interp);
  w.field_f64_unless("scale", b.scale, 1);
  w.field_f64_unless("offset", b.offset, 0);
  w.end_object();
}

}  // namespace

bool swatches_are_default(const std::vector<Swatch>& swatches) {
  return swatches == default_swatches();
}

void write_swatches(DocJsonWriter& w, const std::vector<Swatch>& swatches) {
  w.begin_array();
  for (const Swatch& s : swatches) {
    w.begin_object();
    w.field_string_unless_empty("name", s.name);
    w.key("paint");
    write_swatch_paint(w, s.paint);
    w.end_object();
  }
  w.end_array();
}

void write_aids(DocJsonWriter& w, const Aids& aids) {
  w.begin_object();
  w.key("grid");
  w.begin_object();
  w.field_f32("spacing_x", aids.grid.spacing_x);
  w.field_f32("spacing_y", aids.grid.spacing_y);
  w.key("color");
  write_rgba(w, aids.grid.color);
  w.field_bool("over_objects", aids.grid.over_objects);
  w.end_object();
  w.key("guide_color");
  write_rgba(w, aids.guide_color);
  w.end_object();
}

void write_data_set(DocJsonWriter& w, const DataSet& data) {
  w.begin_object();
  if (!data.tables.empty()) {
    w.key("tables");
    w.begin_array();
    for (const auto& table : data.tables)
      write_table(w, *table);
    w.end_array();
  }
  if (!data.bindings.empty()) {
    w.key("bindings");
    w.begin_array();
    for (const Binding& b : data.bindings)
      write_binding(w, b);
    w.end_array();
  }
  w.end_object();
}

}  // namespace kestrova
