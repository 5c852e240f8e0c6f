#include "doc/armature_repair.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/utf8.hpp"
#include "doc/document.hpp"
#include "doc/equality.hpp"
#include "doc/skin.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Bone bone(std::uint64_t id, std::uint64_t parent, std::uint64_t child) {
  Bone b;
  b.id = id;
  b.parent = parent;
  b.child = child;
  return b;
}

Bone shape_bone(std::uint64_t id, std::uint64_t parent, std::uint64_t child, std::uint64_t shape) {
  Bone b = bone(id, parent, child);
  b.shape = shape;
  b.tail = {10, 0};
  return b;
}

Shared<Path> line_path(std::size_t points) {
  Path p;
  p.move_to({0, 0});
  for (std::size_t i = 1; i < points; ++i)
    p.line_to({static_cast<float>(i), 0});
  return make_shared_record<Path>(std::move(p));
}

Skin skin_for(std::uint64_t shape, std::size_t points) {
  Skin skin;
  skin.shape = shape;
  skin.rest = line_path(points);
  skin.points.resize(points);
  return skin;
}

std::vector<std::uint64_t> ids(const ArmatureIn& armature) {
  std::vector<std::uint64_t> out;
  for (const Bone& b : armature.bones)
    out.push_back(b.id);
  return out;
}

std::vector<std::uint64_t> skin_shapes(const ArmatureIn& armature) {
  std::vector<std::uint64_t> out;
  for (const Skin& s : armature.skins)
    out.push_back(s.shape);
  return out;
}

// Repairs and checks that a second run finds nothing left to do.
ArmatureIn repaired(ArmatureIn armature, bool expect_change = true) {
  EXPECT_EQ(armature_sanitized(armature), expect_change);
  ArmatureIn again = armature;
  EXPECT_FALSE(armature_sanitized(again));
  EXPECT_EQ(again.bones, armature.bones);
  return armature;
}

TEST(ArmatureRepair, BoneChecksDropWhatCannotBeEvaluated) {
  struct Case {
    std::string what;
    std::vector<Bone> bones;
    std::vector<std::uint64_t> kept;
  };
  Bone nan_head = bone(1, 10, 11);
  nan_head.head = {kNaN, 0};
  Bone inf_tail = bone(1, 10, 11);
  inf_tail.tail = {0, -kInf};
  Bone flat = bone(1, 10, 11);
  flat.rest = Affine{{0, 0, 0, 0, 0, 0}};
  Bone tiny = bone(1, 10, 11);
  tiny.rest = Affine{{1e-7f, 0, 0, 1e-7f, 0, 0}};
  Bone far_inverse = bone(1, 10, 11);
  far_inverse.rest = Affine{{1e-6f, 0, 0, 2e-6f, 1e38f, 0}};
  Bone nan_rest = bone(1, 10, 11);
  nan_rest.rest.m[4] = kNaN;
  const std::vector<Case> cases = {
      {"NaN head", {nan_head, bone(2, 10, 12)}, {2}},
      {"infinite tail", {inf_tail, bone(2, 10, 12)}, {2}},
      {"child equals parent", {bone(1, 10, 10), bone(2, 10, 12)}, {2}},
      {"rest with determinant 0", {flat, bone(2, 10, 12)}, {2}},
      {"rest with a tiny determinant", {tiny, bone(2, 10, 12)}, {2}},
      {"rest whose inverse overflows", {far_inverse, bone(2, 10, 12)}, {2}},
      {"rest with NaN", {nan_rest, bone(2, 10, 12)}, {2}},
      {"same id: the first that passes stays", {nan_head, bone(1, 10, 12), bone(1, 10, 13)}, {1}},
      {"same child: the second goes", {bone(1, 10, 11), bone(2, 12, 11)}, {1}},
  };
  for (const Case& c : cases) {
    ArmatureIn armature;
    armature.bones = c.bones;
    EXPECT_EQ(ids(repaired(armature)), c.kept) << c.what;
  }
  ArmatureIn dup;
  dup.bones = {bone(5, 10, 11), bone(5, 10, 12)};
  EXPECT_EQ(repaired(dup).bones[0].child, 11u);
}

TEST(ArmatureRepair, CyclesLoseEveryBoneAndThenEverySkin) {
  ArmatureIn armature;
  armature.bones = {bone(1, 'A', 'B'), bone(2, 'B', 'A')};
  armature.skins = {skin_for(20, 3)};
  const ArmatureIn out = repaired(armature);
  EXPECT_TRUE(out.bones.empty());
  EXPECT_TRUE(out.skins.empty());

  // A chain hanging from a cycle goes with it; a separate chain stays.
  ArmatureIn mixed;
  mixed.bones = {bone(1, 'A', 'B'), bone(2, 'B', 'A'), bone(3, 'B', 'C'), bone(4, 'X', 'Y')};
  EXPECT_EQ(ids(repaired(mixed)), (std::vector<std::uint64_t>{4}));
}

TEST(ArmatureRepair, BonesComeParentFirstGenerationByGeneration) {
  ArmatureIn armature;
  armature.bones = {bone(2, 11, 12), bone(4, 12, 14), bone(1, 10, 11), bone(3, 999, 13)};
  // Bone 3's parent belongs to nothing: it becomes a root bone.
  EXPECT_EQ(ids(repaired(armature)), (std::vector<std::uint64_t>{1, 3, 2, 4}));

  ArmatureIn inside;
  inside.bones = {shape_bone(2, 20, 100, 20), bone(1, 10, 20)};
  inside.skins = {skin_for(20, 2)};
  EXPECT_EQ(ids(repaired(inside)), (std::vector<std::uint64_t>{1, 2}));

  ArmatureIn clean;
  clean.bones = {bone(1, 10, 11), bone(2, 11, 12)};
  EXPECT_EQ(ids(repaired(clean, false)), (std::vector<std::uint64_t>{1, 2}));
}

TEST(ArmatureRepair, ShapeBonesStayInsideTheirOwnShape) {
  ArmatureIn armature;
  armature.bones = {shape_bone(1, 20, 100, 20),  shape_bone(2, 30, 200, 30),
                    shape_bone(3, 100, 300, 30),   // continues shape 20's chain
                    shape_bone(4, 40, 400, 40),    // shape without a skin
                    shape_bone(5, 20, 30, 20),     // moves another skin's shape
                    shape_bone(6, 999, 600, 20)};  // starts on nothing of its shape
  armature.skins = {skin_for(20, 2), skin_for(30, 2), skin_for(20, 5)};
  const ArmatureIn out = repaired(armature);
  EXPECT_EQ(ids(out), (std::vector<std::uint64_t>{1, 2}));
  // The second skin of shape 20 goes; the first keeps its two points.
  EXPECT_EQ(skin_shapes(out), (std::vector<std::uint64_t>{20, 30}));
  EXPECT_EQ(out.skins[0].points.size(), 2u);
}

TEST(ArmatureRepair, FieldsAreHeldToTheirRanges) {
  ArmatureIn armature;
  Bone b = bone(1, 10, 11);
  b.limits = Limits{3, -7};
  b.slide_x = Limits{kNaN, 5};
  b.slide_y = Limits{30000, -20000};
  b.spring = Spring{1.5f, -0.2f};
  Bone c = bone(2, 11, 12);
  c.limits = Limits{-kInf, 1};
  c.spring = Spring{0.5f, kNaN};
  armature.bones = {b, c};
  const ArmatureIn out = repaired(armature);
  ASSERT_EQ(out.bones.size(), 2u);
  EXPECT_EQ(out.bones[0].limits, (Limits{-6.2831855f, 3}));
  EXPECT_FALSE(out.bones[0].slide_x);
  EXPECT_EQ(out.bones[0].slide_y, (Limits{-10000, 10000}));
  EXPECT_EQ(out.bones[0].spring, (Spring{1, 0}));
  EXPECT_FALSE(out.bones[1].limits);
  EXPECT_FALSE(out.bones[1].spring);
}

TEST(ArmatureRepair, LongNamesAreCutByCharacters) {
  struct Case {
    std::string what;
    std::string name;
    std::size_t chars;
  };
  std::string two_byte;
  for (int i = 0; i < 300; ++i)
    two_byte += "\xC3\xA9";  // é
  std::string three_byte;
  for (int i = 0; i < 257; ++i)
    three_byte += "\xE6\xBC\xA2";  // 漢
  const std::vector<Case> cases = {
      {"300 two-byte characters keep 256", two_byte, 256},
      {"257 three-byte characters keep 256", three_byte, 256},
      {"300 ASCII letters keep 256", std::string(300, 'a'), 256},
      {"a short name stays", "elbow", 5},
  };
  for (const Case& c : cases) {
    ArmatureIn armature;
    Bone b = bone(1, 10, 11);
    b.name = c.name;
    armature.bones = {b};
    const ArmatureIn out = repaired(armature, c.chars != utf8_count(c.name));
    const std::string& name = out.bones[0].name;
    EXPECT_EQ(utf8_count(name), c.chars) << c.what;
    EXPECT_TRUE(utf8_is_valid(name)) << c.what;
    EXPECT_EQ(name, c.name.substr(0, name.size())) << c.what;
  }
}

TEST(ArmatureRepair, AtMost256BonesStayInParentFirstOrder) {
  ArmatureIn armature;
  // A chain of 300 bones stored back to front.
  for (std::uint64_t i = 300; i >= 1; --i)
    armature.bones.push_back(bone(i, 1000 + i, 1001 + i));
  const ArmatureIn out = repaired(armature);
  ASSERT_EQ(out.bones.size(), 256u);
  EXPECT_EQ(out.bones.front().id, 1u);
  EXPECT_EQ(out.bones.back().id, 256u);
}

TEST(ArmatureRepair, SkinPointsFollowTheOutlineAndTheShapesBones) {
  ArmatureIn armature;
  armature.bones = {shape_bone(1, 20, 100, 20), shape_bone(2, 30, 200, 30)};
  Skin grown = skin_for(20, 4);
  grown.points.resize(2);
  grown.points[0] = SkinPoint{{{1, 0.5f}, {2, 0.5f}}, true};  // bone 2 is of another shape
  grown.points[1] = SkinPoint{{}, true};                      // hand-bound to nothing
  armature.skins = {grown, skin_for(30, 1)};
  const ArmatureIn out = repaired(armature);
  ASSERT_EQ(out.skins.size(), 2u);
  const std::vector<SkinPoint>& points = out.skins[0].points;
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], (SkinPoint{{{1, 1}}, true}));
  EXPECT_EQ(points[1], (SkinPoint{{}, true}));
  const std::vector<BoneSegment> segments = shape_bone_segments(out, 20);
  EXPECT_EQ(points[2], point_bone_weights(segments, 2, 0));
  EXPECT_EQ(points[3], point_bone_weights(segments, 3, 0));
  EXPECT_EQ(points[3], (SkinPoint{{{1, 1}}, false}));
}

TEST(ArmatureRepair, OversizedOutlineDropsItsSkinAndBones) {
  ArmatureIn armature;
  armature.bones = {shape_bone(1, 20, 100, 20), shape_bone(2, 30, 200, 30)};
  armature.skins = {skin_for(20, kMaxSkinOutlinePoints + 1), skin_for(30, 2)};
  const ArmatureIn out = repaired(armature);
  EXPECT_EQ(ids(out), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(skin_shapes(out), (std::vector<std::uint64_t>{30}));

  ArmatureIn at_limit;
  at_limit.bones = {shape_bone(1, 20, 100, 20)};
  at_limit.skins = {skin_for(20, kMaxSkinOutlinePoints)};
  for (SkinPoint& p : at_limit.skins[0].points)
    p = SkinPoint{{{1, 1}}, false};
  EXPECT_EQ(ids(repaired(at_limit, false)), (std::vector<std::uint64_t>{1}));
}

// The ordering as a sequence of passes over the bones not yet placed, each
// placing the bones whose parent node is placed by the passes before.
std::vector<std::uint64_t> ordered_by_passes(const std::vector<Bone>& bones) {
  std::unordered_set<std::uint64_t> children;
  for (const Bone& b : bones)
    children.insert(b.child);
  std::unordered_set<std::uint64_t> placed;
  for (const Bone& b : bones) {
    if (!children.contains(b.parent)) placed.insert(b.parent);
  }
  std::unordered_map<std::uint64_t, std::uint64_t> joint_shape;
  std::vector<Bone> remaining = bones;
  std::vector<std::uint64_t> out;
  while (!remaining.empty()) {
    std::vector<Bone> ready;
    std::vector<Bone> later;
    for (const Bone& b : remaining) {
      bool ok = placed.contains(b.parent);
      if (ok && b.shape && b.parent != *b.shape) {
        const auto found = joint_shape.find(b.parent);
        ok = found != joint_shape.end() && found->second == *b.shape;
      }
      (ok ? ready : later).push_back(b);
    }
    if (ready.empty()) break;
    for (const Bone& b : ready) {
      out.push_back(b.id);
      placed.insert(b.child);
      if (b.shape) joint_shape[b.child] = *b.shape;
    }
    remaining = std::move(later);
  }
  if (out.size() > kMaxArmatureBones) out.resize(kMaxArmatureBones);
  return out;
}

TEST(ArmatureRepair, OrderMatchesPassByPassPlacementOnRandomArmatures) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    // Nodes 1 and 2 are skinned shapes; every bone passes the single-bone
    // checks, so only the ordering decides what stays.
    const int count = 1 + static_cast<int>(rng() % (round < 250 ? 40 : 400));
    std::vector<std::uint64_t> pool;
    for (std::uint64_t n = 3; n < 3 + 2 * static_cast<std::uint64_t>(count) + 10; ++n) {
      pool.push_back(n);
    }
    std::shuffle(pool.begin(), pool.end(), rng);
    std::vector<Bone> bones;
    for (int i = 0; i < count; ++i) {
      const std::uint64_t child = pool[static_cast<std::size_t>(i)];
      std::uint64_t parent = pool[rng() % pool.size()];
      if (rng() % 4 == 0) parent = 1 + rng() % 2;
      if (parent == child) continue;
      Bone b = bone(static_cast<std::uint64_t>(i) + 100000, parent, child);
      if (rng() % 2 == 0) b.shape = 1 + rng() % 2;
      bones.push_back(b);
    }
    ArmatureIn armature;
    armature.bones = bones;
    armature.skins = {skin_for(1, 1), skin_for(2, 1)};
    const std::vector<std::uint64_t> expected = ordered_by_passes(bones);
    armature_sanitized(armature);
    ASSERT_EQ(ids(armature), expected) << "round " << round;
  }
}

// ---- Layers

Shared<Layer> armature_layer(ArmatureIn armature, std::vector<JointAngle> pose) {
  Layer layer = layer_new(7, "Rig");
  layer.kind = LayerKind::Armature;
  layer.armature = make_shared_record<ArmatureIn>(std::move(armature));
  Keyframe second;
  second.start = 1;
  second.pose = std::move(pose);
  layer.keyframes.push_back(make_shared_record<Keyframe>(std::move(second)));
  return make_shared_record<Layer>(std::move(layer));
}

ArmatureIn clean_arm() {
  ArmatureIn armature;
  armature.bones = {bone(1, 10, 11), bone(2, 11, 12)};
  return armature;
}

TEST(ArmatureRepair, CleanLayerStaysTheSameRecord) {
  const Shared<Layer> original = armature_layer(clean_arm(), {{1, 0.5f, 0, 0}});
  Shared<Layer> layer = original;
  EXPECT_FALSE(layer_armature_repair(layer));
  EXPECT_TRUE(layer.same(original));
  EXPECT_TRUE(layer->armature.same(original->armature));
}

TEST(ArmatureRepair, LayerRepairCopiesOnlyWhatChanges) {
  ArmatureIn broken = clean_arm();
  broken.bones.push_back(bone(3, 12, 12));
  const Shared<Layer> original = armature_layer(broken, {{1, kNaN, 0, 0}, {1, 2, 0, 0}});
  Shared<Layer> layer = original;
  EXPECT_TRUE(layer_armature_repair(layer));
  EXPECT_FALSE(layer.same(original));
  EXPECT_EQ(ids(*layer->armature), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(original->armature->bones.size(), 3u);
  // The first keyframe has no pose and stays shared; the second is repaired.
  EXPECT_TRUE(layer->keyframes[0].same(original->keyframes[0]));
  EXPECT_EQ(layer->keyframes[1]->pose, (std::vector<JointAngle>{{1, 0, 0, 0}}));
  EXPECT_EQ(original->keyframes[1]->pose.size(), 2u);

  const Shared<Layer> once = layer;
  EXPECT_FALSE(layer_armature_repair(layer));
  EXPECT_TRUE(layer.same(once));
}

// An armature layer whose armature was lost still has its poses repaired.
TEST(ArmatureRepair, PosesAreRepairedWithoutAnArmature) {
  Shared<Layer> layer = armature_layer(clean_arm(), {{1, kNaN, 0, 0}});
  layer_make_mut(layer).armature = {};
  const Shared<Layer> original = layer;
  EXPECT_TRUE(layer_armature_repair(layer));
  EXPECT_EQ(layer->keyframes[1]->pose, (std::vector<JointAngle>{{1, 0, 0, 0}}));
  EXPECT_TRUE(std::isnan(original->keyframes[1]->pose[0].angle));
}

TEST(ArmatureRepair, OtherLayerKindsLoseTheirArmature) {
  const Shared<Layer> original = armature_layer(clean_arm(), {});
  Shared<Layer> layer = original;
  layer_make_mut(layer).kind = LayerKind::Normal;
  EXPECT_TRUE(layer_armature_repair(layer));
  EXPECT_FALSE(layer->armature);
  EXPECT_TRUE(original->armature);

  const Shared<Layer> bare = make_shared_record<Layer>(layer_new(3, "Plain"));
  Shared<Layer> slot = bare;
  EXPECT_FALSE(layer_armature_repair(slot));
  EXPECT_TRUE(slot.same(bare));
}

}  // namespace
}  // namespace kestrova
