#include "cli/subcommands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/named_command.hpp"
#include "cli/tests/cli_fixture.hpp"

namespace kestrova {
namespace {

using cli_fixture::CurrentFolder;
using cli_fixture::Outcome;
using cli_fixture::read_file;
using cli_fixture::run_cli;
using cli_fixture::write_document;
using cli_fixture::write_file;
using testing_files::TempFolder;

// The file's inode: a replaced file gets a new one.
ino_t file_id(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A stream that refuses every write, like a closed pipe.
class ClosedSink final : public TextSink {
 public:
  bool write(std::string_view) override { return false; }
};

// A folder holding doc.kestrova (stage 640 wide) and the run's scripts.
class Subcommands : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(write_document(doc(), 640)); }

  std::string doc() const { return (folder_ / "doc.kestrova").string(); }
  std::string at(const std::string& name) const { return (folder_ / name).string(); }
  std::string script(const std::string& name, const std::string& bytes) const {
    write_file(folder_ / name, bytes);
    return at(name);
  }
  // The stage width of a document file, read back through `info`.
  std::uint32_t stage_width(const std::string& path) const {
    const Outcome info = run_cli({"info", path});
    EXPECT_EQ(info.status, 0) << info.err;
    return Json::parse(info.out)["stage"]["width"].get<std::uint32_t>();
  }

  TempFolder folder_;
};

// What a table row expects of one run.
struct Case {
  std::vector<std::string> args;
  int status;
  std::string err_start;      // stderr starts with this ("" with status 0: stderr is empty)
  std::string out_fact = {};  // "key=value" of the printed JSON, or the whole stdout for failures
};

void check(const Case& c, const Outcome& got) {
  const std::string shown = ::testing::PrintToString(c.args);
  EXPECT_EQ(got.status, c.status) << shown << "\n" << got.err;
  EXPECT_TRUE(got.err.starts_with(c.err_start)) << shown << "\n" << got.err;
  if (c.status != 0) {
    EXPECT_EQ(got.out, "") << shown;
    return;
  }
  EXPECT_EQ(got.err, "") << shown;
  ASSERT_TRUE(got.out.ends_with("\n")) << shown;
  if (c.out_fact.empty()) return;
  const Json printed = Json::parse(got.out);
  const auto eq = c.out_fact.find('=');
  const Json::json_pointer pointer(c.out_fact.substr(0, eq));
  EXPECT_EQ(printed.at(pointer).dump(), c.out_fact.substr(eq + 1)) << shown << "\n" << got.out;
}

TEST_F(Subcommands, NewWritesAnEmptyDocument) {
  const Case cases[] = {
      {{"new", "--out", at("a.kestrova")}, 0, "", "/saved=\"" + at("a.kestrova") + "\""},
      {{"new", "--out", at("b.kestrova"), "--width", "300", "--height", "200", "--fps", "12.5"},
       0,
       "",
       "/saved=\"" + at("b.kestrova") + "\""},
      // The engine's own range check answers, under its command id.
      {{"new", "--out", at("c.kestrova"), "--width", "16385"},
       1,
       "error: file.new: param 'width' must be between 1 and 16384\n"},
      // Never confirmed: an existing file comes back as the question.
      {{"new", "--out", doc()}, 1, "error: file.save: Replace existing file? " + doc()},
      {{"new", "--out", at("no/such/folder.kestrova")}, 1, "error: file.save: I/O: "},
      {{"new", "--out", at("\xff.kestrova")},
       1,
       "error: " + at("\xEF\xBF\xBD.kestrova") + ": the path is not valid Unicode\n"},
  };
  for (const Case& c : cases)
    check(c, run_cli(c.args));

  const Outcome b = run_cli({"info", at("b.kestrova")});
  const Json stage = Json::parse(b.out)["stage"];
  EXPECT_EQ(stage["width"], 300);
  EXPECT_EQ(stage["height"], 200);
  EXPECT_EQ(stage["fps"], 12.5);
  EXPECT_EQ(stage_width(doc()), 640u) << "the refused new left the file alone";
  EXPECT_FALSE(std::filesystem::exists(folder_ / "c.kestrova"));
}

TEST_F(Subcommands, InfoDescribesTheOpenedDocument) {
  write_file(folder_ / "broken.kestrova", "[]");
  const Case cases[] = {
      {{"info", doc()}, 0, "", "/stage/width=640"},
      {{"info", doc()}, 0, "", "/dirty=false"},
      {{"info", at("missing.kestrova")}, 1, "error: " + at("missing.kestrova") + ": I/O: "},
      {{"info", at("broken.kestrova")},
       1,
       "error: " + at("broken.kestrova") + ": file format: not a valid .kestrova file: "},
      {{"info", "--sample"}, 1, "error: --sample is not available in this build yet: it needs "},
      {{"info", at("movie.fla")}, 1, "error: file.open: "},
  };
  for (const Case& c : cases)
    check(c, run_cli(c.args));
  // Pretty: two spaces per level, a colon and one space.
  EXPECT_TRUE(run_cli({"info", doc()}).out.starts_with("{\n  \"dirty\": false,\n"));
}

TEST_F(Subcommands, CommandsListsTheTableOnce) {
  const Outcome got = run_cli({"commands"});
  ASSERT_EQ(got.status, 0) << got.err;
  const Json listed = Json::parse(got.out);
  EXPECT_EQ(listed, command_table_json());
  ASSERT_TRUE(listed.is_array());
  ASSERT_FALSE(listed.empty());
  std::set<std::string> ids;
  for (const Json& command : listed) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : command.items())
      keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"available", "id", "label", "menu", "mutates",
                                              "params", "shortcut"}));
    EXPECT_TRUE(ids.insert(command["id"].get<std::string>()).second) << command["id"];
  }
  EXPECT_EQ(listed.front()["id"], "file.new");
  // Scripts can tell a command that runs from one whose family is not built.
  EXPECT_EQ(listed.front()["available"], true);
}

TEST_F(Subcommands, ExecRunsOneCommandAndSaves) {
  const Case cases[] = {
      {{"exec", doc(), "doc.info"}, 0, "", "/stage/width=640"},
      {{"exec", doc(), "doc.info", "{}"}, 0, "", "/layer=1"},
      {{"exec", doc(), "file.new", "{\"width\": 320}", "--save", at("small.kestrova")},
       0,
       "",
       "/stage/width=320"},
      {{"exec", doc(), "no.such"}, 1, "error: no.such: unknown command 'no.such'\n"},
      {{"exec", doc(), "edit.undo"}, 1, "error: edit.undo: nothing to undo\n"},
      {{"exec", doc(), "file.new", "{\"fps\": 0}", "--save", at("never.kestrova")},
       1,
       "error: file.new: param 'fps' must be between 1 and 240\n"},
      {{"exec", at("missing.kestrova"), "doc.info"}, 1, "error: " + at("missing.kestrova") + ": "},
  };
  for (const Case& c : cases)
    check(c, run_cli(c.args));
  // Compact: one line without white space between tokens.
  const Outcome compact = run_cli({"exec", doc(), "doc.info"});
  EXPECT_EQ(compact.out, Json::parse(compact.out).dump() + "\n");
  EXPECT_EQ(stage_width(at("small.kestrova")), 320u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "never.kestrova"));
}

TEST_F(Subcommands, SaveGuardStopsBeforeAnythingOpens) {
  // Not a readable document: a run that opened it would fail with status 1.
  write_file(folder_ / "junk.kestrova", "not json");
  std::filesystem::create_symlink(folder_ / "junk.kestrova", folder_ / "link.kestrova");
  std::filesystem::create_directory(folder_ / "sub");
  CurrentFolder here(folder_.path());
  const std::string script_path = script("steps.json", "[]");

  const std::vector<std::string> spellings = {at("junk.kestrova"), "junk.kestrova",
                                              "./sub/../junk.kestrova", "link.kestrova",
                                              at("sub/../link.kestrova")};
  for (const std::string& spelling : spellings) {
    const std::string message = "error: --save " + spelling +
                                " is the document it works on, which it would replace: choose "
                                "another file, or pass --in-place\n";
    check({{"exec", "junk.kestrova", "doc.info", "--save", spelling}, 2, message},
          run_cli({"exec", "junk.kestrova", "doc.info", "--save", spelling}));
    check({{"run", at("junk.kestrova"), script_path, "--save", spelling}, 2, message},
          run_cli({"run", at("junk.kestrova"), script_path, "--save", spelling}));
  }
  EXPECT_EQ(read_file(folder_ / "junk.kestrova"), "not json");

  const std::string mismatch =
      "error: --in-place is for a --save onto the opened file, and this --save is to another "
      "file or there is no file\n";
  check({{"exec", "junk.kestrova", "doc.info", "--save", "other.kestrova", "--in-place"},
         2,
         mismatch},
        run_cli({"exec", "junk.kestrova", "doc.info", "--save", "other.kestrova", "--in-place"}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "other.kestrova"));

  // With --in-place the command runs and the opened file is written anew
  // (a save replaces the file whole, so it is a new file), under any spelling.
  for (const std::string spelling : {"./doc.kestrova", "sub/../doc.kestrova"}) {
    const auto before = file_id(doc());
    const Outcome in_place =
        run_cli({"exec", "doc.kestrova", "doc.info", "--save", spelling, "--in-place"});
    EXPECT_EQ(in_place.status, 0) << in_place.err;
    EXPECT_NE(file_id(doc()), before) << spelling;
    EXPECT_EQ(stage_width(doc()), 640u);
  }
}

TEST_F(Subcommands, RunStopsAtTheFailingStepWithoutSaving) {
  const std::string steps = script("steps.json", R"([
    {"cmd": "file.new", "params": {"width": 200}},
    {"cmd": "edit.undo"},
    {"cmd": "doc.info"}
  ])");
  const Outcome got = run_cli({"run", doc(), steps, "--save", at("after.kestrova")});
  EXPECT_EQ(got.status, 1);
  EXPECT_EQ(got.err, "error: step 2: edit.undo: nothing to undo\n");
  EXPECT_EQ(got.out, "");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "after.kestrova"));
  EXPECT_EQ(stage_width(doc()), 640u);
}

TEST_F(Subcommands, RunPrintsEachStepsResult) {
  const std::string steps = script("steps.json", R"([
    {"cmd": "file.new", "params": {"width": 200}},
    {"cmd": "doc.info"}
  ])");
  const Outcome got = run_cli({"run", doc(), steps, "--save", at("after.kestrova")});
  ASSERT_EQ(got.status, 0) << got.err;
  const Json results = Json::parse(got.out);
  ASSERT_EQ(results.size(), 2u);
  // A later step sees the earlier one's change.
  EXPECT_EQ(results[1]["stage"]["width"], 200);
  EXPECT_EQ(stage_width(at("after.kestrova")), 200u);
}

TEST_F(Subcommands, RunReadsScriptsCarefully) {
  const std::string two_marks =
      script("marks.json", "\xEF\xBB\xBF\xEF\xBB\xBF[{\"cmd\": \"doc.info\"}]");
  const std::string empty = script("empty.json", " [ ] ");
  const std::string latin1 = script("latin1.json", "[{\"cmd\": \"doc.info\", \"x\": \"\xE9\"}]");
  const std::string bad = script("bad.json", "[{\"cmd\": ");
  const std::string object = script("object.json", "{\"not\": \"a saved command\"}");
  const std::string number = script("number.json", "42");
  const std::string no_cmd = script("no_cmd.json", R"([{"params": {}}, {"cmd": "no.such"}])");
  const std::string cmd_number = script("cmd_number.json", R"([{"cmd": "doc.info"}, {"cmd": 7}])");
  const std::string not_object = script("not_object.json", R"(["doc.info"])");
  const std::string array_params =
      script("array_params.json", R"([{"cmd": "file.new", "params": [1, 2]}])");

  const Case cases[] = {
      {{"run", doc(), two_marks}, 0, "", "/0/stage/width=640"},
      {{"run", doc(), empty}, 0, "", ""},
      {{"run", doc(), latin1}, 1, "error: " + latin1 + ": "},
      {{"run", doc(), bad},
       1,
       "error: " + bad + ": expected a JSON array of {cmd, params} or a saved command: "},
      {{"run", doc(), object}, 1, "error: macro.run: "},
      {{"run", doc(), number},
       1,
       "error: " + number + ": expected a JSON array of {cmd, params}: found a number\n"},
      {{"run", doc(), no_cmd}, 1, "error: step 1: missing \"cmd\"\n"},
      {{"run", doc(), cmd_number}, 1, "error: step 2: missing \"cmd\"\n"},
      {{"run", doc(), not_object}, 1, "error: step 1: missing \"cmd\"\n"},
      // Params of any kind go to the engine, which decides.
      {{"run", doc(), array_params}, 0, "", "/0/stage/width=1280"},
      {{"run", doc(), at("missing.json")}, 1, "error: " + at("missing.json") + ": "},
      // An endless file stops at the script bound instead of filling memory.
      {{"run", doc(), "/dev/zero"}, 1, "error: /dev/zero: "},
  };
  for (const Case& c : cases)
    check(c, run_cli(c.args));
  EXPECT_EQ(run_cli({"run", doc(), empty}).out, "[]\n");
}

TEST_F(Subcommands, EmptyScriptStillSaves) {
  const std::string empty = script("empty.json", "[]");
  const Outcome got = run_cli({"run", doc(), empty, "--save", at("copy.kestrova")});
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "[]\n");
  EXPECT_EQ(stage_width(at("copy.kestrova")), 640u);
}

TEST_F(Subcommands, ClosedOutputStillSucceeds) {
  const std::string empty = script("empty.json", "[]");
  const std::vector<std::vector<std::string>> runs = {
      {"info", doc()},
      {"commands"},
      {"exec", doc(), "doc.info"},
      {"run", doc(), empty, "--save", at("closed.kestrova")},
      {"new", "--out", at("closed-new.kestrova")},
  };
  for (const auto& args : runs) {
    ClosedSink out;
    StringSink err;
    EXPECT_EQ(cli_run(args, out, err, std::nullopt), 0) << args.front() << err.text();
    EXPECT_EQ(err.text(), "");
  }
  EXPECT_TRUE(std::filesystem::exists(folder_ / "closed.kestrova"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "closed-new.kestrova"));
}

}  // namespace
}  // namespace kestrova
