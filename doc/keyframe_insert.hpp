#pragma once
// Making keyframes and inserting, removing and clearing frames on one layer:
// the span rules every timeline command shares. Each takes a layer already
// open for change, copies the keyframes it changes before changing them and
// leaves the list ordered, with unique starts and no overlapping spans.

#include <algorithm>
#include <cstdint>

#include "base/saturate.hpp"
#include "doc/document.hpp"

namespace kestrova {

struct MeasuredPolyline;

// The highest frame a keyframe command may address.
inline constexpr std::uint32_t kMaxKeyframeFrame = 100'000;

// First frame after the span; a stored duration of 0 counts as 1.
inline std::uint32_t span_end(const Keyframe& keyframe) {
  return saturating_add(keyframe.start, std::max<std::uint32_t>(keyframe.duration, 1));
}

// Makes a keyframe at `frame`: with `copy` it carries what the layer shows
// there (a split span's tween and the rest of its motion too), else it is
// blank; a keyframe already starting there is kept (copy) or emptied of
// artwork, tweens and pose (blank). `guide` is the layer's motion guide at
// the frame, when it has one. False, changing nothing, above
// kMaxKeyframeFrame.
bool insert_keyframe_at(Layer& layer, std::uint32_t frame, bool copy,
                        const MeasuredPolyline* guide = nullptr);

// Keys the motion of the span at `offset` frames into it with the values its
// object has there, without splitting the span. Nothing happens when the
// span's keyframe holds several elements and none is the motion's target.
void motion_key_all_at(Keyframe& keyframe, std::uint32_t offset);

// Inserts `count` frames at `frame`, one by one: a covering span grows and
// later keyframes move on; an empty frame is taken in by the span before
// it; on an empty layer a blank keyframe appears. `in_step` keeps a gap
// before a later keyframe as a gap that grows (the layers stay in step).
// False when the layer would pass the maximum length; the layer may then be
// partly changed.
bool insert_frames_at(Layer& layer, std::uint32_t frame, std::uint32_t count, bool in_step);

enum class RemoveStop : std::uint8_t { none, only_frame, empty_frame };
struct RemovedFrames {
  std::uint32_t removed = 0;
  RemoveStop stop = RemoveStop::none;  // why the layer gave fewer than asked
};
// Removes `count` frames at `frame`, one by one, as far as the layer allows:
// it stops at its only frame and, unless `in_step`, at an empty frame; in
// step, empty frames before a later keyframe close up and the end of the
// layer stops it quietly.
RemovedFrames remove_frames_at(Layer& layer, std::uint32_t frame, std::uint32_t count,
                               bool in_step);

// Clears the keyframes starting in frame..frame + count - 1: the layer's
// first keyframe is emptied, any other goes and the span before it runs
// over its frames. Answers how many were cleared.
std::uint32_t clear_keyframes_in(Layer& layer, std::uint32_t frame, std::uint32_t count);

}  // namespace kestrova
