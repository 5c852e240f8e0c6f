#pragma once
// The rig of an armature layer: bones between nodes, skins that bend shapes
// by bone weights, and the joint angles of a keyframe's pose. Angles are in
// radians, slides and positions in pixels, spring values 0..1.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/shared.hpp"
#include "geom/affine.hpp"
#include "geom/path.hpp"
#include "geom/vec2.hpp"

namespace kestrova {

struct Limits {
  float min = 0;
  float max = 0;
  friend bool operator==(const Limits&, const Limits&) = default;
};

struct Spring {
  float strength = 0;  // 0: no spring
  float damping = 0;
  friend bool operator==(const Spring&, const Spring&) = default;
};

struct Bone {
  std::uint64_t id = 0;
  std::string name;
  std::uint64_t parent = 0;  // node the bone starts on
  std::uint64_t child = 0;   // node the bone moves
  Vec2 head;                 // the joint, in the parent node's frame
  Vec2 tail;                 // the bone's end, in the child node's frame
  Affine rest;               // child node's frame relative to the parent's, as drawn
  std::optional<Limits> limits;
  bool pinned = false;
  std::optional<Limits> slide_x;
  std::optional<Limits> slide_y;
  std::optional<Spring> spring;
  std::optional<std::uint64_t> shape;  // the shape element the bone lies inside
  friend bool operator==(const Bone&, const Bone&) = default;
};

// (bone id, weight); stored as a two-element array.
using Influence = std::pair<std::uint64_t, float>;

struct SkinPoint {
  std::vector<Influence> bones;
  bool manual = false;  // bound by hand; automatic rebinding leaves it alone
  friend bool operator==(const SkinPoint&, const SkinPoint&) = default;
};

struct Skin {
  std::uint64_t shape = 0;
  Shared<Path> rest;              // the outline at the rest pose
  std::vector<SkinPoint> points;  // one per non-Close command of `rest`
};

struct ArmatureIn {
  std::vector<Bone> bones;  // parent-first after repair, at most 256
  std::vector<Skin> skins;
  bool springs_off = false;
};

struct JointAngle {
  std::uint64_t bone = 0;
  float angle = 0;
  float x = 0;
  float y = 0;
  friend bool operator==(const JointAngle&, const JointAngle&) = default;
};

}  // namespace kestrova
