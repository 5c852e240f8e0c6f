#include "doc/armature_repair.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/rig.hpp"
#include "doc/skin.hpp"

namespace kestrova {

namespace {

std::size_t end_point_count(const Shared<Path>& path) {
  if (!path) return 0;
  const auto tags = path->tags();
  return static_cast<std::size_t>(
      std::count_if(tags.begin(), tags.end(), [](PathTag t) { return t != PathTag::Close; }));
}

bool finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// The rest frame must be invertible with finite numbers, or the bones below
// it could never be dragged or hit.
bool rest_usable(const Affine& rest) {
  if (!affine_is_finite(rest)) return false;
  const auto& t = rest.m;
  const float det = t[0] * t[3] - t[2] * t[1];
  if (!std::isfinite(det) || std::fabs(det) < kMinBoneRestDeterminant) return false;
  Affine inverse{{t[3] / det, -t[1] / det, -t[2] / det, t[0] / det, 0, 0}};
  auto& i = inverse.m;
  i[4] = -(i[0] * t[4] + i[2] * t[5]);
  i[5] = -(i[1] * t[4] + i[3] * t[5]);
  return affine_is_finite(inverse);
}

// A range with a non-finite bound goes; otherwise both bounds are held and
// put in order.
void repair_range(std::optional<Limits>& range, float limit) {
  if (!range) return;
  if (!std::isfinite(range->min) || !std::isfinite(range->max)) {
    range.reset();
    return;
  }
  const float a = std::clamp(range->min, -limit, limit);
  const float b = std::clamp(range->max, -limit, limit);
  range = Limits{std::min(a, b), std::max(a, b)};
}

void repair_fields(Bone& bone) {
  repair_range(bone.limits, kMaxBoneLimitAngle);
  repair_range(bone.slide_x, kMaxBoneSlideLimit);
  repair_range(bone.slide_y, kMaxBoneSlideLimit);
  if (bone.spring) {
    if (!std::isfinite(bone.spring->strength) || !std::isfinite(bone.spring->damping)) {
      bone.spring.reset();
    } else {
      bone.spring->strength = std::clamp(bone.spring->strength, 0.0f, 1.0f);
      bone.spring->damping = std::clamp(bone.spring->damping, 0.0f, 1.0f);
    }
  }
  // Names count characters, so a long non-Latin name keeps as many as a
  // Latin one.
  const std::size_t bytes = utf8_prefix_bytes(bone.name, kMaxBoneNameChars);
  if (bytes < bone.name.size()) bone.name.resize(bytes);
}

// Bones that pass every check of a single bone, in stored order.
std::vector<Bone> checked_bones(std::vector<Bone> bones,
                                const std::unordered_set<std::uint64_t>& skin_shapes) {
  std::unordered_set<std::uint64_t> ids;
  std::unordered_set<std::uint64_t> children;
  std::vector<Bone> kept;
  for (Bone& bone : bones) {
    if (!finite(bone.head) || !finite(bone.tail)) continue;
    if (bone.child == bone.parent) continue;
    if (!rest_usable(bone.rest)) continue;
    if (bone.shape && (!skin_shapes.contains(*bone.shape) || skin_shapes.contains(bone.child))) {
      continue;
    }
    if (!ids.insert(bone.id).second) continue;
    if (!children.insert(bone.child).second) continue;
    kept.push_back(std::move(bone));
  }
  return kept;
}

// Parent-first order, generation by generation: first the bones starting on
// a root node (a parent that is no bone's child), then the bones one step
// below, and so on, each generation in stored order. A bone inside a shape
// must start on the shape itself or on a joint of the same shape. Bones that
// never get placed (cycles, a chain into another shape) are dropped.
//
// Children are unique, so every node hangs from at most one bone and each
// bone's generation is that bone's plus one: one walk per chain instead of
// one pass over the remaining bones per generation, which a crafted chain
// of many thousands of bones would make quadratic.
std::vector<Bone> parent_first(std::vector<Bone> bones) {
  const std::size_t n = bones.size();
  std::unordered_map<std::uint64_t, std::size_t> by_child;
  by_child.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    by_child.emplace(bones[i].child, i);

  constexpr std::uint32_t kUnknown = 0;
  constexpr std::uint32_t kVisiting = UINT32_MAX;
  constexpr std::uint32_t kNever = UINT32_MAX - 1;
  std::vector<std::uint32_t> generation(n, kUnknown);
  std::vector<std::size_t> chain;
  for (std::size_t start = 0; start < n; ++start) {
    // Climb to a bone whose generation is known, a root, or a loop.
    std::size_t i = start;
    std::uint32_t above = kNever;
    while (true) {
      if (generation[i] == kVisiting) break;  // a loop: nothing in it is placed
      if (generation[i] != kUnknown) {
        above = generation[i];
        break;
      }
      generation[i] = kVisiting;
      chain.push_back(i);
      const auto parent = by_child.find(bones[i].parent);
      if (parent == by_child.end()) {
        above = 0;  // starts on a root node
        break;
      }
      i = parent->second;
    }
    // Walk back down, the bone nearest the known one first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Bone& bone = bones[*it];
      const auto parent = by_child.find(bone.parent);
      bool fits = above != kNever && above != kVisiting;
      if (fits && bone.shape && bone.parent != *bone.shape) {
        // Must continue a chain inside the same shape.
        fits = parent != by_child.end() && bones[parent->second].shape == bone.shape;
      }
      generation[*it] = fits ? above + 1 : kNever;
      above = generation[*it];
    }
    chain.clear();
  }

  std::vector<std::size_t> order;
  order.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (generation[i] != kNever) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return generation[a] < generation[b]; });
  std::vector<Bone> out;
  out.reserve(std::min(order.size(), kMaxArmatureBones));
  for (std::size_t i : order) {
    if (out.size() == kMaxArmatureBones) break;
    out.push_back(std::move(bones[i]));
  }
  return out;
}

void repair_skin_points(const ArmatureIn& armature, Skin& skin) {
  std::vector<std::uint64_t> allowed;
  for (const Bone& bone : armature.bones) {
    if (bone.shape == skin.shape) allowed.push_back(bone.id);
  }
  const std::vector<BoneSegment> segments = shape_bone_segments(armature, skin.shape);
  const std::vector<Vec2> positions = skin.rest ? path_end_points(*skin.rest) : std::vector<Vec2>{};
  skin.points.resize(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    SkinPoint& point = skin.points[i];
    if (!point.bones.empty()) normalise_influences(point.bones, allowed);
    if (point.bones.empty() && !point.manual) {
      point = point_bone_weights(segments, positions[i].x, positions[i].y);
    }
  }
}

}  // namespace

bool armature_sanitized(ArmatureIn& armature) {
  const ArmatureIn before = armature;

  std::unordered_set<std::uint64_t> skin_shapes;
  std::vector<Skin> skins;
  for (Skin& skin : armature.skins) {
    if (end_point_count(skin.rest) > kMaxSkinOutlinePoints) continue;
    if (!skin_shapes.insert(skin.shape).second) continue;
    skins.push_back(std::move(skin));
  }

  std::vector<Bone> bones = checked_bones(std::move(armature.bones), skin_shapes);
  for (Bone& bone : bones)
    repair_fields(bone);
  armature.bones = parent_first(std::move(bones));

  std::unordered_set<std::uint64_t> shapes_with_bones;
  for (const Bone& bone : armature.bones) {
    if (bone.shape) shapes_with_bones.insert(*bone.shape);
  }
  std::erase_if(skins, [&](const Skin& skin) { return !shapes_with_bones.contains(skin.shape); });
  armature.skins = std::move(skins);
  for (Skin& skin : armature.skins)
    repair_skin_points(armature, skin);

  return !armature_equal(armature, before);
}

bool layer_armature_repair(Shared<Layer>& layer) {
  if (layer->kind != LayerKind::Armature) {
    if (!layer->armature) return false;
    layer_make_mut(layer).armature = {};
    return true;
  }
  bool changed = false;
  if (layer->armature) {
    ArmatureIn armature = *layer->armature;
    if (armature_sanitized(armature)) {
      layer_make_mut(layer).armature = make_shared_record<ArmatureIn>(std::move(armature));
      changed = true;
    }
  }
  // Poses are repaired with or without an armature.
  for (std::size_t i = 0; i < layer->keyframes.size(); ++i) {
    if (layer->keyframes[i]->pose.empty()) continue;
    std::vector<JointAngle> pose = layer->keyframes[i]->pose;
    if (!pose_sanitized(pose)) continue;
    keyframe_make_mut(layer_make_mut(layer).keyframes[i]).pose = std::move(pose);
    changed = true;
  }
  return changed;
}

}  // namespace kestrova
