#include "engine/commands/keyframe_lookups.hpp"

#include <algorithm>

#include "doc/document.hpp"
#include "doc/motion.hpp"
#include "doc/motion_normal.hpp"
#include "engine/session/edit_context.hpp"

namespace kestrova {

std::size_t keyframe_search_engine(std::span<const Shared<Keyframe>> keyframes,
                                   std::uint32_t frame) {
  const auto it =
      std::partition_point(keyframes.begin(), keyframes.end(),
                           [frame](const Shared<Keyframe>& k) { return k->start < frame; });
  return static_cast<std::size_t>(it - keyframes.begin());
}

Shared<ArmatureIn> armature_holding_element(Shared<ArmatureIn> armature, std::uint64_t element) {
  if (!armature) return {};
  const bool holds = std::ranges::any_of(armature->bones, [element](const Bone& bone) {
    return bone.parent == element || bone.child == element;
  });
  if (!holds) return {};
  return armature;
}

bool layer_in_edited_timeline(std::optional<std::uint64_t> layer, const Engine& engine) {
  if (!layer) return false;
  const Timeline& timeline = *edited_timeline(engine).timeline;
  return std::any_of(timeline.layers.begin(), timeline.layers.end(),
                     [&](const Shared<Layer>& l) { return l->id == *layer; });
}

bool motion_key_exists(const Motion* motion, PropertyId property, std::uint32_t frame) {
  if (!motion) return false;
  const Track* track = motion_track_for_property(*motion, property);
  if (!track) return false;
  const auto it = std::partition_point(track->keys.begin(), track->keys.end(),
                                       [frame](const PropertyKey& k) { return k.frame < frame; });
  return it != track->keys.end() && it->frame == frame;
}

}  // namespace kestrova
