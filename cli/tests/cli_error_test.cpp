#include "cli/cli_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace kestrova {
namespace {

TEST(CliError, KindsKeepTheirOrderTextAndStatus) {
  struct Case {
    CliError error;
    int kind;
    std::string text;
  };
  const std::error_code enoent(ENOENT, std::generic_category());
  const std::vector<std::string> formats = {"gif", "png"};
  const Case cases[] = {
      {CliError::launch_profile_refused("--profile-root"), 0,
       "--launch-profile and --profile-root belong to the Kestrova Nightly window "
       "(`--profile-root`); kestrova-cli is the stable headless front end. Run `kestrova "
       "--launch-profile nightly-v1 --profile-root <folder> --` instead."},
      {CliError::usage("a message"), 1, "a message"},
      {CliError::automation_root("read", "r\xff", enoent), 2,
       "--automation-read-root r\xEF\xBF\xBD: No such file or directory (os error 2)"},
      {CliError::options_not_object(), 3, "--options must be a JSON object"},
      {CliError::guide_search_needs_words(), 4,
       "guide search needs words to look for, e.g. kestrova-cli guide search onion skin"},
      {CliError::bridge_not_built(), 6,
       "mcp --bridge needs sockets, which this build doesn't have"},
      {CliError::bridge_argument("0", "why"), 7, "--bridge 0: why"},
      {CliError::would_replace_document("--save", "a.kestrova", true), 8,
       "--save a.kestrova is the document it works on, which it would replace: choose another "
       "file, or pass --in-place"},
      {CliError::would_replace_document("--out", "a.kestrova", false), 8,
       "--out a.kestrova is the document it works on, which it would replace: choose another "
       "file"},
      {CliError::option_not_used_by_format("--from", "png"), 9,
       "--from is not used by the png format"},
      {CliError::in_place_misused(), 10,
       "--in-place is for a --save onto the opened file, and this --save is to another file or "
       "there is no file"},
      {CliError::path_not_unicode("a\xff.png"), 11,
       "a\xEF\xBF\xBD.png: the path is not valid Unicode"},
      {CliError::command_failed("file.open", "unknown command 'x'"), 12,
       "file.open: unknown command 'x'"},
      {CliError::script_step(3, CliError::command_failed("draw.rect", "bad")), 13,
       "step 3: draw.rect: bad"},
      {CliError::step_missing_cmd(2), 14, "step 2: missing \"cmd\""},
      {CliError::file_command_failed("d.kestrova", "file format: x"), 15,
       "d.kestrova: file format: x"},
      {CliError::file_io("d.kestrova", enoent), 16,
       "d.kestrova: No such file or directory (os error 2)"},
      {CliError::script_or_saved_command_json("s.json", "eof at line 1 column 2"), 17,
       "s.json: expected a JSON array of {cmd, params} or a saved command: eof at line 1 column "
       "2"},
      {CliError::script_json("s.json", "e"), 18,
       "s.json: expected a JSON array of {cmd, params}: e"},
      {CliError::legacy_document("a.fla", "this legacy Flash document is damaged: x"), 19,
       "a.fla: this legacy Flash document is damaged: x"},
      {CliError::not_legacy_document("a.fla"), 20,
       "a.fla: not a legacy Flash document (its first bytes are not the compound binary "
       "signature)"},
      {CliError::no_export_format("PNG", formats), 21,
       "no export format 'PNG' (formats: gif, png; exporter plug-ins load with --plugins "
       "<folder>)"},
      {CliError::failed("it failed"), 22, "it failed"},
      {CliError::io(std::error_code(EPIPE, std::generic_category())), 23,
       "Broken pipe (os error 32)"},
      {CliError::json("trailing characters at line 1 column 3"), 24,
       "trailing characters at line 1 column 3"},
      {CliError::over_budget("undo 3 ms > 1 ms"), 25, "over budget: undo 3 ms > 1 ms"},
      {CliError::could_not_start("/x/kestrova", std::error_code(EACCES, std::generic_category())),
       27, "could not start /x/kestrova: Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.error.kind()), c.kind) << c.text;
    EXPECT_EQ(c.error.text(), c.text);
    EXPECT_EQ(c.error.exit_status(), c.kind <= 10 ? 2 : 1) << c.text;
  }
}

TEST(CliError, FixedSentencesOfTheBuildAndDesktopKinds) {
  const CliError release = CliError::bench_check_needs_release();
  EXPECT_EQ(static_cast<int>(release.kind()), 5);
  EXPECT_TRUE(release.text().starts_with("bench --check needs a release build: "));
  EXPECT_TRUE(release.text().ends_with("bench --check yes"));
  EXPECT_EQ(release.exit_status(), 2);

  const CliError missing = CliError::desktop_app_missing();
  EXPECT_EQ(static_cast<int>(missing.kind()), 26);
  EXPECT_TRUE(missing.text().starts_with(
      "--screenshot needs the Kestrova desktop app (`kestrova`) next to kestrova-cli; "));
  EXPECT_EQ(missing.exit_status(), 1);
}

TEST(CliError, AStepKeepsTheErrorItWraps) {
  const CliError step = CliError::script_step(1, CliError::step_missing_cmd(1));
  ASSERT_NE(step.inner(), nullptr);
  EXPECT_EQ(step.inner()->kind(), CliErrorKind::StepMissingCmd);
  EXPECT_EQ(CliError::failed("x").inner(), nullptr);
  // A copy shares nothing observable with the original.
  const CliError copy = step;
  EXPECT_EQ(copy.text(), step.text());
}

}  // namespace
}  // namespace kestrova
