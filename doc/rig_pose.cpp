#include "doc/rig_pose.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/document.hpp"
#include "doc/easing_eval.hpp"
#include "doc/skin.hpp"

namespace kestrova {

namespace {

TransformMap element_frames(std::span<const Shared<Element>> elements) {
  TransformMap frames;
  frames.reserve(elements.size());
  for (const Shared<Element>& element : elements) {
    if (element) frames.insert_or_assign(element->id, element->transform);
  }
  return frames;
}

// One pass in stored order; a bone is placed only under a placed parent, so
// a skipped bone takes everything below it along.
void place_bones(const ArmatureIn& armature, TransformMap& frames, std::span<const JointAngle> pose,
                 bool shapes_only) {
  for (const Bone& bone : armature.bones) {
    if (shapes_only && !bone.shape) continue;
    const auto parent = frames.find(bone.parent);
    if (parent == frames.end()) continue;
    // An instance bone whose element is not on this frame has nothing to move.
    if (!bone.shape && !frames.contains(bone.child)) continue;
    const JointAngle* entry = pose_entry(pose, bone.id);
    const float angle = bone_angle_clamped(bone, entry ? entry->angle : 0.0f);
    const auto [sx, sy] = limits_clamp(bone, entry ? entry->x : 0.0f, entry ? entry->y : 0.0f);
    const PosedFrame posed = bone_world_transform(bone, parent->second, angle, sx, sy);
    if (affine_is_finite(posed.frame)) frames.insert_or_assign(bone.child, posed.frame);
  }
}

bool same_numbers(const Affine& a, const Affine& b) {
  for (std::size_t k = 0; k < 6; ++k) {
    if (!(a.m[k] == b.m[k])) return false;
  }
  return true;
}

std::uint32_t span_end(const Keyframe& keyframe) {
  const std::uint64_t end =
      std::uint64_t{keyframe.start} + std::max<std::uint32_t>(keyframe.duration, 1);
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

TransformMap armature_transforms(const ArmatureIn& armature,
                                 std::span<const Shared<Element>> elements,
                                 std::span<const JointAngle> pose) {
  TransformMap frames = element_frames(elements);
  place_bones(armature, frames, pose, false);
  return frames;
}

bool pose_elements(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                   std::span<const JointAngle> pose) {
  if (armature.bones.empty()) return false;
  const bool only_shape_bones =
      std::all_of(armature.bones.begin(), armature.bones.end(),
                  [](const Bone& bone) { return bone.shape.has_value(); });
  if (only_shape_bones) return armature_apply_skins(armature, elements, pose);

  const TransformMap frames = armature_transforms(armature, elements, pose);
  // At most 256 bones after repair: a scan costs less than building a set
  // on every drawn frame.
  const auto moved = [&armature](std::uint64_t id) {
    return std::any_of(armature.bones.begin(), armature.bones.end(),
                       [id](const Bone& bone) { return bone.child == id; });
  };
  bool changed = false;
  for (Shared<Element>& slot : elements) {
    if (!slot || !moved(slot->id)) continue;
    const auto posed = frames.find(slot->id);
    if (posed == frames.end() || same_numbers(posed->second, slot->transform)) continue;
    element_make_mut(slot).transform = posed->second;
    changed = true;
  }
  // Skins bend after the instances are placed, whatever happened above.
  const bool bent = armature_apply_skins(armature, elements, pose);
  return changed || bent;
}

std::optional<Vec2> point_in_bone_space(const ArmatureIn& armature,
                                        std::span<const Shared<Element>> elements,
                                        std::span<const JointAngle> pose, std::uint64_t bone,
                                        Vec2 point) {
  const auto found = std::find_if(armature.bones.begin(), armature.bones.end(),
                                  [bone](const Bone& b) { return b.id == bone; });
  if (found == armature.bones.end()) return std::nullopt;
  const TransformMap frames = armature_transforms(armature, elements, pose);
  const auto frame = frames.find(found->child);
  if (frame == frames.end()) return std::nullopt;
  const auto& t = frame->second.m;
  const float det = t[0] * t[3] - t[2] * t[1];
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
  Affine inverse{{t[3] / det, -t[1] / det, -t[2] / det, t[0] / det, 0, 0}};
  auto& i = inverse.m;
  i[4] = -(i[0] * t[4] + i[2] * t[5]);
  i[5] = -(i[1] * t[4] + i[3] * t[5]);
  if (!affine_is_finite(inverse)) return std::nullopt;
  const Vec2 local = inverse.apply(point);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
  return local;
}

std::vector<BonePlacement> bone_placements(const ArmatureIn& armature,
                                           std::span<const Shared<Element>> elements,
                                           std::span<const JointAngle> pose) {
  TransformMap frames = element_frames(elements);
  // Instance bones' elements already carry their posed transforms.
  place_bones(armature, frames, pose, true);
  return bone_joint_positions(armature.bones, frames, pose);
}

std::optional<std::vector<JointAngle>> armature_pose_at(const Layer& layer, std::uint32_t frame) {
  if (layer.kind != LayerKind::Armature || !layer.armature || layer.keyframes.empty()) {
    return std::nullopt;
  }
  const auto& keyframes = layer.keyframes;
  const auto after = std::partition_point(
      keyframes.begin(), keyframes.end(),
      [frame](const Shared<Keyframe>& keyframe) { return keyframe->start <= frame; });
  if (after == keyframes.begin()) return std::nullopt;
  const Keyframe& keyframe = **(after - 1);
  const std::uint32_t end = span_end(keyframe);
  if (frame >= end) return std::nullopt;

  const std::vector<Bone>& bones = layer.armature->bones;
  // A motion tween never tweens poses, and a gap before the next keyframe
  // holds the span's own pose.
  const bool tweened = keyframe.tween && !keyframe.motion && frame != keyframe.start &&
                       after != keyframes.end() && (*after)->start == end;
  if (!tweened) return pose_joint_angles(keyframe.pose, bones);
  const float raw = static_cast<float>(frame - keyframe.start) /
                    static_cast<float>(std::max<std::uint32_t>(keyframe.duration, 1));
  const float t = easing_value(keyframe.tween->easing, raw);
  return pose_interpolated(keyframe.pose, (*after)->pose, t, bones);
}

}  // namespace kestrova
