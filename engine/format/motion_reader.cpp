#include "engine/format/motion_reader.hpp"

#include <string>
#include <utility>

#include "doc/property_table.hpp"
#include "engine/format/ease_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

// The stored form: the filter tracks wait apart until the record is whole.
struct TweenFile {
  Motion motion;
  std::vector<Track> filter_tracks;
};

std::optional<Path> read_opt_path(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_read_repr(c);
}

// Refused where the name ends, before any later key of the track is read.
PropertyId read_property(Cursor& c) {
  const std::string name = doc_json_read_string(c);
  const std::optional<PropertyId> id = property_id_from_key(name);
  if (!id) c.fail("unknown motion tween property '" + name + "'");
  return *id;
}

constexpr RecordSpec<TweenFile, 7> kTweenFileSpec{
    "struct TweenFile",
    {{
        {"target", true, [](Cursor& c, TweenFile& t) { t.motion.target = doc_json_read_u64(c); }},
        {"tracks", false, [](Cursor& c, TweenFile& t) { t.motion.tracks = doc_read_tracks(c); }},
        {"filter_tracks", false,
         [](Cursor& c, TweenFile& t) { t.filter_tracks = doc_read_tracks(c); }},
        {"path", false, [](Cursor& c, TweenFile& t) { t.motion.path = read_opt_path(c); }},
        {"orient", false, [](Cursor& c, TweenFile& t) { t.motion.orient = doc_json_read_bool(c); }},
        {"pins", false, [](Cursor& c, TweenFile& t) { t.motion.pins = doc_read_motion_pins(c); }},
        {"keep_area", false,
         [](Cursor& c, TweenFile& t) { t.motion.keep_area = doc_json_read_bool(c); }},
    }},
};

constexpr RecordSpec<Track, 2> kTrackSpec{
    "struct Track",
    {{
        {"property", true, [](Cursor& c, Track& t) { t.property = read_property(c); }},
        {"keys", false, [](Cursor& c, Track& t) { t.keys = doc_read_property_keys(c); }},
    }},
};

constexpr RecordSpec<PropertyKey, 3> kPropertyKeySpec{
    "struct PropertyKey",
    {{
        {"frame", true, [](Cursor& c, PropertyKey& k) { k.frame = doc_json_read_u32(c); }},
        {"value", true, [](Cursor& c, PropertyKey& k) { k.value = doc_json_read_f32(c); }},
        {"ease", false, [](Cursor& c, PropertyKey& k) { k.ease = doc_read_easing(c); }},
    }},
};

constexpr RecordSpec<MotionPin, 2> kPinSpec{
    "struct Pin",
    {{
        {"frame", true, [](Cursor& c, MotionPin& p) { p.frame = doc_json_read_u32(c); }},
        {"anchor", true, [](Cursor& c, MotionPin& p) { p.anchor = doc_json_read_u32(c); }},
    }},
};

constexpr RecordSpec<ShapeHint, 2> kShapeHintSpec{
    "struct ShapeHint",
    {{
        {"start", true, [](Cursor& c, ShapeHint& h) { h.start = doc_read_vec2(c); }},
        {"end", true, [](Cursor& c, ShapeHint& h) { h.end = doc_read_vec2(c); }},
    }},
};

}  // namespace

void doc_read_motion(Cursor& c, std::optional<Motion>& out) {
  if (c.take_null()) {
    out.reset();
    return;
  }
  TweenFile file;
  read_record<kTweenFileSpec>(c, file);
  std::vector<Track>& tracks = file.motion.tracks;
  tracks.insert(tracks.end(), std::make_move_iterator(file.filter_tracks.begin()),
                std::make_move_iterator(file.filter_tracks.end()));
  out = std::move(file.motion);
}

std::vector<Track> doc_read_tracks(Cursor& c) {
  return read_record_list<kTrackSpec, Track>(c);
}

std::vector<PropertyKey> doc_read_property_keys(Cursor& c) {
  return read_record_list<kPropertyKeySpec, PropertyKey>(c);
}

std::vector<MotionPin> doc_read_motion_pins(Cursor& c) {
  return read_record_list<kPinSpec, MotionPin>(c);
}

std::vector<ShapeHint> doc_read_shape_hints(Cursor& c) {
  return read_record_list<kShapeHintSpec, ShapeHint>(c);
}

}  // namespace kestrova
