#include "doc/skin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = std::numbers::pi_v<float>;

Shared<Path> shared_path(Path p) {
  return make_shared_record<Path>(std::move(p));
}

Bone shape_bone(std::uint64_t id, std::uint64_t parent, std::uint64_t child, std::uint64_t shape,
                Vec2 head, Vec2 tail) {
  Bone b;
  b.id = id;
  b.parent = parent;
  b.child = child;
  b.shape = shape;
  b.head = head;
  b.tail = tail;
  return b;
}

Shared<Element> shape_element(std::uint64_t id, Shared<Path> path) {
  Element e;
  e.id = id;
  Shape shape;
  shape.path = std::move(path);
  e.kind = shape;
  return make_shared_record<Element>(std::move(e));
}

void expect_influences(const std::vector<Influence>& got, const std::vector<Influence>& want,
                       const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first) << what << " #" << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-6f) << what << " #" << i;
  }
}

// ---- Influence normalisation

TEST(Skin, NormalisationKeepsFourCleanWeightsAddingUpToOne) {
  struct Case {
    std::string what;
    std::vector<Influence> in;
    std::vector<Influence> expected;
  };
  const std::vector<Case> cases = {
      {"first of a bone wins, NaN goes", {{3, 2}, {3, 1}, {5, kNaN}}, {{3, 1}}},
      {"heaviest four kept",
       {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}},
       {{6, 6.0f / 18}, {5, 5.0f / 18}, {4, 4.0f / 18}, {3, 3.0f / 18}}},
      {"zero, negative and infinite weights go", {{1, 0}, {2, -1}, {3, kInf}, {4, 0.5f}}, {{4, 1}}},
      {"ties keep their order", {{9, 1}, {2, 1}}, {{9, 0.5f}, {2, 0.5f}}},
      {"nothing usable", {{1, 0}, {2, kNaN}}, {}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Influence> got = c.in;
    normalise_influences(got);
    expect_influences(got, c.expected, c.what);
  }
}

TEST(Skin, NormalisationScalesOnlyBeyondOneMillionth) {
  std::vector<Influence> close{{2, 0.5000005f}, {1, 0.5f}};
  const std::vector<Influence> before = close;
  normalise_influences(close);
  EXPECT_EQ(close, before);

  std::vector<Influence> off{{1, 0.5f}, {2, 0.50001f}};
  normalise_influences(off);
  EXPECT_EQ(off[0].first, 2u);
  EXPECT_LT(off[0].second, 0.50001f);
  EXPECT_NEAR(off[0].second + off[1].second, 1.0f, 1e-6f);
}

TEST(Skin, NormalisationWithAllowedBonesDropsOthers) {
  std::vector<Influence> influences{{7, 0.5f}, {3, 0.25f}, {4, 0.25f}};
  const std::vector<std::uint64_t> allowed{3, 4};
  normalise_influences(influences, allowed);
  expect_influences(influences, {{3, 0.5f}, {4, 0.5f}}, "bone 7 of another shape removed");
}

// ---- Automatic weights

TEST(Skin, AutomaticWeightsFallOffWithDistance) {
  const std::vector<BoneSegment> two{{1, {0, 0}, {100, 0}}, {2, {0, 10}, {100, 10}}};
  struct Case {
    std::string what;
    Vec2 p;
    std::vector<Influence> expected;
  };
  const std::vector<Case> cases = {
      {"on one bone, 10 px from the other", {50, 0}, {{1, 1}}},
      {"equidistant", {50, 5}, {{1, 0.5f}, {2, 0.5f}}},
      {"equally far beyond both ends", {150, 5}, {{1, 0.5f}, {2, 0.5f}}},
      {"NaN point binds to nothing", {kNaN, 0}, {}},
  };
  for (const Case& c : cases) {
    const SkinPoint got = point_bone_weights(two, c.p.x, c.p.y);
    EXPECT_FALSE(got.manual) << c.what;
    expect_influences(got.bones, c.expected, c.what);
  }
  const std::vector<BoneSegment> crossing{{1, {0, 0}, {10, 0}}, {2, {0, 0}, {0, 10}}};
  expect_influences(point_bone_weights(crossing, 0.2f, 0.3f).bones, {{1, 0.5f}, {2, 0.5f}},
                    "near the shared joint");
  EXPECT_TRUE(point_bone_weights({}, 1, 1).bones.empty());
}

TEST(Skin, AutomaticWeightsDropSmallSharesAndRenormalise) {
  // Raw weights 1/r⁴ with r = 1, r = 2^(1/4) and r = 250^(1/4) scale to 1,
  // 0.5 and 0.004; the third falls below 0.01 and the rest is renormalised.
  const float r2 = std::pow(2.0f, 0.25f);
  const float r3 = std::pow(250.0f, 0.25f);
  const std::vector<BoneSegment> segments{
      {1, {0, 1}, {0, 1}}, {2, {0, -r2}, {0, -r2}}, {3, {r3, 0}, {r3, 0}}};
  const SkinPoint got = point_bone_weights(segments, 0, 0);
  expect_influences(got.bones, {{1, 2.0f / 3}, {2, 1.0f / 3}}, "two of three bones kept");
}

TEST(Skin, EndPointsSkipCloseCommands) {
  const Path p{PathCmd::move_to({1, 2}), PathCmd::quad_to({3, 4}, {5, 6}), PathCmd::close(),
               PathCmd::cubic_to({7, 8}, {9, 10}, {11, 12})};
  EXPECT_EQ(path_end_points(p), (std::vector<Vec2>{{1, 2}, {5, 6}, {11, 12}}));
  EXPECT_TRUE(path_end_points(Path{PathCmd::close()}).empty());
  EXPECT_TRUE(path_end_points(Path{}).empty());
  const Skin skin = skin_new(4, shared_path(p));
  EXPECT_EQ(skin.shape, 4u);
  ASSERT_EQ(skin.points.size(), 3u);
  EXPECT_EQ(skin.points[2], SkinPoint{});
}

TEST(Skin, SegmentsChainRestFramesInsideTheShape) {
  ArmatureIn armature;
  Bone first = shape_bone(1, 20, 100, 20, {0, 0}, {10, 0});
  first.rest = Affine::translate(10, 0);
  Bone second = shape_bone(2, 100, 101, 20, {0, 0}, {5, 0});
  Bone other = shape_bone(3, 30, 300, 30, {0, 0}, {1, 0});
  Bone orphan = shape_bone(4, 999, 400, 20, {0, 0}, {1, 0});
  armature.bones = {first, second, other, orphan};
  EXPECT_EQ(shape_bone_segments(armature, 20),
            (std::vector<BoneSegment>{{1, {0, 0}, {20, 0}}, {2, {10, 0}, {15, 0}}}));
}

// ---- Rebinding

TEST(Skin, RebindFollowsTheOutlineAndKeepsHandBoundPoints) {
  ArmatureIn armature;
  armature.bones = {shape_bone(1, 20, 100, 20, {0, 0}, {100, 0}),
                    shape_bone(2, 20, 101, 20, {0, 10}, {100, 10})};
  Skin skin;
  skin.shape = 20;
  skin.rest = shared_path(Path{PathCmd::move_to({50, 0}), PathCmd::line_to({50, 5}),
                               PathCmd::line_to({50, 10}), PathCmd::line_to({50, 0}),
                               PathCmd::line_to({50, 10})});
  skin.points = {
      SkinPoint{{{2, 0.75f}, {1, 0.25f}}, true},  // hand-bound, valid
      SkinPoint{{}, true},                        // hand-bound, unbound
      SkinPoint{{{9, 1}}, true},                  // hand-bound to a bone that is gone
  };
  armature.skins = {skin};
  armature_rebind(armature);
  const std::vector<SkinPoint>& points = armature.skins[0].points;
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[0], (SkinPoint{{{2, 0.75f}, {1, 0.25f}}, true}));
  EXPECT_EQ(points[1], (SkinPoint{{}, true}));
  EXPECT_FALSE(points[2].manual);
  expect_influences(points[2].bones, {{2, 1}}, "rebound automatically");
  expect_influences(points[3].bones, {{1, 1}}, "new point near bone 1");
  expect_influences(points[4].bones, {{2, 1}}, "new point near bone 2");

  // A shrunk outline cuts points off the end.
  armature.skins[0].rest = shared_path(Path{PathCmd::move_to({50, 0})});
  armature_rebind(armature);
  EXPECT_EQ(armature.skins[0].points.size(), 1u);
}

// ---- Bending

struct Bend {
  ArmatureIn armature;
  Shared<Path> rest;
};

// One bone along x inside shape 20, from (0, 0) to (10, 0).
Bend one_bone(Path outline, std::vector<SkinPoint> points) {
  Bend bend;
  bend.armature.bones = {shape_bone(1, 20, 100, 20, {0, 0}, {10, 0})};
  bend.rest = shared_path(std::move(outline));
  Skin skin;
  skin.shape = 20;
  skin.rest = bend.rest;
  skin.points = std::move(points);
  bend.armature.skins = {skin};
  return bend;
}

SkinPoint follows(std::uint64_t bone) {
  return SkinPoint{{{bone, 1.0f}}, false};
}

TEST(Skin, AtRestTheSkinsOwnOutlineIsHandedBack) {
  const Bend bend =
      one_bone(Path{PathCmd::move_to({0, 0}), PathCmd::line_to({10, 0})}, {follows(1), follows(1)});
  const Skin& skin = bend.armature.skins[0];
  EXPECT_TRUE(skin_deformed_path(bend.armature.bones, skin, {}).same(bend.rest));
  const std::vector<JointAngle> zero{{1, 0, 0, 0}};
  EXPECT_TRUE(skin_deformed_path(bend.armature.bones, skin, zero).same(bend.rest));

  std::vector<Shared<Element>> elements{shape_element(20, bend.rest)};
  const Shared<Element> held = elements[0];
  EXPECT_FALSE(armature_apply_skins(bend.armature, elements, {}));
  EXPECT_TRUE(elements[0].same(held));
}

TEST(Skin, BendingMovesEachPointByItsBones) {
  const Path outline{PathCmd::move_to({10, 0}),
                     PathCmd::line_to({10, 5}),
                     PathCmd::quad_to({5, 5}, {0, 5}),
                     PathCmd::close(),
                     PathCmd::cubic_to({1, 1}, {2, 2}, {3, 3}),
                     PathCmd::line_to({4, 4})};
  // Point 2 (the quad's end) is unbound; point 4 (the line) has no skin point.
  const Bend bend = one_bone(outline, {follows(1), follows(1), SkinPoint{}, follows(1)});
  const std::vector<JointAngle> quarter{{1, kPi / 2, 0, 0}};
  const Shared<Path> bent =
      skin_deformed_path(bend.armature.bones, bend.armature.skins[0], quarter);
  ASSERT_EQ(bent->size(), outline.size());
  const auto near = [](Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  };
  near((*bent)[0].p[0], {0, 10}, "move turned");
  near((*bent)[1].p[0], {-5, 10}, "line turned");
  // The quad's own point is unbound, its neighbour bent: the control point
  // follows the half-way blend of a quarter turn and the identity.
  near((*bent)[2].p[0], {0, 5}, "quad control, averaged blend");
  EXPECT_EQ((*bent)[2].p[1], (Vec2{0, 5}));
  EXPECT_EQ((*bent)[3].tag, PathTag::Close);
  // The cubic's first control follows the unbound point before it.
  EXPECT_EQ((*bent)[4].p[0], (Vec2{1, 1}));
  near((*bent)[4].p[1], {-2, 2}, "cubic second control turned");
  near((*bent)[4].p[2], {-3, 3}, "cubic end turned");
  EXPECT_EQ((*bent)[5].p[0], (Vec2{4, 4}));
}

TEST(Skin, PointsOfMissingBonesAreNotBent) {
  const Bend bend = one_bone(Path{PathCmd::move_to({10, 0}), PathCmd::line_to({0, 10})},
                             {follows(1), follows(77)});
  const std::vector<JointAngle> quarter{{1, kPi / 2, 0, 0}};
  const Shared<Path> bent =
      skin_deformed_path(bend.armature.bones, bend.armature.skins[0], quarter);
  EXPECT_EQ((*bent)[1].p[0], (Vec2{0, 10}));
}

TEST(Skin, ApplySkinsReplacesOnlyChangedShapeOutlines) {
  const Bend bend = one_bone(Path{PathCmd::move_to({10, 0})}, {follows(1)});
  const std::vector<JointAngle> quarter{{1, kPi / 2, 0, 0}};
  Element text;
  text.id = 20;
  text.kind = Camera{};
  std::vector<Shared<Element>> not_a_shape{make_shared_record<Element>(text)};
  EXPECT_FALSE(armature_apply_skins(bend.armature, not_a_shape, quarter));

  std::vector<Shared<Element>> elements{shape_element(20, bend.rest)};
  const Shared<Element> before = elements[0];
  EXPECT_TRUE(armature_apply_skins(bend.armature, elements, quarter));
  EXPECT_FALSE(elements[0].same(before));
  EXPECT_TRUE(std::get<Shape>(before->kind).path.same(bend.rest));

  // Equal commands in another record count as unchanged.
  const Shared<Element> posed = elements[0];
  EXPECT_FALSE(armature_apply_skins(bend.armature, elements, quarter));
  EXPECT_TRUE(elements[0].same(posed));
}

TEST(Skin, WeightedPointCountCountsTheBonesShare) {
  ArmatureIn armature;
  armature.bones = {shape_bone(1, 20, 100, 20, {0, 0}, {1, 0}),
                    shape_bone(2, 100, 101, 20, {0, 0}, {1, 0})};
  Bone joins;
  joins.id = 3;
  joins.parent = 5;
  joins.child = 6;
  armature.bones.push_back(joins);
  Skin skin;
  skin.shape = 20;
  skin.points = {SkinPoint{{{1, 1}}, false}, SkinPoint{{{2, 0.5f}, {1, 0.5f}}, false},
                 SkinPoint{{{2, 1}}, false}, SkinPoint{{{1, 0}}, true}};
  armature.skins = {skin};
  EXPECT_EQ(bone_weighted_point_count(armature, 1), 2u);
  EXPECT_EQ(bone_weighted_point_count(armature, 2), 2u);
  EXPECT_EQ(bone_weighted_point_count(armature, 3), 0u);
  EXPECT_EQ(bone_weighted_point_count(armature, 42), 0u);
}

}  // namespace
}  // namespace kestrova
