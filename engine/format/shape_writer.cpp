#include "engine/format/shape_writer.hpp"

#include <array>
#include <string_view>
#include <variant>

#include "doc/document.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {
namespace {

void write_spread_and_space(DocJsonWriter& w, Spread spread, bool linear_rgb) {
  if (spread != Spread::pad) w.field_name("spread", kGradientSpreadNames, spread);
  w.field_bool_unless("linear_rgb", linear_rgb, false);
}

// Left out when exactly the identity (-0 counts as 0; a NaN is written).
void write_matrix_unless_identity(DocJsonWriter& w, const Affine& m) {
  if (m.is_identity()) return;
  w.key("matrix");
  write_affine(w, m);
}

void write_paint_data(DocJsonWriter& w, const SolidPaint& p) {
  write_rgba(w, p.color);
}

void write_paint_data(DocJsonWriter& w, const LinearGradient& p) {
  w.begin_object();
  w.key("start");
  write_vec2(w, p.start);
  w.key("end");
  write_vec2(w, p.end);
  w.key("stops");
  write_gradient_stops(w, p.stops);
  write_spread_and_space(w, p.spread, p.linear_rgb);
  w.end_object();
}

void write_paint_data(DocJsonWriter& w, const RadialGradient& p) {
  w.begin_object();
  w.key("center");
  write_vec2(w, p.center);
  w.field_f32("radius", p.radius);
  w.key("stops");
  write_gradient_stops(w, p.stops);
  write_spread_and_space(w, p.spread, p.linear_rgb);
  w.field_f32_unless("focal", p.focal, 0);
  write_matrix_unless_identity(w, p.matrix);
  w.end_object();
}

void write_paint_data(DocJsonWriter& w, const BitmapFill& p) {
  w.begin_object();
  w.field_u64("bitmap", p.bitmap);
  w.field_bool("repeat", p.repeat);
  write_matrix_unless_identity(w, p.matrix);
  w.end_object();
}

// A patterned dash only: a solid line writes no `dash`.
void write_dash(DocJsonWriter& w, const Dash& dash) {
  w.begin_object();
  w.field_string("kind", kDashKindNames[dash.index() - 1]);
  if (const auto* dotted = std::get_if<DottedDash>(&dash)) {
    w.field_f32("spacing", dotted->spacing);
  } else {
    const auto& dashed = std::get<DashedDash>(dash);
    w.key("lengths");
    w.begin_array();
    if (dashed.lengths) {
      for (float v : *dashed.lengths)
        w.f32(v);
    }
    w.end_array();
    w.field_f32("offset", dashed.offset);
  }
  w.end_object();
}

bool is_solid(const Dash& dash) {
  return std::holds_alternative<SolidDash>(dash);
}

// Compared as numbers, so a miter limit of NaN is not the default.
bool is_default_style(const StrokeStyle& s) {
  return is_solid(s.dash) && s.miter_limit == 3.0f && s.cap == LineCap::round &&
         s.join == LineJoin::round;
}

void write_stroke_style(DocJsonWriter& w, const StrokeStyle& s) {
  w.begin_object();
  w.field_name("cap", kCapNames, s.cap);
  w.field_name("join", kJoinNames, s.join);
  w.field_f32("miter_limit", s.miter_limit);
  if (!is_solid(s.dash)) {
    w.key("dash");
    write_dash(w, s.dash);
  }
  w.end_object();
}

}  // namespace

void write_gradient_stops(DocJsonWriter& w, const std::vector<GradientStop>& stops) {
  w.begin_array();
  for (const GradientStop& s : stops) {
    w.begin_object();
    w.field_f32("offset", s.offset);
    w.key("color");
    write_rgba(w, s.color);
    w.end_object();
  }
  w.end_array();
}

void write_paint(DocJsonWriter& w, const Paint& paint) {
  w.begin_object();
  w.key(kPaintNames[paint.index()]);
  std::visit([&w](const auto& p) { write_paint_data(w, p); }, paint);
  w.end_object();
}

void write_stroke(DocJsonWriter& w, const Stroke& stroke) {
  w.begin_object();
  w.key("color");
  write_rgba(w, stroke.color);
  w.field_f32("width", stroke.width);
  if (stroke.profile) {
    w.key("profile");
    w.begin_array();
    for (const WidthPoint& p : *stroke.profile) {
      w.begin_object();
      w.field_f32("t", p.t);
      w.field_f32("left", p.left);
      w.field_f32("right", p.right);
      w.end_object();
    }
    w.end_array();
  }
  if (!is_default_style(stroke.style)) {
    w.key("style");
    write_stroke_style(w, stroke.style);
  }
  w.end_object();
}

void write_warp(DocJsonWriter& w, const Warp& warp) {
  w.begin_object();
  w.key("rest");
  w.path_ref(warp.rest);
  w.field_u64("resolution", warp.resolution);
  if (!warp.pins.empty()) {
    w.key("pins");
    w.begin_array();
    for (const WarpPin& pin : warp.pins) {
      w.begin_object();
      w.field_u64("id", pin.id);
      w.key("rest");
      write_vec2(w, pin.rest);
      w.key("at");
      write_vec2(w, pin.at);
      w.end_object();
    }
    w.end_array();
  }
  // The file's `shown` is the hash of the outline the warp last made; the
  // mesh-drawn flag of the same name is editing state and is not stored.
  w.field_u64("shown", warp.outline_hash);
  w.end_object();
}

void write_shape(DocJsonWriter& w, const Shape& shape) {
  w.begin_object();
  w.key("path");
  w.path_ref(shape.path);
  w.key("fill");
  if (shape.fill) {
    write_paint(w, *shape.fill);
  } else {
    w.null_value();
  }
  w.key("stroke");
  if (shape.stroke) {
    write_stroke(w, *shape.stroke);
  } else {
    w.null_value();
  }
  w.field_name("fill_rule", kFillRuleNames, shape.fill_rule);
  w.field_bool_unless("merge", shape.merge, false);
  if (shape.warp) {
    w.key("warp");
    write_warp(w, *shape.warp);
  }
  w.end_object();
}

}  // namespace kestrova
