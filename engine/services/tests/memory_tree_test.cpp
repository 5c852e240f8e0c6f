#include "engine/services/memory_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

std::vector<std::uint8_t> bytes_of(std::size_t n, std::uint8_t v = 7) {
  return std::vector<std::uint8_t>(n, v);
}

std::string names(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "d" + std::to_string(i) + "/";
  return out;
}

TEST(MemoryTreeTest, NormalizesPathsToPlainNames) {
  struct Case {
    std::string path;
    std::string expected;  // empty: an error is expected
    std::string error;
  };
  const Case cases[] = {
      {"C:\\work\\a.png", "work/a.png", ""},
      {"\\work\\a.png", "work/a.png", ""},
      {"work/a.png", "work/a.png", ""},
      {"work/x/../a.png", "work/a.png", ""},
      {"/work//./a.png", "work/a.png", ""},
      {"\\\\server\\share\\work\\a.png", "work/a.png", ""},
      {"\\\\?\\C:\\work\\a.png", "work/a.png", ""},
      {"\\\\?\\UNC\\server\\share\\a.png", "a.png", ""},
      {"", "", "the path names no file"},
      {".", "", "the path names no file"},
      {"./.\\.", "", "the path names no file"},
      {"C:\\", "", "the path names no file"},
      {"a/..", "", "the path names no file"},
      {"..", "", "the path leaves the root folder"},
      {"../a", "", "the path leaves the root folder"},
      {"x/../../y", "", "the path leaves the root folder"},
      {names(63) + "f", names(63) + "f", ""},
      {names(64) + "f", "", "the path is too deep"},
      {names(64) + "f/..", "", "the path is too deep"},
  };
  for (const Case& c : cases) {
    const auto got = memory_vfs_normalize_path(c.path);
    if (c.error.empty()) {
      ASSERT_TRUE(got.has_value()) << c.path << ": " << got.error().message;
      std::string want = c.expected;
      if (want.ends_with("/")) want.pop_back();
      EXPECT_EQ(*got, want) << c.path;
    } else {
      ASSERT_FALSE(got.has_value()) << c.path;
      EXPECT_EQ(got.error().message, c.error) << c.path;
      EXPECT_EQ(got.error().kind, IoErrorKind::InvalidInput) << c.path;
    }
  }
}

TEST(MemoryTreeTest, SameNamesReachOneFile) {
  MemoryTree tree;
  ASSERT_TRUE(memory_vfs_write(tree, "C:\\work\\a.png", bytes_of(3)));
  EXPECT_TRUE(memory_vfs_is_file(tree, "work/x/../a.png"));
  EXPECT_EQ(*memory_vfs_file_size(tree, "/work/a.png"), 3u);
  EXPECT_EQ(tree.files.size(), 1u);
}

TEST(MemoryTreeTest, CapsTheTotal) {
  // A small cap keeps the test light; the rule is the same at 1 GiB.
  constexpr std::uint64_t kCap = 3 * 1024 * 1024;
  MemoryTree tree;
  tree.cap_bytes = kCap;
  ASSERT_TRUE(memory_vfs_write(tree, "big.bin", std::vector<std::uint8_t>(kCap)));
  EXPECT_EQ(tree.total_bytes, kCap);
  const auto more = memory_vfs_write(tree, "more/one.bin", bytes_of(1));
  ASSERT_FALSE(more.has_value());
  EXPECT_EQ(more.error().kind, IoErrorKind::OutOfMemory);
  EXPECT_EQ(more.error().message, "more/one.bin does not fit in memory (3 MB at most)");
  // The size check comes before the folder check: "more" is no folder here,
  // but writing over an existing folder that would not fit names the size.
  ASSERT_TRUE(memory_vfs_write(tree, "big.bin", bytes_of(10)));
  ASSERT_TRUE(memory_vfs_write(tree, "dir/inner.bin", bytes_of(10)));
  ASSERT_TRUE(memory_vfs_write(tree, "fill.bin", std::vector<std::uint8_t>(kCap - 20)));
  const auto over_folder = memory_vfs_write(tree, "dir", bytes_of(1));
  ASSERT_FALSE(over_folder.has_value());
  EXPECT_EQ(over_folder.error().kind, IoErrorKind::OutOfMemory);
  EXPECT_EQ(tree.total_bytes, kCap);
  EXPECT_FALSE(memory_vfs_is_file(tree, "more/one.bin"));
}

TEST(MemoryTreeTest, DefaultCapIsOneGibibyte) {
  MemoryTree tree;
  EXPECT_EQ(tree.cap_bytes, 1'073'741'824u);
  tree.total_bytes = tree.cap_bytes;  // as if full, without holding the bytes
  const auto more = memory_vfs_write(tree, "one.bin", bytes_of(1));
  ASSERT_FALSE(more.has_value());
  EXPECT_EQ(more.error().message, "one.bin does not fit in memory (1024 MB at most)");
}

TEST(MemoryTreeTest, KeepsTheTotalInStepWithReplacingRemovingAndRenaming) {
  MemoryTree tree;
  ASSERT_TRUE(memory_vfs_write(tree, "a.bin", bytes_of(100)));
  ASSERT_TRUE(memory_vfs_write(tree, "a.bin", bytes_of(150)));
  EXPECT_EQ(tree.total_bytes, 150u);
  ASSERT_TRUE(memory_vfs_write(tree, "b.bin", bytes_of(40, 1)));
  ASSERT_TRUE(memory_vfs_rename(tree, "b.bin", "a.bin"));
  EXPECT_EQ(tree.total_bytes, 40u);
  EXPECT_EQ(*memory_vfs_read(tree, "a.bin"), bytes_of(40, 1));
  EXPECT_FALSE(memory_vfs_is_file(tree, "b.bin"));
  ASSERT_TRUE(memory_vfs_remove_file(tree, "a.bin"));
  EXPECT_EQ(tree.total_bytes, 0u);
  EXPECT_TRUE(tree.files.empty());
}

TEST(MemoryTreeTest, FoldersAreImpliedByTheFilesBeneathThem) {
  MemoryTree tree;
  ASSERT_TRUE(memory_vfs_write(tree, "a\\b.txt", bytes_of(1)));
  ASSERT_TRUE(
      memory_vfs_write(tree, "a-c", bytes_of(1)));  // sorts between "a" and "a/..." bytewise
  EXPECT_TRUE(memory_vfs_is_dir(tree, "a"));
  EXPECT_FALSE(memory_vfs_is_file(tree, "a"));
  EXPECT_FALSE(memory_vfs_is_dir(tree, "a/b.txt"));
  EXPECT_FALSE(memory_vfs_is_dir(tree, "."));
  const auto over = memory_vfs_write(tree, "a", bytes_of(1));
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().message, "a folder has that name");
  EXPECT_EQ(tree.total_bytes, 2u);

  // A file written first may have files beneath it; it is then no folder.
  ASSERT_TRUE(memory_vfs_write(tree, "x", bytes_of(1)));
  ASSERT_TRUE(memory_vfs_write(tree, "x/y", bytes_of(1)));
  EXPECT_TRUE(memory_vfs_is_file(tree, "x"));
  EXPECT_FALSE(memory_vfs_is_dir(tree, "x"));
}

TEST(MemoryTreeTest, ListsOnlyTheFilesDirectlyInAFolder) {
  MemoryTree tree;
  for (const char* p : {"a/c/d.txt", "a/b.txt", "a-z.txt", "a/e.txt", "ab/f.txt"}) {
    ASSERT_TRUE(memory_vfs_write(tree, p, bytes_of(1)));
  }
  EXPECT_EQ(memory_vfs_read_dir(tree, "a", 100), (std::vector<std::string>{"a/b.txt", "a/e.txt"}));
  EXPECT_EQ(memory_vfs_read_dir(tree, "a", 1), (std::vector<std::string>{"a/b.txt"}));
  EXPECT_TRUE(memory_vfs_read_dir(tree, "", 100).empty());
  EXPECT_TRUE(memory_vfs_read_dir(tree, "nothing", 100).empty());
}

TEST(MemoryTreeTest, MissingFilesAreNamedAsTheCallerWroteThem) {
  MemoryTree tree;
  ASSERT_TRUE(memory_vfs_write(tree, "keep.bin", bytes_of(5)));
  const auto read = memory_vfs_read(tree, "C:\\nope\\x.bin");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().kind, IoErrorKind::NotFound);
  EXPECT_EQ(read.error().message, "C:\\nope\\x.bin was not found");
  EXPECT_EQ(memory_vfs_remove_file(tree, "gone").error().message, "gone was not found");
  EXPECT_EQ(memory_vfs_rename(tree, "from", "keep.bin").error().message, "from was not found");
  EXPECT_EQ(memory_vfs_file_size(tree, "y").error().message, "y was not found");
  EXPECT_EQ(tree.total_bytes, 5u);
}

TEST(MemoryTreeTest, ReadsAreCopiesAndLimitedReadsStopAtTheLimit) {
  MemoryTree tree;
  ASSERT_TRUE(memory_vfs_write(tree, "f", {1, 2, 3, 4, 5}));
  auto copy = *memory_vfs_read(tree, "f");
  copy[0] = 9;
  EXPECT_EQ(memory_vfs_read(tree, "f")->front(), 1);
  EXPECT_EQ(*memory_vfs_read_limited(tree, "f", 2), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(memory_vfs_read_limited(tree, "f", 99)->size(), 5u);
}

}  // namespace
}  // namespace kestrova
