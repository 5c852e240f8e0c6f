#include "engine/prefs/view_prefs.hpp"

#include "engine/format/doc_json_writer.hpp"
#include "engine/format/field_reader.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 4> kAccuracyNames{"close", "normal", "distant", "always"};

Rgb8 read_rgb(Cursor& c) {
  constexpr std::string_view kExpecting = "an array of length 3";
  Rgb8 out{};
  c.open_list(kExpecting);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!c.next_element()) c.fail(invalid_length(i, kExpecting));
    out[i] = doc_json_read_u8(c);
  }
  c.close_record_array(3);
  return out;
}

constexpr RecordSpec<OnionPrefs, 10> kOnionSpec{
    "struct OnionPrefs",
    {{
        field<&OnionPrefs::before>("before"),
        field<&OnionPrefs::after>("after"),
        field<&OnionPrefs::all>("all"),
        field<&OnionPrefs::tint>("tint"),
        field<&OnionPrefs::fade>("fade"),
        field<&OnionPrefs::outlines>("outlines"),
        field<&OnionPrefs::keyframes_only>("keyframes_only"),
        field<&OnionPrefs::always_markers>("always_markers"),
        field<&OnionPrefs::past, read_optional_rgb>("past"),
        field<&OnionPrefs::future, read_optional_rgb>("future"),
    }},
};

constexpr RecordSpec<ViewAids, 10> kAidsSpec{
    "struct ViewAids",
    {{
        field<&ViewAids::rulers>("rulers"),
        field<&ViewAids::hide_edges>("hide_edges"),
        field<&ViewAids::show_grid>("show_grid"),
        field<&ViewAids::show_guides>("show_guides"),
        field<&ViewAids::lock_guides>("lock_guides"),
        field<&ViewAids::snap_grid>("snap_grid"),
        field<&ViewAids::snap_guides>("snap_guides"),
        field<&ViewAids::snap_pixels>("snap_pixels"),
        field<&ViewAids::grid_accuracy, snap_accuracy_deserialize>("grid_accuracy"),
        field<&ViewAids::guide_accuracy, snap_accuracy_deserialize>("guide_accuracy"),
    }},
};

void write_optional_rgb(DocJsonWriter& w, std::string_view key, const std::optional<Rgb8>& c) {
  w.key(key);
  if (!c) {
    w.null_value();
    return;
  }
  w.begin_array();
  for (std::uint8_t v : *c)
    w.u64(v);
  w.end_array();
}

}  // namespace

std::string_view snap_accuracy_name(SnapAccuracy a) {
  return kAccuracyNames[static_cast<std::size_t>(a) & 3];
}

SnapAccuracy snap_accuracy_deserialize(Cursor& c) {
  return static_cast<SnapAccuracy>(doc_read_unit_variant(c, kAccuracyNames));
}

std::optional<Rgb8> read_optional_rgb(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return read_rgb(c);
}

OnionPrefs onion_prefs_deserialize(Cursor& c) {
  OnionPrefs out;
  read_record<kOnionSpec>(c, out);
  return out;
}

ViewAids view_aids_deserialize(Cursor& c) {
  ViewAids out;
  read_record<kAidsSpec>(c, out);
  return out;
}

void write_onion_prefs(DocJsonWriter& w, const OnionPrefs& o) {
  w.begin_object();
  w.field_u64("before", o.before);
  w.field_u64("after", o.after);
  w.field_bool("all", o.all);
  w.field_bool("tint", o.tint);
  w.field_bool("fade", o.fade);
  w.field_bool("outlines", o.outlines);
  w.field_bool("keyframes_only", o.keyframes_only);
  w.field_bool("always_markers", o.always_markers);
  write_optional_rgb(w, "past", o.past);
  write_optional_rgb(w, "future", o.future);
  w.end_object();
}

void write_view_aids(DocJsonWriter& w, const ViewAids& a) {
  w.begin_object();
  w.field_bool("rulers", a.rulers);
  w.field_bool("hide_edges", a.hide_edges);
  w.field_bool("show_grid", a.show_grid);
  w.field_bool("show_guides", a.show_guides);
  w.field_bool("lock_guides", a.lock_guides);
  w.field_bool("snap_grid", a.snap_grid);
  w.field_bool("snap_guides", a.snap_guides);
  w.field_bool("snap_pixels", a.snap_pixels);
  w.field_string("grid_accuracy", snap_accuracy_name(a.grid_accuracy));
  w.field_string("guide_accuracy", snap_accuracy_name(a.guide_accuracy));
  w.end_object();
}

}  // namespace kestrova
