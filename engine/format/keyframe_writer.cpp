#include "engine/format/keyframe_writer.hpp"

#include "doc/document.hpp"
#include "engine/format/action_writer.hpp"
#include "engine/format/doc_json_writer.hpp"
#include "engine/format/easing_writer.hpp"
#include "engine/format/element_writer.hpp"
#include "engine/format/motion_writer.hpp"
#include "engine/format/name_lists.hpp"

namespace kestrova {
namespace {

void write_sound_effect(DocJsonWriter& w, const SoundEffect& effect) {
  if (effect.kind != SoundEffectKind::custom) {
    w.string(kSoundEffectNames[static_cast<std::size_t>(effect.kind)]);
    return;
  }
  w.begin_object();
  w.key("custom");
  w.begin_array();
  for (const EnvelopePoint& p : effect.points) {
    w.begin_object();
    w.field_f64("at", p.at);
    w.field_f32("left", p.left);
    w.field_f32("right", p.right);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void write_hint(DocJsonWriter& w, const ShapeHint& hint) {
  w.begin_object();
  w.key("start");
  write_vec2(w, hint.start);
  w.key("end");
  write_vec2(w, hint.end);
  w.end_object();
}

// x and y only when not 0: -0 is left out, a NaN is written (as 0.0).
void write_joint_angle(DocJsonWriter& w, const JointAngle& joint) {
  w.begin_object();
  w.field_u64("bone", joint.bone);
  w.field_f32("angle", joint.angle);
  w.field_f32_unless("x", joint.x, 0);
  w.field_f32_unless("y", joint.y, 0);
  w.end_object();
}

}  // namespace

void write_tween(DocJsonWriter& w, const Tween& tween) {
  w.begin_object();
  w.key("easing");
  write_easing(w, tween.easing);
  if (tween.kind != TweenKind::Classic) w.field_name("kind", kTweenKindNames, tween.kind);
  w.field_bool_unless("orient", tween.orient, false);
  if (!tween.groups.empty()) {
    w.key("groups");
    w.begin_array();
    for (const auto& [group, ease] : tween.groups) {
      w.begin_array();
      w.string(kTweenGroupNames[static_cast<std::size_t>(group)]);
      write_easing(w, ease);
      w.end_array();
    }
    w.end_array();
  }
  w.field_bool_unless("keep_area", tween.keep_area, false);
  w.end_object();
}

void write_frame_sound(DocJsonWriter& w, const FrameSound& sound) {
  w.begin_object();
  w.field_u64("sound", sound.sound);
  w.field_name("sync", kSoundSyncNames, sound.sync);
  w.field_u64_unless("repeat", sound.repeat, 1);
  w.field_bool_unless("loop", sound.loop, false);
  if (sound.effect.kind != SoundEffectKind::none) {
    w.key("effect");
    write_sound_effect(w, sound.effect);
  }
  w.end_object();
}

void write_keyframe(DocJsonWriter& w, const Keyframe& keyframe) {
  w.begin_object();
  w.field_u64("start", keyframe.start);
  w.field_u64("duration", keyframe.duration);
  w.key("elements");
  w.begin_array();
  for (const auto& element : keyframe.elements)
    write_element(w, *element);
  w.end_array();
  w.key("tween");
  if (keyframe.tween) {
    write_tween(w, *keyframe.tween);
  } else {
    w.null_value();
  }
  if (keyframe.motion) {
    w.key("motion");
    write_motion(w, *keyframe.motion);
  }
  if (!keyframe.hints.empty()) {
    w.key("hints");
    w.begin_array();
    for (const ShapeHint& hint : keyframe.hints)
      write_hint(w, hint);
    w.end_array();
  }
  w.field_string("label", keyframe.label);
  if (keyframe.sound) {
    w.key("sound");
    write_frame_sound(w, *keyframe.sound);
  }
  if (keyframe.script) {
    w.key("script");
    write_frame_script(w, *keyframe.script);
  }
  if (!keyframe.pose.empty()) {
    w.key("pose");
    w.begin_array();
    for (const JointAngle& joint : keyframe.pose)
      write_joint_angle(w, joint);
    w.end_array();
  }
  w.end_object();
}

}  // namespace kestrova
