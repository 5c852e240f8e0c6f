#include "engine/format/armature_writer.hpp"

#include <optional>
#include <string_view>

#include "doc/armature.hpp"
#include "engine/format/doc_json_writer.hpp"

namespace kestrova {
namespace {

void write_limits_field(DocJsonWriter& w, std::string_view name, const std::optional<Limits>& l) {
  if (!l) return;
  w.key(name);
  w.begin_object();
  w.field_f32("min", l->min);
  w.field_f32("max", l->max);
  w.end_object();
}

// `with_shape` false leaves `shape` out whatever the bone holds: the
// single-skin form gives every bone the skin's shape on reading.
void write_bone(DocJsonWriter& w, const Bone& b, bool with_shape) {
  w.begin_object();
  w.field_u64("id", b.id);
  w.field_string_unless_empty("name", b.name);
  w.field_u64("parent", b.parent);
  w.field_u64("child", b.child);
  w.key("head");
  write_vec2(w, b.head);
  w.key("tail");
  write_vec2(w, b.tail);
  w.key("rest");
  write_affine(w, b.rest);
  write_limits_field(w, "limits", b.limits);
  w.field_bool_unless("pinned", b.pinned, false);
  write_limits_field(w, "slide_x", b.slide_x);
  write_limits_field(w, "slide_y", b.slide_y);
  if (b.spring) {
    w.key("spring");
    w.begin_object();
    w.field_f32("strength", b.spring->strength);
    w.field_f32("damping", b.spring->damping);
    w.end_object();
  }
  if (with_shape) w.field_opt_u64("shape", b.shape);
  w.end_object();
}

void write_skin(DocJsonWriter& w, const Skin& s) {
  w.begin_object();
  w.field_u64("shape", s.shape);
  // Always path text: a skin's outline never goes through the path table.
  w.key("rest");
  if (s.rest) {
    w.path_text(*s.rest);
  } else {
    w.string("");
  }
  w.key("points");
  w.begin_array();
  for (const SkinPoint& p : s.points) {
    w.begin_object();
    if (!p.bones.empty()) {
      w.key("bones");
      w.begin_array();
      for (const Influence& inf : p.bones) {
        w.begin_array();
        w.u64(inf.first);
        w.f32(inf.second);
        w.end_array();
      }
      w.end_array();
    }
    w.field_bool_unless("manual", p.manual, false);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

}  // namespace

bool armature_fits_single_skin(const ArmatureIn& armature) {
  if (armature.skins.size() > 1) return false;
  if (armature.skins.empty()) {
    for (const Bone& b : armature.bones)
      if (b.shape) return false;
    return true;
  }
  const std::uint64_t shape = armature.skins.front().shape;
  for (const Bone& b : armature.bones)
    if (b.shape != shape) return false;
  return true;
}

void write_armature(DocJsonWriter& w, const ArmatureIn& armature) {
  const bool single = armature_fits_single_skin(armature);
  w.begin_object();
  w.key("bones");
  w.begin_array();
  for (const Bone& b : armature.bones)
    write_bone(w, b, !single);
  w.end_array();
  if (single) {
    if (!armature.skins.empty()) {
      w.key("skin");
      write_skin(w, armature.skins.front());
    }
  } else if (!armature.skins.empty()) {
    w.key("skins");
    w.begin_array();
    for (const Skin& s : armature.skins)
      write_skin(w, s);
    w.end_array();
  }
  w.field_bool_unless("springs_off", armature.springs_off, false);
  w.end_object();
}

}  // namespace kestrova
