#include "engine/session/engine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {
namespace {

Shared<Scene> scene_with(std::string name, std::vector<std::uint64_t> layer_ids) {
  Scene scene;
  scene.name = std::move(name);
  for (const std::uint64_t id : layer_ids) {
    scene.timeline.layers.push_back(Shared<Layer>::make(layer_new(id, "L" + std::to_string(id))));
  }
  return Shared<Scene>::make(std::move(scene));
}

Document document_with(std::vector<Shared<Scene>> scenes, std::uint64_t next_id) {
  Document doc = new_document();
  doc.scenes = std::move(scenes);
  doc.next_id = next_id;
  return doc;
}

std::vector<std::uint64_t> layer_ids(const Engine& engine, std::size_t scene) {
  std::vector<std::uint64_t> ids;
  for (const auto& layer : engine.document.scenes[scene]->timeline.layers)
    ids.push_back(layer->id);
  return ids;
}

TEST(EngineTest, EmptyScenesGetOneFirstLayerEach) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::uint64_t>> scenes;  // layer ids per scene
    std::uint64_t next_id;
    std::vector<std::vector<std::uint64_t>> expected;
    std::uint64_t current_layer;
    std::uint64_t next_id_after;
  };
  const Case cases[] = {
      {"all empty", {{}, {}, {}}, 10, {{10}, {11}, {12}}, 10, 13},
      {"first scene kept", {{5, 6}, {}, {8}, {}}, 20, {{5, 6}, {20}, {8}, {21}}, 5, 22},
      {"nothing to add", {{3}}, 4, {{3}}, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Shared<Scene>> scenes;
    for (const auto& ids : c.scenes)
      scenes.push_back(scene_with("S", ids));
    const Engine engine = engine_new(document_with(std::move(scenes), c.next_id));
    ASSERT_EQ(engine.document.scenes.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(layer_ids(engine, i), c.expected[i]);
    EXPECT_EQ(engine.layer, c.current_layer);
    EXPECT_EQ(engine.document.next_id, c.next_id_after);
  }
}

TEST(EngineTest, AddedLayerIsAFreshFirstLayer) {
  Document doc = document_with({scene_with("S", {})}, 7);
  Symbol symbol;
  symbol.id = 3;
  symbol.name = "Empty";
  doc.library.push_back(Shared<Symbol>::make(std::move(symbol)));
  const Engine engine = engine_new(std::move(doc));

  const Layer& layer = *engine.document.scenes[0]->timeline.layers.at(0);
  EXPECT_EQ(layer.name, "Layer 1");
  EXPECT_EQ(layer.kind, LayerKind::Normal);
  ASSERT_EQ(layer.keyframes.size(), 1u);
  EXPECT_EQ(layer.keyframes[0]->start, 0u);
  EXPECT_TRUE(layer.keyframes[0]->elements.empty());
  // Symbol timelines are the user's to fill.
  ASSERT_EQ(engine.document.library.size(), 1u);
  EXPECT_TRUE(engine.document.library[0]->timeline.layers.empty());
}

TEST(EngineTest, DocumentWithoutScenesIsRepairedFirst) {
  const Engine engine = engine_new(document_with({}, 2));
  ASSERT_EQ(engine.document.scenes.size(), 1u);
  ASSERT_EQ(layer_ids(engine, 0), std::vector<std::uint64_t>{2});
  EXPECT_EQ(engine.document.scenes[0]->timeline.layers[0]->name, "Layer 1");
  EXPECT_EQ(engine.layer, 2u);
}

TEST(EngineTest, DocumentEntersRepaired) {
  Document doc = document_with({scene_with("S", {4})}, 1);
  doc.stage.width = 0;
  doc.stage.fps = 0;
  const Engine engine = engine_new(std::move(doc));
  EXPECT_GE(engine.document.stage.width, 1u);
  EXPECT_GE(engine.document.stage.fps, 1.0f);
  // The counter is raised above every id held, so the next id is fresh.
  EXPECT_GT(engine.document.next_id, 4u);
}

TEST(EngineTest, ExhaustedIdsAddNoLayerAndNeverRepeatAnId) {
  // The largest id the counter can hand out is already taken.
  std::vector<Shared<Scene>> scenes{scene_with("S", {}), scene_with("T", {kIdsExhausted - 1})};
  const Engine engine = engine_new(document_with(std::move(scenes), 2));
  EXPECT_EQ(engine.document.next_id, kIdsExhausted);
  EXPECT_TRUE(engine.document.scenes[0]->timeline.layers.empty());
  EXPECT_EQ(layer_ids(engine, 1), std::vector<std::uint64_t>{kIdsExhausted - 1});
  EXPECT_EQ(engine.layer, 0u);
}

TEST(EngineTest, NewSessionStartsClean) {
  const Engine engine = engine_new(new_document());
  EXPECT_FALSE(engine.dirty());
  EXPECT_EQ(engine.saved_state, engine.state);
  EXPECT_EQ(engine.revision, 1u);
  EXPECT_EQ(engine.scene, 0u);
  EXPECT_EQ(engine.frame, 0u);
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_TRUE(engine.selection.empty());
  EXPECT_FALSE(engine.floating);
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_TRUE(engine.history.redo.empty());
  EXPECT_EQ(engine.history.budget_bytes, 536'870'912u);
  EXPECT_EQ(engine.history.max_steps, 10'000u);
  EXPECT_EQ(engine.history.freed_steps, 0u);
  EXPECT_FALSE(engine.pending_step);
  EXPECT_TRUE(engine.command_log.entries.empty());
  EXPECT_FALSE(engine.command_log.overflowed);
  EXPECT_FALSE(engine.path);
  EXPECT_FALSE(engine.filter_clipboard);
  EXPECT_FALSE(engine.ease_clipboard);

  EXPECT_EQ(engine.draw_style.fill, (Rgba{61 / 255.0f, 139 / 255.0f, 253 / 255.0f, 1}));
  EXPECT_EQ(engine.draw_style.stroke, (Rgba{27 / 255.0f, 42 / 255.0f, 74 / 255.0f, 1}));
  EXPECT_EQ(engine.draw_style.stroke_width, 3.0f);
  EXPECT_FALSE(engine.draw_style.lock_fill);
  EXPECT_TRUE(engine.draw_style.object_drawing);
  EXPECT_TRUE(engine.draw_style.snap_objects);
  EXPECT_EQ(engine.text_style.size, 32.0f);
  EXPECT_EQ(engine.text_style.color, (Rgba{0, 0, 0, 1}));

  EXPECT_EQ(engine.view_aids.grid_accuracy, 1u);
  EXPECT_EQ(engine.view_aids.guides_accuracy, 1u);
  EXPECT_TRUE(engine.view_aids.guides_show);
  EXPECT_TRUE(engine.view_aids.guides_snap);
  EXPECT_FALSE(engine.view_aids.grid_show);
  EXPECT_FALSE(engine.view_aids.rulers);
}

TEST(EngineTest, DirtyExactlyWhenSavedStateDiffers) {
  Engine engine = engine_new(new_document());
  engine.state = draw_state_stamp();
  EXPECT_TRUE(engine.dirty());
  engine.saved_state = engine.state;
  EXPECT_FALSE(engine.dirty());
  engine.saved_state.reset();
  EXPECT_TRUE(engine.dirty());
}

TEST(EngineTest, SessionsNeverShareStampsOrIds) {
  const Engine first = engine_new(new_document());
  const Engine second = engine_new(new_document());
  EXPECT_NE(first.session_id, second.session_id);
  EXPECT_NE(first.state, second.state);
  EXPECT_NE(first.state, 0u);
  EXPECT_NE(first.session_id, 0u);
}

TEST(EngineTest, ReplacedDocumentStartsCleanKeepingTheUsersSetup) {
  Engine engine = engine_new(document_with({scene_with("A", {4}), scene_with("B", {9})}, 20));
  // A session in the middle of work.
  engine.scene = 1;
  engine.layer = 9;
  engine.frame = 7;
  engine.selection = selection_of_one(9, 12);
  engine.edit_path.push_back(EditStep{});
  engine.floating = FloatingShapes{{{9, 12}}, 7};
  engine.selected_layer_ids = {9};
  engine.view_aids.rulers = true;
  engine.revision = 41;
  engine.state = draw_state_stamp();  // dirty
  engine.history.undo.push_back(UndoStep{});
  engine.history.redo.push_back(UndoStep{});
  engine.history.undo_bytes = 100;
  engine.history.freed_steps = 3;
  engine.history.max_steps = 5;
  engine.history.budget_bytes = 4096;
  engine.pending_step = UndoStep{};
  engine.command_log.entries.push_back(
      CommandLogEntry{"doc.info", std::make_shared<const Json>(Json::object()), 10});
  engine.draw_style.stroke_width = 9;
  engine.draw_style.object_drawing = false;
  engine.text_style.size = 12;
  engine.filter_clipboard = std::vector<FilterEntry>{FilterEntry{BlurFilter{}, false}};
  engine.ease_clipboard = Easing{};
  engine.path = "/tmp/old.kestrova";
  const std::uint64_t old_session = engine.session_id;
  const std::uint64_t old_state = engine.state;

  replace_document(engine, document_with({scene_with("New", {})}, 30), "/tmp/new.kestrova");

  EXPECT_EQ(engine.document.scenes.size(), 1u);
  EXPECT_EQ(engine.document.scenes[0]->name, "New");
  EXPECT_EQ(layer_ids(engine, 0), std::vector<std::uint64_t>{30});
  EXPECT_EQ(engine.layer, 30u);
  EXPECT_EQ(engine.scene, 0u);
  EXPECT_EQ(engine.frame, 0u);
  EXPECT_TRUE(engine.selection.empty());
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_FALSE(engine.floating);
  EXPECT_TRUE(engine.selected_layer_ids.empty());
  EXPECT_FALSE(engine.view_aids.rulers);
  EXPECT_FALSE(engine.dirty());
  EXPECT_NE(engine.state, old_state);
  EXPECT_NE(engine.session_id, old_session);
  EXPECT_EQ(engine.revision, 42u);

  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_TRUE(engine.history.redo.empty());
  EXPECT_EQ(engine.history.undo_bytes, 0u);
  EXPECT_EQ(engine.history.freed_steps, 0u);
  EXPECT_EQ(engine.history.max_steps, 10'000u);
  EXPECT_EQ(engine.history.budget_bytes, 4096u);
  EXPECT_FALSE(engine.pending_step);
  EXPECT_TRUE(engine.command_log.entries.empty());

  EXPECT_EQ(engine.draw_style.stroke_width, 9.0f);
  EXPECT_FALSE(engine.draw_style.object_drawing);
  EXPECT_EQ(engine.text_style.size, 32.0f);
  ASSERT_TRUE(engine.filter_clipboard);
  ASSERT_EQ(engine.filter_clipboard->size(), 1u);
  EXPECT_FALSE(engine.filter_clipboard->front().enabled);
  EXPECT_FALSE(engine.ease_clipboard);
  EXPECT_EQ(engine.path, std::filesystem::path("/tmp/new.kestrova"));

  replace_document(engine, new_document(), std::nullopt);
  EXPECT_EQ(engine.revision, 43u);
  EXPECT_FALSE(engine.path);
}

}  // namespace
}  // namespace kestrova
