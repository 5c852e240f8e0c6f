#include "doc/rig.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace kestrova {

namespace {

float held(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// One slide: held to ±kMaxPoseSlide (not finite: 0), then into the bone's
// range; 0 without a range.
float slide_held(const std::optional<Limits>& range, float v) {
  if (!range) return 0;
  v = std::isfinite(v) ? held(v, -kMaxPoseSlide, kMaxPoseSlide) : 0.0f;
  return held(v, range->min, range->max);
}

// A frame axis divided by its length; a length not above 1e-12 (or NaN)
// gives the zero vector.
Vec2 unit_axis(float x, float y) {
  const float length = vec2_length(x, y);
  if (!(length > 1e-12f)) return {0, 0};
  return {x / length, y / length};
}

// How far the joint moves: along the parent's unit axes, so a scaled parent
// does not scale the slide. An axis of no length falls back to the stage's.
Vec2 slide_offset(const Affine& parent, float slide_x, float slide_y) {
  if (slide_x == 0 && slide_y == 0) return {0, 0};
  Vec2 u = unit_axis(parent.m[0], parent.m[1]);
  Vec2 v = unit_axis(parent.m[2], parent.m[3]);
  if (u.x == 0 && u.y == 0) u = {1, 0};
  if (v.x == 0 && v.y == 0) v = {0, 1};
  return {slide_x * u.x + slide_y * v.x, slide_x * u.y + slide_y * v.y};
}

struct HeldEntry {
  float angle = 0;
  float x = 0;
  float y = 0;
};

HeldEntry entry_held(const Bone& bone, float angle, float x, float y) {
  const auto [sx, sy] = limits_clamp(bone, x, y);
  return {bone_angle_clamped(bone, angle), sx, sy};
}

HeldEntry pose_held(const Bone& bone, std::span<const JointAngle> pose) {
  const JointAngle* entry = pose_entry(pose, bone.id);
  if (!entry) return entry_held(bone, 0, 0, 0);
  return entry_held(bone, entry->angle, entry->x, entry->y);
}

// Non-finite to 0, then held to ±limit; true when the bits changed.
bool repair_value(float& v, float limit) {
  const float repaired = std::isfinite(v) ? held(v, -limit, limit) : 0.0f;
  const bool changed = std::bit_cast<std::uint32_t>(repaired) != std::bit_cast<std::uint32_t>(v);
  v = repaired;
  return changed;
}

}  // namespace

float bone_angle_clamped(const Bone& bone, float angle) {
  angle = std::isfinite(angle) ? held(angle, -kMaxPoseAngle, kMaxPoseAngle) : 0.0f;
  if (bone.limits) angle = held(angle, bone.limits->min, bone.limits->max);
  return angle;
}

std::pair<float, float> limits_clamp(const Bone& bone, float x, float y) {
  return {slide_held(bone.slide_x, x), slide_held(bone.slide_y, y)};
}

const JointAngle* pose_entry(std::span<const JointAngle> pose, std::uint64_t bone) {
  for (const JointAngle& entry : pose) {
    if (entry.bone == bone) return &entry;
  }
  return nullptr;
}

void pose_set_angle(std::vector<JointAngle>& pose, std::uint64_t bone, float angle) {
  for (JointAngle& entry : pose) {
    if (entry.bone != bone) continue;
    entry.angle = angle;
    return;
  }
  pose.push_back({bone, angle, 0, 0});
}

void pose_set_offset(std::vector<JointAngle>& pose, std::uint64_t bone, float x, float y) {
  for (JointAngle& entry : pose) {
    if (entry.bone != bone) continue;
    entry.x = x;
    entry.y = y;
    return;
  }
  pose.push_back({bone, 0, x, y});
}

std::vector<JointAngle> pose_joint_angles(std::span<const JointAngle> pose,
                                          std::span<const Bone> bones) {
  std::vector<JointAngle> out;
  out.reserve(bones.size());
  for (const Bone& bone : bones) {
    const HeldEntry e = pose_held(bone, pose);
    out.push_back({bone.id, e.angle, e.x, e.y});
  }
  return out;
}

std::vector<JointAngle> pose_interpolated(std::span<const JointAngle> from,
                                          std::span<const JointAngle> to, float t,
                                          std::span<const Bone> bones) {
  constexpr JointAngle kRest{};
  std::vector<JointAngle> out;
  out.reserve(bones.size());
  for (const Bone& bone : bones) {
    const JointAngle* a = pose_entry(from, bone.id);
    const JointAngle* b = pose_entry(to, bone.id);
    if (!a) a = &kRest;
    if (!b) b = &kRest;
    const HeldEntry e = entry_held(bone, a->angle + (b->angle - a->angle) * t,
                                   a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t);
    out.push_back({bone.id, e.angle, e.x, e.y});
  }
  return out;
}

bool pose_sanitized(std::vector<JointAngle>& pose) {
  bool changed = false;
  std::unordered_set<std::uint64_t> seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pose.size(); ++i) {
    if (kept == kMaxPoseEntries || !seen.insert(pose[i].bone).second) {
      changed = true;
      continue;
    }
    pose[kept++] = pose[i];
  }
  pose.resize(kept);
  for (JointAngle& entry : pose) {
    changed |= repair_value(entry.angle, kMaxPoseAngle);
    changed |= repair_value(entry.x, kMaxPoseSlide);
    changed |= repair_value(entry.y, kMaxPoseSlide);
  }
  return changed;
}

PosedFrame bone_posed_frame(const Bone& bone, const Affine& parent, float angle, float slide_x,
                            float slide_y) {
  const Vec2 d = slide_offset(parent, slide_x, slide_y);
  const Vec2 joint = parent.apply(bone.head) + d;
  Affine m = affine_mul(parent, bone.rest);
  if (angle == 0 && slide_x == 0 && slide_y == 0) return {joint, m};

  m.m[4] += d.x;
  m.m[5] += d.y;
  // Turn M about the joint: q ↦ J + R·(M(q) − J).
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const auto& n = m.m;
  const float ox = n[4] - joint.x;
  const float oy = n[5] - joint.y;
  const Affine frame{{
      c * n[0] - s * n[1],
      s * n[0] + c * n[1],
      c * n[2] - s * n[3],
      s * n[2] + c * n[3],
      joint.x + (c * ox - s * oy),
      joint.y + (s * ox + c * oy),
  }};
  return {joint, frame};
}

TransformMap skin_bone_transforms(std::span<const Bone> bones, const Skin& skin,
                                  std::span<const JointAngle> pose) {
  TransformMap nodes;
  nodes.emplace(skin.shape, Affine::identity());
  TransformMap out;
  for (const Bone& bone : bones) {
    if (bone.shape != skin.shape) continue;
    const auto parent = nodes.find(bone.parent);
    if (parent == nodes.end()) continue;
    const HeldEntry e = pose_held(bone, pose);
    const PosedFrame posed = bone_posed_frame(bone, parent->second, e.angle, e.x, e.y);
    if (!affine_is_finite(posed.frame)) continue;
    nodes.insert_or_assign(bone.child, posed.frame);
    out.insert_or_assign(bone.id, posed.frame);
  }
  return out;
}

std::vector<BoneJointPosition> bone_joint_positions(std::span<const Bone> bones,
                                                    const TransformMap& frames,
                                                    std::span<const JointAngle> pose) {
  std::vector<BoneJointPosition> out;
  for (const Bone& bone : bones) {
    const auto parent = frames.find(bone.parent);
    const auto child = frames.find(bone.child);
    if (parent == frames.end() || child == frames.end()) continue;
    const HeldEntry e = pose_held(bone, pose);
    const Vec2 joint = parent->second.apply(bone.head) + slide_offset(parent->second, e.x, e.y);
    out.push_back({bone.id, joint, child->second.apply(bone.tail), e.x, e.y, e.angle});
  }
  return out;
}

std::vector<std::uint64_t> armature_root_nodes(const ArmatureIn& armature) {
  std::unordered_set<std::uint64_t> children;
  for (const Bone& bone : armature.bones)
    children.insert(bone.child);
  std::unordered_set<std::uint64_t> listed;
  std::vector<std::uint64_t> roots;
  for (const Bone& bone : armature.bones) {
    if (children.contains(bone.parent)) continue;
    if (listed.insert(bone.parent).second) roots.push_back(bone.parent);
  }
  return roots;
}

std::vector<std::uint64_t> armature_member_elements(const ArmatureIn& armature) {
  std::vector<std::uint64_t> members = armature_root_nodes(armature);
  std::unordered_set<std::uint64_t> listed(members.begin(), members.end());
  for (const Bone& bone : armature.bones) {
    if (bone.shape) continue;
    if (listed.insert(bone.child).second) members.push_back(bone.child);
  }
  return members;
}

std::vector<std::uint64_t> bone_subtree_ids(std::span<const Bone> bones, std::uint64_t bone) {
  std::unordered_set<std::uint64_t> reached;
  std::vector<std::uint64_t> out;
  for (const Bone& b : bones) {
    if (b.id != bone && !reached.contains(b.parent)) continue;
    reached.insert(b.child);
    out.push_back(b.id);
  }
  return out;
}

ArmatureIn armature_from_stored(StoredArmature stored) {
  ArmatureIn armature;
  armature.bones = std::move(stored.bones);
  armature.skins = std::move(stored.skins);
  armature.springs_off = stored.springs_off;
  if (stored.skin) {
    for (Bone& bone : armature.bones) {
      if (!bone.shape) bone.shape = stored.skin->shape;
    }
    armature.skins.insert(armature.skins.begin(), std::move(*stored.skin));
  }
  return armature;
}

}  // namespace kestrova
