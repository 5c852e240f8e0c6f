#include "doc/rig_pose.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

Shared<Element> instance(std::uint64_t id, Affine transform) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = SymbolInstance{};
  return make_shared_record<Element>(std::move(e));
}

Shared<Element> shape_element(std::uint64_t id, Shared<Path> path) {
  Element e;
  e.id = id;
  Shape shape;
  shape.path = std::move(path);
  e.kind = shape;
  return make_shared_record<Element>(std::move(e));
}

const Path& path_of(const Shared<Element>& e) {
  return *std::get<Shape>(e->kind).path;
}

Bone bone(std::uint64_t id, std::uint64_t parent, std::uint64_t child) {
  Bone b;
  b.id = id;
  b.parent = parent;
  b.child = child;
  return b;
}

void expect_near(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// Upper arm (element 10) moving a forearm (element 11) hung 20 px to the
// right of it, with the joint there.
ArmatureIn arm() {
  ArmatureIn armature;
  Bone elbow = bone(1, 10, 11);
  elbow.head = {20, 0};
  elbow.tail = {30, 0};
  elbow.rest = Affine::translate(20, 0);
  armature.bones = {elbow};
  return armature;
}

std::vector<Shared<Element>> arm_elements() {
  return {instance(10, Affine::translate(100, 50)), instance(11, Affine::identity())};
}

TEST(RigPose, TransformsPlaceMovedElementsByTheirBones) {
  const ArmatureIn armature = arm();
  const std::vector<Shared<Element>> elements = arm_elements();
  const TransformMap rest = armature_transforms(armature, elements, {});
  EXPECT_EQ(rest.at(10), Affine::translate(100, 50));
  EXPECT_EQ(rest.at(11), Affine::translate(120, 50));

  const std::vector<JointAngle> bent{{1, kPi / 2, 0, 0}};
  const TransformMap posed = armature_transforms(armature, elements, bent);
  expect_near(posed.at(11).apply({10, 0}), {120, 60}, "forearm point turned about the elbow");
  EXPECT_EQ(armature_element_frames(armature, elements, bent), posed);
}

TEST(RigPose, PoseElementsCopiesOnlyWhatMoves) {
  const ArmatureIn armature = arm();
  const std::vector<Shared<Element>> original = arm_elements();
  std::vector<Shared<Element>> elements = original;
  const std::vector<JointAngle> bent{{1, kPi / 2, 0, 0}};
  EXPECT_TRUE(pose_elements(armature, elements, bent));
  EXPECT_TRUE(elements[0].same(original[0]));
  EXPECT_FALSE(elements[1].same(original[1]));
  EXPECT_EQ(original[1]->transform, Affine::identity());
  expect_near(elements[1]->transform.apply({10, 0}), {120, 60}, "posed forearm");

  // Posing again changes nothing and copies nothing.
  const std::vector<Shared<Element>> posed = elements;
  EXPECT_FALSE(armature_apply_pose(armature, elements, bent));
  EXPECT_TRUE(elements[1].same(posed[1]));

  // An armature without bones changes nothing.
  EXPECT_FALSE(pose_elements(ArmatureIn{}, elements, {}));
}

TEST(RigPose, MissingElementSkipsItsBoneAndEverythingBelow) {
  ArmatureIn armature = arm();
  Bone wrist = bone(2, 11, 12);
  wrist.rest = Affine::translate(30, 0);
  armature.bones.push_back(wrist);
  std::vector<Shared<Element>> elements{instance(10, Affine::identity()),
                                        instance(12, Affine::translate(1, 2))};
  const TransformMap frames = armature_transforms(armature, elements, {});
  EXPECT_FALSE(frames.contains(11));
  EXPECT_EQ(frames.at(12), Affine::translate(1, 2));
  const Shared<Element> hand = elements[1];
  EXPECT_FALSE(pose_elements(armature, elements, {}));
  EXPECT_TRUE(elements[1].same(hand));
}

TEST(RigPose, PoseAnglesAreMadeFiniteAndLimited) {
  struct Case {
    std::string what;
    float angle;
    std::optional<Limits> limits;
    float expected;
  };
  const std::vector<Case> cases = {
      {"NaN places as drawn", kNaN, std::nullopt, 0},
      {"infinity places as drawn", kInf, std::nullopt, 0},
      {"NaN into a range without 0", kNaN, Limits{0.2f, 0.5f}, 0.2f},
      {"past the limits", 3, Limits{-1, 1}, 1},
  };
  for (const Case& c : cases) {
    ArmatureIn armature = arm();
    armature.bones[0].limits = c.limits;
    const std::vector<JointAngle> pose{{1, c.angle, 0, 0}};
    const std::vector<BonePlacement> placed = bone_placements(armature, arm_elements(), pose);
    ASSERT_EQ(placed.size(), 1u) << c.what;
    EXPECT_EQ(placed[0].angle, c.expected) << c.what;
    // The forearm's transform follows the held angle.
    const Affine want =
        bone_world_transform(armature.bones[0], Affine::translate(100, 50), c.expected, 0, 0).frame;
    EXPECT_EQ(armature_transforms(armature, arm_elements(), pose).at(11), want) << c.what;
  }
}

TEST(RigPose, SlidesIgnoreTheParentsScale) {
  struct Case {
    std::string what;
    Affine parent;
    Vec2 expected_joint;
  };
  const std::vector<Case> cases = {
      // head (1, 0) under scale 3 lies at (103, 0); the slide adds 5 along x.
      {"parent scaled by 3", Affine{{3, 0, 0, 3, 100, 0}}, {108, 0}},
      {"parent with a zero x column", Affine{{0, 0, 0, 1, 100, 0}}, {105, 0}},
  };
  for (const Case& c : cases) {
    ArmatureIn armature;
    Bone b = bone(1, 10, 11);
    b.head = {1, 0};
    b.slide_x = Limits{-10, 10};
    armature.bones = {b};
    const std::vector<Shared<Element>> elements{instance(10, c.parent),
                                                instance(11, Affine::identity())};
    const std::vector<JointAngle> pose{{1, 0, 5, 0}};
    const std::vector<BonePlacement> placed = bone_placements(armature, elements, pose);
    ASSERT_EQ(placed.size(), 1u) << c.what;
    EXPECT_EQ(placed[0].joint, c.expected_joint) << c.what;
    EXPECT_EQ(placed[0].slide_x, 5) << c.what;
  }
}

TEST(RigPose, ShapeOnlyArmatureBendsAndLeavesInstancesAlone) {
  const Shared<Path> outline =
      make_shared_record<Path>(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0})});
  ArmatureIn armature;
  Bone inside = bone(1, 20, 1000);
  inside.shape = 20;
  inside.tail = {10, 0};
  armature.bones = {inside};
  Skin skin;
  skin.shape = 20;
  skin.rest = outline;
  skin.points = {SkinPoint{{{1, 1.0f}}, false}, SkinPoint{{{1, 1.0f}}, false}};
  armature.skins = {skin};

  const Shared<Element> other = instance(30, Affine::translate(5, 5));
  std::vector<Shared<Element>> elements{shape_element(20, outline), other};
  const std::vector<JointAngle> pose{{1, kPi / 2, 0, 0}};
  EXPECT_TRUE(pose_elements(armature, elements, pose));
  EXPECT_TRUE(elements[1].same(other));
  expect_near(path_of(elements[0])[1].p[0], {0, 10}, "bent end point");

  // At rest the element gets the skin's own outline back.
  EXPECT_TRUE(pose_elements(armature, elements, {}));
  EXPECT_TRUE(std::get<Shape>(elements[0]->kind).path.same(outline));
}

TEST(RigPose, PointInBoneSpaceInvertsTheMovedElementsFrame) {
  const ArmatureIn armature = arm();
  const std::vector<Shared<Element>> elements = arm_elements();
  const std::vector<JointAngle> bent{{1, kPi / 2, 0, 0}};
  const std::optional<Vec2> local = point_in_bone_space(armature, elements, bent, 1, {120, 60});
  ASSERT_TRUE(local);
  expect_near(*local, {10, 0}, "stage point back in the forearm's space");
  EXPECT_FALSE(point_in_bone_space(armature, elements, bent, 99, {0, 0}));

  ArmatureIn flat = arm();
  flat.bones[0].rest = Affine::scale(0, 0);
  EXPECT_FALSE(point_in_bone_space(flat, elements, {}, 1, {0, 0}));
  // A bone whose moved element is missing has no space.
  const std::vector<Shared<Element>> upper_only{elements[0]};
  EXPECT_FALSE(point_in_bone_space(armature, upper_only, {}, 1, {0, 0}));
}

// ---- Pose at a frame

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration, float angle,
                          std::optional<Easing> tween) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.pose = {{1, angle, 0, 0}};
  if (tween) {
    k.tween.emplace();
    k.tween->easing = *tween;
  }
  return make_shared_record<Keyframe>(std::move(k));
}

Layer rig_layer(std::vector<Shared<Keyframe>> keyframes) {
  Layer layer = layer_new(1, "Rig");
  layer.kind = LayerKind::Armature;
  ArmatureIn armature;
  armature.bones = {bone(1, 10, 11), bone(2, 11, 12)};
  layer.armature = make_shared_record<ArmatureIn>(std::move(armature));
  layer.keyframes = std::move(keyframes);
  return layer;
}

TEST(RigPose, PoseAtFrameHoldsOrBlendsKeyedPoses) {
  const Easing linear = Easing::preset(EasingKind::Linear);
  const Layer tweened = rig_layer({keyframe(0, 10, 0, linear), keyframe(10, 5, 1, std::nullopt)});
  const Layer eased = rig_layer(
      {keyframe(0, 10, 0, Easing::preset(EasingKind::QuadIn)), keyframe(10, 5, 1, std::nullopt)});
  const Layer gap = rig_layer({keyframe(0, 10, 0, linear), keyframe(12, 5, 1, std::nullopt)});
  Layer motion = tweened;
  {
    Keyframe& first = keyframe_make_mut(motion.keyframes[0]);
    first.motion = Motion{};
  }
  const Layer zero =
      rig_layer({keyframe(0, 0, 0.5f, std::nullopt), keyframe(5, 1, 1, std::nullopt)});

  struct Case {
    std::string what;
    const Layer* layer;
    std::uint32_t frame;
    std::optional<float> angle;  // of bone 1; none: no pose
  };
  const std::vector<Case> cases = {
      {"span's first frame", &tweened, 0, 0.0f},
      {"middle of a tweened span", &tweened, 5, 0.5f},
      {"last frame of the span", &tweened, 9, 0.9f},
      {"next keyframe", &tweened, 10, 1.0f},
      {"past every span", &tweened, 15, std::nullopt},
      {"eased blend", &eased, 5, 0.25f},
      {"gap before the next keyframe holds", &gap, 5, 0.0f},
      {"frame in the gap", &gap, 11, std::nullopt},
      {"a motion tween holds its pose", &motion, 5, 0.0f},
      {"duration 0 covers its frame", &zero, 0, 0.5f},
      {"duration 0 covers only one frame", &zero, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<JointAngle>> pose = armature_pose_at(*c.layer, c.frame);
    ASSERT_EQ(pose.has_value(), c.angle.has_value()) << c.what;
    if (!pose) continue;
    ASSERT_EQ(pose->size(), 2u) << c.what;
    EXPECT_NEAR((*pose)[0].angle, *c.angle, 1e-6f) << c.what;
    EXPECT_EQ((*pose)[1], (JointAngle{2, 0, 0, 0})) << c.what;
  }
  EXPECT_EQ(armature_pose_at_frame(tweened, 5), armature_pose_at(tweened, 5));
}

TEST(RigPose, PoseAtFrameNeedsAnArmatureLayerWithAnArmature) {
  Layer normal = rig_layer({keyframe(0, 10, 1, std::nullopt)});
  normal.kind = LayerKind::Normal;
  EXPECT_FALSE(armature_pose_at(normal, 0));
  Layer bare = rig_layer({keyframe(0, 10, 1, std::nullopt)});
  bare.armature = {};
  EXPECT_FALSE(armature_pose_at(bare, 0));
  Layer late = rig_layer({keyframe(5, 10, 1, std::nullopt)});
  EXPECT_FALSE(armature_pose_at(late, 4));
  Layer empty = rig_layer({});
  EXPECT_FALSE(armature_pose_at(empty, 0));
}

}  // namespace
}  // namespace kestrova
