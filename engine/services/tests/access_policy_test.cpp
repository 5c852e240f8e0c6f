#include "engine/services/access_policy.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/file_layer.hpp"
#include "engine/services/memory_tree.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;

std::string deep_path(int names) {
  std::string out;
  for (int i = 0; i < names; ++i)
    out += "/n";
  return out;
}

// Read root R, write root W, and a few links inside R.
class AccessPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(r() / "sub");
    fs::create_directories(w());
    fs::create_directories(tmp_ / "outside");
    std::ofstream(r() / "a.png") << "a";
    std::ofstream(tmp_ / "outside/secret.txt") << "s";
    fs::create_symlink(tmp_ / "outside", r() / "out_link");
    fs::create_symlink(r() / "sub", r() / "in_link");
    fs::create_symlink(tmp_ / "nowhere", r() / "dangling");
    auto built = automation_roots({r().native()}, w().native());
    ASSERT_TRUE(built.has_value()) << built.error();
    policy_ = *built;
  }
  fs::path r() const { return tmp_ / "R"; }
  fs::path w() const { return tmp_ / "W"; }

  std::string read_refusal(const std::string& p) const {
    return p + " is outside the folders automation may read: the automation read root is " +
           r().native();
  }
  std::string write_refusal(const std::string& p) const {
    return p + " is outside the folder automation may write to: the automation write root is " +
           w().native();
  }
  std::string probe_refusal(const std::string& p) const {
    return p + " is outside the folders automation may use: the automation read root is " +
           r().native() + ", and the automation write root is " + w().native();
  }

  TempFolder tmp_;
  std::shared_ptr<const AccessPolicy> policy_;
};

TEST_F(AccessPolicyTest, ReadNeedsAReadRootWriteTheWriteRootAndProbeEither) {
  struct Case {
    std::string path;
    AccessMode mode;
    std::string refusal;  // empty: allowed
  };
  const std::string R = r().native();
  const std::string W = w().native();
  const std::string O = (tmp_ / "outside").native();
  const Case cases[] = {
      {R + "/a.png", AccessMode::Read, ""},
      {R + "/sub/../a.png", AccessMode::Read, ""},
      {R, AccessMode::Read, ""},
      {R + "/in_link/x.png", AccessMode::Read, ""},
      {W + "/a.png", AccessMode::Read, read_refusal(W + "/a.png")},
      {R + "/b.png", AccessMode::Write, write_refusal(R + "/b.png")},
      {W + "/b.png", AccessMode::Probe, ""},
      {R + "/a.png", AccessMode::Probe, ""},
      {W + "/new/deeper/file.png", AccessMode::Write, ""},
      {R + "/sub/../../outside/secret.txt", AccessMode::Read,
       read_refusal(R + "/sub/../../outside/secret.txt")},
      {R + "/out_link/secret.txt", AccessMode::Read, read_refusal(R + "/out_link/secret.txt")},
      {R + "/out_link", AccessMode::Probe, probe_refusal(R + "/out_link")},
      {R + "/dangling", AccessMode::Read,
       R + "/dangling: the path goes through a link that points nowhere"},
      {R + "/dangling/x", AccessMode::Probe,
       R + "/dangling/x: the path goes through a link that points nowhere"},
      {O + "/secret.txt", AccessMode::Probe, probe_refusal(O + "/secret.txt")},
      {"/..", AccessMode::Read, "/..: the path leaves the root folder"},
      {"", AccessMode::Read, ": cannot make an empty path absolute"},
      {deep_path(255), AccessMode::Read, read_refusal(deep_path(255))},
      {deep_path(256), AccessMode::Read, deep_path(256) + ": the path is too deep"},
      {deep_path(300) + "/..", AccessMode::Read, deep_path(300) + "/..: the path is too deep"},
      // Shares and devices are refused before anything is resolved.
      {"//server/share/a.png", AccessMode::Read, read_refusal("//server/share/a.png")},
      {"\\\\server\\share\\a.png", AccessMode::Write, write_refusal("\\\\server\\share\\a.png")},
      {"\\\\.\\PhysicalDrive0", AccessMode::Read, read_refusal("\\\\.\\PhysicalDrive0")},
  };
  for (const Case& c : cases) {
    const auto got = policy_allows_path(*policy_, c.path, c.mode);
    if (c.refusal.empty()) {
      EXPECT_TRUE(got.has_value()) << c.path << ": " << got.error();
    } else {
      ASSERT_FALSE(got.has_value()) << c.path;
      EXPECT_EQ(got.error(), c.refusal);
    }
  }
  // Allowed paths come back resolved.
  EXPECT_EQ(*policy_allows_path(*policy_, r() / "in_link/x.png", AccessMode::Read),
            r() / "sub/x.png");
}

TEST_F(AccessPolicyTest, RootTextsNameEveryRootOrTheirAbsence) {
  const fs::path probe = tmp_ / "outside/x";
  AccessPolicy none;
  EXPECT_EQ(policy_allows_path(none, probe, AccessMode::Probe).error(),
            probe.native() +
                " is outside the folders automation may use: no automation read root was given, "
                "and no automation write root was given");
  AccessPolicy two{{r(), w()}, std::nullopt};
  EXPECT_EQ(policy_allows_path(two, probe, AccessMode::Read).error(),
            probe.native() +
                " is outside the folders automation may read: the automation read "
                "roots are " +
                r().native() + ", " + w().native());
}

TEST_F(AccessPolicyTest, BuildingRootsRefusesBadFolders) {
  const std::string file = (r() / "a.png").native();
  const std::string missing = (tmp_ / "missing").native();
  struct Case {
    std::vector<std::string> reads;
    std::optional<std::string> write;
    std::string error;
  };
  const Case cases[] = {
      {std::vector<std::string>(65, r().native()), std::nullopt, "at most 64 read roots"},
      {{""}, std::nullopt, "--automation-read-root needs a folder"},
      {{r().native()}, std::string(), "--automation-write-root needs a folder"},
      {{missing},
       std::nullopt,
       "--automation-read-root " + missing + ": No such file or directory"},
      {{file}, std::nullopt, "--automation-read-root " + file + ": not a folder"},
      {{r().native()}, file, "--automation-write-root " + file + ": not a folder"},
      {{"", file}, std::nullopt, "--automation-read-root needs a folder"},  // the first failure
  };
  for (const Case& c : cases) {
    const auto built = automation_roots(c.reads, c.write);
    ASSERT_FALSE(built.has_value()) << c.error;
    EXPECT_EQ(built.error(), c.error);
  }
  const auto sixty_four =
      automation_roots(std::vector<std::string>(64, r().native()), std::nullopt);
  ASSERT_TRUE(sixty_four.has_value());
  EXPECT_EQ((*sixty_four)->read_roots.size(), 64u);
  // Roots are kept canonical: a link to a folder names the folder.
  const auto linked = automation_roots({(r() / "in_link").native()}, std::nullopt);
  ASSERT_TRUE(linked.has_value());
  EXPECT_EQ((*linked)->read_roots.front(), r() / "sub");
}

TEST_F(AccessPolicyTest, RecordsOnlyTheFirstRefusalUntilTaken) {
  EXPECT_FALSE(take_access_refusal().has_value());  // no policy
  {
    const AccessPolicyScope scope(policy_);
    EXPECT_FALSE(vfs_read(w() / "one").has_value());
    EXPECT_FALSE(vfs_exists(tmp_ / "outside/two"));
    EXPECT_EQ(take_access_refusal(), read_refusal((w() / "one").native()));
    EXPECT_FALSE(take_access_refusal().has_value());
    EXPECT_TRUE(vfs_read(r() / "a.png").has_value());
    EXPECT_FALSE(take_access_refusal().has_value());
  }
  EXPECT_EQ(installed_access_policy(), nullptr);
  EXPECT_TRUE(vfs_exists(tmp_ / "outside/secret.txt"));  // every path passes again
}

TEST_F(AccessPolicyTest, InstallingNestsAndRestoresTheRecordedRefusal) {
  const AccessState before = install_access_policy(policy_);
  EXPECT_FALSE(before.policy);
  EXPECT_FALSE(vfs_exists(tmp_ / "outside/a"));
  auto open = std::make_shared<AccessPolicy>(AccessPolicy{{tmp_.path()}, std::nullopt});
  AccessState outer = install_access_policy(open);
  EXPECT_TRUE(vfs_exists(tmp_ / "outside/secret.txt"));
  EXPECT_FALSE(take_access_refusal().has_value());
  restore_access_policy(std::move(outer));
  EXPECT_EQ(take_access_refusal(), probe_refusal((tmp_ / "outside/a").native()));
  restore_access_policy(before);
  EXPECT_EQ(installed_access_policy(), nullptr);
}

TEST_F(AccessPolicyTest, AnInstalledTreeLetsEveryPathPassButNotToOutsidePrograms) {
  const AccessPolicyScope scope(policy_);
  MemoryTree tree;
  const MemoryTreeScope tree_scope(tree);
  EXPECT_TRUE(vfs_access_check("/etc/passwd", AccessMode::Read).has_value());
  EXPECT_TRUE(vfs_write_text("/etc/anything", "x").has_value());
  const auto disk = checked_disk_path(tmp_ / "outside/secret.txt", AccessMode::Read);
  ASSERT_FALSE(disk.has_value());
  EXPECT_EQ(disk.error().kind, IoErrorKind::PermissionDenied);
}

TEST_F(AccessPolicyTest, OutsideProgramsGetTheResolvedPath) {
  const auto unchecked = checked_disk_path(r() / "in_link/../a.png", AccessMode::Read);
  ASSERT_TRUE(unchecked.has_value());
  EXPECT_FALSE(unchecked->resolved);
  EXPECT_EQ(unchecked->path, r() / "in_link/../a.png");

  const AccessPolicyScope scope(policy_);
  const auto checked = checked_disk_path(r() / "in_link/../a.png", AccessMode::Read);
  ASSERT_TRUE(checked.has_value());
  EXPECT_TRUE(checked->resolved);
  EXPECT_EQ(checked->path, r() / "a.png");
  EXPECT_FALSE(checked_disk_path(r() / "out_link/secret.txt", AccessMode::Read).has_value());
}

TEST_F(AccessPolicyTest, RegisteredThreadFilesPassAndGoWithTheirGuard) {
  const fs::path track = tmp_ / "outside/track.wav";
  const AccessPolicyScope scope(policy_);
  {
    ThreadFileGuard guard = register_thread_file(track);
    EXPECT_TRUE(thread_path_registered(track));
    ASSERT_TRUE(vfs_write_text(track, "wav"));
    EXPECT_EQ(*vfs_read_to_string(track), "wav");
    ThreadFileGuard moved = std::move(guard);
    EXPECT_TRUE(fs::exists(track));
  }
  EXPECT_FALSE(thread_path_registered(track));
  EXPECT_FALSE(fs::exists(track));
  EXPECT_FALSE(vfs_write_text(track, "again").has_value());
}

TEST_F(AccessPolicyTest, PathParametersAreCheckedInOrder) {
  const std::string inside = (r() / "a.png").native();
  const std::string outside = (tmp_ / "outside/secret.txt").native();
  constexpr PathParams kOpen{{{"path", AccessMode::Read}}};
  constexpr PathParams kSave{{{"path", AccessMode::Write}}};
  constexpr PathParams kDrop{{{"path", AccessMode::Read}, {"paths", AccessMode::Read}}};
  constexpr PathParams kImport{{{"folder", AccessMode::Write}, {"path", AccessMode::Read}}};
  constexpr PathParams kNone{};
  struct Case {
    PathParams paths;
    Json params;
    std::string error;  // empty: allowed
  };
  const Case cases[] = {
      {kOpen, {{"path", inside}}, ""},
      {kOpen, {{"path", outside}}, "param 'path': " + read_refusal(outside)},
      {kSave, {{"path", inside}}, "param 'path': " + write_refusal(inside)},
      {kDrop,
       {{"paths", Json::array({inside, 5, outside})}},
       "param 'paths': " + read_refusal(outside)},
      {kDrop, {{"paths", Json::array({inside, 5})}, {"path", inside}}, ""},
      {kImport,
       {{"path", outside}, {"folder", inside}},
       "param 'folder': " + write_refusal(inside)},  // checked in the list's order
      {kOpen, {{"path", 12}}, ""},
      {kOpen, Json::object(), ""},
      {kNone, {{"path", outside}}, ""},  // names no path parameter
  };
  {
    const AccessPolicyScope scope(policy_);
    for (const Case& c : cases) {
      const auto got = check_path_access(c.paths, c.params);
      if (c.error.empty()) {
        EXPECT_TRUE(got.has_value()) << c.params.dump();
      } else {
        ASSERT_FALSE(got.has_value()) << c.params.dump();
        EXPECT_EQ(got.error().kind(), CommandError::Kind::Failed);
        EXPECT_EQ(got.error().payload(), c.error);
      }
    }
  }
  EXPECT_TRUE(check_path_access(kOpen, {{"path", outside}}).has_value());  // no policy
}

TEST(AccessPathTest, NormalizesAbsolutelyAndShowsPathsWithoutExtendedPrefixes) {
  TempFolder tmp;
  fs::create_directories(tmp / "a/b");
  fs::create_symlink(tmp / "a/b", tmp / "link");
  struct Case {
    fs::path in;
    fs::path out;
  };
  for (const Case& c : {Case{tmp / "link/../b", tmp / "a/b"}, Case{tmp / "./a/./b/", tmp / "a/b"},
                        Case{tmp / "a/new/../b/more", tmp / "a/b/more"}}) {
    EXPECT_EQ(*normalize_path(c.in), c.out) << c.in;
  }
  EXPECT_EQ(normalize_path("").error().message, "cannot make an empty path absolute");
  EXPECT_TRUE(normalize_path("relative/x")->is_absolute());
  EXPECT_EQ(path_display_text("\\\\?\\UNC\\server\\share\\a"), "\\\\server\\share\\a");
  EXPECT_EQ(path_display_text("\\\\?\\C:\\a"), "C:\\a");
  EXPECT_EQ(path_display_text("/plain/a"), "/plain/a");
}

}  // namespace
}  // namespace kestrova
