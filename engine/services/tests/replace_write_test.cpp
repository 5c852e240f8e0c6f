#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/file_layer.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out.push_back(e.path().filename().native());
  std::sort(out.begin(), out.end());
  return out;
}

void age(const fs::path& p, std::time_t seconds) {
  const auto then = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
  fs::last_write_time(p, then);
}

TEST(ReplaceWrite, TargetsThatAreNotRegularFilesAreRefusedAndLeftAlone) {
  TempFolder tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  fs::create_directory(tmp / "dir");
  const std::uint8_t one[] = {'x'};
  for (const fs::path& target : {tmp / "pipe", tmp / "dir"}) {
    const auto before = fs::status(target).type();
    for (const bool plain : {false, true}) {
      const auto r = plain ? vfs_write_text(target, "x") : vfs_write_replace(target, one);
      ASSERT_FALSE(r) << target;
      EXPECT_EQ(r.error().message, target.native() + " is not a regular file");
    }
    EXPECT_EQ(fs::status(target).type(), before) << target;
  }
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"dir", "pipe"}));
}

TEST(ReplaceWrite, PlainWritesReplaceRatherThanTruncateInPlace) {
  TempFolder tmp;
  std::ofstream(tmp / "a.txt") << "old";
  fs::create_hard_link(tmp / "a.txt", tmp / "other_name");
  ASSERT_TRUE(vfs_write_text(tmp / "a.txt", "new"));
  EXPECT_EQ(slurp(tmp / "a.txt"), "new");
  // The old file was never opened for writing: its other name still reads it.
  EXPECT_EQ(slurp(tmp / "other_name"), "old");
}

TEST(ReplaceWrite, OurOwnStaleTemporaryFilesGoAtTheNextSave) {
  TempFolder tmp;
  struct Entry {
    std::string name;
    bool old;
    bool removed;
  };
  const Entry entries[] = {
      {"kestrova.0123456789abcdef.tmp", true, true},
      {"kestrova.fedcba9876543210.tmp", true, true},
      {"kestrova.0123456789abcdef.tmp.bak", true, false},
      {"kestrova.0123456789ABCDEF.tmp", true, false},
      {"kestrova.0123456789abcde.tmp", true, false},
      {"kestrova.0123456789abcdeg.tmp", true, false},
      {"other.0123456789abcdef.tmp", true, false},
      {"kestrova.1111111111111111.tmp", false, false},  // a save running beside this one
  };
  for (const Entry& e : entries) {
    std::ofstream(tmp / e.name) << "left";
    if (e.old) age(tmp / e.name, 3600);
  }
  fs::create_directory(tmp / "kestrova.2222222222222222.tmp");
  age(tmp / "kestrova.2222222222222222.tmp", 3600);
  fs::create_symlink(tmp / "kestrova.0123456789ABCDEF.tmp", tmp / "kestrova.3333333333333333.tmp");

  const std::uint8_t doc[] = {'{', '}'};
  ASSERT_TRUE(vfs_write_replace(tmp / "a.kestrova", doc));
  for (const Entry& e : entries)
    EXPECT_EQ(fs::exists(tmp / e.name), !e.removed) << e.name;
  EXPECT_TRUE(fs::is_directory(tmp / "kestrova.2222222222222222.tmp"));
  EXPECT_TRUE(fs::is_symlink(tmp / "kestrova.3333333333333333.tmp"));
  EXPECT_EQ(slurp(tmp / "a.kestrova"), "{}");
}

TEST(ReplaceWrite, TemporaryNamesAreExactlyOurOwnPattern) {
  EXPECT_TRUE(is_replace_temp_name("kestrova." + random_file_token() + ".tmp"));
  for (const char* name : {"kestrova..tmp", "kestrova.0123456789abcdef.tmpx",
                           "xkestrova.0123456789abcdef.tmp", "kestrova.0123456789abcdef"}) {
    EXPECT_FALSE(is_replace_temp_name(name)) << name;
  }
}

TEST(HeldFiles, OnlyRegularFilesAreHeldAndCreatedOnesAreNew) {
  TempFolder tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe.lock").c_str(), 0600), 0);
  const auto fifo = vfs_open_held(tmp / "pipe.lock", false);
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().message, (tmp / "pipe.lock").native() + " is not a regular file");

  const auto made = vfs_open_held(tmp / "a.lock", true);
  ASSERT_TRUE(made) << made.error().message;
  ::close(*made);
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "a.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(vfs_open_held(tmp / "a.lock", true).error().kind, IoErrorKind::AlreadyExists);
  fs::create_symlink(tmp / "a.lock", tmp / "b.lock");
  EXPECT_FALSE(vfs_open_held(tmp / "b.lock", false));
  const auto again = vfs_open_held(tmp / "a.lock", false);
  ASSERT_TRUE(again);
  ::close(*again);
}

}  // namespace
}  // namespace kestrova
