#pragma once
// Bones and poses: the node graph bones form, reading a pose for every bone,
// blending and repairing pose lists, the posed frame of one bone, the bones
// inside one shape, joint positions for drawing, and graph queries.
//
// A bone is an edge from its `parent` node to its `child` node. A node is an
// element of the layer (its element id) or, for a bone inside a shape, a
// joint node of the bone's own that names no element. Nothing here fails:
// missing pose entries read as zero, non-finite numbers are replaced, and a
// bone whose parent has no frame is left out of a result. Limits ranges are
// taken as finite and ordered (the armature repair sees to that).

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "doc/armature.hpp"
#include "geom/affine.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

// 128π as a 32-bit float: the farthest a pose may turn a joint.
inline constexpr float kMaxPoseAngle = 402.12387f;
// How far a joint may slide, in pixels, before its own range applies.
inline constexpr float kMaxPoseSlide = 10'000.0f;
// A pose list keeps at most this many entries.
inline constexpr std::size_t kMaxPoseEntries = 256;

// Frames by node id (element ids and joint node ids), or by bone id.
using TransformMap = std::unordered_map<std::uint64_t, Affine>;

// The posed frame of a bone's child node and where its joint lies, both in
// the space the parent frame maps into.
struct PosedFrame {
  Vec2 joint;
  Affine frame;
  friend bool operator==(const PosedFrame&, const PosedFrame&) = default;
};

struct BoneJointPosition {
  std::uint64_t bone = 0;
  Vec2 joint;
  Vec2 end;
  float slide_x = 0;
  float slide_y = 0;
  float angle = 0;
  friend bool operator==(const BoneJointPosition&, const BoneJointPosition&) = default;
};

// The armature as the file reader gathers it: older files hold a single
// `skin` for the bones that have no shape of their own.
struct StoredArmature {
  std::vector<Bone> bones;
  std::optional<Skin> skin;
  std::vector<Skin> skins;
  bool springs_off = false;
};

// ---- Holding angles and slides

// A non-finite angle reads as 0; then ±kMaxPoseAngle, then the bone's limits.
float bone_angle_clamped(const Bone& bone, float angle);
// Each slide held to ±kMaxPoseSlide (NaN: 0) and into its range; 0 on an axis
// the bone has no range for.
std::pair<float, float> limits_clamp(const Bone& bone, float x, float y);

// ---- Pose lists

// The first entry for `bone`, or null.
const JointAngle* pose_entry(std::span<const JointAngle> pose, std::uint64_t bone);
// Set one field of the bone's entry, appending {bone, 0, 0, 0} first when
// it has none.
void pose_set_angle(std::vector<JointAngle>& pose, std::uint64_t bone, float angle);
void pose_set_offset(std::vector<JointAngle>& pose, std::uint64_t bone, float x, float y);
// One entry per bone, in bone order, with the angle and slides held.
std::vector<JointAngle> pose_joint_angles(std::span<const JointAngle> pose,
                                          std::span<const Bone> bones);
// One entry per bone at fraction t from `from` to `to`; angles are not
// wrapped, so 350° to 10° turns back through 180°.
std::vector<JointAngle> pose_interpolated(std::span<const JointAngle> from,
                                          std::span<const JointAngle> to, float t,
                                          std::span<const Bone> bones);
inline std::vector<JointAngle> pose_lerp(std::span<const JointAngle> from,
                                         std::span<const JointAngle> to, float t,
                                         std::span<const Bone> bones) {
  return pose_interpolated(from, to, t, bones);
}
// The first entry of each bone kept, at most kMaxPoseEntries, angles and
// slides finite and held. True when an entry went or any value's bits changed.
bool pose_sanitized(std::vector<JointAngle>& pose);

// ---- Frames

// The bone posed under parent frame `parent` with angle θ and slides already
// held. Slides run along the parent's unit axes, so a scaled parent does not
// scale them; with θ and both slides exactly 0 the frame is parent·rest.
PosedFrame bone_posed_frame(const Bone& bone, const Affine& parent, float angle, float slide_x,
                            float slide_y);

// Frames of the bones inside the skin's shape, by bone id, in the shape's own
// space. A bone whose frame comes out non-finite is left out, and with it
// every bone below it.
TransformMap skin_bone_transforms(std::span<const Bone> bones, const Skin& skin,
                                  std::span<const JointAngle> pose);

// Joint, end, slides and angle of every bone whose parent and child nodes
// both have a frame in `frames`, in bone order.
std::vector<BoneJointPosition> bone_joint_positions(std::span<const Bone> bones,
                                                    const TransformMap& frames,
                                                    std::span<const JointAngle> pose);

// ---- Graph queries

// Parent nodes that are no bone's child, once each, in order of appearance.
std::vector<std::uint64_t> armature_root_nodes(const ArmatureIn& armature);
// The root nodes, then the child of every bone that joins elements.
std::vector<std::uint64_t> armature_member_elements(const ArmatureIn& armature);
// The bone and every bone hanging from it, in list order; complete only for a
// parent-first list. Empty for an id no bone has.
std::vector<std::uint64_t> bone_subtree_ids(std::span<const Bone> bones, std::uint64_t bone);

// The legacy single skin goes to the front of `skins`, and the bones without
// a shape of their own take its shape.
ArmatureIn armature_from_stored(StoredArmature stored);

}  // namespace kestrova
