#include "doc/samples.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "geom/flatten.hpp"

namespace kestrova {
namespace {

TEST(SampleColor, ChannelsAreBytesOver255) {
  struct Case {
    std::uint32_t rgb;
    Rgba expected;
  };
  const Case cases[] = {
      {kBallColor, {1, 0.41960785f, 0.2901961f, 1}},
      {kLimbOutlineColor, {0.47843137f, 0.2901961f, 0.13333334f, 1}},
      {0x336699, {0.2f, 0.4f, 0.6f, 1}},
      {0x000000, {0, 0, 0, 1}},
      {0xff000000, {0, 0, 0, 1}},  // bits above the colour are ignored
  };
  for (const Case& c : cases)
    EXPECT_EQ(sample_color(c.rgb), c.expected) << std::hex << c.rgb;
}

TEST(SampleKeyframe, HoldsTheElementsWithAnOptionalClassicTween) {
  const Shared<Element> e = sample_ball_element(3, 0);
  const Keyframe plain = sample_keyframe(7, 0, {e}, std::nullopt);
  EXPECT_EQ(plain.start, 7u);
  EXPECT_EQ(plain.duration, 1u);  // 0 counts as 1
  ASSERT_EQ(plain.elements.size(), 1u);
  EXPECT_TRUE(plain.elements[0].same(e));
  EXPECT_FALSE(plain.tween);
  EXPECT_FALSE(plain.motion);
  EXPECT_FALSE(plain.sound);
  EXPECT_FALSE(plain.script);

  const Keyframe eased = sample_keyframe(0, 12, {}, Easing::preset(EasingKind::SineIn));
  EXPECT_EQ(eased.duration, 12u);
  ASSERT_TRUE(eased.tween);
  EXPECT_EQ(eased.tween->kind, TweenKind::Classic);
  EXPECT_EQ(eased.tween->easing, Easing::preset(EasingKind::SineIn));
  EXPECT_TRUE(eased.tween->groups.empty());
  EXPECT_FALSE(eased.tween->orient);
  EXPECT_FALSE(eased.tween->keep_area);
  EXPECT_FALSE(eased.motion);
}

TEST(SampleLayer, ANormalLayerInTheGivenColour) {
  const Layer l = sample_layer(
      9, "Arm", 0x336699,
      {sample_keyframe(0, 1, {}, std::nullopt), sample_keyframe(1, 4, {}, std::nullopt)});
  EXPECT_EQ(l.id, 9u);
  EXPECT_EQ(l.name, "Arm");
  EXPECT_EQ(l.kind, LayerKind::Normal);
  EXPECT_EQ(l.color, (Rgba{0.2f, 0.4f, 0.6f, 1}));
  ASSERT_EQ(l.keyframes.size(), 2u);
  EXPECT_EQ(l.keyframes[1]->start, 1u);
  EXPECT_EQ(l.keyframes[1]->duration, 4u);
}

TEST(SampleBall, ARedCircleAt560) {
  const Shared<Element> ball = sample_ball_element(7, 100);
  EXPECT_EQ(ball->id, 7u);
  EXPECT_EQ(ball->name, "ball");
  EXPECT_EQ(ball->transform, Affine::translate(100, 560));
  EXPECT_TRUE(std::holds_alternative<NoColorEffect>(ball->color));
  const Shape& shape = std::get<Shape>(ball->kind);
  ASSERT_TRUE(shape.fill);
  EXPECT_EQ(std::get<SolidPaint>(*shape.fill).color, (Rgba{1, 0.41960785f, 0.2901961f, 1}));
  EXPECT_FALSE(shape.stroke);
  EXPECT_FALSE(shape.warp);
  EXPECT_EQ(shape.fill_rule, FillRule::NonZero);
  EXPECT_FALSE(shape.merge);

  const Rect box = rect_transformed_bounds(path_bounds(*shape.path), ball->transform);
  EXPECT_EQ(box, (Rect{64, 524, 136, 596}));
  EXPECT_TRUE(path_contains_point(*shape.path, 100, 560, ball->transform, false));
  EXPECT_FALSE(path_contains_point(*shape.path, 64 + 3, 524 + 3, ball->transform, false));
}

TEST(SampleLimb, ACapsuleWithAPivotHole) {
  const Shape limb = sample_limb_shape(120, 40, 0x336699);
  EXPECT_EQ(path_bounds(*limb.path), (Rect{-20, -20, 140, 20}));
  EXPECT_EQ(limb.fill_rule, FillRule::EvenOdd);
  ASSERT_TRUE(limb.fill);
  EXPECT_EQ(std::get<SolidPaint>(*limb.fill).color, (Rgba{0.2f, 0.4f, 0.6f, 1}));
  ASSERT_TRUE(limb.stroke);
  EXPECT_EQ(limb.stroke->color, (Rgba{0.47843137f, 0.2901961f, 0.13333334f, 1}));
  EXPECT_EQ(limb.stroke->width, 3);
  EXPECT_EQ(limb.stroke->style.cap, LineCap::round);
  EXPECT_EQ(limb.stroke->style.join, LineJoin::round);
  EXPECT_EQ(limb.stroke->style.miter_limit, 3);
  EXPECT_TRUE(std::holds_alternative<SolidDash>(limb.stroke->style.dash));
  EXPECT_FALSE(limb.stroke->profile);
  EXPECT_FALSE(limb.merge);
  EXPECT_FALSE(limb.warp);

  struct Case {
    float x, y;
    bool filled;
  };
  // The hole's radius is 0.18 × 40 = 7.2.
  const Case cases[] = {{0, 0, false},   {5, 0, false},  {0, -7, false}, {10, 0, true},
                        {60, 0, true},   {135, 0, true}, {-18, 0, true}, {-19, 18, false},
                        {145, 0, false}, {60, 21, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(path_contains_point(*limb.path, c.x, c.y, Affine::identity(), true), c.filled)
        << c.x << ", " << c.y;
  }
}

TEST(SampleTweenLayer, OneNewIdPairsTheTweenedElements) {
  Document doc = new_document();
  doc.next_id = 41;
  Shape content = sample_limb_shape(50, 10, 0x336699);
  const Affine from = Affine::translate(0, 0);
  const Affine to = Affine::translate(300, 20);
  const std::expected<Layer, OutOfIds> made =
      sample_tween_layer(doc, 5, "Arm", 0x112233, content, from, to);
  ASSERT_TRUE(made);
  EXPECT_EQ(doc.next_id, 42u);
  EXPECT_EQ(made->id, 5u);
  EXPECT_EQ(made->name, "Arm");
  EXPECT_EQ(made->kind, LayerKind::Normal);
  ASSERT_EQ(made->keyframes.size(), 2u);

  const Keyframe& first = *made->keyframes[0];
  EXPECT_EQ(first.start, 0u);
  EXPECT_EQ(first.duration, 24u);
  ASSERT_TRUE(first.tween);
  EXPECT_EQ(first.tween->easing, Easing::preset(EasingKind::QuadInOut));
  const Keyframe& last = *made->keyframes[1];
  EXPECT_EQ(last.start, 24u);
  EXPECT_EQ(last.duration, 1u);
  EXPECT_FALSE(last.tween);

  ASSERT_EQ(first.elements.size(), 1u);
  ASSERT_EQ(last.elements.size(), 1u);
  const Element& a = *first.elements[0];
  const Element& b = *last.elements[0];
  EXPECT_EQ(a.id, 41u);
  EXPECT_EQ(b.id, 41u);
  EXPECT_EQ(a.name, "Arm");
  EXPECT_EQ(a.transform, from);
  EXPECT_EQ(b.transform, to);
  EXPECT_TRUE(std::get<Shape>(a.kind).path.same(content.path));
  EXPECT_TRUE(std::get<Shape>(b.kind).path.same(content.path));
}

TEST(SampleTweenLayer, CountersAtTheirEnds) {
  struct Case {
    std::uint64_t next_id;
    std::optional<std::uint64_t> id;  // none: refused
    std::uint64_t after;
  };
  const Case cases[] = {
      {0, 1, 2},
      {std::numeric_limits<std::uint64_t>::max() - 1, std::numeric_limits<std::uint64_t>::max() - 1,
       std::numeric_limits<std::uint64_t>::max()},
      {std::numeric_limits<std::uint64_t>::max(), std::nullopt,
       std::numeric_limits<std::uint64_t>::max()},
  };
  for (const Case& c : cases) {
    Document doc = new_document();
    doc.next_id = c.next_id;
    const auto made = sample_tween_layer(doc, 5, "Ball", 0xff0000, Shape{}, {}, {});
    ASSERT_EQ(made.has_value(), c.id.has_value()) << c.next_id;
    if (made) {
      EXPECT_EQ(made->keyframes[0]->elements[0]->id, *c.id);
    }
    EXPECT_EQ(doc.next_id, c.after) << c.next_id;
  }
}

Shared<Element> stroked(std::uint64_t id, float width) {
  Shape shape = sample_limb_shape(10, 4, 0x336699);
  shape.stroke->width = width;
  return make_shared_record<Element>(Element{id, "", {}, {}, std::move(shape)});
}

TEST(GuideLayersToArt, GuideStrokesThickenAndBecomeArt) {
  const Shared<Element> thin = stroked(1, 1.5f);
  const Shared<Element> bare = sample_ball_element(2, 0);
  const Shared<Element> instance =
      make_shared_record<Element>(Element{3, "", {}, {}, SymbolInstance{}});
  const Shared<Layer> guide = [&] {
    Layer l = sample_layer(10, "Guide", 0, {sample_keyframe(0, 1, {thin, bare, instance}, {})});
    l.kind = LayerKind::Guide;
    return make_shared_record<Layer>(std::move(l));
  }();
  const Shared<Layer> normal =
      make_shared_record<Layer>(sample_layer(11, "Art", 0, {sample_keyframe(0, 1, {thin}, {})}));

  std::vector<Shared<Layer>> layers = {guide, normal};
  guide_layers_to_art(2, layers);

  EXPECT_EQ(layers[0]->kind, LayerKind::Normal);
  const auto& elements = layers[0]->keyframes[0]->elements;
  EXPECT_EQ(std::get<Shape>(elements[0]->kind).stroke->width, 3);
  EXPECT_TRUE(elements[1].same(bare));
  EXPECT_TRUE(elements[2].same(instance));
  EXPECT_TRUE(layers[1].same(normal));
  // What others hold stays as it was.
  EXPECT_EQ(guide->kind, LayerKind::Guide);
  EXPECT_EQ(std::get<Shape>(thin->kind).stroke->width, 1.5f);
}

TEST(PosedBonePoint, MapsThePointByTheChildFrame) {
  ArmatureIn armature;
  Bone bone;
  bone.id = 1;
  bone.parent = 10;
  bone.child = 11;
  bone.rest = Affine::translate(50, 0);
  armature.bones = {bone};
  const std::vector<Shared<Element>> both = {
      make_shared_record<Element>(Element{10, "", Affine::translate(100, 0), {}, Shape{}}),
      make_shared_record<Element>(Element{11, "", Affine::translate(7, 7), {}, Shape{}}),
  };
  // At rest the child's frame is the parent's frame times the rest transform.
  const auto found = posed_bone_point(armature, both, {}, bone, {1, 2});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->second, (Vec2{151, 2}));
  EXPECT_EQ(found->first.at(10), Affine::translate(100, 0));

  const std::vector<Shared<Element>> parent_only = {both[0]};
  EXPECT_FALSE(posed_bone_point(armature, parent_only, {}, bone, {1, 2}));
}

TEST(SplitPathByCounts, PiecesTakeTheirCountsAndTheLastTheRest) {
  Path path;
  path.move_to({0, 0});
  for (int i = 1; i <= 4; ++i)
    path.line_to({static_cast<float>(i), 0});
  path.close();  // six commands
  struct Case {
    std::vector<std::uint32_t> counts;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {{2, 3, 9}, {2, 3, 1}}, {{2}, {6}},       {{}, {}}, {{10, 1}, {6, 0}},
      {{0, 0, 0}, {0, 0, 6}}, {{6, 0}, {6, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<Shared<Path>> pieces = split_path_by_counts(path, c.counts);
    ASSERT_EQ(pieces.size(), c.sizes.size());
    Path joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i]->size(), c.sizes[i]) << i;
      joined.append(*pieces[i]);
    }
    if (!pieces.empty()) {
      EXPECT_EQ(joined, path);
    }
  }
}

}  // namespace
}  // namespace kestrova
