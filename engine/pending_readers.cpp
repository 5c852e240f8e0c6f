#include "engine/pending_readers.hpp"

#include <string>

#include "engine/record_reader.hpp"

namespace kestrova {
namespace {

[[noreturn]] void not_yet(Cursor& c, const char* what) {
  c.fail(std::string(what) + " can't be read yet");
}

template <class T>
std::vector<T> empty_list_only(Cursor& c, const char* what) {
  read_list(c, [what](Cursor& c2) { not_yet(c2, what); });
  return {};
}

}  // namespace

Shared<ArmatureIn> doc_read_armature_in(Cursor& c) {
  if (!c.take_null()) not_yet(c, "armatures");
  return {};
}

Shared<VideoRef> doc_read_video_ref(Cursor& c) {
  if (!c.take_null()) not_yet(c, "video references");
  return {};
}

Easing doc_read_easing(Cursor& c) {
  not_yet(c, "eases");
}

std::vector<std::pair<TweenGroup, Easing>> doc_read_tween_groups(Cursor& c) {
  return empty_list_only<std::pair<TweenGroup, Easing>>(c, "group eases");
}

void doc_read_motion(Cursor& c, std::optional<Motion>& out) {
  if (!c.take_null()) not_yet(c, "motion tweens");
  out.reset();
}

std::vector<ShapeHint> doc_read_shape_hints(Cursor& c) {
  return empty_list_only<ShapeHint>(c, "shape hints");
}

std::optional<FrameSound> doc_read_frame_sound(Cursor& c) {
  if (!c.take_null()) not_yet(c, "frame sounds");
  return std::nullopt;
}

void doc_read_frame_script(Cursor& c, std::optional<FrameScript>& out) {
  if (!c.take_null()) not_yet(c, "frame scripts");
  out.reset();
}

std::vector<JointAngle> doc_read_pose(Cursor& c) {
  return empty_list_only<JointAngle>(c, "poses");
}

void doc_read_shape(Cursor& c, Shape&) {
  not_yet(c, "shapes");
}

Shared<TextBlock> doc_read_text_block(Cursor& c) {
  not_yet(c, "text blocks");
}

std::vector<FilterEntry> doc_read_filter_entries(Cursor& c) {
  return empty_list_only<FilterEntry>(c, "filters");
}

std::vector<EventHandler> doc_read_event_handlers(Cursor& c) {
  return empty_list_only<EventHandler>(c, "event handlers");
}

}  // namespace kestrova
