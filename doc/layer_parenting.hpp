#pragma once
// Which layers may follow which (`rig_parent` links), and the rule that keeps
// a timeline's camera layer on top.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrova {

struct Timeline;

// A chain of parents holds at most this many layers.
inline constexpr std::size_t kMaxParentChain = 64;

// The answer of the parent check; the numbers are the codes the layer
// commands and the repair pass rely on.
enum class LayerParentCheck : std::uint8_t {
  missing = 0,        // either layer is not on the timeline
  itself = 1,         // the layer would follow itself
  loop = 2,           // the prospective parent already follows the layer
  cannot_follow = 3,  // the layer's kind can't follow
  cannot_lead = 4,    // the parent's kind can't lead
  too_long = 5,       // the chain of parents would exceed kMaxParentChain
  allowed = 255,
};

// Whether layer `child` may follow layer `parent`; reads only. The reasons
// are tested in the order missing, itself, cannot follow, cannot lead, loop,
// too long.
LayerParentCheck layer_parent_check(const Timeline& timeline, std::uint64_t child,
                                    std::uint64_t parent);

// The reason text of a refusal; empty for `allowed`.
std::string_view layer_parent_check_reason(LayerParentCheck result);

// The ids of the layers `layer` follows, nearest first, at most
// kMaxParentChain. The walk stops before repeating an id; a missing layer's
// id stays as the last entry.
std::vector<std::uint64_t> layer_parent_chain(const Timeline& timeline, std::uint64_t layer);

// Keeps at most one Camera layer, at index 0 and without `parent`: the first
// Camera layer moves to the top and later ones become Normal layers. Layers
// are copied only when they change.
void camera_layer_repair(Timeline& timeline);

}  // namespace kestrova
