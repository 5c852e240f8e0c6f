#pragma once
// Automatic keying of motion tweens: a handler edits an element on a motion
// span as the motion poses it at the playhead; afterwards the difference
// becomes motion keys at that frame and the keyframe gets back an element
// whose animated properties hold their base values, so the motion keeps
// driving them.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/session/engine.hpp"

namespace kestrova {

// The capture for the element a command is about to edit on `keyframe`
// (taken for change) at `frame`: when the keyframe has a motion tween
// starting at or before the frame and the motion poses its target element
// differently from its stored state, the posed element replaces the stored
// one and the capture is answered; otherwise none and nothing changes.
std::optional<MotionKeyCapture> motion_key_capture(std::uint64_t layer, Keyframe& keyframe,
                                                   std::uint32_t frame);

// Consumes the capture. Never fails: a capture whose layer, keyframe,
// element or motion is gone is dropped.
void commit_after_command(Engine& engine, MotionKeyCapture capture);

// The filter part of the commit: keys for edited filter values, or, when the
// filter list was reshaped, the motion's filter tracks following their
// filters. Answers the filter list to put back; none for elements without
// filters.
std::optional<std::vector<FilterEntry>> commit_filter_keys(Motion& motion,
                                                           const MotionKeyCapture& capture,
                                                           const Element& edited);

}  // namespace kestrova
