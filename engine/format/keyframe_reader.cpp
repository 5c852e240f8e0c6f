#include "engine/format/keyframe_reader.hpp"

#include "engine/format/ease_reader.hpp"
#include "engine/format/element_reader.hpp"
#include "engine/format/frame_sound_reader.hpp"
#include "engine/format/motion_reader.hpp"
#include "engine/format/name_lists.hpp"
#include "engine/format/pose_reader.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/script_reader.hpp"
#include "engine/format/tween_reader.hpp"

namespace kestrova {
namespace {

constexpr RecordSpec<Keyframe, 10> kKeyframeSpec{
    "struct Keyframe",
    {{
        {"start", true, [](Cursor& c, Keyframe& k) { k.start = doc_json_read_u32(c); }},
        {"duration", true, [](Cursor& c, Keyframe& k) { k.duration = doc_json_read_u32(c); }},
        {"elements", false, [](Cursor& c, Keyframe& k) { k.elements = doc_read_elements(c); }},
        {"tween", false, [](Cursor& c, Keyframe& k) { k.tween = doc_read_tween(c); }},
        {"motion", false, [](Cursor& c, Keyframe& k) { doc_read_motion(c, k.motion); }},
        {"hints", false, [](Cursor& c, Keyframe& k) { k.hints = doc_read_shape_hints(c); }},
        {"label", false, [](Cursor& c, Keyframe& k) { k.label = doc_json_read_string(c); }},
        {"sound", false, [](Cursor& c, Keyframe& k) { k.sound = doc_read_frame_sound(c); }},
        {"script", false, [](Cursor& c, Keyframe& k) { doc_read_frame_script(c, k.script); }},
        {"pose", false, [](Cursor& c, Keyframe& k) { k.pose = doc_read_pose(c); }},
    }},
};

constexpr RecordSpec<Tween, 5> kTweenSpec{
    "struct Tween",
    {{
        {"easing", false, [](Cursor& c, Tween& t) { t.easing = doc_read_easing(c); }},
        {"kind", false, [](Cursor& c, Tween& t) { t.kind = doc_read_tween_kind(c); }},
        {"orient", false, [](Cursor& c, Tween& t) { t.orient = doc_json_read_bool(c); }},
        {"groups", false, [](Cursor& c, Tween& t) { t.groups = doc_read_tween_groups(c); }},
        {"keep_area", false, [](Cursor& c, Tween& t) { t.keep_area = doc_json_read_bool(c); }},
    }},
};

}  // namespace

std::vector<Shared<Keyframe>> doc_read_keyframes(Cursor& c) {
  return read_shared_list<Keyframe>(
      c, [](Cursor& c2, Keyframe& k) { read_record<kKeyframeSpec>(c2, k); });
}

std::optional<Tween> doc_read_tween(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  std::optional<Tween> tween(std::in_place);
  read_record<kTweenSpec>(c, *tween);
  return tween;
}

TweenKind doc_read_tween_kind(Cursor& c) {
  return static_cast<TweenKind>(doc_read_unit_variant(c, kTweenKindNames));
}

}  // namespace kestrova
