#include "engine/commands/cmds_file.hpp"
#include "engine/services/document_files.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "doc/document.hpp"
#include "engine/format/document_reader.hpp"
#include "engine/services/tests/temp_folder.hpp"
#include "engine/session/engine.hpp"
#include "engine/tests/handler_call.hpp"

namespace kestrova {
namespace {

using testing_handlers::call;

using testing_files::TempFolder;

TEST(FileCommands, NewChecksTheStageAndStartsClean) {
  struct Case {
    Json params;
    std::string error;  // empty: accepted
    std::uint32_t width = 1280;
    std::uint32_t height = 720;
    float fps = 24;
  };
  const Case cases[] = {
      {Json::object(), ""},
      {{{"width", 16384}, {"height", 1}, {"fps", 240}}, "", 16384, 1, 240},
      {{{"width", nullptr}, {"fps", 1}}, "", 1280, 720, 1},
      {{{"fps", 29.97}}, "", 1280, 720, 29.97f},
      {{{"width", 16385}}, "param 'width' must be between 1 and 16384"},
      {{{"width", 0}}, "param 'width' must be between 1 and 16384"},
      {{{"height", 99999999999}}, "param 'height' must be between 1 and 16384"},
      {{{"width", 2.5}}, "param 'width' must be a non-negative integer"},
      {{{"fps", 240.01}}, "param 'fps' must be between 1 and 240"},
      {{{"fps", 0.5}}, "param 'fps' must be between 1 and 240"},
      {{{"fps", "24"}}, "param 'fps' must be a number"},
      // The readers run in order: width's fault is the one reported.
      {{{"width", 0}, {"fps", 0}}, "param 'width' must be between 1 and 16384"},
  };
  for (const Case& c : cases) {
    Document old = new_document();
    old.stage.width = 77;
    Engine engine = engine_new(std::move(old));
    engine.path = "/somewhere/old.kestrova";
    engine.saved_state.reset();
    const std::uint64_t revision = engine.revision;

    const CommandResult result = call(cmd_file_new, engine, c.params);
    if (!c.error.empty()) {
      ASSERT_FALSE(result.has_value()) << c.params.dump();
      EXPECT_EQ(command_error_text(result.error()), c.error);
      EXPECT_EQ(engine.document.stage.width, 77u) << "a refusal changes nothing";
      continue;
    }
    ASSERT_TRUE(result.has_value()) << command_error_text(result.error());
    EXPECT_EQ(engine.document.stage.width, c.width);
    EXPECT_EQ(engine.document.stage.height, c.height);
    EXPECT_EQ(engine.document.stage.fps, c.fps);
    EXPECT_FALSE(engine.path.has_value());
    EXPECT_FALSE(engine.dirty());
    EXPECT_GT(engine.revision, revision);
    EXPECT_EQ((*result)["stage"]["width"], c.width);
  }
}

TEST(FileCommands, SaveWritesAReadableFileAndRemembersIt) {
  TempFolder folder;
  Document doc = new_document();
  doc.stage.width = 321;
  Engine engine = engine_new(std::move(doc));
  engine.saved_state.reset();

  const CommandResult untitled = call(cmd_file_save, engine, Json::object());
  ASSERT_FALSE(untitled.has_value());
  EXPECT_EQ(command_error_text(untitled.error()), "no file name yet: pass {\"path\": …}");

  const CommandResult wrong = call(cmd_file_save, engine, {{"path", 3}});
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(command_error_text(wrong.error()), "param 'path' must be a string");

  const auto target = folder / "saved.kestrova";
  const CommandResult saved = call(cmd_file_save, engine, {{"path", target.string()}});
  ASSERT_TRUE(saved.has_value()) << command_error_text(saved.error());
  EXPECT_EQ(*saved, Json({{"saved", target.string()}}));
  EXPECT_EQ(engine.path, target);
  EXPECT_FALSE(engine.dirty());
  const auto reread = load_document_file(target);
  ASSERT_TRUE(reread.has_value());
  EXPECT_EQ(reread->stage.width, 321u);

  // Without a path (or with null) the session's own file is written again.
  engine.document.stage.width = 654;
  engine.saved_state.reset();
  ASSERT_TRUE(call(cmd_file_save, engine, {{"path", nullptr}}).has_value());
  EXPECT_EQ(load_document_file(target)->stage.width, 654u);
}

TEST(FileCommands, FailedSaveLeavesTheSessionAlone) {
  TempFolder folder;
  Engine engine = engine_new(new_document());
  engine.path = folder / "kept.kestrova";
  engine.saved_state.reset();
  const CommandResult failed =
      call(cmd_file_save, engine, {{"path", (folder / "no" / "such" / "x.kestrova").string()}});
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(command_error_text(failed.error()).starts_with("I/O: "))
      << command_error_text(failed.error());
  EXPECT_EQ(engine.path, folder / "kept.kestrova");
  EXPECT_TRUE(engine.dirty());
}

}  // namespace
}  // namespace kestrova
