#include "doc/keyframe_insert.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "doc/element_animation.hpp"
#include "doc/element_properties.hpp"
#include "doc/frame_compose.hpp"
#include "doc/motion_edit.hpp"
#include "doc/motion_eval.hpp"
#include "doc/motion_normal.hpp"
#include "doc/rig_pose.hpp"
#include "doc/timeline_query.hpp"
#include "doc/track.hpp"

namespace kestrova {
namespace {

using Keys = std::vector<Shared<Keyframe>>;

std::vector<Shared<Element>> shown_at(const Layer& layer, std::uint32_t frame,
                                      const MeasuredPolyline* guide) {
  std::optional<KeyframeFrame> shown = layer_frame_elements(layer, frame, guide);
  if (!shown) return {};
  return std::move(*shown).layer_frame().elements;
}

// The element a motion moves: the one named by its target, else the only one.
const Element* motion_object(const Keyframe& keyframe) {
  if (!keyframe.motion) return nullptr;
  for (const Shared<Element>& element : keyframe.elements)
    if (element->id == keyframe.motion->target) return element.get();
  if (keyframe.elements.size() == 1) return keyframe.elements.front().get();
  return nullptr;
}

// Index of the first keyframe starting at or after `frame`.
std::size_t first_at_or_after(const Keys& keys, std::uint32_t frame) {
  const auto it = std::partition_point(
      keys.begin(), keys.end(), [frame](const Shared<Keyframe>& k) { return k->start < frame; });
  return static_cast<std::size_t>(it - keys.begin());
}

// The list was valid around the new keyframe, so only it can need the
// repair the whole-list pass would give it.
void repair_inserted(Keys& keys, std::size_t index) {
  const Keyframe& fresh = *keys[index];
  if (!fresh.motion) return;
  if (!fresh.tween && motion_is_normalized(*fresh.motion)) return;
  Keyframe& open = keyframe_make_mut(keys[index]);
  open.tween.reset();
  motion_normalize(*open.motion);
}

void clear_artwork(Keyframe& keyframe) {
  keyframe.elements.clear();
  keyframe.tween.reset();
  keyframe.motion.reset();
  keyframe.pose.clear();
}

Keyframe split_tail(Keyframe& cut, std::uint32_t frame, bool copy) {
  Keyframe fresh;
  fresh.start = frame;
  fresh.duration = std::max<std::uint32_t>(span_end(cut) - frame, 1);
  if (copy) {
    fresh.tween = cut.tween;
    if (cut.motion) {
      const Element* object = motion_object(cut);
      ElementPropertyValues own{};
      if (object) own = element_property_values(*object);
      fresh.motion = motion_split_tail(*cut.motion, own, frame - cut.start);
    }
  }
  cut.duration = frame - cut.start;
  return fresh;
}

}  // namespace

bool insert_keyframe_at(Layer& layer, std::uint32_t frame, bool copy,
                        const MeasuredPolyline* guide) {
  if (frame > kMaxKeyframeFrame) return false;
  Keys& keys = layer.keyframes;
  const std::size_t at = first_at_or_after(keys, frame);
  if (at < keys.size() && keys[at]->start == frame) {
    if (!copy) clear_artwork(keyframe_make_mut(keys[at]));
    return true;
  }

  std::vector<Shared<Element>> shown;
  std::vector<JointAngle> pose;
  if (copy) {
    shown = shown_at(layer, frame, guide);
    pose = armature_pose_at_frame(layer, frame).value_or(std::vector<JointAngle>{});
  }

  Keyframe fresh;
  fresh.start = frame;
  if (at > 0) {
    Keyframe& before = keyframe_make_mut(keys[at - 1]);
    if (span_end(before) > frame) {
      fresh = split_tail(before, frame, copy);
      fresh.elements = std::move(shown);
      fresh.pose = std::move(pose);
    } else {
      if (copy) {
        fresh.elements =
            before.motion ? shown_at(layer, span_end(before) - 1, guide) : before.elements;
        fresh.pose = before.pose;
      }
      before.duration = frame - before.start;
      fresh.duration = at < keys.size() ? keys[at]->start - frame : 1;
    }
  }
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at),
              make_shared_record<Keyframe>(std::move(fresh)));
  repair_inserted(keys, at);
  return true;
}

void motion_key_all_at(Keyframe& keyframe, std::uint32_t offset) {
  const Element* object = motion_object(keyframe);
  if (!object) return;
  Motion& motion = *keyframe.motion;
  const ElementPropertyValues base = element_property_values(*object);
  ElementPropertyValues current = base;
  for (int i = 0; i < kElementPropertyCount; ++i) {
    const Track* track =
        motion_track_for_property(motion, PropertyId::element(static_cast<ElementProperty>(i)));
    if (!track) continue;
    if (std::optional<float> v = track_value_at(*track, static_cast<float>(offset), false))
      current[static_cast<std::size_t>(i)] = *v;
  }
  if (motion.keep_area) {
    const MotionScale scale = motion_apply_scale(motion, base, static_cast<float>(offset));
    current[static_cast<std::size_t>(ElementProperty::scale_x)] = scale.scale_x;
    current[static_cast<std::size_t>(ElementProperty::scale_y)] = scale.scale_y;
  }
  const Element shown = motion_element_at_frame(motion, *object, static_cast<float>(offset));
  for (const PropertyId id : element_filter_property_ids(*object)) {
    const std::optional<float> now = element_property_value(shown, id);
    const std::optional<float> own = element_property_value(*object, id);
    if (now && own) (void)motion_set_key(motion, id, offset, *now, *own);
  }
  const bool pinned = motion.path && motion_pin_point(motion, offset, base).has_value();
  for (int i = 0; i < kElementPropertyCount; ++i) {
    const auto property = static_cast<ElementProperty>(i);
    if (pinned && (property == ElementProperty::x || property == ElementProperty::y)) continue;
    const auto slot = static_cast<std::size_t>(i);
    // A full track keeps its keys; the others still take theirs.
    (void)motion_set_key(motion, PropertyId::element(property), offset, current[slot], base[slot]);
  }
}

namespace {

// One inserted frame (the single step the counted insertion repeats).
bool insert_one_frame(Layer& layer, std::uint32_t frame) {
  Keys& keys = layer.keyframes;
  if (!keys.empty() && span_end(*keys.back()) >= kMaxKeyframeFrame) return false;
  const std::size_t at = first_at_or_after(keys, frame);
  const bool starts_here = at < keys.size() && keys[at]->start == frame;
  if (starts_here || (at > 0 && span_end(*keys[at - 1]) > frame)) {
    const std::size_t covering = starts_here ? at : at - 1;
    Keyframe& grown = keyframe_make_mut(keys[covering]);
    grown.duration = std::max<std::uint32_t>(grown.duration, 1) + 1;
    for (std::size_t i = covering + 1; i < keys.size(); ++i)
      keyframe_make_mut(keys[i]).start = std::min(keys[i]->start, kMaxKeyframeFrame - 1) + 1;
  } else if (at > 0) {
    Keyframe& before = keyframe_make_mut(keys[at - 1]);
    std::uint32_t length = frame - before.start + 1;
    if (at < keys.size()) length = std::min(length, keys[at]->start - before.start);
    before.duration = length;
  } else {
    Keyframe blank;
    blank.start = frame;
    keys.insert(keys.begin(), make_shared_record<Keyframe>(std::move(blank)));
  }
  fix_layer_keyframes(layer);
  return true;
}

void shift_from(Keys& keys, std::size_t first, std::uint32_t by) {
  for (std::size_t i = first; i < keys.size(); ++i)
    keyframe_make_mut(keys[i]).start += by;
}

}  // namespace

bool insert_frames_at(Layer& layer, std::uint32_t frame, std::uint32_t count, bool in_step) {
  if (count == 0) return true;
  Keys& keys = layer.keyframes;
  if (in_step && !keys.empty() && !keyframe_slot_at(layer, frame) &&
      frame < span_end(*keys.back())) {
    // The gap grows; the last end grows by one per frame inserted.
    if (std::uint64_t{span_end(*keys.back())} + count - 1 >= kMaxKeyframeFrame) return false;
    shift_from(keys, first_at_or_after(keys, frame), count);
    return true;
  }
  if (!insert_one_frame(layer, frame)) return false;
  const std::uint32_t rest = count - 1;
  if (rest == 0) return true;
  // From here on a span covers the frame, so every further frame grows it:
  // done at once, failing exactly when one of the steps would.
  if (std::uint64_t{span_end(*keys.back())} + rest - 1 >= kMaxKeyframeFrame) return false;
  const std::size_t covering = *keyframe_slot_at(layer, frame);
  Keyframe& grown = keyframe_make_mut(keys[covering]);
  grown.duration = std::max<std::uint32_t>(grown.duration, 1) + rest;
  shift_from(keys, covering + 1, rest);
  return true;
}

namespace {

// How many frames from `frame` on the layer gives up, walking its spans as
// the frame-by-frame removal would.
RemovedFrames frames_to_remove(const Keys& keys, std::uint32_t frame, std::uint32_t count,
                               bool in_step) {
  RemovedFrames out;
  std::size_t i = static_cast<std::size_t>(
      std::partition_point(keys.begin(), keys.end(),
                           [frame](const Shared<Keyframe>& k) { return span_end(*k) <= frame; }) -
      keys.begin());
  std::size_t gone = 0;  // keyframes wholly removed so far
  std::uint32_t& r = out.removed;
  while (r < count) {
    const std::uint32_t at = frame + r;
    if (i < keys.size() && keys[i]->start <= at) {
      const Keyframe& k = *keys[i];
      const std::uint32_t left = span_end(k) - at;
      if (keys.size() - gone == 1) {
        const std::uint32_t held = (k.start < frame ? frame - k.start : 0) + left;
        const std::uint32_t take = std::min({count - r, left, held - 1});
        r += take;
        if (r == count) break;
        if (take == left) {  // it now ends at the frame, which is empty
          ++i;
          continue;
        }
        out.stop = RemoveStop::only_frame;
        break;
      }
      const std::uint32_t take = std::min(count - r, left);
      r += take;
      if (take == left) {
        if (k.start >= frame) ++gone;
        ++i;
      }
      continue;
    }
    if (!in_step) {
      out.stop = RemoveStop::empty_frame;
      break;
    }
    if (i >= keys.size()) break;
    r += std::min(count - r, keys[i]->start - at);
  }
  return out;
}

}  // namespace

RemovedFrames remove_frames_at(Layer& layer, std::uint32_t frame, std::uint32_t count,
                               bool in_step) {
  const RemovedFrames plan = frames_to_remove(layer.keyframes, frame, count, in_step);
  const std::uint32_t r = plan.removed;
  if (r == 0) return plan;
  const std::uint64_t cut_end = std::uint64_t{frame} + r;
  Keys kept;
  kept.reserve(layer.keyframes.size());
  for (Shared<Keyframe>& slot : layer.keyframes) {
    const std::uint32_t s = slot->start;
    const std::uint64_t e = span_end(*slot);
    if (e <= frame) {
      kept.push_back(std::move(slot));
    } else if (s >= cut_end) {
      keyframe_make_mut(slot).start = s - r;
      kept.push_back(std::move(slot));
    } else if (s < frame) {
      const std::uint64_t after = e > cut_end ? e - cut_end : 0;
      keyframe_make_mut(slot).duration = static_cast<std::uint32_t>(frame - s + after);
      kept.push_back(std::move(slot));
    } else if (e > cut_end) {
      Keyframe& moved = keyframe_make_mut(slot);
      moved.start = frame;
      moved.duration = static_cast<std::uint32_t>(e - cut_end);
      kept.push_back(std::move(slot));
    }
  }
  layer.keyframes = std::move(kept);
  fix_layer_keyframes(layer);
  return plan;
}

std::uint32_t clear_keyframes_in(Layer& layer, std::uint32_t frame, std::uint32_t count) {
  Keys& keys = layer.keyframes;
  const std::uint64_t last = std::uint64_t{frame} + count - 1;
  const std::size_t lo = first_at_or_after(keys, frame);
  std::size_t hi = lo;
  while (hi < keys.size() && keys[hi]->start <= last)
    ++hi;
  if (hi == lo) return 0;
  const std::uint32_t cleared = static_cast<std::uint32_t>(hi - lo);
  const std::uint32_t end = span_end(*keys[hi - 1]);
  std::size_t first_removed = lo;
  if (lo == 0) {
    Keyframe& first = keyframe_make_mut(keys[0]);
    first.elements.clear();
    first.tween.reset();
    first.motion.reset();
    first.hints.clear();
    first_removed = 1;
  }
  if (first_removed < hi) {
    // Each removed keyframe's frames go to the one before it, so the
    // keyframe before the run ends where the run ended.
    Keyframe& before = keyframe_make_mut(keys[first_removed - 1]);
    before.duration = end - before.start;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(first_removed),
               keys.begin() + static_cast<std::ptrdiff_t>(hi));
  }
  fix_layer_keyframes(layer);
  return cleared;
}

}  // namespace kestrova
