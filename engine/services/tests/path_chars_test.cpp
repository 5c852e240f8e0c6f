#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/access_policy.hpp"
#include "engine/services/file_layer.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_files::TempFolder;

// What the system call would see of the path: the text up to its first NUL.
fs::path as_the_system_sees_it(const fs::path& p) {
  return fs::path(p.native().c_str());
}

bool refused_for_nul(const IoError& e) {
  return e.kind == IoErrorKind::InvalidInput &&
         e.message.find("contains a NUL character") != std::string::npos &&
         e.message.find('\0') == std::string::npos;
}

TEST(PathChars, EveryOperationRefusesANulBeforeTouchingTheDisk) {
  TempFolder tmp;
  std::ofstream(tmp / "x") << "kept";
  const fs::path cut = tmp.path() / ("x\0y.kestrova"s);
  ASSERT_EQ(as_the_system_sees_it(cut), tmp / "x");
  const std::uint8_t one[] = {1};
  struct Op {
    const char* name;
    IoExpected<void> result;
  };
  const auto plain = [](auto r) -> IoExpected<void> {
    if (!r) return std::unexpected(r.error());
    return {};
  };
  const Op ops[] = {
      {"write_replace", vfs_write_replace(cut, one)},
      {"write", vfs_write_text(cut, "x")},
      {"write_new", vfs_write_new(tmp.path() / ("n\0x"s), one)},
      {"remove", vfs_remove_file(cut)},
      {"rename", vfs_rename(tmp / "x", cut)},
      {"create_dir", vfs_create_dir_all(tmp.path() / ("d\0x"s))},
      {"read_bounded", plain(vfs_read_bounded(cut, 100))},
      {"read", plain(vfs_read(cut))},
      {"size", plain(vfs_file_size(cut))},
      {"held", plain(vfs_open_held(cut, false))},
  };
  for (const Op& op : ops) {
    ASSERT_FALSE(op.result) << op.name;
    EXPECT_TRUE(refused_for_nul(op.result.error())) << op.name << ": " << op.result.error().message;
  }
  EXPECT_FALSE(vfs_exists(cut));
  EXPECT_TRUE(vfs_read_dir(tmp.path() / ("\0"s), 10).empty());
  std::ifstream kept(tmp / "x");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  EXPECT_FALSE(fs::exists(tmp / "n"));
  EXPECT_FALSE(fs::exists(tmp / "d"));
}

TEST(PathChars, APolicyCannotBeWalkedOutOfThroughANulAfterDotDot) {
  TempFolder tmp;
  fs::create_directories(tmp / "R");
  std::ofstream(tmp / "secret.txt") << "s";
  auto policy = automation_roots({(tmp / "R").native()}, std::nullopt);
  ASSERT_TRUE(policy) << policy.error();
  const fs::path above = tmp.path() / ("R/..\0"s);
  ASSERT_EQ(as_the_system_sees_it(above), tmp / "R/..");

  const auto allowed = policy_allows_path(**policy, above, AccessMode::Read);
  ASSERT_FALSE(allowed);
  EXPECT_NE(allowed.error().find("contains a NUL character"), std::string::npos);
  AccessPolicyScope scope(*policy);
  EXPECT_TRUE(vfs_read_dir(above, 10).empty());
  const auto checked = vfs_access_check(above, AccessMode::Read);
  ASSERT_FALSE(checked);
  EXPECT_TRUE(refused_for_nul(checked.error()));
  EXPECT_FALSE(checked_disk_path(above, AccessMode::Read));
}

TEST(PathChars, MessagesShowControlCharactersEscaped) {
  EXPECT_EQ(path_message_text("/a\nb\x1B"), "/a\\nb\\x1B");
  const auto e = check_path_chars("/x\0\ty"s);
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().message, "/x\\0\\ty contains a NUL character, which no file name can hold");
}

}  // namespace
}  // namespace kestrova
