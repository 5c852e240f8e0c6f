#include "engine/format/rig_reader.hpp"

#include <string_view>
#include <utility>

#include "doc/rig.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/value_readers.hpp"

namespace kestrova {
namespace {

// A warp that a file leaves without a resolution gets the file's own
// default, which is not the model's.
constexpr std::uint32_t kFileWarpResolution = 12;
constexpr std::string_view kInfluence = "tuple struct Influence with 2 elements";

constexpr RecordSpec<Limits, 2> kLimitsSpec{
    "struct Limits",
    {{
        {"min", true, [](Cursor& c, Limits& l) { l.min = doc_json_read_f32(c); }},
        {"max", true, [](Cursor& c, Limits& l) { l.max = doc_json_read_f32(c); }},
    }},
};

constexpr RecordSpec<Spring, 2> kSpringSpec{
    "struct Spring",
    {{
        {"strength", true, [](Cursor& c, Spring& s) { s.strength = doc_json_read_f32(c); }},
        {"damping", true, [](Cursor& c, Spring& s) { s.damping = doc_json_read_f32(c); }},
    }},
};

constexpr RecordSpec<Bone, 13> kBoneSpec{
    "struct Bone",
    {{
        {"id", true, [](Cursor& c, Bone& b) { b.id = doc_json_read_u64(c); }},
        {"name", false, [](Cursor& c, Bone& b) { b.name = doc_json_read_string(c); }},
        {"parent", true, [](Cursor& c, Bone& b) { b.parent = doc_json_read_u64(c); }},
        {"child", true, [](Cursor& c, Bone& b) { b.child = doc_json_read_u64(c); }},
        {"head", true, [](Cursor& c, Bone& b) { b.head = doc_read_vec2(c); }},
        {"tail", true, [](Cursor& c, Bone& b) { b.tail = doc_read_vec2(c); }},
        {"rest", true, [](Cursor& c, Bone& b) { b.rest = doc_read_affine(c); }},
        {"limits", false, [](Cursor& c, Bone& b) { b.limits = doc_read_limits(c); }},
        {"pinned", false, [](Cursor& c, Bone& b) { b.pinned = doc_json_read_bool(c); }},
        {"slide_x", false, [](Cursor& c, Bone& b) { b.slide_x = doc_read_limits(c); }},
        {"slide_y", false, [](Cursor& c, Bone& b) { b.slide_y = doc_read_limits(c); }},
        {"spring", false, [](Cursor& c, Bone& b) { b.spring = doc_read_spring(c); }},
        {"shape", false, [](Cursor& c, Bone& b) { b.shape = doc_json_read_opt_u64(c); }},
    }},
};

constexpr RecordSpec<SkinPoint, 2> kSkinPointSpec{
    "struct SkinPoint",
    {{
        {"bones", false, [](Cursor& c, SkinPoint& p) { p.bones = doc_read_influences(c); }},
        {"manual", false, [](Cursor& c, SkinPoint& p) { p.manual = doc_json_read_bool(c); }},
    }},
};

constexpr RecordSpec<Skin, 3> kSkinSpec{
    "struct Skin",
    {{
        {"shape", true, [](Cursor& c, Skin& s) { s.shape = doc_json_read_u64(c); }},
        {"rest", true, [](Cursor& c, Skin& s) { s.rest = Shared<Path>::make(doc_read_repr(c)); }},
        {"points", false, [](Cursor& c, Skin& s) { s.points = doc_read_skin_points(c); }},
    }},
};

constexpr RecordSpec<WarpPin, 3> kPinSpec{
    "struct Pin",
    {{
        {"id", true, [](Cursor& c, WarpPin& p) { p.id = doc_json_read_u64(c); }},
        {"rest", true, [](Cursor& c, WarpPin& p) { p.rest = doc_read_vec2(c); }},
        {"at", true, [](Cursor& c, WarpPin& p) { p.at = doc_read_vec2(c); }},
    }},
};

constexpr RecordSpec<Warp, 4> kWarpSpec{
    "struct Warp",
    {{
        {"rest", true, [](Cursor& c, Warp& w) { w.rest = resolve_path_ref(c); }},
        {"resolution", false, [](Cursor& c, Warp& w) { w.resolution = doc_json_read_u32(c); }},
        {"pins", false, [](Cursor& c, Warp& w) { w.pins = doc_read_warp_pins(c); }},
        {"shown", false, [](Cursor& c, Warp& w) { w.outline_hash = doc_json_read_u64(c); }},
    }},
};

constexpr RecordSpec<VideoRef, 8> kVideoRefSpec{
    "struct VideoRef",
    {{
        {"id", true, [](Cursor& c, VideoRef& v) { v.id = doc_json_read_u64(c); }},
        {"path", true, [](Cursor& c, VideoRef& v) { v.path = doc_json_read_string(c); }},
        {"width", true, [](Cursor& c, VideoRef& v) { v.width = doc_json_read_u32(c); }},
        {"height", true, [](Cursor& c, VideoRef& v) { v.height = doc_json_read_u32(c); }},
        {"transform", false, [](Cursor& c, VideoRef& v) { v.transform = doc_read_affine(c); }},
        {"start", false, [](Cursor& c, VideoRef& v) { v.start = doc_json_read_u32(c); }},
        {"offset", false, [](Cursor& c, VideoRef& v) { v.offset = doc_json_read_f64(c); }},
        {"duration", true, [](Cursor& c, VideoRef& v) { v.duration = doc_json_read_f64(c); }},
    }},
};

constexpr RecordSpec<StoredArmature, 4> kArmatureSpec{
    "struct ArmatureIn",
    {{
        {"bones", false, [](Cursor& c, StoredArmature& a) { a.bones = doc_read_bones(c); }},
        {"skin", false, [](Cursor& c, StoredArmature& a) { a.skin = doc_read_opt_skin(c); }},
        {"skins", false, [](Cursor& c, StoredArmature& a) { a.skins = doc_read_skins(c); }},
        {"springs_off", false,
         [](Cursor& c, StoredArmature& a) { a.springs_off = doc_json_read_bool(c); }},
    }},
};

}  // namespace

Shared<ArmatureIn> doc_read_armature_in(Cursor& c) {
  if (c.take_null()) return {};
  StoredArmature stored;
  read_record<kArmatureSpec>(c, stored);
  return Shared<ArmatureIn>::make(armature_from_stored(std::move(stored)));
}

std::vector<Bone> doc_read_bones(Cursor& c) {
  return read_record_list<kBoneSpec, Bone>(c);
}

std::optional<Limits> doc_read_limits(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  Limits l;
  read_record<kLimitsSpec>(c, l);
  return l;
}

std::optional<Spring> doc_read_spring(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  Spring s;
  read_record<kSpringSpec>(c, s);
  return s;
}

Skin doc_read_skin(Cursor& c) {
  Skin s;
  read_record<kSkinSpec>(c, s);
  return s;
}

std::optional<Skin> doc_read_opt_skin(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  return doc_read_skin(c);
}

std::vector<Skin> doc_read_skins(Cursor& c) {
  return read_record_list<kSkinSpec, Skin>(c);
}

std::vector<SkinPoint> doc_read_skin_points(Cursor& c) {
  return read_record_list<kSkinPointSpec, SkinPoint>(c);
}

std::vector<Influence> doc_read_influences(Cursor& c) {
  std::vector<Influence> out;
  read_list(c, [&](Cursor& c2) {
    Influence inf;
    c2.open_list("tuple struct Influence");
    for (std::size_t i = 0; i < 2; ++i) {
      if (!c2.next_element()) {
        c2.close_array();
        c2.fail(invalid_length(i, kInfluence));
      }
      if (i == 0) {
        inf.first = doc_json_read_u64(c2);
      } else {
        inf.second = doc_json_read_f32(c2);
      }
    }
    c2.close_record_array(2);
    out.push_back(inf);
  });
  return out;
}

Shared<Warp> doc_read_warp(Cursor& c) {
  if (c.take_null()) return {};
  Shared<Warp> warp = Shared<Warp>::make();
  Warp& w = warp.make_mut();
  w.resolution = kFileWarpResolution;
  read_record<kWarpSpec>(c, w);
  return warp;
}

std::vector<WarpPin> doc_read_warp_pins(Cursor& c) {
  return read_record_list<kPinSpec, WarpPin>(c);
}

Shared<VideoRef> doc_read_video_ref(Cursor& c) {
  if (c.take_null()) return {};
  Shared<VideoRef> video = Shared<VideoRef>::make();
  read_record<kVideoRefSpec>(c, video.make_mut());
  return video;
}

}  // namespace kestrova
