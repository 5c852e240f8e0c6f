#include "engine/session/after_command.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <numbers>

#include "doc/element_properties.hpp"
#include "doc/motion_normal.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/frame_queries.hpp"
#include "engine/session/command_context.hpp"

namespace kestrova {
namespace {

constexpr PropertyId kX = PropertyId::element(ElementProperty::x);
constexpr PropertyId kRotation = PropertyId::element(ElementProperty::rotation);

Track track(PropertyId id, float first, float last) {
  return Track{id, {PropertyKey{{}, 0, first}, PropertyKey{{}, 9, last}}};
}

// Layer 1's keyframe spans frames 0-9 with a motion tween of instance 10.
Engine engine_with(Track animated) {
  Keyframe keyframe;
  keyframe.duration = 10;
  keyframe.elements.push_back(fixture::instance(10, 5));
  Motion motion;
  motion.target = 10;
  motion.tracks.push_back(std::move(animated));
  keyframe.motion = std::move(motion);
  Layer layer = layer_new(1, "L");
  layer.keyframes = {Shared<Keyframe>::make(std::move(keyframe))};
  Scene scene;
  scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  Document doc = new_document();
  doc.scenes = {Shared<Scene>::make(std::move(scene))};
  Symbol symbol;
  symbol.id = 5;
  doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  doc.next_id = 20;
  return engine_new(std::move(doc));
}

Keyframe& keyframe_mut(Engine& engine) {
  Layer& layer = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]);
  return keyframe_make_mut(layer.keyframes[0]);
}

const Keyframe& keyframe(const Engine& engine) {
  return *engine.document.scenes[0]->timeline.layers[0]->keyframes[0];
}

std::optional<float> key_at(const Engine& engine, PropertyId id, std::uint32_t frame) {
  const Track* t = motion_track_for_property(*keyframe(engine).motion, id);
  if (!t) return std::nullopt;
  for (const PropertyKey& key : t->keys) {
    if (key.frame == frame) return key.value;
  }
  return std::nullopt;
}

// What a handler does: asks for the keyframe at the playhead, which poses
// the element as the motion shows it, then edits it.
CommandOutcomeResult move_right_10(CommandContext& run) {
  Engine& engine = run.engine;
  CommandExpected<Keyframe*> k = editable_keyframe(engine, EditTarget::Artwork);
  if (!k) return std::unexpected(k.error());
  element_make_mut((*k)->elements[0]).transform.m[4] += 10;
  return Json::object();
}

TEST(AfterCommandTest, MoveOnAMotionSpanBecomesAKey) {
  Engine engine = engine_with(track(kX, 0, 90));
  engine.frame = 5;
  engine.layer = 1;
  const CommandSpec move{"element.translate", "Move", "", "", move_right_10, std::nullopt, true};
  ASSERT_TRUE(run_command(engine, move, Json{{"dx", 10}, {"dy", 0}}));
  EXPECT_FALSE(engine.in_flight.motion_capture);
  const std::optional<float> key = key_at(engine, kX, 5);
  ASSERT_TRUE(key);
  EXPECT_NEAR(*key, 60.0f, 1e-4);                                 // the motion's 50 there, plus 10
  EXPECT_EQ(keyframe(engine).elements[0]->transform.m[4], 0.0f);  // the base stays
  EXPECT_EQ(engine.history.undo.size(), 1u);
}

TEST(AfterCommandTest, ChangesBecomeKeysOrBaseValues) {
  struct Case {
    const char* name;
    Track animated;
    std::uint32_t frame;
    Affine change;  // applied after the posed transform
    PropertyId keyed;
    std::optional<float> key;  // none: no key at the frame
    float base_x;
  };
  const float a = -10.0f * std::numbers::pi_v<float> / 180.0f;
  const Affine turn_350{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0}};
  const Case cases[] = {
      {"tiny change", track(kX, 0, 90), 5, Affine::translate(0.00005f, 0), kX, std::nullopt, 0},
      {"turn 350 reads -10", track(kX, 0, 90), 5, turn_350, kRotation, -10.0f, 0},
      {"offset 0 without a track moves the base", track(kRotation, 0, 90), 0,
       Affine::translate(10, 0), kX, std::nullopt, 10},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with(c.animated);
    Keyframe& k = keyframe_mut(engine);
    const Element base = *k.elements[0];
    MotionKeyCapture capture{base, base, 1, 10, 0, c.frame};
    if (std::optional<MotionKeyCapture> posed = motion_key_capture(1, k, c.frame)) capture = *posed;
    Element& edited = element_make_mut(k.elements[0]);
    edited.transform = affine_mul(c.change, edited.transform);
    commit_after_command(engine, capture);
    const std::optional<float> key = key_at(engine, c.keyed, c.frame);
    ASSERT_EQ(key.has_value(), c.key.has_value()) << c.name;
    if (key) {
      EXPECT_NEAR(*key, *c.key, 1e-3) << c.name;
    }
    EXPECT_NEAR(keyframe(engine).elements[0]->transform.m[4], c.base_x, 1e-4) << c.name;
  }
}

TEST(AfterCommandTest, DeletedElementLeavesTheMotionAlone) {
  Engine engine = engine_with(track(kX, 0, 90));
  Keyframe& k = keyframe_mut(engine);
  std::optional<MotionKeyCapture> capture = motion_key_capture(1, k, 5);
  ASSERT_TRUE(capture);
  const std::vector<Track> tracks = k.motion->tracks;
  k.elements.clear();
  commit_after_command(engine, *capture);
  EXPECT_EQ(keyframe(engine).motion->tracks, tracks);
}

TEST(AfterCommandTest, NoCaptureWhereTheMotionChangesNothing) {
  Engine engine = engine_with(track(kX, 0, 90));
  EXPECT_FALSE(motion_key_capture(1, keyframe_mut(engine), 0));  // posed as stored
  EXPECT_TRUE(motion_key_capture(1, keyframe_mut(engine), 5));
}

}  // namespace
}  // namespace kestrova
