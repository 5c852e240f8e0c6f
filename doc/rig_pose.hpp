#pragma once
// An armature at work on a frame: the keyed pose at a frame, every bone's
// world transform, the placing of the elements the bones move, joints and
// ends for drawing and reports, and a stage point taken into a bone's space.
//
// Bones are read in stored order in one pass (parents come first); a bone
// whose parent is not placed, or whose moved element is not on the frame, is
// skipped together with everything hanging from it. Pose angles and slides
// are held as the rig's rules say (see doc/rig.hpp).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/armature.hpp"
#include "doc/rig.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;
struct Layer;

using BonePlacement = BoneJointPosition;

// The bone's joint and world transform under its parent's world transform,
// for an angle and slides already held.
inline PosedFrame bone_world_transform(const Bone& bone, const Affine& parent, float angle,
                                       float slide_x, float slide_y) {
  return bone_posed_frame(bone, parent, angle, slide_x, slide_y);
}

// Every element's transform by id (a later element with the same id wins),
// then the world transform of every bone that can be placed, under its
// `child` node. A non-finite result is not stored.
TransformMap armature_transforms(const ArmatureIn& armature,
                                 std::span<const Shared<Element>> elements,
                                 std::span<const JointAngle> pose);
inline TransformMap armature_element_frames(const ArmatureIn& armature,
                                            std::span<const Shared<Element>> elements,
                                            std::span<const JointAngle> pose) {
  return armature_transforms(armature, elements, pose);
}

// Moves every element a bone moves to its posed transform (copying it first),
// then bends the skinned shapes. An armature whose bones all lie inside
// shapes only bends. True when any element or outline changed.
bool pose_elements(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                   std::span<const JointAngle> pose);
inline bool armature_apply_pose(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                                std::span<const JointAngle> pose) {
  return pose_elements(armature, elements, pose);
}

// The stage point in the local space of what the bone moves; none for an
// unknown or unplaced bone, or a frame with no inverse.
std::optional<Vec2> point_in_bone_space(const ArmatureIn& armature,
                                        std::span<const Shared<Element>> elements,
                                        std::span<const JointAngle> pose, std::uint64_t bone,
                                        Vec2 point);

// Joint and end on stage of every bone whose ends are both placed, in bone
// order. The elements are taken as already posed.
std::vector<BonePlacement> bone_placements(const ArmatureIn& armature,
                                           std::span<const Shared<Element>> elements,
                                           std::span<const JointAngle> pose);

// The pose an armature layer holds at `frame`, one entry per bone: the
// covering keyframe's own pose, or within a classic-tweened span that runs
// straight into the next keyframe, the eased blend towards that keyframe's
// pose. None for another kind of layer, a layer without an armature, or a
// frame no keyframe covers.
std::optional<std::vector<JointAngle>> armature_pose_at(const Layer& layer, std::uint32_t frame);
inline std::optional<std::vector<JointAngle>> armature_pose_at_frame(const Layer& layer,
                                                                     std::uint32_t frame) {
  return armature_pose_at(layer, frame);
}

}  // namespace kestrova
