#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "doc/equality.hpp"
#include "doc/keyframe_insert.hpp"
#include "doc/motion_normal.hpp"
#include "doc/timeline_query.hpp"
#include "engine/tests/timeline_fixtures.hpp"

namespace kestrova {
namespace {

using namespace testing_timeline;

std::vector<std::uint64_t> element_ids(const Keyframe& k) {
  std::vector<std::uint64_t> out;
  for (const Shared<Element>& e : k.elements)
    out.push_back(e->id);
  return out;
}

TEST(TimelineInsertKeyframeAt, SplitsFillsGapsAndKeepsOrder) {
  struct Case {
    std::vector<Span> spans = {};
    std::uint32_t frame = {};
    bool copy = {};
    std::vector<Span> expected = {};
    std::vector<std::uint64_t> new_elements;  // of the keyframe at `frame`
  };
  const Case cases[] = {
      {{{0, 10}}, 4, true, {{0, 4}, {4, 6}}, {1001}},
      {{{0, 10}}, 4, false, {{0, 4}, {4, 6}}, {}},
      {{{0, 5}, {20, 5}}, 10, true, {{0, 10}, {10, 10}, {20, 5}}, {1001}},
      {{{0, 5}, {20, 5}}, 30, true, {{0, 5}, {20, 10}, {30, 1}}, {1002}},
      {{{5, 5}}, 2, true, {{2, 1}, {5, 5}}, {}},
      {{}, 3, true, {{3, 1}}, {}},
      {{{0, 5}, {5, 5}}, 5, true, {{0, 5}, {5, 5}}, {1002}},
      {{{0, 5}, {5, 5}}, 5, false, {{0, 5}, {5, 5}}, {}},
      {{{0, 1}}, 100'000, true, {{0, 100'000}, {100'000, 1}}, {1001}},
  };
  for (const Case& c : cases) {
    Layer layer = layer_of({1, c.spans});
    ASSERT_TRUE(insert_keyframe_at(layer, c.frame, c.copy));
    EXPECT_EQ(spans_of(layer), c.expected) << "frame " << c.frame;
    const Keyframe* made = keyframe_at(layer, c.frame);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->start, c.frame);
    EXPECT_EQ(element_ids(*made), c.new_elements) << "frame " << c.frame;
  }
  Layer layer = layer_of({1, {{0, 5}}});
  EXPECT_FALSE(insert_keyframe_at(layer, 100'001, true));
  EXPECT_EQ(spans_of(layer), (std::vector<Span>{{0, 5}}));
}

TEST(TimelineInsertKeyframeAt, AfterAMotionSpanCarriesItsEndState) {
  Layer layer = layer_of({1, {{0, 5}}});
  Keyframe& k = keyframe_make_mut(layer.keyframes[0]);
  Motion motion;
  motion.target = 1001;
  const PropertyId x = PropertyId::element(ElementProperty::x);
  ASSERT_NE(motion_set_key(motion, x, 0, 0, 0), nullptr);
  ASSERT_NE(motion_set_key(motion, x, 4, 100, 0), nullptr);
  k.motion = motion;
  ASSERT_TRUE(insert_keyframe_at(layer, 8, true));
  const Keyframe* made = keyframe_at(layer, 8);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->elements.size(), 1u);
  EXPECT_FLOAT_EQ(made->elements[0]->transform.m[4], 100);
  EXPECT_FALSE(made->motion.has_value());
}

TEST(TimelineCommands, KeyframeInsideAMotionSpanKeysTheTween) {
  Engine engine = engine_with({{1, {{0, 10}}}});
  Layer& layer = layer_make_mut(scene_make_mut(engine.document.scenes[0]).timeline.layers[0]);
  Motion motion;
  motion.target = 1001;
  const PropertyId x = PropertyId::element(ElementProperty::x);
  ASSERT_NE(motion_set_key(motion, x, 0, 0, 0), nullptr);
  ASSERT_NE(motion_set_key(motion, x, 9, 90, 0), nullptr);
  keyframe_make_mut(layer.keyframes[0]).motion = motion;
  ASSERT_TRUE(engine_run(engine, "timeline.insert_keyframe", {{"frame", 5}}));
  const Keyframe& span = *layer_at(engine, 0).keyframes[0];
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 10}}));
  const Track* track = motion_track_for_property(*span.motion, x);
  ASSERT_NE(track, nullptr);
  const auto key = std::ranges::find(track->keys, 5u, &PropertyKey::frame);
  ASSERT_NE(key, track->keys.end());
  EXPECT_NEAR(key->value, 50, 1e-3);
  EXPECT_NE(motion_track_for_property(*span.motion, PropertyId::element(ElementProperty::rotation)),
            nullptr);
}

TEST(TimelineCommands, ParameterAndRefusalSentencesChangeNothing) {
  struct Case {
    std::string command = {};
    Json params = {};
    std::string error = {};
  };
  const Case cases[] = {
      {"timeline.insert_keyframe", {{"frame", 100'001}}, "param 'frame' must be at most 100000"},
      {"timeline.insert_keyframe", {{"count", 0}}, "param 'count' must be between 1 and 10,000"},
      {"timeline.insert_frame", {{"count", 10'001}}, "param 'count' must be between 1 and 10,000"},
      {"timeline.insert_frame", {{"count", 2.5}}, "param 'count' must be a non-negative integer"},
      {"timeline.insert_keyframe",
       {{"frame", 1.0}},
       "param 'frame' must be a non-negative integer"},
      {"timeline.insert_keyframe", {{"layers", Json::array()}}, "param 'layers' must not be empty"},
      {"timeline.insert_keyframe", {{"layer", -1}}, "param 'layer' must be a non-negative integer"},
      {"timeline.insert_keyframe", {{"advance", "yes"}}, "param 'advance' must be true or false"},
      {"timeline.insert_frame", {{"all_layers", 1}}, "param 'all_layers' must be true or false"},
      {"timeline.insert_keyframe",
       {{"layers", {3}}},
       "a folder holds layers, not frames; pick a layer inside it"},
      {"timeline.insert_keyframe", {{"layer", 999}}, "no layer with id 999"},
      {"timeline.move_keyframes",
       {{"from", 0}, {"by", 2.5}},
       "param 'by' must be a whole number of frames"},
      {"timeline.move_keyframes", {{"from", 0}}, "param 'by' must be a whole number of frames"},
      {"timeline.move_keyframes", {{"by", 1}}, "param 'from' is required"},
      {"timeline.move_keyframes",
       {{"from", 5}, {"to", 3}, {"by", 1}},
       "frames must be in order and within 100000"},
      {"timeline.move_keyframes",
       {{"from", 0}, {"by", 100'001}},
       "frames must be in order and within 100000"},
      {"timeline.move_keyframes",
       {{"from", 0}, {"by", 1}, {"layer_by", 1.0}},
       "param 'layer_by' must be a whole number of layers"},
      {"timeline.move_keyframes",
       {{"from", 0}, {"by", -1}},
       "keyframes cannot move before frame 1"},
      {"timeline.move_spans",
       {{"from", 0}, {"by", 0}, {"copy", true}},
       "the copy would land on the frames it copies: drag it somewhere else"},
      {"timeline.move_spans",
       {{"from", 0}, {"by", 1}, {"layer_by", 5}},
       "there is no layer there to move the frames to"},
      {"timeline.remove_frame", {{"frame", 40}}, "frame 41 is empty on this layer"},
      {"timeline.remove_frame",
       {{"layer", 2}, {"frame", 0}},
       "cannot remove the layer's only frame"},
      {"timeline.clear_keyframe", {{"frame", 2}}, "frame 3 is not a keyframe"},
      {"timeline.clear_keyframe",
       {{"frame", 2}, {"count", 5}},
       "no keyframes in the selected frames"},
      {"timeline.goto", Json::object(), "param 'frame' is required"},
      {"timeline.resize_span", Json::object(),
       "param 'frames' (the span's new length) is required"},
      {"timeline.resize_span", {{"frames", 0}}, "param 'frames' must be between 1 and 100000"},
      {"timeline.resize_span", {{"frames", 5}, {"frame", 30}}, "frame 31 is empty on this layer"},
      {"timeline.resize_span", {{"frames", 100'000}}, "the timeline is at its maximum length"},
      {"timeline.set_label", Json::object(), "param 'label' must be given (a string)"},
      {"timeline.set_label", {{"label", "x"}, {"frame", 50}}, "frame 51 is empty on this layer"},
      {"timeline.insert_frame", {{"layer", 4}}, "the timeline is at its maximum length"},
      {"timeline.insert_frame",
       {{"layer", 3}},
       "a folder holds layers, not frames; pick a layer inside it"},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with(
        {{1, {{0, 10}, {10, 10}}}, {2, {{0, 1}}}, {3, {}, LayerKind::Folder}, {4, {{0, 100'000}}}});
    const Document before = engine.document;
    const CommandResult result = engine_run(engine, c.command, c.params);
    EXPECT_EQ(error_text(result), c.error) << c.command << " " << c.params.dump();
    EXPECT_TRUE(document_equal(engine.document, before)) << c.command << " " << c.params.dump();
  }
}

TEST(TimelineCommands, KeyframeAndFrameCommandsShapeSpans) {
  struct Case {
    std::string command = {};
    Json params = {};
    std::vector<Span> expected = {};  // layer 1 afterwards
    Json answer = {};
  };
  const Case cases[] = {
      {"timeline.insert_keyframe", {{"frame", 4}}, {{0, 4}, {4, 6}, {10, 10}}, {{"keyframe", 4}}},
      // On a keyframe, `advance` keys the next frame.
      {"timeline.insert_keyframe",
       {{"frame", 10}, {"advance", true}},
       {{0, 10}, {10, 1}, {11, 9}},
       {{"keyframe", 11}, {"playhead", 11}}},
      {"timeline.insert_keyframe",
       {{"frame", 18}, {"count", 3}},
       {{0, 10}, {10, 8}, {18, 1}, {19, 1}, {20, 1}},
       {{"keyframe", 18}}},
      {"timeline.insert_blank_keyframe",
       {{"frame", 8}, {"count", 4}},
       {{0, 8}, {8, 1}, {9, 1}, {10, 1}, {11, 9}},
       {{"keyframe", 8}}},
      {"timeline.insert_frame",
       {{"frame", 2}, {"count", 3}},
       {{0, 13}, {13, 10}},
       {{"frames", 23}, {"layers", {1}}}},
      {"timeline.insert_frame",
       {{"frame", 25}},
       {{0, 10}, {10, 16}},
       {{"frames", 26}, {"layers", {1}}}},
      {"timeline.remove_frame",
       {{"frame", 9}, {"count", 3}},
       {{0, 9}, {9, 8}},
       {{"removed", 3}, {"frames", 30}}},
      {"timeline.clear_keyframe", {{"frame", 10}}, {{0, 20}}, {{"cleared", 1}}},
      {"timeline.clear_keyframe", {{"frame", 0}}, {{0, 10}, {10, 10}}, {{"cleared", 1}}},
      {"timeline.move_keyframes", {{"from", 10}, {"by", 5}}, {{0, 15}, {15, 10}}, {{"moved", 1}}},
      {"timeline.resize_span",
       {{"frame", 3}, {"frames", 15}},
       {{0, 15}, {15, 10}},
       {{"start", 0}, {"frames", 15}, {"scaled", false}}},
      {"timeline.resize_span",
       {{"frame", 12}, {"frames", 2}},
       {{0, 10}, {10, 2}},
       {{"start", 10}, {"frames", 2}, {"scaled", false}}},
      {"timeline.move_spans",
       {{"from", 10}, {"by", 20}},
       {{0, 10}, {10, 10}, {30, 10}},
       {{"moved", 1}}},
  };
  for (const Case& c : cases) {
    Engine engine = engine_with({{1, {{0, 10}, {10, 10}}}, {2, {{0, 30}}}});
    const CommandResult result = engine_run(engine, c.command, c.params);
    ASSERT_TRUE(result.has_value()) << c.command << ": " << error_text(result);
    EXPECT_EQ(spans_of(layer_at(engine, 0)), c.expected) << c.command << " " << c.params.dump();
    EXPECT_EQ(*result, c.answer) << c.command << " " << c.params.dump();
  }
}

TEST(TimelineCommands, InStepModeKeepsGapsAndMovesThePlayhead) {
  Engine engine = engine_with({{1, {{0, 5}, {10, 5}}}, {2, {{0, 15}}}});
  ASSERT_TRUE(engine_run(engine, "timeline.insert_frame", {{"frame", 7}, {"all_layers", true}}));
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 5}, {11, 5}}));
  EXPECT_EQ(spans_of(layer_at(engine, 1)), (std::vector<Span>{{0, 16}}));
  engine.frame = 15;
  const CommandResult removed = engine_run(engine, "timeline.remove_frame",
                                           {{"frame", 6}, {"count", 2}, {"all_layers", true}});
  ASSERT_TRUE(removed.has_value()) << error_text(removed);
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 5}, {9, 5}}));
  EXPECT_EQ((*removed)["playhead"], 13);
}

TEST(TimelineCommands, MovingSpansAcrossRowsGivesUpBeforeLanding) {
  Engine engine = engine_with({{1, {{0, 5}, {5, 5}}}, {2, {{0, 10}}}, {3, {{0, 10}}}});
  const CommandResult moved =
      engine_run(engine, "timeline.move_spans",
                 {{"layers", {1, 2}}, {"from", 5}, {"to", 9}, {"by", 0}, {"layer_by", 1}});
  ASSERT_TRUE(moved.has_value()) << error_text(moved);
  EXPECT_EQ((*moved)["moved"], 1);  // layer 2 has no keyframe starting in 5..9
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 5}, {5, 5}}));
  EXPECT_EQ(spans_of(layer_at(engine, 1)), (std::vector<Span>{{0, 5}, {5, 5}}));
  EXPECT_EQ(layer_at(engine, 1).keyframes[1]->elements[0]->id, 1002u);
  EXPECT_TRUE(layer_at(engine, 0).keyframes[1]->elements.empty());
}

TEST(TimelineCommands, LabelsAndThePlayhead) {
  Engine engine = engine_with({{1, {{0, 20}}}});
  const std::string long_label(300, 'a');
  const CommandResult label = engine_run(engine, "timeline.set_label", {{"label", long_label}});
  ASSERT_TRUE(label.has_value());
  EXPECT_EQ((*label)["label"], long_label.substr(0, 256));
  struct Step {
    std::string command = {};
    Json params = {};
    std::uint32_t frame = {};
  };
  const Step steps[] = {
      {"timeline.prev_frame", Json::object(), 0},  {"timeline.goto", {{"frame", 250'000}}, 100'000},
      {"timeline.goto", {{"frame", 50}}, 50},      {"timeline.next_frame", Json::object(), 50},
      {"timeline.prev_frame", Json::object(), 49}, {"timeline.last_frame", Json::object(), 19},
      {"timeline.first_frame", Json::object(), 0},
  };
  for (const Step& s : steps) {
    const CommandResult moved = engine_run(engine, s.command, s.params);
    ASSERT_TRUE(moved.has_value()) << s.command;
    EXPECT_EQ(engine.frame, s.frame) << s.command;
    EXPECT_EQ((*moved)["frame"], s.frame) << s.command;
  }
}

// The counted forms do in one pass what one frame at a time does.
TEST(TimelineFrameRules, CountedEditsMatchOneFrameAtATime) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<Span> spans;
    std::uint32_t at = random() % 3;
    for (int i = random() % 5; i > 0; --i) {
      const std::uint32_t length = 1 + random() % 4;
      spans.push_back({at, length});
      at += length + random() % 3;
    }
    const std::uint32_t frame = random() % (at + 3);
    const std::uint32_t count = 1 + random() % 6;
    const bool in_step = random() % 2;
    Layer batched = layer_of({1, spans});
    Layer stepped = batched;
    if (random() % 2) {
      EXPECT_TRUE(insert_frames_at(batched, frame, count, in_step));
      for (std::uint32_t i = 0; i < count; ++i)
        insert_frames_at(stepped, frame, 1, in_step);
    } else {
      const RemovedFrames all = remove_frames_at(batched, frame, count, in_step);
      std::uint32_t removed = 0;
      RemoveStop stop = RemoveStop::none;
      for (std::uint32_t i = 0; i < count && stop == RemoveStop::none; ++i) {
        const RemovedFrames one = remove_frames_at(stepped, frame, 1, in_step);
        removed += one.removed;
        stop = one.stop;
        if (one.removed == 0 && stop == RemoveStop::none) break;
      }
      EXPECT_EQ(all.removed, removed) << "round " << round;
      EXPECT_EQ(all.stop, stop) << "round " << round;
    }
    EXPECT_EQ(spans_of(batched), spans_of(stepped)) << "round " << round;
  }
}

void expect_span_invariants(const Engine& engine, const std::string& context) {
  for (const Shared<Layer>& layer : scene_timeline(engine).layers) {
    if (layer->kind == LayerKind::Folder) {
      EXPECT_TRUE(layer->keyframes.empty()) << context;
      continue;
    }
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < layer->keyframes.size(); ++i) {
      const Keyframe& k = *layer->keyframes[i];
      EXPECT_GE(k.start, end) << context;
      EXPECT_GE(k.duration, 1u) << context;
      end = span_end(k);
    }
    EXPECT_LE(end, kMaxKeyframeFrame + 1) << context;
  }
}

TEST(TimelineCommands, RandomEditsKeepTheSpanRules) {
  std::mt19937 random(11);
  Engine engine = engine_with({{1, {{0, 10}, {10, 10}}},
                               {2, {{0, 30}}},
                               {3, {}, LayerKind::Folder},
                               {4, {{5, 3}, {20, 2}}, LayerKind::Normal, 3}});
  const char* commands[] = {"timeline.insert_frame",    "timeline.remove_frame",
                            "timeline.insert_keyframe", "timeline.insert_blank_keyframe",
                            "timeline.clear_keyframe",  "timeline.move_keyframes",
                            "timeline.move_spans"};
  const std::uint64_t ids[] = {1, 2, 3, 4};
  for (int step = 0; step < 400; ++step) {
    const std::string command = commands[random() % std::size(commands)];
    Json params = {{"frame", random() % 40}, {"count", 1 + random() % 5}};
    if (random() % 3 == 0) {
      params["layers"] = {ids[random() % 4], ids[random() % 4]};
    } else {
      params["layer"] = ids[random() % 4];
    }
    if (random() % 4 == 0) params["all_layers"] = true;
    if (command == "timeline.move_keyframes" || command == "timeline.move_spans") {
      const std::uint32_t from = random() % 30;
      params["from"] = from;
      params["to"] = from + random() % 10;
      params["by"] = static_cast<int>(random() % 21) - 10;
      if (random() % 3 == 0) params["layer_by"] = static_cast<int>(random() % 3) - 1;
    }
    const Document before = engine.document;
    const CommandResult result = engine_run(engine, command, params);
    const std::string context = command + " " + params.dump();
    if (!result) {
      EXPECT_TRUE(document_equal(engine.document, before)) << context;
    }
    expect_span_invariants(engine, context);
  }
}

}  // namespace
}  // namespace kestrova
