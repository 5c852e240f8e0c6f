#pragma once
// Secondary motion of spring bones: a sprung bone swings about its keyed
// angle when its tip is accelerated. The swing is never stored; it is found
// by replaying the frames before the one asked for (at most six seconds, 720
// frames), so a frame always shows the same pose whatever was drawn before.

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/armature.hpp"

namespace kestrova {

struct Layer;

// A spring that moves its bone: present, strength above 0, damping below 1.
bool bone_spring_active(const Bone& bone);
// Springs on and at least one bone with an active spring.
bool armature_springs_active(const ArmatureIn& armature);

// The pose of an armature layer at `frame` with every sprung bone's swing
// added (one entry per bone, as the keyed pose has). None when no keyed pose
// covers the frame; the keyed pose unchanged when the layer has no armature,
// its springs are off, or no bone has an active spring. A `rate` that is not
// a positive finite number counts as 24 frames per second; others are held
// to 1..240.
std::optional<std::vector<JointAngle>> armature_spring_pose(const Layer& layer, std::uint32_t frame,
                                                            float rate);

}  // namespace kestrova
