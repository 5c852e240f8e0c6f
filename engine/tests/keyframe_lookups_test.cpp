#include "engine/commands/keyframe_lookups.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "doc/motion.hpp"
#include "engine/session/engine.hpp"

namespace kestrova {
namespace {

std::vector<Shared<Keyframe>> keyframes_at(const std::vector<std::uint32_t>& starts) {
  std::vector<Shared<Keyframe>> out;
  for (const std::uint32_t start : starts) {
    Keyframe k;
    k.start = start;
    out.push_back(Shared<Keyframe>::make(std::move(k)));
  }
  return out;
}

TEST(KeyframeSearchEngine, CountsKeyframesStartingBeforeTheFrame) {
  const auto keyframes = keyframes_at({0, 5, 10});
  struct Case {
    std::uint32_t frame;
    std::size_t expected;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 1}, Case{5, 1}, Case{10, 2}, Case{11, 3}}) {
    EXPECT_EQ(keyframe_search_engine(keyframes, c.frame), c.expected) << "frame " << c.frame;
  }
  EXPECT_EQ(keyframe_search_engine({}, 7), 0u);
}

TEST(ArmatureHoldingElement, KeepsTheArmatureOnlyWhenABoneNamesTheElement) {
  ArmatureIn rig;
  Bone bone;
  bone.id = 1;
  bone.parent = 10;
  bone.child = 20;
  rig.bones.push_back(bone);
  const auto armature = Shared<ArmatureIn>::make(rig);

  EXPECT_TRUE(armature_holding_element(armature, 10).same(armature));
  EXPECT_TRUE(armature_holding_element(armature, 20).same(armature));
  EXPECT_FALSE(armature_holding_element(armature, 30));
  EXPECT_FALSE(armature_holding_element(Shared<ArmatureIn>{}, 10));
}

TEST(MotionKeyExists, FindsOnlyAKeyExactlyAtTheFrame) {
  Motion motion;
  Track track;
  track.property = PropertyId::element(ElementProperty::x);
  for (const std::uint32_t frame : {0u, 4u, 9u}) {
    PropertyKey key;
    key.frame = frame;
    track.keys.push_back(key);
  }
  motion.tracks.push_back(track);
  const PropertyId x = PropertyId::element(ElementProperty::x);
  const PropertyId y = PropertyId::element(ElementProperty::y);

  struct Case {
    const Motion* motion;
    PropertyId property;
    std::uint32_t frame;
    bool expected;
  };
  const Case cases[] = {
      {&motion, x, 0, true},  {&motion, x, 4, true},   {&motion, x, 9, true},
      {&motion, x, 5, false}, {&motion, x, 10, false}, {&motion, y, 4, false},
      {nullptr, x, 4, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(motion_key_exists(c.motion, c.property, c.frame), c.expected) << "frame " << c.frame;
}

TEST(LayerInEditedTimeline, LooksOnlyAtTheTimelineBeingEdited) {
  Engine engine;
  Scene scene;
  for (const std::uint64_t id : {4, 6}) {
    Layer layer;
    layer.id = id;
    scene.timeline.layers.push_back(Shared<Layer>::make(std::move(layer)));
  }
  engine.document.scenes.push_back(Shared<Scene>::make(std::move(scene)));
  Symbol symbol;
  symbol.id = 30;
  Layer inner;
  inner.id = 31;
  symbol.timeline.layers.push_back(Shared<Layer>::make(std::move(inner)));
  engine.document.library.push_back(Shared<Symbol>::make(std::move(symbol)));

  EXPECT_TRUE(layer_in_edited_timeline(6, engine));
  EXPECT_FALSE(layer_in_edited_timeline(5, engine));
  EXPECT_FALSE(layer_in_edited_timeline(std::nullopt, engine));
  EXPECT_FALSE(layer_in_edited_timeline(31, engine));

  EditStep step;
  step.kind = EditKind::SymbolStep;
  step.symbol = 30;
  engine.edit_path.push_back(step);
  EXPECT_TRUE(layer_in_edited_timeline(31, engine));
  EXPECT_FALSE(layer_in_edited_timeline(6, engine));
}

}  // namespace
}  // namespace kestrova
