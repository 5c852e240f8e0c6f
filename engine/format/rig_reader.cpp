#include "engine/format/rig_reader.hpp"

#include <string_view>
#include <utility>

#include "doc/rig.hpp"
#include "engine/format/field_reader.hpp"
#include "engine/format/path_refs.hpp"
#include "engine/format/record_reader.hpp"

namespace kestrova {
namespace {

// A warp that a file leaves without a resolution gets the file's own
// default, which is not the model's.
constexpr std::uint32_t kFileWarpResolution = 12;
constexpr std::string_view kInfluence = "tuple struct Influence with 2 elements";

constexpr RecordSpec<Limits, 2> kLimitsSpec{
    "struct Limits",
    {{
        field<&Limits::min>("min", kRequired),
        field<&Limits::max>("max", kRequired),
    }},
};

constexpr RecordSpec<Spring, 2> kSpringSpec{
    "struct Spring",
    {{
        field<&Spring::strength>("strength", kRequired),
        field<&Spring::damping>("damping", kRequired),
    }},
};

constexpr RecordSpec<Bone, 13> kBoneSpec{
    "struct Bone",
    {{
        field<&Bone::id>("id", kRequired),
        field<&Bone::name>("name"),
        field<&Bone::parent>("parent", kRequired),
        field<&Bone::child>("child", kRequired),
        field<&Bone::head>("head", kRequired),
        field<&Bone::tail>("tail", kRequired),
        field<&Bone::rest>("rest", kRequired),
        field<&Bone::limits, doc_read_limits>("limits"),
        field<&Bone::pinned>("pinned"),
        field<&Bone::slide_x, doc_read_limits>("slide_x"),
        field<&Bone::slide_y, doc_read_limits>("slide_y"),
        field<&Bone::spring, doc_read_spring>("spring"),
        field<&Bone::shape>("shape"),
    }},
};

constexpr RecordSpec<SkinPoint, 2> kSkinPointSpec{
    "struct SkinPoint",
    {{
        field<&SkinPoint::bones, doc_read_influences>("bones"),
        field<&SkinPoint::manual>("manual"),
    }},
};

constexpr RecordSpec<Skin, 3> kSkinSpec{
    "struct Skin",
    {{
        field<&Skin::shape>("shape", kRequired),
        field<&Skin::rest, doc_read_repr>("rest", kRequired),
        field<&Skin::points, doc_read_skin_points>("points"),
    }},
};

constexpr RecordSpec<WarpPin, 3> kPinSpec{
    "struct Pin",
    {{
        field<&WarpPin::id>("id", kRequired),
        field<&WarpPin::rest>("rest", kRequired),
        field<&WarpPin::at>("at", kRequired),
    }},
};

constexpr RecordSpec<Warp, 4> kWarpSpec{
    "struct Warp",
    {{
        field<&Warp::rest, resolve_path_ref>("rest", kRequired),
        field<&Warp::resolution>("resolution"),
        field<&Warp::pins, doc_read_warp_pins>("pins"),
        field<&Warp::outline_hash>("shown"),
    }},
};

constexpr RecordSpec<VideoRef, 8> kVideoRefSpec{
    "struct VideoRef",
    {{
        field<&VideoRef::id>("id", kRequired),
        field<&VideoRef::path>("path", kRequired),
        field<&VideoRef::width>("width", kRequired),
        field<&VideoRef::height>("height", kRequired),
        field<&VideoRef::transform>("transform"),
        field<&VideoRef::start>("start"),
        field<&VideoRef::offset>("offset"),
        field<&VideoRef::duration>("duration", kRequired),
    }},
};

constexpr RecordSpec<StoredArmature, 4> kArmatureSpec{
    "struct ArmatureIn",
    {{
        field<&StoredArmature::bones, doc_read_bones>("bones"),
        field<&StoredArmature::skin, doc_read_opt_skin>("skin"),
        field<&StoredArmature::skins, doc_read_skins>("skins"),
        field<&StoredArmature::springs_off>("springs_off"),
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
  return read_record_list<kBoneSpec>(c);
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
  return read_record_list<kSkinSpec>(c);
}

std::vector<SkinPoint> doc_read_skin_points(Cursor& c) {
  return read_record_list<kSkinPointSpec>(c);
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
  return read_record_list<kPinSpec>(c);
}

Shared<VideoRef> doc_read_video_ref(Cursor& c) {
  if (c.take_null()) return {};
  Shared<VideoRef> video = Shared<VideoRef>::make();
  read_record<kVideoRefSpec>(c, video.make_mut());
  return video;
}

}  // namespace kestrova
