#include "engine/services/file_layer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <stop_token>
#include <thread>

#include "engine/services/access_policy.hpp"
#include "engine/services/memory_tree.hpp"
#include "engine/services/tests/temp_folder.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_files::TempFolder;

void put(const fs::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 0777;
}

std::vector<std::uint8_t> bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(FileLayerTest, WritesReadsAndAnswersQuestionsOnTheDisk) {
  TempFolder tmp;
  const fs::path file = tmp / "sub/deeper/a.txt";
  ASSERT_TRUE(vfs_create_dir_all(tmp / "sub/deeper"));
  ASSERT_TRUE(vfs_write_text(file, "hello"));
  EXPECT_EQ(*vfs_read_to_string(file), "hello");
  EXPECT_EQ(*vfs_read(file), bytes("hello"));
  EXPECT_EQ(*vfs_file_size(file), 5u);
  EXPECT_TRUE(vfs_exists(file));
  EXPECT_TRUE(vfs_is_file(file));
  EXPECT_FALSE(vfs_is_dir(file));
  EXPECT_TRUE(vfs_is_dir(tmp / "sub"));
  EXPECT_EQ(*vfs_canonicalize(tmp / "sub/deeper/../deeper/a.txt"), file);

  ASSERT_TRUE(vfs_rename(file, tmp / "sub/b.txt"));
  EXPECT_FALSE(vfs_exists(file));
  ASSERT_TRUE(vfs_remove_file(tmp / "sub/b.txt"));
  EXPECT_FALSE(vfs_exists(tmp / "sub/b.txt"));
  const auto gone = vfs_read(tmp / "sub/b.txt");
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().kind, IoErrorKind::NotFound);
  EXPECT_FALSE(vfs_canonicalize(tmp / "sub/b.txt").has_value());
}

TEST(FileLayerTest, LimitedReadsTellAFileOfExactlyTheLimitFromALongerOne) {
  TempFolder tmp;
  put(tmp / "ten", "0123456789");
  struct Case {
    std::uint64_t limit;
    std::size_t read;
    bool too_long;
  };
  for (const Case c : {Case{4, 5, true}, Case{9, 10, true}, Case{10, 10, false}, Case{0, 1, true},
                       Case{100, 10, false}}) {
    EXPECT_EQ(vfs_read_limited(tmp / "ten", c.limit)->size(), c.read) << c.limit;
    const auto bounded = vfs_read_bounded(tmp / "ten", c.limit);
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(bounded->too_long, c.too_long) << c.limit;
    EXPECT_EQ(bounded->size, 10u);
    // All of it or nothing: a file over the limit is refused unread.
    EXPECT_EQ(bounded->bytes.size(), c.too_long ? 0u : 10u);
  }
}

TEST(FileLayerTest, RefusesToReadWhatIsNotARegularFile) {
  TempFolder tmp;
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  fs::create_directory(tmp / "dir");
  for (const fs::path& p : {tmp / "pipe", tmp / "dir", fs::path("/dev/zero")}) {
    const auto read = vfs_read(p);
    ASSERT_FALSE(read.has_value()) << p;
    EXPECT_EQ(read.error().message, p.native() + " is not a regular file");
    EXPECT_FALSE(vfs_read_bounded(p, 1024).has_value()) << p;
    EXPECT_FALSE(vfs_read_limited(p, 16).has_value()) << p;
  }
}

TEST(FileLayerTest, TextReadsRefuseBytesThatAreNotUtf8) {
  TempFolder tmp;
  put(tmp / "bad", "ok \xff\xfe");
  const auto disk = vfs_read_to_string(tmp / "bad");
  ASSERT_FALSE(disk.has_value());
  EXPECT_EQ(disk.error().message, "the file is not UTF-8 text");
  EXPECT_EQ(disk.error().kind, IoErrorKind::InvalidData);

  MemoryTree tree;
  const MemoryTreeScope scope(tree);
  ASSERT_TRUE(vfs_write_text("bad", "ok \xc0\x80"));
  EXPECT_EQ(vfs_read_to_string("bad").error().message, "the file is not UTF-8 text");
}

TEST(FileLayerTest, ListsAFolderUpToTheMaximum) {
  TempFolder tmp;
  for (const char* n : {"a", "b", "c"})
    put(tmp / n, "x");
  fs::create_directory(tmp / "d");
  const auto all = vfs_read_dir(tmp.path(), 100);
  EXPECT_EQ(std::set<fs::path>(all.begin(), all.end()),
            (std::set<fs::path>{tmp / "a", tmp / "b", tmp / "c", tmp / "d"}));
  EXPECT_EQ(vfs_read_dir(tmp.path(), 2).size(), 2u);
  EXPECT_TRUE(vfs_read_dir(tmp / "missing", 100).empty());
  EXPECT_TRUE(vfs_read_dir(tmp / "a", 100).empty());
}

TEST(FileLayerTest, NewFilesAreExclusiveOwnerOnlyAndNeverFollowALink) {
  TempFolder tmp;
  ASSERT_TRUE(vfs_write_new(tmp / "t.tmp", bytes("one")));
  EXPECT_EQ(mode_of(tmp / "t.tmp"), 0600u);
  const auto again = vfs_write_new(tmp / "t.tmp", bytes("two"));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind, IoErrorKind::AlreadyExists);
  EXPECT_EQ(slurp(tmp / "t.tmp"), "one");

  // A link planted where the file is to go is not written through.
  put(tmp / "victim", "keep");
  fs::create_symlink(tmp / "victim", tmp / "planted");
  EXPECT_FALSE(vfs_write_new(tmp / "planted", bytes("evil")).has_value());
  fs::create_symlink(tmp / "nowhere", tmp / "dangling");
  EXPECT_FALSE(vfs_write_new(tmp / "dangling", bytes("evil")).has_value());
  EXPECT_EQ(slurp(tmp / "victim"), "keep");
  EXPECT_FALSE(fs::exists(tmp / "nowhere"));
}

TEST(FileLayerTest, ReplacingWritesWholeFilesAndKeepsTheirPermissions) {
  TempFolder tmp;
  const fs::path doc = tmp / "doc.kestrova";
  ASSERT_TRUE(vfs_write_replace(doc, bytes("first")));
  EXPECT_EQ(slurp(doc), "first");
  const mode_t fresh = mode_of(doc);
  EXPECT_EQ(fresh & 0600u, 0600u);
  EXPECT_EQ(fresh & 0111u, 0u);
  ::chmod(doc.c_str(), 0640);
  ASSERT_TRUE(vfs_write_replace(doc, bytes("second")));
  EXPECT_EQ(slurp(doc), "second");
  EXPECT_EQ(mode_of(doc), 0640u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

  // A document reached through a link stays a link; its target is replaced.
  fs::create_symlink(doc, tmp / "alias.kestrova");
  ASSERT_TRUE(vfs_write_replace(tmp / "alias.kestrova", bytes("third")));
  EXPECT_TRUE(fs::is_symlink(tmp / "alias.kestrova"));
  EXPECT_EQ(slurp(doc), "third");

  // A folder that cannot take the temporary file leaves the target alone.
  const auto failed = vfs_write_replace(tmp / "missing/doc.kestrova", bytes("x"));
  EXPECT_FALSE(failed.has_value());
}

TEST(FileLayerTest, PrivateFoldersAreOwnerOnly) {
  TempFolder tmp;
  ASSERT_TRUE(vfs_create_private_dir_all(tmp / "r/s"));
  EXPECT_EQ(mode_of(tmp / "r"), 0700u);
  EXPECT_EQ(mode_of(tmp / "r/s"), 0700u);
  put(tmp / "file", "x");
  EXPECT_FALSE(vfs_create_dir_all(tmp / "file").has_value());
  EXPECT_FALSE(vfs_create_dir_all(tmp / "file/below").has_value());

  const auto made = make_private_temp_dir();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(mode_of(*made), 0700u);
  EXPECT_TRUE(made->filename().native().starts_with("kestrova-"));
  fs::remove(*made);
}

TEST(FileLayerTest, AnInstalledTreeTakesEveryOperation) {
  TempFolder tmp;
  MemoryTree tree;
  {
    const MemoryTreeScope scope(tree);
    const fs::path p = tmp / "in/tree.txt";
    ASSERT_TRUE(vfs_write_text(p, "memory"));
    EXPECT_FALSE(fs::exists(tmp / "in"));  // the disk is untouched
    EXPECT_EQ(*vfs_read_to_string(p), "memory");
    EXPECT_EQ(*vfs_file_size(p), 6u);
    EXPECT_EQ(vfs_read_limited(p, 2)->size(), 3u);
    EXPECT_TRUE(vfs_is_dir(tmp / "in"));
    EXPECT_TRUE(vfs_exists(tmp / "in"));
    EXPECT_EQ(vfs_read_dir(tmp / "in", 10).size(), 1u);
    EXPECT_FALSE(vfs_canonicalize(p).has_value());

    // Folders are implied: creating one changes nothing, except that a file
    // of that very name is in the way.
    ASSERT_TRUE(vfs_create_dir_all("made/here"));
    EXPECT_FALSE(vfs_is_dir("made/here"));
    const auto over = vfs_create_dir_all(p);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().message, "a file has that name");
    EXPECT_EQ(over.error().kind, IoErrorKind::InvalidInput);

    ASSERT_TRUE(vfs_rename(p, "moved.txt"));
    ASSERT_TRUE(vfs_write_replace("moved.txt", bytes("again")));
    ASSERT_TRUE(vfs_write_new("new.txt", bytes("n")));
    EXPECT_EQ(vfs_write_new("new.txt", bytes("n")).error().kind, IoErrorKind::AlreadyExists);
    ASSERT_TRUE(vfs_remove_file("new.txt"));
    EXPECT_EQ(*vfs_read_to_string("moved.txt"), "again");

    // Another thread sees the disk, not this tree.
    bool other_sees_tree = true;
    std::thread([&] {
      other_sees_tree = installed_memory_tree() != nullptr || vfs_exists("moved.txt");
    }).join();
    EXPECT_FALSE(other_sees_tree);
  }
  EXPECT_EQ(installed_memory_tree(), nullptr);
  EXPECT_FALSE(vfs_exists("moved.txt"));
  EXPECT_EQ(tree.files.size(), 1u);
}

TEST(FileLayerTest, RefusedQuestionsReadAsFalseNoneOrEmpty) {
  TempFolder tmp;
  fs::create_directory(tmp / "root");
  put(tmp / "outside.txt", "x");
  auto policy = automation_roots({(tmp / "root").native()}, std::nullopt);
  ASSERT_TRUE(policy.has_value());
  const AccessPolicyScope scope(*policy);
  EXPECT_FALSE(vfs_exists(tmp / "outside.txt"));
  EXPECT_FALSE(vfs_is_file(tmp / "outside.txt"));
  EXPECT_TRUE(vfs_read_dir(tmp.path(), 10).empty());
  EXPECT_FALSE(vfs_canonicalize(tmp / "outside.txt").has_value());
  const auto read = vfs_read(tmp / "outside.txt");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().kind, IoErrorKind::PermissionDenied);
  EXPECT_EQ(read.error().message, (tmp / "outside.txt").native() +
                                      " is outside the folders automation may read: the "
                                      "automation read root is " +
                                      (tmp / "root").native());
  const auto rename = vfs_rename(tmp / "outside.txt", tmp / "root/in.txt");
  ASSERT_FALSE(rename.has_value());
  EXPECT_TRUE(fs::exists(tmp / "outside.txt"));
}

// The layer checks and uses a path in one call, so a link can only be
// swapped in from another thread. One thread keeps exchanging a folder on
// the path with a link to a folder outside the root while this one reads
// and writes through it: the check sees the folder or the link at random,
// and whenever it passed on the folder and the link stood there by the
// time of the open, only the open's refusal of links keeps the operation
// inside the root.
TEST(FileLayerTest, ALinkSwappedInAfterTheCheckNeverLeadsOutsideTheRoots) {
  TempFolder tmp;
  const fs::path root = tmp / "root";
  const fs::path outside = tmp / "outside";
  fs::create_directories(root / "a/b");
  fs::create_directories(outside / "b");
  put(root / "a/b/in.txt", "inside");
  put(outside / "b/in.txt", "outside");
  fs::create_symlink(outside, root / "swap");
  auto policy = automation_roots({root.native()}, root.native());
  ASSERT_TRUE(policy.has_value()) << policy.error();
  const AccessPolicyScope scope(*policy);

  const fs::path target = root / "a/b/in.txt";
  const fs::path written = root / "a/b/out.txt";
  const auto exchange = [&] {
    return ::renameat2(AT_FDCWD, (root / "a").c_str(), AT_FDCWD, (root / "swap").c_str(),
                       RENAME_EXCHANGE) == 0;
  };

  // The path the check resolved while the folder was real leads outside
  // once the link stands in its place: operations on it fail.
  const auto checked = vfs_checked_path(target, AccessMode::Read);
  ASSERT_TRUE(checked.has_value());
  EXPECT_TRUE(checked->resolved);
  EXPECT_EQ(checked->path, target);
  ASSERT_TRUE(exchange()) << std::strerror(errno);
  ASSERT_TRUE(fs::is_symlink(root / "a"));
  EXPECT_FALSE(vfs_read_to_string(checked->path).has_value());
  EXPECT_FALSE(vfs_write_text(written, "leak").has_value());
  EXPECT_FALSE(fs::exists(outside / "b/out.txt"));
  ASSERT_TRUE(exchange());
  ASSERT_TRUE(fs::is_directory(root / "a"));
  (void)take_access_refusal();

  // Joined on every way out, a failed assertion's too.
  std::jthread swapper([&](const std::stop_token& stop) {
    while (!stop.stop_requested())
      exchange();
  });
  int reads_inside = 0;
  int met_link_at_open = 0;  // refused by the open rather than the check
  for (int i = 0; i < 20'000 && met_link_at_open < 200; ++i) {
    const auto text = vfs_read_to_string(target);
    if (text) {
      ASSERT_EQ(*text, "inside");
      ++reads_inside;
    } else if (text.error().kind != IoErrorKind::PermissionDenied) {
      ++met_link_at_open;
    }
    const auto write = vfs_write_text(written, "w");
    if (!write && write.error().kind != IoErrorKind::PermissionDenied) ++met_link_at_open;
    ASSERT_FALSE(fs::exists(outside / "b/out.txt")) << "written outside the root";
  }
  swapper.request_stop();
  swapper.join();
  EXPECT_EQ(slurp(outside / "b/in.txt"), "outside");
  RecordProperty("reads_inside", reads_inside);
  RecordProperty("met_link_at_open", met_link_at_open);
}

TEST(FileLayerTest, RandomTokensAreSixteenLowerHexDigitsAndDiffer) {
  const std::string a = random_file_token();
  const std::string b = random_file_token();
  EXPECT_NE(a, b);
  for (const std::string& t : {a, b}) {
    ASSERT_EQ(t.size(), 16u);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << t;
  }
}

}  // namespace
}  // namespace kestrova
