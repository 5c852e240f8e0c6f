#include "engine/format/easing_writer.hpp"

#include <cstddef>

#include "doc/easing.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {
namespace {

void write_ease_point(DocJsonWriter& w, const EasePoint& p) {
  w.begin_object();
  w.key("at");
  write_vec2(w, p.at);
  w.key("in");
  write_vec2(w, p.in);
  w.key("out");
  write_vec2(w, p.out);
  w.field_bool_unless("smooth", p.smooth, false);
  w.end_object();
}

}  // namespace

void write_easing(DocJsonWriter& w, const Easing& easing) {
  const auto name = kEasingNames[static_cast<std::size_t>(easing.kind)];
  switch (easing.kind) {
    case EasingKind::Classic:
      w.begin_object();
      w.field_f32(name, easing.params[0]);
      w.end_object();
      return;
    case EasingKind::CubicBezier:
      w.begin_object();
      w.key(name);
      w.begin_array();
      for (float v : easing.params)
        w.f32(v);
      w.end_array();
      w.end_object();
      return;
    case EasingKind::Custom:
      w.begin_object();
      w.key(name);
      w.begin_object();
      w.key("points");
      w.begin_array();
      if (easing.points) {
        for (const EasePoint& p : *easing.points)
          write_ease_point(w, p);
      }
      w.end_array();
      w.end_object();
      w.end_object();
      return;
    case EasingKind::Sampled: {
      static const SampledEase kNone;
      const SampledEase& s = easing.sampled ? *easing.sampled : kNone;
      w.begin_object();
      w.key(name);
      w.begin_object();
      w.field_string("name", s.name);
      w.field_string("plugin", s.plugin);
      w.field_string("ease", s.ease);
      w.key("values");
      w.begin_array();
      for (float v : s.values)
        w.f32(v);
      w.end_array();
      w.end_object();
      w.end_object();
      return;
    }
    default:
      w.string(name);
  }
}

}  // namespace kestrova
