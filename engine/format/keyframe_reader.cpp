#include "engine/format/keyframe_reader.hpp"

#include "engine/format/ease_reader.hpp"
#include "engine/format/element_reader.hpp"
#include "engine/format/field_reader.hpp"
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
        field<&Keyframe::start>("start", kRequired),
        field<&Keyframe::duration>("duration", kRequired),
        field<&Keyframe::elements, doc_read_elements>("elements"),
        field<&Keyframe::tween, doc_read_tween>("tween"),
        field<&Keyframe::motion, doc_read_motion>("motion"),
        field<&Keyframe::hints, doc_read_shape_hints>("hints"),
        field<&Keyframe::label>("label"),
        field<&Keyframe::sound, doc_read_frame_sound>("sound"),
        field<&Keyframe::script, doc_read_frame_script>("script"),
        field<&Keyframe::pose, doc_read_pose>("pose"),
    }},
};

constexpr RecordSpec<Tween, 5> kTweenSpec{
    "struct Tween",
    {{
        field<&Tween::easing, doc_read_easing>("easing"),
        field<&Tween::kind, unit_enum<kTweenKindNames>>("kind"),
        field<&Tween::orient>("orient"),
        field<&Tween::groups, doc_read_tween_groups>("groups"),
        field<&Tween::keep_area>("keep_area"),
    }},
};

}  // namespace

std::vector<Shared<Keyframe>> doc_read_keyframes(Cursor& c) {
  return read_shared_record_list<kKeyframeSpec>(c);
}

std::optional<Tween> doc_read_tween(Cursor& c) {
  if (c.take_null()) return std::nullopt;
  std::optional<Tween> tween(std::in_place);
  read_record<kTweenSpec>(c, *tween);
  return tween;
}

}  // namespace kestrova
