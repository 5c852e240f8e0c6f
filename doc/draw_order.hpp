#pragma once
// The order a timeline's layers are drawn in at a frame (deeper layers
// first), how a depth key is stored, and which shape tween a frame belongs to.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrova {

struct DepthKey;
struct Layer;
struct Timeline;

// The depth of the layer at `index` at `frame`: a masked layer takes its
// mask's. Keys are interpolated linearly between their frames and held
// before the first and after the last. Held to -500..10,000; not finite: 0.
float layer_draw_depth(const Timeline& timeline, std::size_t index, std::uint32_t frame);

// Layer indices, first drawn first: bottom to top, then sorted stably with the
// deepest first, so layers of one depth keep their bottom-to-top order.
std::vector<std::size_t> layer_draw_order(const Timeline& timeline, std::uint32_t frame);

// Sets the depth at `frame` (held to -500..10,000, not finite: 0), replacing
// a key at that frame or inserting one so the list stays sorted by frame.
void depth_keys_set(std::vector<DepthKey>& keys, std::uint32_t frame, float depth);

struct ShapeTweenAt {
  std::size_t keyframe = 0;  // index of the keyframe that starts the tween
  bool end = false;          // the frame is the first of the keyframe that ends it
  friend bool operator==(const ShapeTweenAt&, const ShapeTweenAt&) = default;
};

// The shape tween `frame` belongs to: inside a tweened span, or on the first
// frame of the keyframe that ends one; none otherwise.
std::optional<ShapeTweenAt> shape_tween_at(const Layer& layer, std::uint32_t frame);

}  // namespace kestrova
