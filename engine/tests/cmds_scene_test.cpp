#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "doc/equality.hpp"
#include "engine/commands/cmds_scene.hpp"
#include "engine/session/confirm_policy.hpp"
#include "engine/tests/timeline_fixtures.hpp"

namespace kestrova {
namespace {

using namespace testing_timeline;

// Scenes named as given, each with one layer of one keyframe.
Engine scenes_engine(const std::vector<std::string>& names) {
  Engine engine = engine_with({{1, {{0, 5}}}});
  std::uint64_t id = 10;
  engine.document.scenes.clear();
  for (const std::string& name : names) {
    Scene scene;
    scene.name = name;
    scene.timeline.layers.push_back(make_shared_record<Layer>(layer_of({id++, {{0, 5}}})));
    engine.document.scenes.push_back(make_shared_record<Scene>(std::move(scene)));
  }
  engine.scene = 0;
  engine.layer = 10;
  return engine;
}

std::vector<std::string> scene_names(const Engine& engine) {
  std::vector<std::string> out;
  for (const Shared<Scene>& s : engine.document.scenes)
    out.push_back(s->name);
  return out;
}

TEST(SceneCommands, RefusalsNameTheProblemAndChangeNothing) {
  struct Case {
    std::string command = {};
    Json params = {};
    std::string error = {};
  };
  const Case cases[] = {
      {"scene.select", {{"scene", 3}}, "there is no scene 4 (the movie has 3)"},
      {"scene.select", {{"scene", -1}}, "param 'scene' must be a non-negative integer"},
      {"scene.select", {{"scene", 1.0}}, "param 'scene' must be a non-negative integer"},
      {"scene.select", Json::object(), "pass {\"scene\": index}"},
      {"scene.rename", {{"name", "   "}}, "a scene name must not be empty"},
      {"scene.rename", Json::object(), "param 'name' must be given (a string)"},
      {"scene.new", {{"name", 5}}, "param 'name' must be a string"},
      {"scene.duplicate", {{"scene", 9}}, "there is no scene 10 (the movie has 3)"},
  };
  for (const Case& c : cases) {
    Engine engine = scenes_engine({"A", "B", "C"});
    const Document before = engine.document;
    EXPECT_EQ(error_text(engine_run(engine, c.command, c.params)), c.error) << c.params.dump();
    EXPECT_TRUE(document_equal(engine.document, before)) << c.params.dump();
    EXPECT_EQ(engine.scene, 0u);
  }
  Engine single = scenes_engine({"Only"});
  EXPECT_EQ(error_text(engine_run(single, "scene.delete", Json::object())),
            "a movie needs at least one scene");
  std::vector<std::string> full(kMaxScenes, "S");
  Engine crowded = scenes_engine(full);
  EXPECT_EQ(error_text(engine_run(crowded, "scene.new", Json::object())),
            "a movie can have at most 1000 scenes");
  EXPECT_EQ(error_text(engine_run(crowded, "scene.duplicate", Json::object())),
            "a movie can have at most 1000 scenes");
}

TEST(SceneCommands, DeletingAScenesArtworkWordsItsQuestion) {
  Engine engine = scenes_engine({"A", "B"});
  const std::optional<Confirmation> asked = confirm_policy(engine, "scene.delete", {{"scene", 1}});
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->question, "Delete scene?");
  EXPECT_EQ(asked->explanation,
            "Scene \u201cB\u201d has 1 keyframe with 1 element. You can undo this.");
  EXPECT_EQ(asked->button, "Delete Scene");
  EXPECT_FALSE(asked->ask);
}

TEST(SceneCommands, NewNamesInsertsAndVisits) {
  Engine engine = scenes_engine({"Scene 1", "Scene 3", "Other"});
  engine.frame = 4;
  const CommandResult made = engine_run(engine, "scene.new", {{"name", "   "}});
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(*made, Json({{"scene", 1}, {"name", "Scene 2"}, {"scenes", 4}, {"frames", 1}}));
  EXPECT_EQ(engine.frame, 0u);
  EXPECT_EQ(engine.layer, scene_timeline(engine, 1).layers.front()->id);

  const std::string long_name(300, 'n');
  ASSERT_TRUE(engine_run(engine, "scene.rename", {{"name", long_name}, {"scene", 0}}));
  EXPECT_EQ(engine.document.scenes[0]->name, long_name.substr(0, 256));
}

TEST(SceneCommands, ReorderDeleteAndStep) {
  Engine engine = scenes_engine({"A", "B", "C"});
  EXPECT_EQ(*engine_run(engine, "scene.move_up", Json::object()), Json({{"scene", 0}}));
  EXPECT_EQ(*engine_run(engine, "scene.move_down", Json::object()), Json({{"scene", 1}}));
  EXPECT_EQ(scene_names(engine), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(engine.scene, 1u);

  ASSERT_TRUE(engine_run(engine, "scene.select", {{"scene", 2}}));
  engine.frame = 3;
  ASSERT_TRUE(engine_run(engine, "scene.delete", {{"scene", 0}, {"confirm", true}}));
  EXPECT_EQ(engine.scene, 1u);
  EXPECT_EQ(engine.frame, 3u) << "deleting an earlier scene keeps the place";
  ASSERT_TRUE(engine_run(engine, "scene.delete", {{"confirm", true}}));
  EXPECT_EQ(scene_names(engine), (std::vector<std::string>{"A"}));
  EXPECT_EQ(engine.frame, 0u);
  EXPECT_EQ((*engine_run(engine, "scene.next", Json::object()))["scene"], 0);
}

TEST(SceneCommands, DuplicateRemapsEveryInternalReference) {
  Engine engine = scenes_engine({"Intro", "Intro copy", "Intro copy 2"});
  Timeline& timeline = scene_make_mut(engine.document.scenes[0]).timeline;
  Layer folder = layer_of({20, {}, LayerKind::Folder});
  Layer child = layer_of({21, {{0, 5}, {5, 5}}, LayerKind::Normal, 20});
  child.rig_parent = 10;
  child.keyframes.push_back(make_shared_record<Keyframe>(*child.keyframes[0]));
  keyframe_make_mut(child.keyframes.back()).start = 10;
  Motion motion;
  motion.target = 21'001;
  keyframe_make_mut(child.keyframes[0]).motion = motion;
  timeline.layers.push_back(make_shared_record<Layer>(std::move(folder)));
  timeline.layers.push_back(make_shared_record<Layer>(std::move(child)));

  const CommandResult copied = engine_run(engine, "scene.duplicate", {{"scene", 0}});
  ASSERT_TRUE(copied.has_value()) << error_text(copied);
  EXPECT_EQ((*copied)["name"], "Intro copy 3");
  EXPECT_EQ((*copied)["scene"], 1);
  const Timeline& source = scene_timeline(engine, 0);
  const Timeline& copy = scene_timeline(engine, 1);
  ASSERT_EQ(copy.layers.size(), source.layers.size());
  std::unordered_set<std::uint64_t> source_ids;
  for (const Shared<Layer>& l : source.layers)
    source_ids.insert(l->id);
  for (const Shared<Layer>& l : copy.layers)
    EXPECT_FALSE(source_ids.contains(l->id));
  const Layer& copied_top = *copy.layers[0];
  const Layer& copied_child = *copy.layers[2];
  EXPECT_EQ(copied_child.parent, copy.layers[1]->id);
  EXPECT_EQ(copied_child.rig_parent, copied_top.id);
  const std::uint64_t element = copied_child.keyframes[0]->elements[0]->id;
  EXPECT_NE(element, 21'001u);
  EXPECT_EQ(copied_child.keyframes[0]->motion->target, element);
  // One element on two keyframes keeps one new id on both.
  EXPECT_EQ(copied_child.keyframes[2]->elements[0]->id, element);
  EXPECT_NE(copied_child.keyframes[1]->elements[0]->id, element);
}

}  // namespace
}  // namespace kestrova
