#include "cli/command_tree.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_run.hpp"
#include "cli/text_sink.hpp"

namespace kestrova {
namespace {

// The notes as the program's help must show them, written out here apart
// from the code.
const std::string kDocumentNote =
    "The document is an .kestrova file, an Animate document (.fla, .xfl) or `--sample`, a "
    "built-in sample.";
const std::string kFrameNote =
    "Frame flags on the command line (--frame, --from, --to) are 1-based, as in the timeline. "
    "Frame numbers inside JSON params, scripts and command results are 0-based, as everywhere in "
    "the engine.";
const std::string kRootsNote =
    "Commands read files only inside the read roots and write only inside the write root: links "
    "and `..` are followed first, and a refusal names the root. --automation-read-root may be "
    "given several times (docs/mcp.md).";
const std::string kExitNote =
    "Exit status:\n  0  success\n  1  a command failed\n  2  usage error\n\nA process ended by a "
    "signal exits 128 + the signal number (130 for Ctrl-C), as in the shell.";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const std::vector<std::string>& args) {
  StringSink out;
  StringSink err;
  const int status = cli_run(args, out, err, std::nullopt);
  return {status, out.text(), err.text()};
}

TEST(CommandTree, NotesHaveTheirFixedLengths) {
  EXPECT_EQ(kDocumentNote.size(), 101u);
  EXPECT_EQ(kFrameNote.size(), 192u);
  EXPECT_EQ(kRootsNote.size(), 214u);
  EXPECT_EQ(kExitNote.size(), 158u);
}

TEST(CommandTree, RootHelpEndsWithItsNotes) {
  const Outcome short_help = run({"-h"});
  EXPECT_EQ(short_help.status, 0);
  EXPECT_EQ(short_help.err, "");
  EXPECT_TRUE(short_help.out.starts_with(
      "Kestrova without a window: headless animation engine, MCP server and the app's control "
      "channel\n\nUsage: kestrova-cli"));
  EXPECT_TRUE(short_help.out.ends_with("\n\n" + kExitNote + "\n")) << short_help.out;
  EXPECT_EQ(short_help.out.find(kFrameNote), std::string::npos);

  const Outcome long_help = run({"--help"});
  EXPECT_EQ(long_help.status, 0);
  EXPECT_TRUE(long_help.out.ends_with("\n\n" + kFrameNote + "\n\n" + kExitNote + "\n"))
      << long_help.out;

  EXPECT_EQ(run({"help"}).out, long_help.out);

  // No argument at all: the same help, as a usage error on standard error.
  const Outcome bare = run({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  EXPECT_EQ(bare.err, short_help.out);
}

TEST(CommandTree, RootHelpListsTheSubcommandsInTableOrder) {
  const std::string help = run({"-h"}).out;
  const char* names[] = {"info", "fla-dump", "render",  "render-seq", "gif", "apng",
                         "webp", "export",   "formats", "commands",   "run", "exec",
                         "new",  "guide",    "bench",   "serve",      "mcp", "help"};
  std::size_t at = help.find("\nCommands:\n");
  ASSERT_NE(at, std::string::npos);
  for (const char* name : names) {
    const std::size_t next = help.find(std::string("\n  ") + name + " ", at);
    ASSERT_NE(next, std::string::npos) << name;
    at = next + 1;
  }
  EXPECT_NE(help.find("  info        Print a document's state as JSON\n"), std::string::npos)
      << help;
}

TEST(CommandTree, SubcommandHelpShowsAboutsAndAfterHelp) {
  const std::string export_about = "Export in any format: a built-in one or an exporter plug-in";
  const Outcome short_help = run({"export", "-h"});
  EXPECT_EQ(short_help.status, 0);
  EXPECT_TRUE(short_help.out.starts_with(export_about + "\n\nUsage: kestrova-cli export"));
  EXPECT_TRUE(short_help.out.ends_with("\n\n" + kDocumentNote + "\n" + kFrameNote + "\n"));

  const Outcome long_help = run({"export", "--help"});
  EXPECT_TRUE(long_help.out.starts_with(export_about +
                                        "\n\nThe built-in formats are gif, apng, webp, lottie, "));
  EXPECT_EQ(long_help.out.find(export_about + "\n\n"), 0u);
  EXPECT_TRUE(long_help.out.ends_with("\n\n" + kDocumentNote + "\n" + kFrameNote + "\n"));
  EXPECT_EQ(run({"help", "export"}).out, long_help.out);

  EXPECT_TRUE(run({"info", "--help"}).out.ends_with("\n\n" + kDocumentNote + "\n"));
  EXPECT_TRUE(run({"mcp", "-h"}).out.ends_with("\n\n" + kDocumentNote + "\n" + kRootsNote + "\n"));
  for (const char* bare : {"fla-dump", "formats", "commands", "new", "guide", "bench"}) {
    const std::string help = run({bare, "--help"}).out;
    EXPECT_TRUE(help.ends_with("Print version\n")) << bare << ":\n" << help;
  }
  EXPECT_TRUE(run({"help", "guide", "search"})
                  .out.starts_with("Search the user guide: chapter, heading, page and a passage "
                                   "for each result, best first\n\nUsage: kestrova-cli guide "
                                   "search"));
  const Outcome unknown = run({"help", "nothing"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unrecognized subcommand 'nothing'"), std::string::npos);
}

TEST(CommandTree, RunShowsItsUsageOverride) {
  const std::string help = run({"run", "--help"}).out;
  EXPECT_NE(help.find("Usage: kestrova-cli run [OPTIONS] <FILE> <SCRIPT>\n"
                      "       kestrova-cli run [OPTIONS] --sample <SCRIPT>\n"),
            std::string::npos)
      << help;
}

TEST(CommandTree, OptionsAreListedInDeclarationOrderWithDefaults) {
  const std::string help = run({"apng", "--help"}).out;
  std::size_t at = 0;
  for (const char* option :
       {"--sample", "--out <ANIM>", "--from <N>", "--to <N>", "--scale <S>", "--loop <forever|N>",
        "--background [<yes|no>]", "--overwrite [<yes|no>]", "--plugins <FOLDER>"}) {
    const std::size_t next = help.find(option, at);
    ASSERT_NE(next, std::string::npos) << option << "\n" << help;
    at = next;
  }
  const std::string gif = run({"gif", "--help"}).out;
  EXPECT_NE(gif.find("Replace the file if it exists (`--overwrite yes` still works) [default: no]"),
            std::string::npos)
      << gif;
  EXPECT_EQ(gif.find("false"), std::string::npos);
  EXPECT_NE(run({"guide", "search", "-h"}).out.find("The most results [default: 10]"),
            std::string::npos);
}

TEST(CommandTree, HelpNamesThePluginsVariableUnlessItIsBlank) {
  setenv("KESTROVA_PLUGINS", "/opt/plug", 1);
  EXPECT_NE(run({"info", "-h"}).out.find("[env: KESTROVA_PLUGINS=/opt/plug]"), std::string::npos);
  setenv("KESTROVA_PLUGINS", " \t", 1);
  EXPECT_EQ(run({"info", "-h"}).out.find("KESTROVA_PLUGINS"), std::string::npos);
  unsetenv("KESTROVA_PLUGINS");
}

TEST(CommandTree, VersionIsTheProgramsOnEveryCommand) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                               {"-V"},
                                               {"render", "--version"},
                                               {"guide", "search", "-V"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kestrova-cli 0.3.0\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace kestrova
