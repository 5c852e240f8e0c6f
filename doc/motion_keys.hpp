#pragma once
// Edits that change a motion tween's keys as a whole while keeping its
// tracks consistent: moving selected keys earlier or later, rescaling the
// keys with the tween's span, and joining two tweens that follow each other
// into one. Frames count from the first frame of the span.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "doc/element_properties.hpp"
#include "doc/motion.hpp"
#include "doc/tween_progress.hpp"

namespace kestrova {

struct Element;

// At most this many requested keys are read.
inline constexpr std::size_t kMaxKeyRequest = 40'000;

// The requested keys that exist, each once, with the X and Y keys of a
// pinned frame added together (a pinned position moves as one); sorted by
// property order, then frame.
std::vector<MotionKeyRef> motion_resolve_keys(const Motion& motion,
                                              std::span<const MotionKeyRef> requested);

// The part of `wanted` the keys can move: no key reaches or passes an
// unselected neighbour, goes below frame 0 or is pushed past `last_frame`
// (a key already beyond it cannot move later). 0 when no requested key
// exists or no move is possible.
std::int64_t motion_key_shift_limit(const Motion& motion, std::span<const MotionKeyRef> selection,
                                    std::int64_t wanted, std::uint32_t last_frame);

struct MotionKeyMove {
  std::int64_t shift = 0;               // 0: nothing moved and the motion is unchanged
  std::vector<MotionKeyRef> selection;  // the keys moved, at their new frames
};
// Moves the requested keys (and the pins of fully selected X/Y frames) by
// as much of `wanted` as the limit allows.
MotionKeyMove motion_move_keys(Motion& motion, std::span<const MotionKeyRef> requested,
                               std::int64_t wanted, std::uint32_t last_frame);

// Maps every key from a span of `old_length` frames to one of `new_length`
// (nearest frame, halves up), keeping keys apart and inside the new span;
// keys beyond the old span are only scaled. Nothing happens for an old
// length below 2 or an unchanged last frame.
void motion_rescale_keys(Motion& motion, std::uint32_t old_length, std::uint32_t new_length);

// One motion for both spans; the second span starts at frame `first_length`
// of the first. The unsplit tween when the second is exactly what splitting
// the first there made. None when a motion path is involved otherwise (or
// `first_length` is 0): paths are joined only by undoing a split.
std::optional<Motion> motion_join(const Motion& first, const Element& first_element,
                                  std::uint32_t first_length, const Motion& second,
                                  const Element& second_element);

}  // namespace kestrova
