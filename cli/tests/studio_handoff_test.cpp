#include "cli/studio_handoff.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.hpp"
#include "cli/text_sink.hpp"

namespace kestrova {
namespace {

TEST(StudioHandoff, FindsTheLaunchProfileOptionsOnly) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> refused;
  };
  const Case cases[] = {
      {{"--launch-profile=nightly-v1", "info"}, "--launch-profile=nightly-v1"},
      {{"info", "--profile-root", "dir"}, "--profile-root"},
      {{"run", "--", "--launch-profile"}, "--launch-profile"},
      {{"--profile-root="}, "--profile-root="},
      {{"--profile-rootX", "--launch-profiles", "-launch-profile"}, std::nullopt},
      // Arguments that are not UTF-8 are passed over, whatever they begin with.
      {{"--launch-profile=\xff", "--profile-root=a"}, "--profile-root=a"},
      {{"--launch-profile\xff"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(refuse_launch_profile(c.args), c.refused);
}

TEST(StudioHandoff, OnlyTheExactScreenshotWordCounts) {
  EXPECT_TRUE(wants_screenshot(std::vector<std::string>{"info", "--", "--screenshot"}));
  EXPECT_FALSE(wants_screenshot(std::vector<std::string>{"--screenshot=x"}));
  EXPECT_FALSE(wants_screenshot(std::vector<std::string>{"--Screenshot", "-screenshot"}));
}

// A private folder holding a stand-in for the studio program.
class StubStudio : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "kestrova-cli-studio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write_studio(const std::string& body, mode_t mode = 0755) {
    const std::filesystem::path studio = folder_ / "kestrova";
    std::ofstream(studio) << "#!/bin/sh\n" << body;
    ASSERT_EQ(chmod(studio.c_str(), mode), 0);
  }

  // Runs the program's whole road with the studio looked for in `folder_`.
  int run(const std::vector<std::string>& args) {
    out_ = StringSink();
    err_ = StringSink();
    return cli_run(args, out_, err_, folder_);
  }

  std::string recorded_args() const {
    std::ifstream in(folder_ / "args.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  StringSink out_;
  StringSink err_;
};

// The stub writes each argument it got on its own line, then exits 3.
constexpr const char* kRecordingStudio =
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
    "exit 3\n";

TEST_F(StubStudio, PassesTheArgumentsUnchangedAndReturnsTheStatus) {
  write_studio(kRecordingStudio);
  EXPECT_EQ(run({"--screenshot", "start", "not-utf8-\xff", "--bogus"}), 3);
  EXPECT_EQ(recorded_args(), "--screenshot\nstart\nnot-utf8-\xff\n--bogus\n");
  EXPECT_EQ(err_.text(), "");

  // Behind "--" the word still hands the run over.
  EXPECT_EQ(run({"info", "--", "--screenshot"}), 3);
  EXPECT_EQ(recorded_args(), "info\n--\n--screenshot\n");
}

TEST_F(StubStudio, AStudioEndedBySignalGivesTheShellsStatus) {
  write_studio("kill -TERM $$\n");
  EXPECT_EQ(run({"--screenshot"}), 128 + 15);
}

TEST_F(StubStudio, TheLaunchProfileRefusalWinsAndStartsNothing) {
  write_studio(kRecordingStudio);
  EXPECT_EQ(run({"--screenshot", "--profile-root", "dir"}), 2);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "args.txt"));
  EXPECT_NE(err_.text().find("error: --launch-profile and --profile-root belong to the Kestrova "
                             "Nightly window (`--profile-root`)"),
            std::string::npos)
      << err_.text();
}

TEST_F(StubStudio, AMissingStudioFailsWithStatusOne) {
  // Even when the other arguments would not parse.
  EXPECT_EQ(run({"--screenshot", "--no-such-option"}), 1);
  EXPECT_TRUE(err_.text().starts_with(
      "error: --screenshot needs the Kestrova desktop app (`kestrova`) next to kestrova-cli; "))
      << err_.text();
  EXPECT_EQ(out_.text(), "");

  out_ = StringSink();
  err_ = StringSink();
  EXPECT_EQ(cli_run(std::vector<std::string>{"--screenshot"}, out_, err_, std::nullopt), 1);
  EXPECT_NE(err_.text().find("needs the Kestrova desktop app"), std::string::npos);
}

TEST_F(StubStudio, AStudioThatCannotStartIsReported) {
  write_studio("exit 0\n", 0644);  // there, but not a program
  EXPECT_EQ(run({"--screenshot"}), 1);
  EXPECT_TRUE(err_.text().starts_with("error: could not start " + (folder_ / "kestrova").string() +
                                      ": Permission denied (os error 13)"))
      << err_.text();
}

TEST(StudioHandoff, TheOwnFolderHoldsTheRunningProgram) {
  const auto folder = own_program_folder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
}

}  // namespace
}  // namespace kestrova
