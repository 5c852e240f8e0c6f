#include "doc/player_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "doc/document.hpp"

namespace kestrova {
namespace {

const InstancePath kClip{3, 7};
const InstancePath kOther{3, 8};

TEST(PlayerLookup, ClipFrameIsTheStoredFrameHeldToTheLastFrame) {
  PlayerState state;
  state.clip_frames[kClip] = 7;
  struct Case {
    InstancePath path;
    std::uint32_t frame_count;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {kClip, 10, 7},   // within the symbol
      {kClip, 5, 4},    // stored past the end: the last frame
      {kClip, 0, 0},    // no frames: last is 0
      {kOther, 10, 0},  // never advanced: the first frame
      {{3}, 10, 0},     // a prefix is another path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clip_frame_in_player(state, c.path, c.frame_count), c.expected)
        << c.path.size() << " " << c.frame_count;
  }
}

TEST(PlayerLookup, ButtonShowsUpOverOrDown) {
  struct Case {
    std::optional<InstancePath> hover;
    std::optional<InstancePath> pressed;
    bool down;
    std::uint32_t frame_count;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false, 4, 0},  // nothing under the pointer: Up
      {kClip, std::nullopt, false, 4, 1},         // under the pointer, button up: Over
      {kClip, kClip, true, 4, 2},                 // pressed and still over it: Down
      {kOther, kClip, true, 4, 0},                // pressed, pointer moved off: Up
      {kClip, kClip, false, 4, 1},                // released over it: Over
      {kClip, kOther, true, 4, 1},                // pressed elsewhere, dragged over: Over
      {kClip, kClip, true, 2, 1},                 // two-frame button: Down held to 1
      {kClip, std::nullopt, false, 1, 0},         // one frame: Over held to 0
      {kClip, kClip, true, 0, 0},                 // no frames at all
      {kClip, std::nullopt, true, 4, 1},          // down with no pressed path: Over
  };
  for (const Case& c : cases) {
    PlayerState state;
    state.hover = c.hover;
    state.pressed = c.pressed;
    state.pointer_down = c.down;
    EXPECT_EQ(button_state_frame(state, kClip, c.frame_count), c.expected)
        << c.down << " " << c.frame_count;
  }
}

TEST(PlayerLookup, TextFieldStateAndFocus) {
  PlayerState state;
  TextFieldState focused_field;
  focused_field.caret = 3;
  focused_field.focused = true;
  TextFieldState other_field;
  other_field.caret = 1;
  state.text_fields[kClip] = focused_field;
  state.text_fields[kOther] = other_field;

  const auto focused = text_field_state_in_player(state, kClip);
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->state, &state.text_fields.at(kClip));
  EXPECT_TRUE(focused->focused);

  const auto other = text_field_state_in_player(state, kOther);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->state->caret, 1u);
  EXPECT_FALSE(other->focused);

  EXPECT_FALSE(text_field_state_in_player(state, InstancePath{3}));
  EXPECT_FALSE(text_field_state_in_player(state, InstancePath{}));
}

TEST(PlayerLookup, ListenerMatchesEventTargetAndExactName) {
  const Listener listener{ListenerEvent::click, kClip, "onClick"};
  struct Case {
    ListenerEvent event;
    InstancePath target;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {ListenerEvent::click, kClip, "onClick", true},
      {ListenerEvent::click, kClip, "onclick", false},  // letter case differs
      {ListenerEvent::press, kClip, "onClick", false},
      {ListenerEvent::click, kOther, "onClick", false},
      {ListenerEvent::click, {3}, "onClick", false},
      {ListenerEvent::click, kClip, "onClick ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listener_matches(listener, c.event, c.target, c.name), c.expected) << c.name;
  }
}

Shared<Layer> layer_with(std::vector<std::pair<std::uint32_t, std::uint32_t>> spans) {
  Layer layer = layer_new(1, "Layer");
  layer.keyframes.clear();
  for (const auto& [start, duration] : spans) {
    Keyframe kf;
    kf.start = start;
    kf.duration = duration;
    layer.keyframes.push_back(Shared<Keyframe>::make(std::move(kf)));
  }
  return Shared<Layer>::make(std::move(layer));
}

Shared<Scene> scene_with(std::vector<Shared<Layer>> layers) {
  Scene scene;
  scene.timeline.layers = std::move(layers);
  return Shared<Scene>::make(std::move(scene));
}

TEST(PlayerLookup, TotalFramesAddsTheScenesFrameCounts) {
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    const char* what;
    std::vector<Shared<Scene>> scenes;
    double expected;
  };
  const Case cases[] = {
      {"10 and 24 frames",
       {scene_with({layer_with({{0, 10}})}), scene_with({layer_with({{0, 4}, {4, 20}})})},
       34},
      {"last keyframe at 9 of duration 0", {scene_with({layer_with({{0, 9}, {9, 0}})})}, 10},
      {"no layers", {scene_with({})}, 1},
      {"only layers without keyframes", {scene_with({layer_with({}), layer_with({})})}, 1},
      {"the longest layer decides",
       {scene_with({layer_with({{0, 5}}), layer_with({{0, 30}}), layer_with({{12, 2}})})},
       30},
      {"end held at the largest count", {scene_with({layer_with({{kMax - 2, 10}})})}, kMax},
      {"held counts still add as doubles",
       {scene_with({layer_with({{kMax, 5}})}), scene_with({layer_with({{kMax, 5}})})},
       2.0 * kMax},
      {"no scenes", {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(total_frames(c.scenes), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kestrova
