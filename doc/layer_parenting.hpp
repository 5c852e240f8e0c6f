#pragma once
// Which layers may follow which (`rig_parent` links), and the rule that keeps
// a timeline's camera layer on top.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/shared.hpp"
#include "geom/affine.hpp"

namespace kestrova {

struct Element;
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

// The ids of the layers whose `rig_parent` is `layer`, in timeline order.
std::vector<std::uint64_t> layer_children(const Timeline& timeline, std::uint64_t layer);

// ---- Transforms at a frame
//
// A product "A, then B" maps by A first. Every transform below that comes out
// with a number that is not finite is the identity.

// What the layer at `index` shows at `frame`: its elements with tweens, its
// motion guide and, on armature layers, springs applied; none when no
// keyframe covers the frame. The frame composition supplies it; the frame
// rate is only passed through.
using LayerElementsAtFrame = std::function<std::optional<std::vector<Shared<Element>>>(
    const Timeline& timeline, std::size_t index, std::uint32_t frame, float frame_rate)>;

// The transform of the first object the layer at `index` shows at `frame`:
// the identity for a layer kind that can't lead, an empty frame, or an
// object whose transform is not finite.
Affine layer_lead_transform(const Timeline& timeline, std::size_t index, std::uint32_t frame,
                            float frame_rate, const LayerElementsAtFrame& elements_at);

// The transform parenting applies to layer `layer`: its parent's lead
// transform, then that parent's own parent transform, at most
// kMaxParentChain levels up. The identity for a layer that can't follow, has
// no parent on the timeline, or is missing.
Affine layer_parent_transform(const Timeline& timeline, std::uint64_t layer, std::uint32_t frame,
                              float frame_rate, const LayerElementsAtFrame& elements_at);

// The parent transform of every layer, in layer order. Each layer's lead
// and parent transforms are worked out once, however many layers share them.
std::vector<Affine> layer_parent_transforms(const Timeline& timeline, std::uint32_t frame,
                                            float frame_rate,
                                            const LayerElementsAtFrame& elements_at);

// What a new child of `layer` receives: its lead transform, then its parent
// transform. Used to keep a re-parented layer where it is on stage.
Affine layer_follow_transform(const Timeline& timeline, std::uint64_t layer, std::uint32_t frame,
                              float frame_rate, const LayerElementsAtFrame& elements_at);

// Keeps at most one Camera layer, at index 0 and without `parent`: the first
// Camera layer moves to the top and later ones become Normal layers. Layers
// are copied only when they change.
void camera_layer_repair(Timeline& timeline);

}  // namespace kestrova
