#include "engine/session/undo_steps.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/command_context.hpp"

namespace kestrova {
namespace {

CommandOutcomeResult append_x(CommandContext& run) {
  Engine& engine = run.engine;
  engine.document.document_class += "x";
  return Json::object();
}

const CommandSpec kAppend{"draw.rect", "Rectangle", "", "", append_x, std::nullopt, true};

Engine new_engine() {
  Document doc = new_document();
  doc.scenes.push_back(Shared<Scene>::make());
  return engine_new(std::move(doc));
}

TEST(UndoStepsTest, UndoAndRedoSwapThePresentWithAStoredStep) {
  Engine engine = new_engine();
  const std::uint64_t clean = engine.state;
  ASSERT_TRUE(run_command(engine, kAppend, Json::object()));
  EXPECT_TRUE(engine.dirty());
  const std::uint64_t changed = engine.state;
  const std::uint64_t revision = engine.revision;

  const CommandResult undone = engine_undo(engine);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, (Json{{"undo", "draw.rect"}}));
  EXPECT_EQ(engine.document.document_class, "");
  EXPECT_EQ(engine.revision, revision + 1);
  EXPECT_EQ(engine.state, clean);
  EXPECT_FALSE(engine.dirty());
  ASSERT_EQ(engine.history.redo.size(), 1u);
  EXPECT_EQ(engine.history.redo.back().label, "draw.rect");

  const CommandResult redone = engine_redo(engine);
  ASSERT_TRUE(redone);
  EXPECT_EQ(*redone, (Json{{"redo", "draw.rect"}}));
  EXPECT_EQ(engine.document.document_class, "x");
  EXPECT_EQ(engine.state, changed);
  EXPECT_EQ(engine.revision, revision + 2);
}

TEST(UndoStepsTest, EmptyListsRefuseWithoutTouchingThePresent) {
  Engine engine = new_engine();
  const std::uint64_t revision = engine.revision;
  const CommandResult undo = engine_undo(engine);
  ASSERT_FALSE(undo);
  EXPECT_EQ(command_error_text(undo.error()), "nothing to undo");
  const CommandResult redo = engine_redo(engine);
  ASSERT_FALSE(redo);
  EXPECT_EQ(command_error_text(redo.error()), "nothing to redo");
  EXPECT_EQ(engine.revision, revision);
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_TRUE(engine.history.redo.empty());
}

TEST(UndoStepsTest, NewChangeAfterUndoClearsRedo) {
  Engine engine = new_engine();
  run_command(engine, kAppend, Json::object());
  ASSERT_TRUE(engine_undo(engine));
  run_command(engine, kAppend, Json::object());
  EXPECT_TRUE(engine.history.redo.empty());
  EXPECT_EQ(engine.history.undo.size(), 1u);
}

TEST(UndoStepsTest, HistoryJumpMovesToTheDepthOrAsFarAsItCan) {
  Engine engine = new_engine();
  for (int i = 0; i < 3; ++i)
    run_command(engine, kAppend, Json::object());
  struct Case {
    std::uint64_t depth;
    Json answer;
    const char* document_class;
  };
  const Case cases[] = {
      {3, Json{{"steps", 0}, {"position", 3}}, "xxx"},
      {1, Json{{"steps", 2}, {"position", 1}}, "x"},
      {0, Json{{"steps", 1}, {"position", 0}}, ""},
      {9, Json{{"steps", 3}, {"position", 3}}, "xxx"},
  };
  for (const Case& c : cases) {
    const CommandResult moved = undo_to_depth(engine, c.depth);
    ASSERT_TRUE(moved) << c.depth;
    EXPECT_EQ(*moved, c.answer) << c.depth;
    EXPECT_EQ(engine.document.document_class, c.document_class) << c.depth;
  }
}

TEST(UndoStepsTest, InterfaceStepOpensOnceAndCancelPutsTheDocumentBack) {
  Engine engine = new_engine();
  begin_undo_step(engine, "Drag");
  begin_undo_step(engine, "Second");
  const std::uint64_t revision = engine.revision;
  cancel_undo_step(engine);  // nothing changed yet
  EXPECT_EQ(engine.revision, revision);

  run_command(engine, kAppend, Json::object());
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_EQ(engine.command_log.entries.size(), 1u);
  cancel_undo_step(engine);
  EXPECT_EQ(engine.document.document_class, "");
  EXPECT_EQ(engine.revision, revision + 2);  // the command and the cancel
  EXPECT_TRUE(engine.command_log.entries.empty());
  ASSERT_TRUE(engine.pending_step);

  run_command(engine, kAppend, Json::object());
  end_undo_step(engine);
  EXPECT_FALSE(engine.pending_step);
  ASSERT_EQ(engine.history.undo.size(), 1u);
  EXPECT_EQ(engine.history.undo.back().label, "Drag");
}

TEST(UndoStepsTest, UndoEndsAnOpenInterfaceStepFirst) {
  Engine engine = new_engine();
  begin_undo_step(engine, "Type");
  run_command(engine, kAppend, Json::object());
  const CommandResult undone = engine_undo(engine);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, (Json{{"undo", "Type"}}));
  EXPECT_EQ(engine.document.document_class, "");
}

}  // namespace
}  // namespace kestrova
