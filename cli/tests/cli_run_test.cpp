#include "cli/cli_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/text_sink.hpp"

namespace kestrova {
namespace {

// A stream that refuses every write, like a closed pipe.
class ClosedSink final : public TextSink {
 public:
  bool write(std::string_view) override { return false; }
};

TEST(CliRun, StatusFollowsTheOutcome) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_start;
  };
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"info", "--bogus"}, 2, "error: unexpected argument '--bogus' found\n"},
      {{"info", "--launch-profile=nightly-v1", "doc.kestrova"},
       2,
       "error: --launch-profile and --profile-root belong to the Kestrova Nightly window "
       "(`--launch-profile=nightly-v1`); "},
      // A subcommand whose engine parts are missing fails plainly, naming them.
      {{"info", "--sample"}, 1, "error: --sample is not available in this build yet: it needs "},
      {{"formats"}, 1, "error: formats is not available in this build yet: it needs "},
  };
  for (const Case& c : cases) {
    StringSink out;
    StringSink err;
    EXPECT_EQ(cli_run(c.args, out, err, std::nullopt), c.status) << c.args.front();
    EXPECT_TRUE(err.text().starts_with(c.err_start)) << err.text();
    if (c.status != 0) {
      EXPECT_EQ(out.text(), "");
    }
  }
}

TEST(CliRun, WriteFailuresLeaveTheStatusAlone) {
  ClosedSink closed;
  StringSink err;
  EXPECT_EQ(cli_run(std::vector<std::string>{"--help"}, closed, err, std::nullopt), 0);
  EXPECT_EQ(cli_run(std::vector<std::string>{"--version"}, closed, err, std::nullopt), 0);
  StringSink out;
  EXPECT_EQ(cli_run(std::vector<std::string>{"render"}, out, closed, std::nullopt), 2);
}

}  // namespace
}  // namespace kestrova
