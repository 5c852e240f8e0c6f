#include "doc/spring.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "doc/document.hpp"
#include "doc/keyframe_state.hpp"
#include "doc/rig_pose.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

// Node 10 is the root instance; bone 1 hangs element 11 from it, pointing
// along +x with its tip 50 px from the joint.
constexpr std::uint64_t kRoot = 10;
constexpr std::uint64_t kArm = 11;
constexpr std::uint64_t kBone = 1;

Shared<Element> instance(std::uint64_t id, Affine transform) {
  Element e;
  e.id = id;
  e.transform = transform;
  e.kind = SymbolInstance{};
  return make_shared_record<Element>(std::move(e));
}

Bone arm_bone(std::optional<Spring> spring) {
  Bone b;
  b.id = kBone;
  b.parent = kRoot;
  b.child = kArm;
  b.tail = {50, 0};
  b.spring = spring;
  return b;
}

Shared<Keyframe> keyframe(std::uint32_t start, std::uint32_t duration,
                          std::vector<Shared<Element>> elements, float angle = 0) {
  Keyframe k;
  k.start = start;
  k.duration = duration;
  k.elements = std::move(elements);
  k.pose = {{kBone, angle, 0, 0}};
  return make_shared_record<Keyframe>(std::move(k));
}

std::vector<Shared<Element>> arm_at(Vec2 root) {
  return {instance(kRoot, Affine::translate(root.x, root.y)), instance(kArm, Affine::identity())};
}

Layer armature_layer(std::vector<Bone> bones, std::vector<Shared<Keyframe>> keyframes) {
  Layer layer;
  layer.kind = LayerKind::Armature;
  ArmatureIn armature;
  armature.bones = std::move(bones);
  layer.armature = make_shared_record<ArmatureIn>(std::move(armature));
  layer.keyframes = std::move(keyframes);
  return layer;
}

// One keyframe per frame, the root where `root_at` puts it.
Layer frame_by_frame(std::uint32_t frames, const std::function<Vec2(std::uint32_t)>& root_at,
                     std::optional<Spring> spring = Spring{0.5f, 0.2f}) {
  std::vector<Shared<Keyframe>> keys;
  for (std::uint32_t t = 0; t < frames; ++t)
    keys.push_back(keyframe(t, 1, arm_at(root_at(t))));
  return armature_layer({arm_bone(spring)}, std::move(keys));
}

// The root rests at (0, 0) up to frame `jump` and at (0, dy) after it.
Layer jump_layer(std::uint32_t jump, float dy, std::optional<Spring> spring = Spring{0.5f, 0.2f}) {
  return armature_layer({arm_bone(spring)}, {keyframe(0, jump + 1, arm_at({0, 0})),
                                             keyframe(jump + 1, 2000, arm_at({0, dy}))});
}

float angle_of(const std::vector<JointAngle>& pose, std::uint64_t bone) {
  const JointAngle* entry = pose_entry(pose, bone);
  return entry ? entry->angle : kNaN;
}

TEST(Spring, WindowLooksBackSixSecondsAtMost720Frames) {
  // A jump at frame j accelerates the tip on frames j + 1 and j + 2; the
  // second still drives frame j + W + 1, and nothing reaches j + W + 2.
  struct Case {
    float rate;
    std::uint32_t window;
  };
  const Case cases[] = {
      {24, 144}, {240, 720}, {120, 720}, {100, 600},  {29.97f, 180}, {1000, 720},
      {0.5f, 6}, {0, 144},   {-5, 144},  {kNaN, 144}, {kInf, 144},
  };
  constexpr std::uint32_t kJump = 20;
  const Layer layer = jump_layer(kJump, 100);
  for (const Case& c : cases) {
    const std::string what = "rate " + std::to_string(c.rate);
    const std::uint32_t reached = kJump + c.window + 1;
    const auto inside = armature_spring_pose(layer, reached, c.rate);
    const auto outside = armature_spring_pose(layer, reached + 1, c.rate);
    ASSERT_TRUE(inside && outside) << what;
    EXPECT_NE(angle_of(*inside, kBone), 0.0f) << what;
    EXPECT_EQ(*outside, *armature_pose_at(layer, reached + 1)) << what;
  }
}

TEST(Spring, SteadyMotionWithAFixedKeyedAngleDoesNotSwing) {
  struct Case {
    std::string name;
    std::function<Vec2(std::uint32_t)> root_at;
    bool swings;
  };
  const Case cases[] = {
      {"at rest",
       [](std::uint32_t) {
         return Vec2{40, 40};
       },
       false},
      {"constant speed",
       [](std::uint32_t t) {
         return Vec2{10.0f * t, 5.0f * t};
       },
       false},
      {"speeding up",
       [](std::uint32_t t) {
         return Vec2{0, 0.5f * t * t};
       },
       true},
  };
  for (const Case& c : cases) {
    const Layer layer = frame_by_frame(400, c.root_at);
    // Well past the run start, so the replay begins in mid-motion.
    for (const std::uint32_t f : {300u, 399u}) {
      const auto pose = armature_spring_pose(layer, f, 24);
      ASSERT_TRUE(pose) << c.name;
      EXPECT_EQ(*pose != *armature_pose_at(layer, f), c.swings) << c.name << " at " << f;
    }
  }
}

TEST(Spring, EmptyKeyframeOrGapCutsTheHistory) {
  // The root jumps at frame 30 and again at 100; the layer is broken or not
  // between frames 60 and 70.
  enum class Cut { none, empty_keyframe, gap };
  const auto build = [](Cut cut, bool early_frames) {
    std::vector<Shared<Keyframe>> keys;
    if (early_frames) {
      keys.push_back(keyframe(0, 31, arm_at({0, 0})));
      keys.push_back(keyframe(31, 29, arm_at({0, 80})));
      if (cut == Cut::none) keys.push_back(keyframe(60, 10, arm_at({0, 80})));
      if (cut == Cut::empty_keyframe) keys.push_back(keyframe(60, 10, {}));
    }
    keys.push_back(keyframe(70, 31, arm_at({0, 80})));
    keys.push_back(keyframe(101, 200, arm_at({0, 20})));
    return armature_layer({arm_bone(Spring{0.3f, 0.1f})}, std::move(keys));
  };
  const Layer fresh = build(Cut::gap, false);
  for (const std::uint32_t f : {75u, 103u, 140u}) {
    const auto from_run_start = armature_spring_pose(fresh, f, 24);
    ASSERT_TRUE(from_run_start);
    for (const Cut cut : {Cut::empty_keyframe, Cut::gap}) {
      EXPECT_EQ(armature_spring_pose(build(cut, true), f, 24), from_run_start) << f;
    }
    // Unbroken, the swing of the first jump is still going.
    EXPECT_NE(armature_spring_pose(build(Cut::none, true), f, 24), from_run_start) << f;
  }
}

TEST(Spring, WithoutAnActiveSpringTheKeyedPosePlaysExactly) {
  struct Case {
    std::string name;
    std::optional<Spring> spring;
    bool springs_off;
    bool swings;
  };
  const Case cases[] = {
      {"springs off", Spring{0.5f, 0.2f}, true, false},
      {"strength 0", Spring{0, 0.2f}, false, false},
      {"damping 100 %", Spring{0.5f, 1}, false, false},
      {"strength not a number", Spring{kNaN, 0.2f}, false, false},
      {"damping not a number", Spring{0.5f, kNaN}, false, false},
      {"no spring", std::nullopt, false, false},
      {"spring on", Spring{0.5f, 0.2f}, false, true},
  };
  for (const Case& c : cases) {
    Layer layer = jump_layer(10, 60, c.spring);
    layer.armature.make_mut().springs_off = c.springs_off;
    EXPECT_EQ(armature_springs_active(*layer.armature), c.swings) << c.name;
    bool differed = false;
    for (std::uint32_t f = 0; f < 60; ++f) {
      const auto pose = armature_spring_pose(layer, f, 24);
      const auto keyed = armature_pose_at(layer, f);
      ASSERT_TRUE(pose && keyed) << c.name;
      if (!c.swings) {
        EXPECT_EQ(*pose, *keyed) << c.name << " at " << f;
      }
      differed = differed || *pose != *keyed;
    }
    EXPECT_EQ(differed, c.swings) << c.name;
  }
}

TEST(Spring, NoKeyedPoseGivesNone) {
  const Layer layer = jump_layer(10, 60);
  EXPECT_FALSE(armature_spring_pose(layer, 5000, 24));  // past the last span

  Layer normal = layer;
  normal.kind = LayerKind::Normal;
  EXPECT_FALSE(armature_spring_pose(normal, 12, 24));

  Layer bare = layer;
  bare.armature = {};
  EXPECT_FALSE(armature_spring_pose(bare, 12, 24));
}

// θ after the first driven frame, worked out in double from the model: four
// implicit substeps driven by the tip's acceleration across the bone and the
// bone's own turning.
double first_swing(double rate, double strength, double damping, double tip_dx, double tip_dy,
                   double dir, double turn) {
  const double dt = 1 / rate;
  const double h = dt / 4;
  const double w0 = std::numbers::pi * std::pow(20.0, strength);
  const double c = (damping / 2) / (1 - damping);
  const double den = 1 + 2 * h * c * w0 + h * h * w0 * w0;
  const double ax = tip_dx / (dt * dt);
  const double ay = tip_dy / (dt * dt);
  const double alpha = turn / (dt * dt);
  double theta = 0;
  double omega = 0;
  for (int k = 0; k < 4; ++k) {
    const double tau = (std::cos(dir + theta) * ay - std::sin(dir + theta) * ax) / 50;
    omega = (omega + (-(tau + alpha) - w0 * w0 * theta) * h) / den;
    theta += h * omega;
  }
  return theta;
}

TEST(Spring, FirstSwingFollowsTheSpringModel) {
  struct Case {
    std::string name;
    float rate;
    Spring spring;
    Vec2 root_after;
    float angle_before;
    float angle_after;
  };
  const Case cases[] = {
      {"root jumps down", 24, {0.5f, 0.2f}, {0, 12}, 0, 0},
      {"root jumps sideways, stiff", 60, {1, 0.6f}, {-7, 3}, 0, 0},
      {"bone turns", 24, {0.25f, 0}, {0, 0}, 0, 0.2f},
      {"bone turns across half a turn", 30, {0.6f, 0.3f}, {0, 0}, 3.1f, 3.2f},
  };
  constexpr std::uint32_t kJump = 10;
  for (const Case& c : cases) {
    const Layer layer = armature_layer(
        {arm_bone(c.spring)}, {keyframe(0, kJump + 1, arm_at({0, 0}), c.angle_before),
                               keyframe(kJump + 1, 50, arm_at(c.root_after), c.angle_after)});
    const auto pose = armature_spring_pose(layer, kJump + 1, c.rate);
    ASSERT_TRUE(pose) << c.name;
    const double a0 = c.angle_before;
    const double a1 = c.angle_after;
    const double want =
        first_swing(c.rate, c.spring.strength, c.spring.damping,
                    c.root_after.x + 50 * (std::cos(a1) - std::cos(a0)),
                    c.root_after.y + 50 * (std::sin(a1) - std::sin(a0)), a1, a1 - a0);
    EXPECT_NEAR(angle_of(*pose, kBone) - c.angle_after, want, 1e-5 + 1e-4 * std::fabs(want))
        << c.name;
    // The tip lags behind: the swing turns against the push.
    EXPECT_LT(want, 0) << c.name;
  }
}

TEST(Spring, SwingStaysWithinHalfATurnAndTheBoneLimits) {
  struct Case {
    std::string name;
    std::optional<Limits> limits;
  };
  const Case cases[] = {
      {"unlimited", std::nullopt},
      {"limited", Limits{-0.1f, 0.25f}},
  };
  constexpr std::uint32_t kKick = 10;
  for (const Case& c : cases) {
    // The root sets off at a violent speed, one way or the other: a single
    // kick on the frame after kKick.
    for (const float speed : {10'000.0f, -10'000.0f}) {
      Layer layer = frame_by_frame(
          200,
          [speed](std::uint32_t t) {
            return Vec2{0, t > kKick ? speed * static_cast<float>(t - kKick) : 0};
          },
          Spring{0.1f, 0});
      layer.armature.make_mut().bones[0].limits = c.limits;
      const float lowest = c.limits ? c.limits->min : -kPi;
      const float highest = c.limits ? c.limits->max : kPi;
      const float stop = speed > 0 ? lowest : highest;
      // The kick throws the bone as far as it may go...
      const auto thrown = armature_spring_pose(layer, kKick + 1, 24);
      ASSERT_TRUE(thrown);
      EXPECT_EQ(angle_of(*thrown, kBone), stop) << c.name;
      // ...where it stops, so the spring starts pulling it back at once.
      const float next = angle_of(*armature_spring_pose(layer, kKick + 2, 24), kBone);
      EXPECT_LT(std::fabs(next), std::fabs(stop)) << c.name;
      EXPECT_GT(next * stop, 0) << c.name;
      for (std::uint32_t f = kKick + 2; f < 200; ++f) {
        const float angle = angle_of(*armature_spring_pose(layer, f, 24), kBone);
        EXPECT_GE(angle, lowest) << c.name << " at " << f;
        EXPECT_LE(angle, highest) << c.name << " at " << f;
      }
    }
  }
}

TEST(Spring, SwingOfAParentCarriesTheBonesBelowIt) {
  // Bone 1 is keyed to turn; bone 2 hangs from its end with a spring of its
  // own. Springing bone 1 as well changes what bone 2 feels.
  const auto build = [](std::optional<Spring> upper) {
    Bone first = arm_bone(upper);
    Bone second;
    second.id = 2;
    second.parent = kArm;
    second.child = 12;
    second.head = {50, 0};
    second.tail = {90, 0};
    second.spring = Spring{0.4f, 0.1f};
    std::vector<Shared<Keyframe>> keys;
    for (std::uint32_t t = 0; t < 60; ++t) {
      Shared<Keyframe> key = keyframe(t, 1, arm_at({0, 0}), t < 20 ? 0.0f : 0.4f);
      key.make_mut().elements.push_back(instance(12, Affine::identity()));
      keys.push_back(std::move(key));
    }
    return armature_layer({first, second}, std::move(keys));
  };
  const Layer stiff_upper = build(std::nullopt);
  const Layer springy_upper = build(Spring{0.2f, 0.1f});
  const auto a = armature_spring_pose(stiff_upper, 30, 24);
  const auto b = armature_spring_pose(springy_upper, 30, 24);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(angle_of(*a, kBone), 0.4f);  // the unsprung bone shows its keyed angle
  EXPECT_NE(angle_of(*b, kBone), 0.4f);
  EXPECT_NE(angle_of(*a, 2), 0.0f);
  EXPECT_NE(angle_of(*a, 2), angle_of(*b, 2));
}

// Poses classic-tweened between keyframes half a second apart, the root
// swaying from one to the next.
Layer tweened_layer() {
  std::vector<Shared<Keyframe>> keys;
  for (std::uint32_t n = 0; n < 20; ++n) {
    const float side = n % 2 == 0 ? 1.0f : -1.0f;
    Shared<Keyframe> key = keyframe(n * 12, 12, arm_at({40 * side, 0}), 0.6f * side);
    key.make_mut().tween = Tween{};
    keys.push_back(std::move(key));
  }
  return armature_layer({arm_bone(Spring{0.4f, 0.15f})}, std::move(keys));
}

TEST(Spring, SameFrameGivesTheSamePoseWhateverCameBefore) {
  struct Case {
    std::string name;
    Layer layer;
  };
  const Case cases[] = {
      {"frame by frame",
       frame_by_frame(240,
                      [](std::uint32_t t) {
                        return Vec2{30 * std::sin(t * 0.3f), 20 * std::cos(t * 0.11f)};
                      })},
      {"tweened poses", tweened_layer()},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<JointAngle>> forward;
    for (std::uint32_t f = 0; f < 240; ++f)
      forward.push_back(*armature_spring_pose(c.layer, f, 30));
    for (std::uint32_t f = 240; f-- > 0;) {
      const auto again = armature_spring_pose(c.layer, f, 30);
      ASSERT_TRUE(again) << c.name;
      // Bit for bit: the replay must not depend on earlier calls.
      ASSERT_EQ(again->size(), forward[f].size()) << c.name;
      EXPECT_EQ(std::bit_cast<std::uint32_t>((*again)[0].angle),
                std::bit_cast<std::uint32_t>(forward[f][0].angle))
          << c.name << " at " << f;
    }
    EXPECT_NE(forward[150], *armature_pose_at(c.layer, 150)) << c.name;
  }
}

// The same animation with every frame its own keyframe, holding the
// elements and pose the layer shows there.
Layer baked(const Layer& layer, std::uint32_t frames) {
  Layer out = layer;
  out.keyframes.clear();
  for (std::uint32_t t = 0; t < frames; ++t) {
    const auto span = keyframe_elements_at_frame(layer, t, nullptr);
    const auto pose = armature_pose_at(layer, t);
    Keyframe k;
    k.start = t;
    k.duration = 1;
    k.elements.assign(span->elements().begin(), span->elements().end());
    k.pose = *pose;
    out.keyframes.push_back(make_shared_record<Keyframe>(std::move(k)));
  }
  return out;
}

TEST(Spring, HeldAndTweenedSpansSwingAsTheirFramesKeyedOneByOne) {
  struct Case {
    std::string name;
    Layer layer;
  };
  const Case cases[] = {
      {"held spans", armature_layer({arm_bone(Spring{0.35f, 0.05f})},
                                    {keyframe(0, 10, arm_at({0, 0}), 0.1f),
                                     keyframe(10, 30, arm_at({25, -10}), 0.5f),
                                     keyframe(40, 200, arm_at({-5, 30}), -0.2f)})},
      {"tweened poses", tweened_layer()},
  };
  for (const Case& c : cases) {
    const Layer one_by_one = baked(c.layer, 240);
    for (std::uint32_t f = 0; f < 240; ++f) {
      const auto a = armature_spring_pose(c.layer, f, 24);
      const auto b = armature_spring_pose(one_by_one, f, 24);
      ASSERT_TRUE(a && b) << c.name;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(angle_of(*a, kBone)),
                std::bit_cast<std::uint32_t>(angle_of(*b, kBone)))
          << c.name << " at " << f;
    }
  }
}

TEST(Spring, BrokenTransformsLeaveTheKeyedPose) {
  for (const float bad : {kNaN, kInf}) {
    const Layer layer = frame_by_frame(40, [bad](std::uint32_t t) {
      return Vec2{t > 20 ? bad : 0, 0.5f * t * t};
    });
    for (std::uint32_t f = 0; f < 40; ++f) {
      const auto pose = armature_spring_pose(layer, f, 24);
      ASSERT_TRUE(pose);
      EXPECT_TRUE(std::isfinite(angle_of(*pose, kBone))) << f;
      // Before the break the root speeds up and the bone swings (from its
      // second frame on); from the break on the swing is reset to rest.
      EXPECT_EQ(*pose == *armature_pose_at(layer, f), f == 0 || f > 20) << f;
    }
  }
}

TEST(Spring, LastFramesOfTheFrameRangeEnd) {
  // A span reaching the largest frame number still replays a bounded window.
  constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max() - 1;
  const Layer layer = armature_layer(
      {arm_bone(Spring{0.5f, 0.2f})},
      {keyframe(kLast - 300, 100, arm_at({0, 0})), keyframe(kLast - 200, 201, arm_at({0, 50}))});
  const auto pose = armature_spring_pose(layer, kLast, 240);
  ASSERT_TRUE(pose);
  EXPECT_NE(angle_of(*pose, kBone), 0.0f);
}

}  // namespace
}  // namespace kestrova
