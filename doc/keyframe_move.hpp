#pragma once
// Moving keyframes along a layer (their spans close up behind and around
// them) and lifting whole spans off one layer to land them on another.

#include <cstdint>
#include <expected>
#include <vector>

#include "base/shared.hpp"

namespace kestrova {

struct Keyframe;
struct Layer;

enum class SpanMoveRefusal : std::uint8_t {
  before_start,       // the first moved keyframe would start before frame 0
  past_end,           // the last moved span would end past frame 100,001
  artwork_on_camera,  // artwork would land on the camera layer
  camera_off_camera,  // camera keyframes would land on another layer
};

// Moves the keyframes starting in from..=to by `by` frames; a moved
// keyframe replaces one on its new start, and every span then runs up to the
// next keyframe. Answers how many moved; a refusal leaves the layer as it was.
std::expected<std::uint32_t, SpanMoveRefusal> move_keyframes_in_layer(Layer& layer,
                                                                      std::uint32_t from,
                                                                      std::uint32_t to,
                                                                      std::int64_t by);

// The keyframes starting in from..=to. Unless `copy`, they leave the layer
// and one blank keyframe holds the frames they covered.
std::vector<Shared<Keyframe>> lift_spans(Layer& layer, std::uint32_t from, std::uint32_t to,
                                         bool copy);

// Lands lifted spans `by` frames on: spans they land on are replaced, a span
// covering the landing's first or last frame is split so its other part
// stays. Checks the limits and the camera rule before changing anything.
std::expected<std::uint32_t, SpanMoveRefusal> land_spans(Layer& layer,
                                                         const std::vector<Shared<Keyframe>>& spans,
                                                         std::int64_t by);

}  // namespace kestrova
