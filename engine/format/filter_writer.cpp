#include "engine/format/filter_writer.hpp"

#include <variant>

#include "doc/filter_params.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/shape_writer.hpp"

namespace kestrova {
namespace {

// blur_x, blur_y, strength, quality: the head every kind but blur and
// adjust_color shares.
template <class F>
void write_blur_head(DocJsonWriter& w, const F& f) {
  w.field_f32("blur_x", f.blur_x);
  w.field_f32("blur_y", f.blur_y);
  w.field_f32("strength", f.strength);
  w.field_u64("quality", f.quality);
}

void write_color(DocJsonWriter& w, std::string_view name, const Rgba& c) {
  w.key(name);
  write_rgba(w, c);
}

void write_params(DocJsonWriter& w, const BlurFilter& f) {
  w.field_f32("blur_x", f.blur_x);
  w.field_f32("blur_y", f.blur_y);
  w.field_u64("quality", f.quality);
}

void write_params(DocJsonWriter& w, const DropShadowFilter& f) {
  write_blur_head(w, f);
  w.field_f32("angle", f.angle);
  w.field_f32("distance", f.distance);
  write_color(w, "color", f.color);
  w.field_bool("inner", f.inner);
  w.field_bool("knockout", f.knockout);
  w.field_bool("hide_object", f.hide_object);
}

void write_params(DocJsonWriter& w, const GlowFilter& f) {
  write_blur_head(w, f);
  write_color(w, "color", f.color);
  w.field_bool("inner", f.inner);
  w.field_bool("knockout", f.knockout);
}

void write_params(DocJsonWriter& w, const BevelFilter& f) {
  write_blur_head(w, f);
  w.field_f32("angle", f.angle);
  w.field_f32("distance", f.distance);
  write_color(w, "shadow_color", f.shadow_color);
  write_color(w, "highlight_color", f.highlight_color);
  w.field_name("side", kBevelSideNames, f.side);
  w.field_bool("knockout", f.knockout);
}

template <class F>
void write_gradient_params(DocJsonWriter& w, const F& f) {
  write_blur_head(w, f);
  w.field_f32("angle", f.angle);
  w.field_f32("distance", f.distance);
  w.key("stops");
  write_gradient_stops(w, f.stops);
  w.field_name("side", kBevelSideNames, f.side);
  w.field_bool("knockout", f.knockout);
}

void write_params(DocJsonWriter& w, const GradientGlowFilter& f) {
  write_gradient_params(w, f);
}

void write_params(DocJsonWriter& w, const GradientBevelFilter& f) {
  write_gradient_params(w, f);
}

void write_params(DocJsonWriter& w, const AdjustColorFilter& f) {
  w.field_f32("brightness", f.brightness);
  w.field_f32("contrast", f.contrast);
  w.field_f32("saturation", f.saturation);
  w.field_f32("hue", f.hue);
}

}  // namespace

void write_filter_entry(DocJsonWriter& w, const FilterEntry& entry) {
  w.begin_object();
  w.field_string("type", kFilterKindNames[entry.filter.index()]);
  std::visit([&w](const auto& f) { write_params(w, f); }, entry.filter);
  w.field_bool_unless("enabled", entry.enabled, true);
  w.end_object();
}

void write_filters(DocJsonWriter& w, const std::vector<FilterEntry>& filters) {
  w.begin_array();
  for (const FilterEntry& entry : filters)
    write_filter_entry(w, entry);
  w.end_array();
}

}  // namespace kestrova
