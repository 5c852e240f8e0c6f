#include "engine/session/dispatcher.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "doc/equality.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/session/engine.hpp"
#include "engine/session/part_cut.hpp"
#include "engine/session/undo_steps.hpp"
#include "engine/session/command_context.hpp"

namespace kestrova {
namespace {

// Handlers change the document class: a plain field every comparison sees.
int g_runs = 0;

CommandOutcomeResult append_x(CommandContext& run) {
  Engine& engine = run.engine;
  ++g_runs;
  engine.document.document_class += "x";
  return Json::object();
}

CommandOutcomeResult change_nothing(CommandContext&) {
  ++g_runs;
  return Json::object();
}

CommandOutcomeResult fail_after_change(CommandContext& run) {
  Engine& engine = run.engine;
  ++g_runs;
  engine.document.document_class = "changed";
  engine.frame = 7;
  engine.selection = selection_of_one(1, 99);
  engine.floating.reset();
  engine.edit_path.push_back(EditStep{});
  return std::unexpected(CommandError::failed("that went wrong"));
}

CommandOutcomeResult translate(CommandContext& run) {
  Engine& engine = run.engine;
  engine.document.document_class += "t";
  return Json::object();
}

CommandOutcomeResult labelled(CommandContext& run) {
  Engine& engine = run.engine;
  engine.document.document_class += "l";
  CommandOutcome outcome(Json::object());
  outcome.undo_label = "Run Saved Command";
  return outcome;
}

// The catalogue row's rules for `id`, if it has one, around a test handler.
CommandSpec spec(std::string_view id, CommandHandler handler, bool mutates) {
  CommandSpec s = find_command(id).value_or(CommandSpec{});
  s.id = id;
  s.label = id;
  s.handler = handler;
  s.mutates = mutates;
  return s;
}

Engine new_engine() {
  Document doc = new_document();
  doc.scenes.push_back(Shared<Scene>::make());
  return engine_new(std::move(doc));
}

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { g_runs = 0; }
  Engine engine = new_engine();
};

TEST_F(DispatcherTest, UnknownIdLeavesTheSessionUntouched) {
  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  const CommandResult result = engine_run(engine, "x.y", Json::object());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), CommandError::Kind::UnknownCommand);
  EXPECT_EQ(command_error_text(result.error()), "unknown command 'x.y'");
  EXPECT_EQ(engine.revision, revision);
  EXPECT_EQ(engine.state, state);

  const CommandResult nested = engine_run_nested(engine, "x.y", Json::object());
  ASSERT_FALSE(nested);
  EXPECT_EQ(command_error_text(nested.error()), "unknown command 'x.y'");
}

TEST_F(DispatcherTest, ChangingCommandCountsLogsAndPushesOneStep) {
  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(run_command(engine, spec("test.append", append_x, true), Json{{"n", 1}}));
  EXPECT_EQ(engine.document.document_class, "x");
  EXPECT_EQ(engine.revision, revision + 1);
  EXPECT_NE(engine.state, state);
  EXPECT_TRUE(engine.dirty());
  ASSERT_EQ(engine.history.undo.size(), 1u);
  EXPECT_EQ(engine.history.undo.back().label, "test.append");
  EXPECT_EQ(engine.history.undo.back().state, state);
  ASSERT_TRUE(engine.history.undo.back().commands);
  EXPECT_EQ(engine.history.undo.back().commands->size(), 1u);
  EXPECT_TRUE(engine.command_log.entries.empty());
}

TEST_F(DispatcherTest, ChangingCommandThatChangesNothingPushesNothing) {
  run_command(engine, spec("test.append", append_x, true), Json::object());
  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(run_command(engine, spec("test.same", change_nothing, true), Json::object()));
  EXPECT_EQ(g_runs, 2);
  EXPECT_EQ(engine.revision, revision);
  EXPECT_EQ(engine.state, state);
  EXPECT_EQ(engine.history.undo.size(), 1u);
  EXPECT_TRUE(engine.command_log.entries.empty());
}

TEST_F(DispatcherTest, FailureAfterAChangeRestoresEverything) {
  run_command(engine, spec("test.append", append_x, true), Json::object());
  engine.floating = FloatingShapes{{{1, 5}}, 3};
  engine.selection = selection_of_one(1, 5);
  const Document before = engine.document;
  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  const std::size_t steps = engine.history.undo.size();

  const CommandResult result = run_command(engine, spec("test.fail", fail_after_change, true), {});
  ASSERT_FALSE(result);
  EXPECT_EQ(command_error_text(result.error()), "that went wrong");
  EXPECT_TRUE(document_equal(engine.document, before));
  EXPECT_EQ(engine.document.document_class, "x");
  EXPECT_EQ(engine.frame, 0u);
  EXPECT_TRUE(engine.edit_path.empty());
  EXPECT_EQ(engine.selection.entries, selection_of_one(1, 5).entries);
  ASSERT_TRUE(engine.floating);
  EXPECT_EQ(engine.floating->frame, 3u);
  EXPECT_EQ(engine.revision, revision);
  EXPECT_EQ(engine.state, state);
  EXPECT_EQ(engine.history.undo.size(), steps);
  EXPECT_TRUE(engine.command_log.entries.empty());
}

TEST_F(DispatcherTest, NonChangingCommandRunsWithoutAStep) {
  const std::uint64_t revision = engine.revision;
  // Even when its handler changes the document (undo, file.open) nothing is
  // counted for it: such handlers count themselves.
  ASSERT_TRUE(run_command(engine, spec("test.view", append_x, false), Json::object()));
  EXPECT_EQ(engine.revision, revision);
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_TRUE(engine.command_log.entries.empty());
}

TEST_F(DispatcherTest, ConfirmationNeedsTheBooleanTrue) {
  run_command(engine, spec("test.append", append_x, true), Json::object());  // dirty
  const CommandSpec discard = spec("file.new", change_nothing, false);
  struct Case {
    Json params;
    bool runs;
  };
  const Case cases[] = {
      {Json::object(), false},         {Json{{"confirm", "true"}}, false},
      {Json{{"confirm", 1}}, false},   {Json{{"confirm", false}}, false},
      {Json{{"confirm", true}}, true},
  };
  for (const Case& c : cases) {
    g_runs = 0;
    const CommandResult result = run_command(engine, discard, c.params);
    EXPECT_EQ(g_runs, c.runs ? 1 : 0) << c.params.dump();
    if (c.runs) {
      EXPECT_TRUE(result) << c.params.dump();
      continue;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), CommandError::Kind::NeedsConfirm);
    const std::string text = command_error_text(result.error());
    EXPECT_TRUE(text.starts_with("Discard unsaved changes? ")) << text;
    EXPECT_TRUE(text.ends_with(". (pass \"confirm\": true to proceed)")) << text;
  }
}

TEST_F(DispatcherTest, NestedRunRefusesWhatAsksEvenWhenConfirmed) {
  run_command(engine, spec("test.append", append_x, true), Json::object());
  g_runs = 0;
  const CommandResult result =
      run_command_nested(engine, spec("file.new", change_nothing, false), Json{{"confirm", true}});
  ASSERT_FALSE(result);
  EXPECT_EQ(g_runs, 0);
  EXPECT_EQ(result.error().kind(), CommandError::Kind::NeedsConfirm);
  const std::string text = command_error_text(result.error());
  EXPECT_TRUE(text.starts_with("Discard unsaved changes? ")) << text;
  EXPECT_TRUE(text.ends_with("its undo history is cleared.")) << text;
}

TEST_F(DispatcherTest, NestedRunChangesTheStampButPushesAndCountsNothing) {
  const std::uint64_t revision = engine.revision;
  const std::uint64_t state = engine.state;
  ASSERT_TRUE(run_command_nested(engine, spec("test.append", append_x, true), Json::object()));
  EXPECT_NE(engine.state, state);
  EXPECT_EQ(engine.revision, revision);
  EXPECT_TRUE(engine.history.undo.empty());
  EXPECT_TRUE(engine.command_log.entries.empty());

  const std::uint64_t after = engine.state;
  ASSERT_FALSE(run_command_nested(engine, spec("test.fail", fail_after_change, true), {}));
  EXPECT_EQ(engine.document.document_class, "x");
  EXPECT_EQ(engine.state, after);
}

TEST_F(DispatcherTest, VideoProgramIsChosenOnlyByALocalTopLevelCaller) {
  const Json params{{"ffmpeg", "/tmp/not-ffmpeg"}};
  ASSERT_TRUE(run_command(engine, spec("file.video_info", change_nothing, false), params));
  g_runs = 0;
  const CommandResult nested =
      run_command_nested(engine, spec("file.video_info", change_nothing, false), params);
  ASSERT_FALSE(nested);
  EXPECT_EQ(g_runs, 0);
  EXPECT_TRUE(nested.error().payload().starts_with("param 'ffmpeg'"));
}

TEST_F(DispatcherTest, PathOutsideTheRootsIsRefusedWithNothingTouched) {
  const std::filesystem::path root =
      std::filesystem::canonical(std::filesystem::temp_directory_path());
  auto policy = std::make_shared<AccessPolicy>();
  policy->read_roots.push_back(root / "kestrova-dispatch-root-that-is-not-there");
  // A live part cut that the next command would revert: a refusal must not
  // even settle it.
  engine.part_cut =
      PartCut{undo_snapshot(engine, ""), engine.document, {{9, 8}}, {9}, engine.state};
  const std::uint64_t revision = engine.revision;
  const AccessPolicyScope scope(policy);
  const CommandResult refused =
      run_command(engine, spec("file.import", append_x, true), Json{{"path", "/etc/hostname"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), CommandError::Kind::Failed);
  EXPECT_TRUE(refused.error().payload().starts_with("param 'path': ")) << refused.error().payload();
  EXPECT_EQ(g_runs, 0);
  EXPECT_TRUE(engine.part_cut);
  EXPECT_EQ(engine.revision, revision);

  const CommandResult nested = run_command_nested(engine, spec("file.import", append_x, true),
                                                  Json{{"path", "/etc/hostname"}});
  ASSERT_FALSE(nested);
  EXPECT_EQ(g_runs, 0);
  // Remote callers may not choose the program either.
  EXPECT_FALSE(run_command(engine, spec("file.video_info", change_nothing, false),
                           Json{{"ffmpeg", "/bin/sh"}}));
}

TEST_F(DispatcherTest, OpenGroupRefusesTimelineFamiliesOfChangingCommands) {
  struct Case {
    std::string_view id;
    bool mutates;
    bool refused;
  };
  const Case cases[] = {
      {"layer.new", true, true},
      {"layer.select", false, false},
      {"timeline.insert_frame", true, true},
      {"frames.paste", true, true},
      {"sound.place", true, true},
      {"sound.delete", true, false},
      {"script.set", true, true},
      {"draw.rect", true, false},
  };
  std::vector<EditStep> path(1);
  path.back().kind = EditKind::GroupStep;
  for (const Case& c : cases) {
    const auto checked = check_group_editing(path, spec(c.id, append_x, c.mutates));
    EXPECT_EQ(!checked, c.refused) << c.id;
    if (!checked) {
      EXPECT_EQ(checked.error().payload(),
                "a group has one layer and one frame: close it (Edit › Edit Document) to change "
                "the timeline, or convert it to a symbol (F8) to animate inside it");
    }
  }
  path.back().kind = EditKind::SymbolStep;
  EXPECT_TRUE(check_group_editing(path, spec("layer.new", append_x, true)));
}

TEST_F(DispatcherTest, UndoLabelAndOpenInterfaceStep) {
  ASSERT_TRUE(run_command(engine, spec("macro.run", labelled, true), Json::object()));
  EXPECT_EQ(engine.history.undo.back().label, "Run Saved Command");

  // While the studio holds a step open, commands push nothing and their log
  // entries merge as one drag.
  begin_undo_step(engine, "Drag");
  const CommandSpec move = spec("element.translate", translate, true);
  run_command(engine, move, Json{{"dx", 3}, {"dy", 0}});
  run_command(engine, move, Json{{"dx", 2}, {"dy", 1.5}});
  EXPECT_EQ(engine.history.undo.size(), 1u);
  ASSERT_EQ(engine.command_log.entries.size(), 1u);
  EXPECT_EQ(*engine.command_log.entries[0].params, (Json{{"dx", 5.0}, {"dy", 1.5}}));
  end_undo_step(engine);
  ASSERT_EQ(engine.history.undo.size(), 2u);
  EXPECT_EQ(engine.history.undo.back().label, "Drag");
}

}  // namespace
}  // namespace kestrova
