#include "cli/session_ops.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/args.hpp"
#include "cli/tests/cli_fixture.hpp"
#include "engine/services/access_policy.hpp"

namespace kestrova {
namespace {

using cli_fixture::CurrentFolder;
using cli_fixture::write_document;
using cli_fixture::write_file;
using testing_files::TempFolder;

DocumentChoice file_choice(const std::filesystem::path& path) {
  return {DocumentChoice::Kind::File, path};
}

TEST(SessionOps, SameFileFollowsSpellingsAndLinks) {
  TempFolder folder;
  ASSERT_TRUE(write_document(folder / "doc.kestrova"));
  ASSERT_TRUE(write_document(folder / "other.kestrova"));
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_symlink(folder / "doc.kestrova", folder / "link.kestrova");
  CurrentFolder here(folder.path());

  struct Case {
    std::string spelling;
    bool same;
  };
  const Case cases[] = {
      {(folder / "doc.kestrova").string(), true},
      {"doc.kestrova", true},
      {"./doc.kestrova", true},
      {"sub/../doc.kestrova", true},
      {"link.kestrova", true},
      {(folder / "sub" / ".." / "link.kestrova").string(), true},
      {"other.kestrova", false},
      // Not there yet: never the document.
      {"new.kestrova", false},
      {"sub/../missing/../doc.kestrova", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_file("doc.kestrova", c.spelling), c.same) << c.spelling;
    EXPECT_EQ(same_file(c.spelling, folder / "doc.kestrova"), c.same) << c.spelling;
  }
}

TEST(SessionOps, SaveGuardAllowsTheOpenedFileOnlyInPlace) {
  TempFolder folder;
  ASSERT_TRUE(write_document(folder / "doc.kestrova"));
  const auto doc = file_choice(folder / "doc.kestrova");
  const auto other = folder / "other.kestrova";
  const DocumentChoice none;
  const DocumentChoice sample{DocumentChoice::Kind::Sample, {}};
  const std::string replace = "--save " + (folder / "doc.kestrova").string() +
                              " is the document it works on, which it would replace: choose "
                              "another file, or pass --in-place";

  struct Case {
    DocumentChoice choice;
    std::optional<std::filesystem::path> save;
    bool in_place;
    std::optional<CliErrorKind> refused;
  };
  const Case cases[] = {
      {doc, std::nullopt, false, std::nullopt},
      {doc, folder / "doc.kestrova", false, CliErrorKind::WouldReplaceDocument},
      {doc, folder / "doc.kestrova", true, std::nullopt},
      {doc, other, false, std::nullopt},
      {doc, other, true, CliErrorKind::InPlaceMisused},
      {sample, other, true, CliErrorKind::InPlaceMisused},
      {none, folder / "doc.kestrova", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto guarded = guard_save(c.choice, c.save, c.in_place);
    ASSERT_EQ(guarded.has_value(), !c.refused) << (c.save ? c.save->string() : "-");
    if (!c.refused) continue;
    EXPECT_EQ(guarded.error().kind(), *c.refused);
    EXPECT_EQ(guarded.error().exit_status(), 2);
    if (*c.refused == CliErrorKind::WouldReplaceDocument) {
      EXPECT_EQ(guarded.error().text(), replace);
    }
  }

  // --out names the option and offers no --in-place.
  const auto out = guard_output(doc, folder / "doc.kestrova", "--out");
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().text(), "--out " + (folder / "doc.kestrova").string() +
                                    " is the document it works on, which it would replace: "
                                    "choose another file");
  EXPECT_TRUE(guard_output(sample, folder / "doc.kestrova", "--out").has_value());
}

TEST(SessionOps, RangeBecomesZeroBasedParams) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Range range;
    Json expected;
  };
  const Case cases[] = {
      {{1, 1, std::nullopt}, {{"from", 0}, {"keep", true}, {"to", 0}}},
      {{std::nullopt, 24, std::nullopt}, {{"from", "caller's"}, {"keep", true}, {"to", 23}}},
      {{0, std::nullopt, 0.5f}, {{"from", 0}, {"keep", true}, {"scale", 0.5}}},
      {{std::nullopt, std::nullopt, inf},
       {{"from", "caller's"}, {"keep", true}, {"scale", nullptr}}},
      {{}, {{"from", "caller's"}, {"keep", true}}},
  };
  for (const Case& c : cases) {
    Json params = {{"from", "caller's"}, {"keep", true}};
    add_range_params(params, c.range);
    EXPECT_EQ(params, c.expected) << c.expected.dump();
  }
}

TEST(SessionOps, PathsMustBeUnicodeToBecomeText) {
  EXPECT_EQ(path_to_text("a/é.kestrova").value(), "a/é.kestrova");
  const auto refused = path_to_text("a/\xff.kestrova");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), CliErrorKind::PathNotUnicode);
  EXPECT_EQ(refused.error().text(), "a/\xEF\xBF\xBD.kestrova: the path is not valid Unicode");
}

TEST(SessionOps, OpensEachKindOfDocument) {
  TempFolder folder;
  ASSERT_TRUE(write_document(folder / "doc.kestrova", 333));
  write_file(folder / "broken.kestrova", "{\"format\": 1");
  StringSink err;

  auto fresh = open_session(std::nullopt, DocumentChoice{}, err);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(fresh->document.stage.width, 1280u);
  EXPECT_FALSE(fresh->path.has_value());

  auto opened = open_session(std::nullopt, file_choice(folder / "doc.kestrova"), err);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->document.stage.width, 333u);
  EXPECT_EQ(opened->path, folder / "doc.kestrova");
  EXPECT_FALSE(opened->dirty());

  struct Case {
    DocumentChoice choice;
    CliErrorKind kind;
    std::string text_start;
  };
  const std::string broken = (folder / "broken.kestrova").string();
  const Case cases[] = {
      {file_choice(broken), CliErrorKind::FileCommandFailed,
       broken + ": file format: not a valid .kestrova file: "},
      {file_choice(folder / "missing.kestrova"), CliErrorKind::FileCommandFailed,
       (folder / "missing.kestrova").string() + ": I/O: "},
      // Animate documents go through file.open, whatever is (not) there.
      {file_choice(folder / "movie.FLA"), CliErrorKind::CommandFailed, "file.open: "},
      {file_choice(folder / "movie.Xfl"), CliErrorKind::CommandFailed, "file.open: "},
      {file_choice(folder / "movie\xff.fla"), CliErrorKind::PathNotUnicode,
       (folder / "movie\xEF\xBF\xBD.fla: the path is not valid Unicode").string()},
      {{DocumentChoice::Kind::Sample, {}},
       CliErrorKind::Failed,
       "--sample is not available in this build yet"},
  };
  for (const Case& c : cases) {
    auto refused = open_session(std::nullopt, c.choice, err);
    ASSERT_FALSE(refused.has_value()) << c.text_start;
    EXPECT_EQ(refused.error().kind(), c.kind) << refused.error().text();
    EXPECT_TRUE(refused.error().text().starts_with(c.text_start)) << refused.error().text();
  }
  EXPECT_EQ(err.text(), "");
}

TEST(SessionOps, NativeDocumentWithNonUnicodePathOpens) {
  TempFolder folder;
  const auto path = folder / "d\xff.kestrova";
  ASSERT_TRUE(write_document(path, 222));
  StringSink err;
  auto opened = open_session(std::nullopt, file_choice(path), err);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->document.stage.width, 222u);
}

TEST(SessionOps, PluginFolderIsLoadedOnlyAfterTheDocumentOpens) {
  TempFolder folder;
  StringSink err;
  // A document that cannot be opened fails first, whatever the folder.
  auto unopened = open_session(folder / "nowhere", file_choice(folder / "missing.kestrova"), err);
  ASSERT_FALSE(unopened.has_value());
  EXPECT_EQ(unopened.error().kind(), CliErrorKind::FileCommandFailed);

  auto bad_folder = open_session(folder / "plug\xff", DocumentChoice{}, err);
  ASSERT_FALSE(bad_folder.has_value());
  EXPECT_EQ(bad_folder.error().kind(), CliErrorKind::PathNotUnicode);

  // The engine's refusal of the reload names the command.
  auto refused = open_session(folder / "nowhere", DocumentChoice{}, err);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), CliErrorKind::CommandFailed);
  EXPECT_TRUE(refused.error().text().starts_with("plugin.reload: ")) << refused.error().text();
  EXPECT_EQ(err.text(), "");
}

TEST(SessionOps, AccessPolicyNeedsAbsoluteRootsWithinTheLimit) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "in");
  std::filesystem::create_directory(folder / "out");

  auto empty_write = build_access_policy({folder / "in"}, "");
  ASSERT_FALSE(empty_write.has_value());
  EXPECT_EQ(empty_write.error().kind(), CliErrorKind::AutomationRoot);
  EXPECT_TRUE(empty_write.error().text().starts_with("--automation-write-root : "))
      << empty_write.error().text();

  auto empty_read = build_access_policy({folder / "in", ""}, folder / "out");
  ASSERT_FALSE(empty_read.has_value());
  EXPECT_TRUE(empty_read.error().text().starts_with("--automation-read-root : "));

  std::vector<std::filesystem::path> roots(64, folder / "in");
  auto within = build_access_policy(roots, folder / "out");
  ASSERT_TRUE(within.has_value()) << within.error().text();
  EXPECT_EQ((*within)->read_roots.size(), 64u);

  roots.push_back(folder / "in");
  auto over = build_access_policy(roots, folder / "out");
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().kind(), CliErrorKind::Usage);
  EXPECT_EQ(over.error().text(), "at most 64 read roots");
  EXPECT_EQ(over.error().exit_status(), 2);

  // Relative roots are made absolute against the current folder.
  CurrentFolder here(folder.path());
  auto relative = build_access_policy({"in"}, "out");
  ASSERT_TRUE(relative.has_value()) << relative.error().text();
  EXPECT_EQ((*relative)->write_root, folder / "out");
}

}  // namespace
}  // namespace kestrova
