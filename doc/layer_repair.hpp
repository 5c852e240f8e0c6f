#pragma once
// The per-layer steps of the repair pass every document goes through when
// it enters the engine: frame scripts and event handlers, the armature and
// poses, shape warps, the reference video and the timelines inside groups.
//
// Each step first checks whether anything needs repair. A layer that needs
// nothing stays the very same shared record; otherwise the layer is copied,
// and within it only the keyframes and elements that change. Each step
// answers whether it changed the layer; none fails, and running a step
// again changes nothing.

#include <cstdint>
#include <vector>

#include "base/shared.hpp"
#include "doc/armature_repair.hpp"

namespace kestrova {

struct Element;
struct Layer;
struct Timeline;

// Groups nest at most this deep; deeper ones are removed.
inline constexpr std::uint32_t kMaxGroupNesting = 32;

// Frame scripts that fail their check are repaired or removed; a symbol
// instance's handlers are cut to the first per event and at most 16, their
// action lists repaired.
bool repair_layer_scripts(Shared<Layer>& layer);

// Only armature layers keep an armature; it and every keyframe's pose are
// repaired.
inline bool repair_layer_armature(Shared<Layer>& layer) {
  return layer_armature_repair(layer);
}

// Whether the element is a shape whose warp the repair would change or
// remove. Copies only the pin list.
bool warp_needs_repair(const Element& element);

// Usable warps are brought into their limits; the others are removed and
// the shape keeps its outline unwarped.
bool repair_layer_warps(Shared<Layer>& layer);

// The video reference is normalised, or removed when it can't be used.
bool repair_layer_video(Shared<Layer>& layer);

// The timelines of the layer's groups are brought to one static frame:
// every group layer holds exactly one keyframe (frame 0, one frame long, no
// tween or motion) and is a Normal, Guide or Mask layer; groups below the
// 32nd level are removed and parent links repaired. `depth` is the layer's
// own nesting (0 for a scene's or symbol's layer). `largest_id` is raised to
// every id met inside the groups: layers, elements, warp pins and armatures.
bool repair_layer_groups(Shared<Layer>& layer, std::uint32_t depth, std::uint64_t& largest_id);

// Raises `largest_id` to the layer's own id, its video's, the ids its
// armature holds, and the ids of the elements of all its keyframes and of
// their warp pins (not looking into groups).
void layer_raise_largest_id(const Layer& layer, std::uint64_t& largest_id);

// Appends the timeline of every group in `timeline`, each followed at once
// by the timelines nested in it; nothing from depth 32 on.
void walk_nested_group_timelines(const Timeline& timeline, std::uint32_t depth,
                                 std::vector<const Timeline*>& out);

}  // namespace kestrova
