#include "engine/format/motion_reader.hpp"

#include <string>
#include <utility>

#include "doc/property_table.hpp"
#include "engine/format/ease_reader.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"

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

constexpr auto kMotion = &TweenFile::motion;

constexpr RecordSpec<TweenFile, 7> kTweenFileSpec{
    "struct TweenFile",
    {{
        field<kMotion, &Motion::target>("target", kRequired),
        field<kMotion, &Motion::tracks, doc_read_tracks>("tracks"),
        field<&TweenFile::filter_tracks, doc_read_tracks>("filter_tracks"),
        field<kMotion, &Motion::path, read_opt_path>("path"),
        field<kMotion, &Motion::orient>("orient"),
        field<kMotion, &Motion::pins, doc_read_motion_pins>("pins"),
        field<kMotion, &Motion::keep_area>("keep_area"),
    }},
};

constexpr RecordSpec<Track, 2> kTrackSpec{
    "struct Track",
    {{
        field<&Track::property, read_property>("property", kRequired),
        field<&Track::keys, doc_read_property_keys>("keys"),
    }},
};

constexpr RecordSpec<PropertyKey, 3> kPropertyKeySpec{
    "struct PropertyKey",
    {{
        field<&PropertyKey::frame>("frame", kRequired),
        field<&PropertyKey::value>("value", kRequired),
        field<&PropertyKey::ease, doc_read_easing>("ease"),
    }},
};

constexpr RecordSpec<MotionPin, 2> kPinSpec{
    "struct Pin",
    {{
        field<&MotionPin::frame>("frame", kRequired),
        field<&MotionPin::anchor>("anchor", kRequired),
    }},
};

constexpr RecordSpec<ShapeHint, 2> kShapeHintSpec{
    "struct ShapeHint",
    {{
        field<&ShapeHint::start>("start", kRequired),
        field<&ShapeHint::end>("end", kRequired),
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
  return read_record_list<kTrackSpec>(c);
}

std::vector<PropertyKey> doc_read_property_keys(Cursor& c) {
  return read_record_list<kPropertyKeySpec>(c);
}

std::vector<MotionPin> doc_read_motion_pins(Cursor& c) {
  return read_record_list<kPinSpec>(c);
}

std::vector<ShapeHint> doc_read_shape_hints(Cursor& c) {
  return read_record_list<kShapeHintSpec>(c);
}

}  // namespace kestrova
