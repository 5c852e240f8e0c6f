#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/equality.hpp"
#include "doc/timeline_query.hpp"
#include "engine/tests/timeline_fixtures.hpp"

namespace kestrova {
namespace {

using namespace testing_timeline;

Engine camera_engine() {
  Engine engine = engine_with({{1, {{0, 30}}}, {2, {{0, 30}}, LayerKind::Guide}});
  EXPECT_TRUE(engine_run(engine, "camera.add", Json::object()));
  return engine;
}

TEST(CameraCommands, AddSetsUpARestingCameraOnce) {
  Engine engine = engine_with({{1, {{0, 30}}}});
  const CommandResult added = engine_run(engine, "camera.add", Json::object());
  ASSERT_TRUE(added.has_value()) << error_text(added);
  const std::uint64_t id = (*added)["layer"].get<std::uint64_t>();
  EXPECT_EQ(layer_at(engine, 0).id, id);
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 30}}));
  engine.layer = 1;
  EXPECT_EQ(*engine_run(engine, "camera.add", Json::object()),
            Json({{"layer", id}, {"added", false}}));
  EXPECT_EQ(engine.layer, id);

  const CommandResult info = engine_run(engine, "camera.info", Json::object());
  ASSERT_TRUE(info.has_value());
  const Stage& stage = engine.document.stage;
  EXPECT_EQ((*info)["zoom"], 100.0);
  EXPECT_EQ((*info)["rotation"], 0.0);
  const float w = static_cast<float>(stage.width);
  const float h = static_cast<float>(stage.height);
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((*info)["frame"][i][0].get<double>(), corners[i][0], 1e-3);
    EXPECT_NEAR((*info)["frame"][i][1].get<double>(), corners[i][1], 1e-3);
  }
}

TEST(CameraCommands, SetReadsItsValuesAndInfoReadsThemBack) {
  struct Case {
    Json params = {};
    double x, zoom, rotation = {};
  };
  const Case cases[] = {
      {{{"zoom", 200}, {"zoom_by", 0.5}}, 640, 100, 0},
      {{{"zoom", 2000}, {"zoom_by", 1000}}, 640, 2000, 0},
      {{{"x", 100}, {"dx", 10}}, 110, 100, 0},
      {{{"rotation", 10}, {"rotate_by", 5}}, 640, 100, 15},
  };
  for (const Case& c : cases) {
    Engine engine = camera_engine();
    const CommandResult set = engine_run(engine, "camera.set", c.params);
    ASSERT_TRUE(set.has_value()) << error_text(set);
    const CommandResult info = engine_run(engine, "camera.info", Json::object());
    for (const Json* answer : {&*set, &*info}) {
      EXPECT_NEAR((*answer)["x"].get<double>(), c.x, 1e-3) << c.params.dump();
      EXPECT_NEAR((*answer)["zoom"].get<double>(), c.zoom, 1e-3) << c.params.dump();
      EXPECT_NEAR((*answer)["rotation"].get<double>(), c.rotation, 1e-3) << c.params.dump();
    }
  }
  Engine engine = camera_engine();
  const std::uint64_t layer = engine.layer;
  engine.layer = 1;
  engine.frame = 3;
  ASSERT_TRUE(engine_run(engine, "camera.set", {{"frame", 40}, {"dx", 1}}));
  EXPECT_EQ(spans_of(layer_at(engine, 0)), (std::vector<Span>{{0, 40}, {40, 1}}));
  EXPECT_EQ(engine.layer, 1u) << "the current layer and frame come back";
  EXPECT_EQ(engine.frame, 3u);
  EXPECT_NE(layer, 1u);
}

TEST(CameraCommands, RefusalsChangeNothing) {
  struct Case {
    std::string command = {};
    Json params = {};
    std::string error = {};
  };
  const Case cases[] = {
      {"camera.set", {{"zoom", 4}}, "param 'zoom' must be between 5 and 2000 (%)"},
      {"camera.set", {{"zoom", 2001}}, "param 'zoom' must be between 5 and 2000 (%)"},
      {"camera.set", {{"zoom_by", 0}}, "param 'zoom_by' must be above 0"},
      {"camera.set",
       {{"alpha_multiplier", 50}},
       "the camera has no opacity: give brightness, tint or advanced colour values (no alpha)"},
      {"camera.set", {{"frame", 100'001}}, "param 'frame' must be at most 100000"},
      {"layer.set_depth",
       {{"layer", 1}, {"depth", 10'001}},
       "param 'depth' must be between -500 and 10000"},
      {"layer.set_depth", {{"layer", 1}}, "param 'depth' must be given (a number)"},
      {"layer.set_depth",
       {{"layer", 2}, {"depth", 3}},
       "'L2' has no depth of its own (only layers with artwork do)"},
      {"layer.set_attached",
       {{"layer", 2}},
       "'L2' has no depth of its own (only layers with artwork do)"},
      {"layer.remove_depth_key", {{"layer", 1}, {"frame", 4}}, "'L1' has no depth key on frame 5"},
  };
  for (const Case& c : cases) {
    Engine engine = camera_engine();
    const Document before = engine.document;
    EXPECT_EQ(error_text(engine_run(engine, c.command, c.params)), c.error) << c.params.dump();
    EXPECT_TRUE(document_equal(engine.document, before)) << c.params.dump();
  }
  Engine bare = engine_with({{1, {{0, 30}}}});
  EXPECT_EQ(error_text(engine_run(bare, "camera.remove", Json::object())),
            "this scene has no camera; add one first (Add Camera on the timeline, or camera.add)");
  EXPECT_EQ(*engine_run(bare, "camera.info", Json::object()), Json({{"camera", false}}));
}

TEST(CameraCommands, DepthKeysInterpolateAndListNearestFirst) {
  Engine engine = engine_with({{1, {{0, 30}}}, {2, {{0, 30}}}, {3, {{0, 30}}}});
  ASSERT_TRUE(engine_run(engine, "layer.set_depth",
                         {{"layer", 1}, {"depth", 300}, {"key", true}, {"frame", 24}}));
  EXPECT_EQ(find_layer(scene_timeline(engine), 1)->depth_keys,
            (std::vector<DepthKey>{{0, 0}, {24, 300}}));
  ASSERT_TRUE(engine_run(engine, "layer.set_depth",
                         {{"layer", 2}, {"depth", 0}, {"key", true}, {"frame", 24}}));
  EXPECT_EQ(find_layer(scene_timeline(engine), 2)->depth_keys, (std::vector<DepthKey>{{24, 0}}));
  ASSERT_TRUE(engine_run(engine, "layer.set_depth", {{"layer", 3}, {"depth", -20}}));

  struct Row {
    std::uint64_t layer = {};
    double depth = {};
    bool key_here = {};
  };
  struct Case {
    std::uint32_t frame = {};
    std::vector<Row> rows = {};
  };
  const Case cases[] = {
      {12, {{3, -20, false}, {2, 0, false}, {1, 150, false}}},
      {24, {{3, -20, false}, {2, 0, true}, {1, 300, true}}},
      {0, {{3, -20, false}, {1, 0, true}, {2, 0, false}}},
  };
  for (const Case& c : cases) {
    const CommandResult depths = engine_run(engine, "layer.depths", {{"frame", c.frame}});
    ASSERT_TRUE(depths.has_value());
    ASSERT_EQ((*depths)["layers"].size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const Json& row = (*depths)["layers"][i];
      EXPECT_EQ(row["layer"], c.rows[i].layer) << "frame " << c.frame;
      EXPECT_NEAR(row["depth"].get<double>(), c.rows[i].depth, 1e-3) << "frame " << c.frame;
      EXPECT_EQ(row["key_here"], c.rows[i].key_here) << "frame " << c.frame;
    }
  }
  ASSERT_TRUE(engine_run(engine, "layer.remove_depth_key", {{"layer", 2}, {"frame", 24}}));
  const Layer& unkeyed = *find_layer(scene_timeline(engine), 2);
  EXPECT_TRUE(unkeyed.depth_keys.empty());
  EXPECT_EQ(unkeyed.depth, 0);
  const CommandResult attached = engine_run(engine, "layer.set_attached", {{"layer", 3}});
  EXPECT_EQ(*attached, Json({{"layer", 3}, {"attached", true}}));
}

}  // namespace
}  // namespace kestrova
