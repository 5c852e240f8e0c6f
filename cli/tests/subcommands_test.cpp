#include "cli/subcommands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli/json_output.hpp"
#include "cli/named_command.hpp"
#include "cli/tests/cli_fixture.hpp"
#include "engine/services/access_policy.hpp"
#include "engine/session/dispatcher.hpp"
#include "engine/session/engine.hpp"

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
  std::string err_start;  // stderr starts with this ("" with status 0: stderr is empty)
  // "pointer=value" of the printed JSON; for a failure, of what was printed
  // before it (nothing when empty).
  std::string out_fact = {};
};

void check(const Case& c, const Outcome& got) {
  const std::string shown = ::testing::PrintToString(c.args);
  EXPECT_EQ(got.status, c.status) << shown << "\n" << got.err;
  EXPECT_TRUE(got.err.starts_with(c.err_start)) << shown << "\n" << got.err;
  if (c.status != 0 && c.out_fact.empty()) {
    EXPECT_EQ(got.out, "") << shown;
    return;
  }
  if (c.status == 0) {
    EXPECT_EQ(got.err, "") << shown;
  }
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
  // The finished step was printed as it finished; the array is closed.
  const Json printed = Json::parse(got.out);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0]["stage"]["width"], 200);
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
  // Printed step by step, yet the same text as the whole array printed pretty.
  EXPECT_EQ(got.out, *pretty_json_line(results));
}

// Records what was written and when, so a test can tell whether a step's
// result was out before the next step ran.
class WritesSink final : public TextSink {
 public:
  bool write(std::string_view text) override {
    writes.emplace_back(text);
    return true;
  }
  std::vector<std::string> writes;
};

TEST_F(Subcommands, RunStreamsEachResultAsItsStepFinishes) {
  const std::string steps = script("steps.json", R"([
    {"cmd": "doc.info"}, {"cmd": "doc.info"}, {"cmd": "doc.info"}
  ])");
  WritesSink out;
  StringSink err;
  const std::vector<std::string> args = {"run", doc(), steps};
  ASSERT_EQ(cli_run(args, out, err, std::nullopt), 0) << err.text();
  // One write per step and the closing one: nothing waited for the end.
  ASSERT_EQ(out.writes.size(), 4u);
  std::string whole;
  for (const std::string& w : out.writes)
    whole += w;
  EXPECT_EQ(Json::parse(whole).size(), 3u);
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
  const std::string pipe = at("pipe.json");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string huge = script("huge.json", "[");
  std::filesystem::resize_file(huge, 300u << 20);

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
      // Step 1's result was printed before step 2 was read.
      {{"run", doc(), cmd_number}, 1, "error: step 2: missing \"cmd\"\n", "/0/stage/width=640"},
      {{"run", doc(), not_object}, 1, "error: step 1: missing \"cmd\"\n"},
      // Params of any kind go to the engine, which decides.
      {{"run", doc(), array_params}, 0, "", "/0/stage/width=1280"},
      {{"run", doc(), at("missing.json")}, 1, "error: " + at("missing.json") + ": "},
      // Only regular files are read: an endless device or a pipe with no
      // writer is refused at once, and a huge file from its size.
      {{"run", doc(), "/dev/zero"}, 1, "error: /dev/zero: not a regular file\n"},
      {{"run", doc(), pipe}, 1, "error: " + pipe + ": not a regular file\n"},
      {{"run", doc(), huge}, 1, "error: " + huge + ": file is 314572800 bytes; the limit is "},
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

TEST_F(Subcommands, SaveOntoAnotherFileFollowsTheOverwriteConvention) {
  const std::string other = at("other.kestrova");
  const std::string empty = script("empty.json", "[]");
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string err_start;
    std::uint32_t other_width;  // the other file's stage afterwards
  };
  const std::string refused = "error: file.save: Replace existing file? ";
  const Row rows[] = {
      {{"run", doc(), empty, "--save", other}, 1, refused, 320},
      {{"exec", doc(), "doc.info", "--save", other}, 1, refused, 320},
      {{"exec", doc(), "doc.info", "--save", other, "--overwrite", "no"}, 1, refused, 320},
      {{"run", doc(), empty, "--save", other, "--overwrite"}, 0, "", 640},
      {{"exec", doc(), "doc.info", "--save", other, "--overwrite=yes"}, 0, "", 640},
      {{"exec", doc(), "doc.info", "--overwrite"}, 2, "error: ", 320},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(write_document(other, 320));
    const Outcome got = run_cli(r.args);
    const std::string shown = ::testing::PrintToString(r.args);
    EXPECT_EQ(got.status, r.status) << shown << "\n" << got.err;
    EXPECT_TRUE(got.err.starts_with(r.err_start)) << shown << "\n" << got.err;
    EXPECT_EQ(stage_width(other), r.other_width) << shown;
    if (r.status == 1) {
      // The hint names what the command line can pass.
      EXPECT_TRUE(got.err.ends_with("(pass --overwrite to replace it)\n")) << got.err;
      EXPECT_EQ(got.err.find("\"confirm\""), std::string::npos) << got.err;
    }
  }
}

TEST_F(Subcommands, ErrorsShowControlCharactersEscaped) {
  const std::string nul_format = at("nul_format.kestrova");
  write_file(nul_format, R"({"format": "kestrova\u0000x", "version": 3, "document": {}})");
  const struct {
    std::vector<std::string> args;
    std::string shown;  // how the person's text appears in the message
  } rows[] = {
      {{"info", nul_format}, "'kestrova\\0x'"},
      {{"exec", doc(), "no\x1B[31m.such"}, "'no\\x1B[31m.such'"},
      {{"exec", doc(), "file.save", R"({"path": ")" + at("cut") + R"(\u0000.kestrova"})"},
       at("cut") + "\\0.kestrova"},
  };
  for (const auto& row : rows) {
    const Outcome got = run_cli(row.args);
    EXPECT_EQ(got.status, 1) << got.err;
    ASSERT_TRUE(got.err.ends_with("\n"));
    const std::string_view body(got.err.data(), got.err.size() - 1);
    for (const char c : body) {
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << got.err;
    }
    EXPECT_NE(got.err.find(row.shown), std::string::npos) << got.err;
  }
}

TEST_F(Subcommands, FileCommandsRefuseAPathCutShortByANul) {
  const std::string cut = at("cut");
  const std::string above = (folder_.path() / "..").native();
  // Unguarded, and under a policy whose only folder is the test's: there a
  // "..\0" would have passed as a name inside it while the system saw "..".
  auto policy = automation_roots({folder_.path().native()}, folder_.path().native());
  ASSERT_TRUE(policy) << policy.error();
  struct Row {
    const char* id;
    const char* param;
    std::string path;
    bool guarded;
  };
  const Row rows[] = {
      {"file.save", "path", cut + std::string("\0y.kestrova", 11), false},
      {"file.save", "path", cut + std::string("\0y.kestrova", 11), true},
      {"file.open", "path", doc() + std::string("\0.bak", 5), true},
      {"file.export_png_sequence", "dir", above + std::string("\0", 1), true},
  };
  for (const Row& row : rows) {
    Engine engine = engine_new(new_document());
    std::optional<AccessPolicyScope> scope;
    if (row.guarded) scope.emplace(*policy);
    Json params = Json::object();
    params[row.param] = row.path;
    const CommandResult got = engine_run(engine, row.id, params);
    ASSERT_FALSE(got) << row.id;
    const std::string text = command_error_text(got.error());
    EXPECT_NE(text.find("contains a NUL character"), std::string::npos) << row.id << ": " << text;
  }
  const Case through_the_cli[] = {
      {{"exec", doc(), "file.save", R"({"path": ")" + cut + R"(\u0000y.kestrova"})"},
       1,
       "error: file.save: "},
      {{"run", doc(),
        script("save.json",
               R"([{"cmd": "file.save", "params": {"path": ")" + cut + R"(\u0000"}}])")},
       1,
       "error: step 1: file.save: "},
  };
  for (const Case& c : through_the_cli) {
    const Outcome got = run_cli(c.args);
    check(c, got);
    EXPECT_NE(got.err.find("contains a NUL character"), std::string::npos) << got.err;
  }
  EXPECT_FALSE(std::filesystem::exists(cut));
}

}  // namespace
}  // namespace kestrova
