#include "engine/session/parent_edits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/edit_context.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

using fixture::key;
using fixture::shape;
using fixture::share;

// Quarter turn, then a move by (50, 0): (x, y) → (50 − y, x).
constexpr Affine kQuarterTurn{{0, 1, -1, 0, 50, 0}};

Shared<Layer> layer_of(std::uint64_t id, std::vector<Shared<Keyframe>> keys,
                       std::optional<std::uint64_t> rig_parent = std::nullopt) {
  Layer l = layer_new(id, "Layer " + std::to_string(id));
  l.keyframes = std::move(keys);
  l.rig_parent = rig_parent;
  return share(std::move(l));
}

// Layer 10 leads with shape 11 (its transform is the parent transform);
// layer 20 follows it with shapes 21 at (5, 0) and 22 at (0, 5).
Engine parented_engine(Affine lead = kQuarterTurn) {
  Document d = new_document();
  scene_make_mut(d.scenes[0]).timeline.layers = {
      layer_of(10, {key(0, 10, {shape(11, lead)})}),
      layer_of(
          20,
          {key(0, 10, {shape(21, Affine::translate(5, 0)), shape(22, Affine::translate(0, 5))})},
          10)};
  d.next_id = 1000;
  Engine engine = engine_new(std::move(d));
  engine.layer = 20;
  return engine;
}

Layer& scene_layer(Engine& engine, std::size_t index) {
  return layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[index]);
}

const Layer& layer_now(const Engine& engine, std::uint64_t id) {
  for (const Shared<Layer>& l : engine.document.scenes[0]->timeline.layers)
    if (l->id == id) return *l;
  throw std::runtime_error("no layer");
}

// What `editable_keyframe` does for a handler: the follower's keyframe at the
// playhead, handed out in stage space.
Keyframe& hand_out(Engine& engine, std::size_t layer_index = 1) {
  Layer& layer = scene_layer(engine, layer_index);
  Keyframe& keyframe = keyframe_make_mut(layer.keyframes[0]);
  queue_parented_keyframe(engine.in_flight.parented_queue, layer.id, engine.frame,
                          layer_parent_transform_now(engine, layer.id), keyframe);
  return keyframe;
}

TEST(ParentInverse, FallsBackToIdentityWhenSingular) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Affine parent;
    Affine expected;
  };
  const Case cases[] = {
      {"identity", {}, {}},
      {"scale and move", {{2, 0, 0, 4, 6, 8}}, {{0.5f, 0, 0, 0.25f, -3, -2}}},
      {"quarter turn", kQuarterTurn, {{0, -1, 1, 0, 0, 50}}},
      {"scaled to nothing", Affine::scale(0, 0), {}},
      {"determinant below 1e-12", Affine::scale(1e-7f, 1e-6f), {}},
      {"not a number", {{kNaN, 0, 0, 1, 0, 0}}, {}},
      {"infinite move", {{1, 0, 0, 1, kInf, 0}}, {}},
      {"inverse move overflows", {{1e-5f, 0, 0, 1e-5f, 1e38f, 0}}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parent_inverse_or_identity(c.parent), c.expected) << c.name;
}

TEST(QueueParentedKeyframe, ConvertsOnceAndSkipsTheIdentity) {
  Engine engine = parented_engine();
  Keyframe& keyframe = hand_out(engine);
  EXPECT_EQ(keyframe.elements[0]->transform, (Affine{{0, 1, -1, 0, 50, 5}}));
  ASSERT_EQ(engine.in_flight.parented_queue.size(), 1u);
  EXPECT_EQ(engine.in_flight.parented_queue[0].records.size(), 2u);

  hand_out(engine);  // already in stage space
  EXPECT_EQ(engine.in_flight.parented_queue.size(), 1u);
  EXPECT_EQ(keyframe.elements[0]->transform, (Affine{{0, 1, -1, 0, 50, 5}}));

  std::vector<ParentedKeyframe> queue;
  Keyframe plain = *engine.document.scenes[0]->timeline.layers[0]->keyframes[0];
  const Shared<Element> before = plain.elements[0];
  queue_parented_keyframe(queue, 10, 0, Affine::identity(), plain);
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(plain.elements[0].same(before));
}

TEST(LocalizeParentedEdits, StageMoveLandsInLayerSpace) {
  Engine engine = parented_engine();
  const Shared<Element> untouched = layer_now(engine, 20).keyframes[0]->elements[1];
  Keyframe& keyframe = hand_out(engine);
  // The handler moves 21 by (10, 0) on the stage.
  element_make_mut(keyframe.elements[0]).transform.m[4] += 10;
  localize_parented_edits(engine);

  const Layer& layer = layer_now(engine, 20);
  // P · T must put 21's origin 10 further right on stage: (60, 5).
  EXPECT_EQ(layer.keyframes[0]->elements[0]->transform, Affine::translate(5, -10));
  EXPECT_TRUE(layer.keyframes[0]->elements[1].same(untouched));
  EXPECT_TRUE(engine.in_flight.parented_queue.empty());
}

TEST(LocalizeParentedEdits, UnchangedElementsComeBackBitForBit) {
  // An angle whose round trip through the inverse would not be exact.
  const float c = std::cos(0.3f);
  const float s = std::sin(0.3f);
  Engine engine = parented_engine(Affine{{c, s, -s, c, 13.7f, -2.9f}});
  const std::vector<Shared<Element>> before = layer_now(engine, 20).keyframes[0]->elements;
  Keyframe& keyframe = hand_out(engine);
  // A copy that compares equal must be recognised as well as the same record.
  keyframe.elements[1] = Shared<Element>::make(*keyframe.elements[1]);
  localize_parented_edits(engine);
  const auto& after = layer_now(engine, 20).keyframes[0]->elements;
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[0].same(before[0]));
  EXPECT_TRUE(after[1].same(before[1]));
}

TEST(LocalizeParentedEdits, SingularParentLocalizesWithIdentity) {
  Engine engine = parented_engine(Affine::scale(0, 0));
  Keyframe& keyframe = hand_out(engine);
  ASSERT_EQ(keyframe.elements[0]->transform, (Affine{{0, 0, 0, 0, 0, 0}}));
  keyframe.elements.push_back(shape(23, Affine::translate(7, 8)));
  localize_parented_edits(engine);
  const auto& after = layer_now(engine, 20).keyframes[0]->elements;
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0]->transform, Affine::translate(5, 0));
  EXPECT_EQ(after[2]->transform, Affine::translate(7, 8));
}

TEST(LocalizeParentedEdits, KeyframeCopiesGetTheOriginalsBack) {
  Engine engine = parented_engine();
  const std::vector<Shared<Element>> before = layer_now(engine, 20).keyframes[0]->elements;
  Keyframe& keyframe = hand_out(engine);
  // The command splits the span: a new keyframe at 5 copies the stage-space
  // elements, and a new shape goes into that keyframe only.
  keyframe.duration = 5;
  Keyframe split = keyframe;
  split.start = 5;
  split.elements.push_back(shape(24, Affine::translate(1, 1)));
  Layer& layer = scene_layer(engine, 1);
  layer.keyframes.push_back(Shared<Keyframe>::make(std::move(split)));
  localize_parented_edits(engine);

  const Layer& after = layer_now(engine, 20);
  ASSERT_EQ(after.keyframes.size(), 2u);
  for (const Shared<Keyframe>& k : after.keyframes) {
    EXPECT_TRUE(k->elements[0].same(before[0])) << k->start;
    EXPECT_TRUE(k->elements[1].same(before[1])) << k->start;
  }
  // Outside the target keyframe a new element is left as the command made it.
  EXPECT_EQ(after.keyframes[1]->elements[2]->transform, Affine::translate(1, 1));
}

TEST(SettleParentState, DeletedParentKeepsTheChildInPlace) {
  for (const bool command_reparented : {false, true}) {
    Engine engine = parented_engine();
    SavedParentState saved = save_parent_state(engine);
    ASSERT_TRUE(engine.in_flight.parent_cache);
    Timeline& timeline = scene_make_mut(engine.document.scenes[0]).timeline;
    timeline.layers.erase(timeline.layers.begin());
    if (command_reparented) engine.in_flight.reparented_layers.push_back(20);
    settle_parent_state(engine, std::move(saved));

    const Layer& child = layer_now(engine, 20);
    EXPECT_FALSE(child.rig_parent);
    const Affine expected =
        command_reparented ? Affine::translate(5, 0) : Affine{{0, 1, -1, 0, 50, 5}};
    EXPECT_EQ(child.keyframes[0]->elements[0]->transform, expected) << command_reparented;
    EXPECT_FALSE(engine.in_flight.parent_cache);
    EXPECT_TRUE(engine.in_flight.reparented_layers.empty());
  }
}

TEST(SettleParentState, DropsALinkThatWouldLoop) {
  Engine engine = parented_engine();
  SavedParentState saved = save_parent_state(engine);
  scene_layer(engine, 0).rig_parent = 20;  // 10 follows 20, which follows 10
  settle_parent_state(engine, std::move(saved));
  // Checked in order: 10 → 20 loops and is cleared; 20 → 10 then passes.
  EXPECT_FALSE(layer_now(engine, 10).rig_parent);
  EXPECT_EQ(layer_now(engine, 20).rig_parent, std::optional<std::uint64_t>(10));
}

TEST(SettleParentState, CommandThatLeavesParentingAloneCopiesNothing) {
  Engine engine = parented_engine();
  const Document before = clone_document(engine.document);
  SavedParentState saved = save_parent_state(engine);
  settle_parent_state(engine, std::move(saved));
  EXPECT_TRUE(engine.document.scenes[0].same(before.scenes[0]));
}

TEST(SettleParentState, PutsTheOuterCommandsStateBack) {
  Engine engine = parented_engine();
  SavedParentState outer = save_parent_state(engine);
  hand_out(engine);
  engine.in_flight.reparented_layers.push_back(20);
  const std::optional<ParentCache> cache = engine.in_flight.parent_cache;

  // A nested run inside the outer command.
  SavedParentState inner = save_parent_state(engine);
  EXPECT_TRUE(engine.in_flight.parented_queue.empty());
  EXPECT_TRUE(engine.in_flight.reparented_layers.empty());
  settle_parent_state(engine, std::move(inner));
  EXPECT_EQ(engine.in_flight.parented_queue.size(), 1u);
  EXPECT_EQ(engine.in_flight.reparented_layers, std::vector<std::uint64_t>{20});
  ASSERT_TRUE(engine.in_flight.parent_cache);

  settle_parent_state(engine, std::move(outer));
  EXPECT_TRUE(engine.in_flight.parented_queue.empty());
  EXPECT_FALSE(engine.in_flight.parent_cache);
  EXPECT_EQ(layer_now(engine, 20).keyframes[0]->elements[0]->transform, Affine::translate(5, 0));
}

TEST(LayerParentTransformNow, CachedForTheCommandsFrame) {
  Engine engine = parented_engine();
  EXPECT_EQ(layer_parent_transform_now(engine, 20), kQuarterTurn);
  EXPECT_TRUE(layer_parent_transform_now(engine, 10).is_identity());
  EXPECT_TRUE(layer_parent_transform_now(engine, 404).is_identity());

  SavedParentState saved = save_parent_state(engine);
  Keyframe& lead = keyframe_make_mut(scene_layer(engine, 0).keyframes[0]);
  element_make_mut(lead.elements[0]).transform = Affine::translate(1, 1);
  EXPECT_EQ(layer_parent_transform_now(engine, 20), kQuarterTurn) << "cached";
  engine.frame = 1;
  EXPECT_EQ(layer_parent_transform_now(engine, 20), Affine::translate(1, 1)) << "other frame";
  engine.frame = 0;
  settle_parent_state(engine, std::move(saved));
}

}  // namespace
}  // namespace kestrova
