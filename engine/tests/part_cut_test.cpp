#include "engine/session/part_cut.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "doc/equality.hpp"
#include "doc/tests/scene_fixtures.hpp"
#include "engine/session/command_context.hpp"
#include "engine/session/command_registry.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/undo_steps.hpp"

namespace kestrova {
namespace {

// Layer 1 holds raw shapes 10 and 30; layer 2 holds shape 50.
Engine new_engine() {
  Document doc = new_document();
  Scene scene;
  for (std::uint64_t layer : {1, 2}) {
    Layer l = layer_new(layer, "L");
    Keyframe& k = keyframe_make_mut(l.keyframes.front());
    for (std::uint64_t id :
         layer == 1 ? std::vector<std::uint64_t>{10, 30} : std::vector<std::uint64_t>{50}) {
      Element e = fixture::shape_element(id);
      std::get<Shape>(e.kind).merge = true;
      k.elements.push_back(Shared<Element>::make(std::move(e)));
    }
    scene.timeline.layers.push_back(Shared<Layer>::make(std::move(l)));
  }
  doc.scenes = {Shared<Scene>::make(std::move(scene))};
  doc.next_id = 100;
  return engine_new(std::move(doc));
}

std::vector<Shared<Element>>& elements_mut(Engine& engine, std::size_t layer = 0) {
  Scene& scene = scene_make_mut(engine.document.scenes[0]);
  Layer& l = layer_make_mut(scene.timeline.layers[layer]);
  return keyframe_make_mut(l.keyframes[0]).elements;
}

std::vector<std::uint64_t> ids(const Engine& engine, std::size_t layer = 0) {
  std::vector<std::uint64_t> out;
  for (const auto& e : engine.document.scenes[0]->timeline.layers[layer]->keyframes[0]->elements) {
    out.push_back(e->id);
  }
  return out;
}

// Cuts the first element of layer 1 into two pieces, selecting both.
CommandOutcomeResult cut(CommandContext& run) {
  Engine& engine = run.engine;
  std::vector<Shared<Element>>& elements = elements_mut(engine);
  const std::uint64_t source = elements.front()->id;
  const std::uint64_t a = engine.document.next_id++;
  const std::uint64_t b = engine.document.next_id++;
  Element first = *elements.front();
  first.id = a;
  Element second = first;
  second.id = b;
  elements.front() = Shared<Element>::make(std::move(first));
  elements.insert(elements.begin() + 1, Shared<Element>::make(std::move(second)));
  engine.selection = selection_from_ids(1, {a, b});
  CommandOutcome outcome(Json::object());
  outcome.part_cut = PartCutRequest{{{a, source}, {b, source}}, {a, b}};
  return outcome;
}

CommandOutcomeResult move_first(CommandContext& run) {
  Engine& engine = run.engine;
  Element& e = element_make_mut(elements_mut(engine).front());
  e.transform.m[4] += 5;
  return Json::object();
}

CommandOutcomeResult select_thirty(CommandContext& run) {
  Engine& engine = run.engine;
  engine.selection = selection_of_one(1, 30);
  return Json::object();
}

CommandOutcomeResult nothing(CommandContext&) {
  return Json::object();
}

CommandOutcomeResult append_x(CommandContext& run) {
  Engine& engine = run.engine;
  engine.document.document_class += "x";
  return Json::object();
}

CommandSpec with_rule(CommandSpec spec, PartCutRule rule) {
  spec.part_cut = rule;
  return spec;
}

// Cutting keeps a cut only when it adds to it; file commands turn away.
const CommandSpec kCut =
    with_rule({"raw.select_rect", "Select Parts", "", "", cut, std::nullopt, true},
              PartCutRule::KeepsWhenAdding);
const CommandSpec kMove{"element.translate", "Move", "", "", move_first, std::nullopt, true};
const CommandSpec kSelect{"edit.select", "Select", "", "", select_thirty, std::nullopt, false};
const CommandSpec kFileInfo =
    with_rule({"file.info", "Info", "", "", nothing, std::nullopt, false}, PartCutRule::Ends);
const CommandSpec kUndo = *find_command("edit.undo");
const CommandSpec kAppend{"doc.append", "Append", "", "", append_x, std::nullopt, true};

TEST(PartCutTest, CutIsTentativeAndKeepsACleanDocumentClean) {
  Engine engine = new_engine();
  ASSERT_TRUE(run_command(engine, kCut, Json::object()));
  EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{100, 101, 30}));
  ASSERT_TRUE(engine.part_cut);
  EXPECT_TRUE(part_cut_live(engine));
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_FALSE(engine.dirty());
}

TEST(PartCutTest, TurningAwayRevertsAndMapsTheSelectionBack) {
  struct Case {
    const CommandSpec* next;
    std::vector<SelectionPair> selection;
  };
  const Case cases[] = {
      {&kSelect, {{1, 30}}},    // the selection left the pieces
      {&kFileInfo, {{1, 10}}},  // a file command: both pieces become the one uncut shape
  };
  for (const Case& c : cases) {
    Engine engine = new_engine();
    run_command(engine, kCut, Json::object());
    const std::uint64_t revision = engine.revision;
    ASSERT_TRUE(run_command(engine, *c.next, Json::object()));
    EXPECT_FALSE(engine.part_cut) << c.next->id;
    EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{10, 30})) << c.next->id;
    EXPECT_EQ(engine.selection.entries, c.selection) << c.next->id;
    EXPECT_GT(engine.revision, revision);
    EXPECT_FALSE(engine.dirty());
    EXPECT_TRUE(engine.history.undo.empty());
  }
}

TEST(PartCutTest, ChangingThePiecesAbsorbsTheCutIntoOneStep) {
  Engine engine = new_engine();
  const Document before = engine.document;
  run_command(engine, kCut, Json::object());
  ASSERT_TRUE(run_command(engine, kMove, Json::object()));
  EXPECT_FALSE(engine.part_cut);
  ASSERT_EQ(engine.history.undo.size(), 1u);
  EXPECT_EQ(engine.history.undo.back().label, "element.translate");
  EXPECT_TRUE(engine.dirty());
  ASSERT_TRUE(engine_undo(engine));
  EXPECT_TRUE(document_equal(engine.document, before));
  EXPECT_FALSE(engine.dirty());
}

TEST(PartCutTest, AddingCutsExtendsOneCutMappingPiecesOfPieces) {
  Engine engine = new_engine();
  run_command(engine, kCut, Json::object());                    // 10 -> 100, 101
  ASSERT_TRUE(run_command(engine, kCut, Json{{"add", true}}));  // 100 -> 102, 103
  ASSERT_TRUE(engine.part_cut);
  EXPECT_EQ(engine.part_cut->pieces, (std::vector<std::uint64_t>{102, 103, 100, 101}));
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> map{
      {102, 10}, {103, 10}, {100, 10}, {101, 10}};
  EXPECT_EQ(engine.part_cut->id_map, map);

  // Without "add" a new marquee starts over from the uncut shapes (and the
  // id counter from before the first cut).
  ASSERT_TRUE(run_command(engine, kCut, Json{{"add", "true"}}));
  EXPECT_EQ(engine.part_cut->pieces, (std::vector<std::uint64_t>{100, 101}));
  EXPECT_EQ(engine.part_cut->id_map,
            (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{100, 10}, {101, 10}}));
  EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{100, 101, 30}));
}

TEST(PartCutTest, UndoRevertsTheCutBeforeUndoingTheStepBefore) {
  Engine engine = new_engine();
  run_command(engine, kAppend, Json::object());
  run_command(engine, kCut, Json::object());
  const CommandResult undone = run_command(engine, kUndo, Json::object());
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, (Json{{"undo", "doc.append"}}));
  EXPECT_EQ(engine.document.document_class, "");
  EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{10, 30}));
  EXPECT_FALSE(engine.part_cut);
}

TEST(PartCutTest, StaleCutIsDroppedNeverReverted) {
  Engine engine = new_engine();
  run_command(engine, kCut, Json::object());
  engine.state = draw_state_stamp();  // the document moved on without the cut knowing
  run_command(engine, kSelect, Json::object());
  EXPECT_FALSE(engine.part_cut);
  EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{100, 101, 30}));
}

TEST(PartCutTest, FloatingShapesStayWhileSelectedAndMergeAfter) {
  Engine engine = new_engine();
  engine.floating = FloatingShapes{{{1, 10}, {7, 99}}, 0};  // layer 7 is gone
  engine.selection = selection_of_one(1, 10);
  run_command(engine, kFileInfo, Json::object());
  ASSERT_TRUE(engine.floating);

  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  run_command(engine, kSelect, Json::object());
  EXPECT_FALSE(engine.floating);
  // Merged shapes join the drawing above what is there.
  EXPECT_EQ(ids(engine), (std::vector<std::uint64_t>{30, 10}));
  EXPECT_EQ(engine.revision, revision + 1);
  EXPECT_NE(engine.state, state);
  EXPECT_EQ(engine.selection.entries, (std::vector<SelectionPair>{{1, 30}}));
}

TEST(PartCutTest, FailedMergeOnOneLayerUndoesTheWholePass) {
  Engine engine = new_engine();
  Scene& scene = scene_make_mut(engine.document.scenes[0]);
  layer_make_mut(scene.timeline.layers[1]).locked = true;
  const Document before = engine.document;
  engine.floating = FloatingShapes{{{1, 10}, {2, 50}}, 0};
  const std::uint64_t revision = engine.revision;
  run_command(engine, kFileInfo, Json::object());
  EXPECT_FALSE(engine.floating);
  EXPECT_TRUE(document_equal(engine.document, before));
  EXPECT_EQ(engine.revision, revision);
}

}  // namespace
}  // namespace kestrova
