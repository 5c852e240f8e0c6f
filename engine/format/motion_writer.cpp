#include "engine/format/motion_writer.hpp"

#include <string_view>

#include "doc/motion.hpp"
#include "doc/property_table.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/easing_writer.hpp"

namespace kestrova {
namespace {

// The tracks whose property is (or is not) a filter field, in stored order;
// nothing when there are none.
void write_track_list(DocJsonWriter& w, std::string_view name, const Motion& motion, bool filters) {
  bool open = false;
  for (const Track& track : motion.tracks) {
    if (track.property.is_filter() != filters) continue;
    if (!open) {
      w.key(name);
      w.begin_array();
      open = true;
    }
    write_track(w, track);
  }
  if (open) w.end_array();
}

}  // namespace

void write_track(DocJsonWriter& w, const Track& track) {
  w.begin_object();
  w.field_string("property", property_id_key(track.property));
  w.key("keys");
  w.begin_array();
  for (const PropertyKey& key : track.keys) {
    w.begin_object();
    w.field_u64("frame", key.frame);
    w.field_f32("value", key.value);
    // By kind: a custom curve shaped like a straight line is still written.
    if (key.ease.kind != EasingKind::Linear) {
      w.key("ease");
      write_easing(w, key.ease);
    }
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void write_motion(DocJsonWriter& w, const Motion& motion) {
  w.begin_object();
  w.field_u64("target", motion.target);
  write_track_list(w, "tracks", motion, false);
  write_track_list(w, "filter_tracks", motion, true);
  // Always path text: a motion path is never shared through the path table.
  if (motion.path) {
    w.key("path");
    w.path_text(*motion.path);
  }
  w.field_bool_unless("orient", motion.orient, false);
  if (!motion.pins.empty()) {
    w.key("pins");
    w.begin_array();
    for (const MotionPin& pin : motion.pins) {
      w.begin_object();
      w.field_u64("frame", pin.frame);
      w.field_u64("anchor", pin.anchor);
      w.end_object();
    }
    w.end_array();
  }
  w.field_bool_unless("keep_area", motion.keep_area, false);
  w.end_object();
}

}  // namespace kestrova
