#include "doc/rig.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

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
  return b;
}

void expect_near(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

// ---- Pose lists

TEST(Rig, PoseSetAppendsAMissingEntryAndEditsAnExistingOne) {
  std::vector<JointAngle> pose;
  pose_set_angle(pose, 4, 1.5f);
  EXPECT_EQ(pose, (std::vector<JointAngle>{{4, 1.5f, 0, 0}}));
  pose_set_offset(pose, 9, 3, -2);
  EXPECT_EQ(pose, (std::vector<JointAngle>{{4, 1.5f, 0, 0}, {9, 0, 3, -2}}));
  pose_set_offset(pose, 4, 7, 8);
  pose_set_angle(pose, 9, -1);
  EXPECT_EQ(pose, (std::vector<JointAngle>{{4, 1.5f, 7, 8}, {9, -1, 3, -2}}));
}

TEST(Rig, EffectiveAngleIsFiniteHeldAndLimited) {
  struct Case {
    std::string what;
    float angle;
    std::optional<Limits> limits;
    float expected;
  };
  const std::vector<Case> cases = {
      {"within range", 1.25f, std::nullopt, 1.25f},
      {"too far", 500, std::nullopt, kMaxPoseAngle},
      {"too far back", -500, std::nullopt, -kMaxPoseAngle},
      {"NaN", kNaN, std::nullopt, 0},
      {"infinite", kInf, std::nullopt, 0},
      {"above limits", 1, Limits{-0.5f, 0.5f}, 0.5f},
      {"below limits", -1, Limits{-0.5f, 0.5f}, -0.5f},
      {"NaN into a range without 0", kNaN, Limits{0.2f, 0.5f}, 0.2f},
  };
  for (const Case& c : cases) {
    Bone b = bone(1, 10, 11);
    b.limits = c.limits;
    EXPECT_EQ(bone_angle_clamped(b, c.angle), c.expected) << c.what;
    const std::vector<JointAngle> pose{{1, c.angle, 0, 0}};
    EXPECT_EQ(pose_joint_angles(pose, std::vector<Bone>{b})[0].angle, c.expected) << c.what;
  }
  EXPECT_EQ(kMaxPoseAngle, 402.12387f);
}

TEST(Rig, EffectiveSlidesNeedARange) {
  struct Case {
    std::string what;
    std::optional<Limits> range;
    float slide;
    float expected;
  };
  const std::vector<Case> cases = {
      {"no range slides nothing", std::nullopt, 30, 0},
      {"within range", Limits{-5, 10}, 4, 4},
      {"past the range", Limits{-5, 10}, 30, 10},
      {"NaN reads as 0", Limits{-5, 10}, kNaN, 0},
      {"NaN then into a range without 0", Limits{2, 5}, kNaN, 2},
      {"held to 10000 first", Limits{-10000, 10000}, 1e6f, 10000},
      {"infinity reads as 0", Limits{-10000, 10000}, -kInf, 0},
  };
  for (const Case& c : cases) {
    Bone b = bone(1, 10, 11);
    b.slide_x = c.range;
    b.slide_y = c.range;
    const auto [x, y] = limits_clamp(b, c.slide, c.slide);
    EXPECT_EQ(x, c.expected) << c.what;
    EXPECT_EQ(y, c.expected) << c.what;
  }
}

TEST(Rig, JointAnglesFollowBoneOrderAndFillMissingEntries) {
  const std::vector<Bone> bones{bone(1, 10, 11), bone(2, 11, 12), bone(3, 12, 13)};
  const std::vector<JointAngle> pose{{3, 0.5f, 4, 4}, {1, 0.25f, 0, 0}};
  EXPECT_EQ(pose_joint_angles(pose, bones),
            (std::vector<JointAngle>{{1, 0.25f, 0, 0}, {2, 0, 0, 0}, {3, 0.5f, 0, 0}}));
}

TEST(Rig, PoseSanitizedKeepsFirstEntriesHoldsValuesAndReportsChange) {
  {
    std::vector<JointAngle> pose{{7, 1, 2, 3}, {7, 4, 5, 6}};
    EXPECT_TRUE(pose_sanitized(pose));
    EXPECT_EQ(pose, (std::vector<JointAngle>{{7, 1, 2, 3}}));
  }
  {
    std::vector<JointAngle> pose{{7, 1, 2, 3}, {8, -0.0f, -10000, 10000}};
    const std::vector<JointAngle> before = pose;
    EXPECT_FALSE(pose_sanitized(pose));
    EXPECT_EQ(pose, before);
    EXPECT_TRUE(std::signbit(pose[1].angle));
  }
  {
    std::vector<JointAngle> pose;
    for (std::uint64_t i = 0; i < 300; ++i)
      pose.push_back({i, 0, 0, 0});
    EXPECT_TRUE(pose_sanitized(pose));
    ASSERT_EQ(pose.size(), 256u);
    EXPECT_EQ(pose.back().bone, 255u);
  }
  {
    std::vector<JointAngle> pose{{1, kNaN, kInf, -20000}, {2, 500, kNaN, 1}};
    EXPECT_TRUE(pose_sanitized(pose));
    EXPECT_EQ(pose, (std::vector<JointAngle>{{1, 0, 0, -10000}, {2, kMaxPoseAngle, 0, 1}}));
    EXPECT_FALSE(pose_sanitized(pose));
  }
}

TEST(Rig, InterpolatedPosesBlendRawEntriesThenHoldThem) {
  Bone limited = bone(1, 10, 11);
  limited.limits = Limits{-0.1f, 0.1f};
  Bone sliding = bone(2, 11, 12);
  sliding.slide_x = Limits{0, 4};
  const std::vector<Bone> bones{bone(5, 9, 10), limited, sliding, bone(4, 12, 13)};
  const std::vector<JointAngle> from{{5, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
  const std::vector<JointAngle> to{{5, 1, 0, 0}, {1, 1, 0, 0}, {2, 0, 8, 8}};
  const std::vector<JointAngle> got = pose_interpolated(from, to, 0.25f, bones);
  EXPECT_EQ(got, (std::vector<JointAngle>{
                     {5, 0.25f, 0, 0}, {1, 0.1f, 0, 0}, {2, 0, 2, 0}, {4, 0, 0, 0}}));

  // No wrapping: 350° to 10° passes through 180°.
  const std::vector<Bone> one{bone(1, 10, 11)};
  const float a = 350 * kPi / 180;
  const float b = 10 * kPi / 180;
  const std::vector<JointAngle> half = pose_interpolated(
      std::vector<JointAngle>{{1, a, 0, 0}}, std::vector<JointAngle>{{1, b, 0, 0}}, 0.5f, one);
  EXPECT_NEAR(half[0].angle, kPi, 1e-5f);
}

// ---- Posed frames

TEST(Rig, PosedFrameAtRestIsParentTimesRest) {
  Bone b = bone(1, 10, 11);
  b.head = {3, 4};
  b.rest = Affine{{0.5f, 0.25f, -0.25f, 0.75f, 12, -7}};
  const Affine parent{{1.5f, 0.1f, 0.3f, 2.5f, 100, 40}};
  const PosedFrame posed = bone_posed_frame(b, parent, 0, 0, 0);
  EXPECT_EQ(posed.frame, affine_mul(parent, b.rest));
  EXPECT_EQ(posed.joint, parent.apply(b.head));
}

TEST(Rig, SlidesRunAlongUnitAxesOfTheParent) {
  struct Case {
    std::string what;
    Affine parent;
    float sx;
    float sy;
    Vec2 offset;  // how far the joint moves from parent(head)
  };
  const std::vector<Case> cases = {
      {"scaled by 2 moves 10, not 20", Affine::scale(2, 2), 10, 0, {10, 0}},
      {"y axis of a scaled parent", Affine::scale(3, 5), 0, 4, {0, 4}},
      {"zero x column slides along (1, 0)", Affine{{0, 0, 0, 1, 7, 8}}, 3, 0, {3, 0}},
      {"zero y column slides along (0, 1)", Affine{{2, 0, 0, 0, 0, 0}}, 0, 6, {0, 6}},
      {"rotated parent", Affine{{0, 2, -2, 0, 0, 0}}, 5, 0, {0, 5}},
  };
  for (const Case& c : cases) {
    Bone b = bone(1, 10, 11);
    b.head = {5, 1};
    const PosedFrame posed = bone_posed_frame(b, c.parent, 0, c.sx, c.sy);
    expect_near(posed.joint, c.parent.apply(b.head) + c.offset, c.what);
    // The child frame moves with the joint.
    const Affine rest = affine_mul(c.parent, b.rest);
    expect_near(posed.frame.apply({0, 0}), rest.apply({0, 0}) + c.offset, c.what);
  }
}

TEST(Rig, PosedFrameTurnsAboutTheJoint) {
  Bone b = bone(1, 10, 11);
  b.head = {5, 0};
  b.rest = Affine::translate(10, 0);
  const PosedFrame half_turn = bone_posed_frame(b, Affine::identity(), kPi, 0, 0);
  expect_near(half_turn.joint, {5, 0}, "joint");
  expect_near(half_turn.frame.apply({0, 0}), {0, 0}, "child origin mirrored about the joint");
  expect_near(half_turn.frame.apply({1, 0}), {-1, 0}, "child x axis reversed");

  const PosedFrame quarter = bone_posed_frame(b, Affine::translate(100, 50), kPi / 2, 0, 0);
  expect_near(quarter.joint, {105, 50}, "joint under a moved parent");
  expect_near(quarter.frame.apply({0, 0}), {105, 55}, "child origin turned up");
}

TEST(Rig, SkinBoneTransformsAtRestAreIdentity) {
  Skin skin;
  skin.shape = 12;
  const std::vector<Bone> bones{shape_bone(1, 12, 100, 12), shape_bone(2, 100, 101, 12),
                                shape_bone(3, 7, 200, 7)};
  const TransformMap frames = skin_bone_transforms(bones, skin, {});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames.at(1).is_identity());
  EXPECT_TRUE(frames.at(2).is_identity());
}

TEST(Rig, SkinBoneTransformsPoseChainsAndSkipWhatCannotBePlaced) {
  Skin skin;
  skin.shape = 12;
  Bone first = shape_bone(1, 12, 100, 12);
  Bone second = shape_bone(2, 100, 101, 12);
  second.head = {10, 0};
  Bone orphan = shape_bone(3, 999, 300, 12);
  const std::vector<Bone> bones{first, second, orphan};
  const std::vector<JointAngle> pose{{1, kPi / 2, 0, 0}};
  const TransformMap frames = skin_bone_transforms(bones, skin, pose);
  EXPECT_FALSE(frames.contains(3));
  ASSERT_TRUE(frames.contains(2));
  // The second bone at rest follows the first: its tip (20, 0) turns to (0, 20).
  expect_near(frames.at(2).apply({20, 0}), {0, 20}, "second bone's tip");

  // A frame that overflows drops the bone and everything below it.
  Bone huge = shape_bone(1, 12, 100, 12);
  huge.rest = Affine::scale(3e38f, 3e38f);
  Bone next = shape_bone(2, 100, 101, 12);
  next.rest = Affine::scale(3e38f, 3e38f);
  Bone below = shape_bone(3, 101, 102, 12);
  const TransformMap overflowed =
      skin_bone_transforms(std::vector<Bone>{huge, next, below}, skin, {});
  EXPECT_TRUE(overflowed.contains(1));
  EXPECT_FALSE(overflowed.contains(2));
  EXPECT_FALSE(overflowed.contains(3));
}

TEST(Rig, JointPositionsNeedBothEndsPlaced) {
  Bone b = bone(1, 10, 11);
  b.head = {2, 0};
  b.tail = {3, 0};
  b.slide_y = Limits{-5, 5};
  Bone missing = bone(2, 11, 12);
  const TransformMap frames{{10, Affine::scale(2, 2)}, {11, Affine::translate(50, 0)}};
  const std::vector<JointAngle> pose{{1, 9, 1, 7}};
  const std::vector<BoneJointPosition> got =
      bone_joint_positions(std::vector<Bone>{b, missing}, frames, pose);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bone, 1u);
  EXPECT_EQ(got[0].joint, (Vec2{4, 5}));
  EXPECT_EQ(got[0].end, (Vec2{53, 0}));
  EXPECT_EQ(got[0].slide_x, 0);
  EXPECT_EQ(got[0].slide_y, 5);
  EXPECT_EQ(got[0].angle, 9);
}

// ---- Graph queries

TEST(Rig, RootsAndMembersOfAChain) {
  ArmatureIn armature;
  armature.bones = {bone(1, 'A', 'B'), bone(2, 'B', 'C')};
  EXPECT_EQ(armature_root_nodes(armature), (std::vector<std::uint64_t>{'A'}));
  EXPECT_EQ(armature_member_elements(armature), (std::vector<std::uint64_t>{'A', 'B', 'C'}));

  // Joint nodes of bones inside a shape are no members; two roots keep their order.
  armature.bones.push_back(shape_bone(3, 'S', 500, 'S'));
  armature.bones.push_back(bone(4, 'A', 'D'));
  EXPECT_EQ(armature_root_nodes(armature), (std::vector<std::uint64_t>{'A', 'S'}));
  EXPECT_EQ(armature_member_elements(armature),
            (std::vector<std::uint64_t>{'A', 'S', 'B', 'C', 'D'}));
}

TEST(Rig, SubtreeListsTheBoneFirstThenItsDescendants) {
  const std::vector<Bone> bones{bone(1, 'A', 'B'), bone(2, 'B', 'C'), bone(3, 'B', 'D'),
                                bone(4, 'C', 'E'), bone(5, 'X', 'Y')};
  struct Case {
    std::uint64_t bone;
    std::vector<std::uint64_t> expected;
  };
  const std::vector<Case> cases = {
      {1, {1, 2, 3, 4}},
      {2, {2, 4}},
      {5, {5}},
      {99, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bone_subtree_ids(bones, c.bone), c.expected) << c.bone;
}

TEST(Rig, StoredLegacySkinGoesFirstAndGivesBonesItsShape) {
  StoredArmature stored;
  stored.bones = {bone(1, 12, 100), bone(2, 100, 101), shape_bone(3, 7, 300, 7)};
  Skin legacy;
  legacy.shape = 12;
  Skin other;
  other.shape = 7;
  stored.skin = legacy;
  stored.skins = {other};
  stored.springs_off = true;
  const ArmatureIn armature = armature_from_stored(stored);
  ASSERT_EQ(armature.bones.size(), 3u);
  EXPECT_EQ(armature.bones[0].shape, 12u);
  EXPECT_EQ(armature.bones[1].shape, 12u);
  EXPECT_EQ(armature.bones[2].shape, 7u);
  ASSERT_EQ(armature.skins.size(), 2u);
  EXPECT_EQ(armature.skins[0].shape, 12u);
  EXPECT_EQ(armature.skins[1].shape, 7u);
  EXPECT_TRUE(armature.springs_off);

  // Without a legacy skin nothing changes.
  stored.skin.reset();
  const ArmatureIn plain = armature_from_stored(stored);
  EXPECT_FALSE(plain.bones[0].shape);
  EXPECT_EQ(plain.skins.size(), 1u);
}

}  // namespace
}  // namespace kestrova
