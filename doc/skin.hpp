#pragma once
// Skins: how a shape's outline follows the bones inside it. Point i of a
// skin belongs to the i-th end point of its rest outline (Close commands
// have none) and names up to four bones with weights. Automatic weights fall
// off as 1/r⁴ with the distance to each bone; bending blends the bones'
// posed frames by those weights.
//
// A clean influence list has 0 to 4 entries, one per bone, positive finite
// weights, heaviest first, adding up to 1 within 1e-6. A point without
// influences stays where it was drawn.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/shared.hpp"
#include "doc/armature.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Element;

inline constexpr std::size_t kMaxInfluences = 4;
// Automatic weights below this share are dropped.
inline constexpr float kMinAutoWeight = 0.01f;

// A bone inside a shape at the rest pose, in the shape's own space: its
// joint `a` and its end `b`.
struct BoneSegment {
  std::uint64_t bone = 0;
  Vec2 a;
  Vec2 b;
  friend bool operator==(const BoneSegment&, const BoneSegment&) = default;
};

// The end point of every command in order, Close commands skipped.
std::vector<Vec2> path_end_points(const Path& path);

// Cleans a point's influences in place: non-positive, non-finite and repeated
// bones go (the first of a bone wins), the heaviest four stay in weight
// order, and the weights are scaled to add up to 1 (all go when their sum is
// not a positive number).
void normalise_influences(std::vector<Influence>& influences);
// The same, keeping only bones of `allowed`.
void normalise_influences(std::vector<Influence>& influences,
                          std::span<const std::uint64_t> allowed);

// A skin for a shape getting its first bone: one unbound point per end point.
Skin skin_new(std::uint64_t shape, Shared<Path> rest);

// The bones inside `shape`, in bone order, at rest.
std::vector<BoneSegment> shape_bone_segments(const ArmatureIn& armature, std::uint64_t shape);

// Automatic weights of one point; equidistant bones share equally, and so do
// bones within half a pixel.
SkinPoint point_bone_weights(std::span<const BoneSegment> segments, float x, float y);

// Rebinds every skin after bones were added or removed: one point per end
// point, automatic weights for points not bound by hand, hand-bound weights
// kept when they still name bones of the shape.
void armature_rebind(ArmatureIn& armature);

// The skin's outline at the pose. With every bone at rest it is the skin's
// own `rest` record, shared, not copied.
Shared<Path> skin_deformed_path(std::span<const Bone> bones, const Skin& skin,
                                std::span<const JointAngle> pose);

// Gives every skinned shape among `elements` its outline at the pose, copying
// an element only when its outline changes. True when any element changed.
bool armature_apply_skins(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                          std::span<const JointAngle> pose);
inline bool skins_bend_shapes(const ArmatureIn& armature, std::span<Shared<Element>> elements,
                              std::span<const JointAngle> pose) {
  return armature_apply_skins(armature, elements, pose);
}

// How many points of its shape's skin the bone moves; 0 for a bone that
// joins elements or an id no bone has.
std::size_t bone_weighted_point_count(const ArmatureIn& armature, std::uint64_t bone);

}  // namespace kestrova
