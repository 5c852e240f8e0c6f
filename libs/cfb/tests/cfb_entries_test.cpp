#include <gtest/gtest.h>

#include <string>

#include "libs/cfb/compound_file.hpp"
#include "libs/cfb/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::as_bytes;
using testing::make_compound_file;

constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

TEST(CfbEntries, WalkAndPaths) {
  // root: a(storage: b, c(storage: d)), e
  const auto img = make_compound_file({{},
                                       {u"a", true, 0, {}},
                                       {u"b", false, 1, "bb"},
                                       {u"c", true, 1, {}},
                                       {u"d", false, 3, "dd"},
                                       {u"e", false, 0, "ee"}});
  const auto file = cfb_open(as_bytes(img.bytes), kNoLimit, kNoLimit);
  ASSERT_TRUE(file);
  std::vector<std::string> paths;
  for (std::uint32_t i : cfb_walk_entries(*file))
    paths.push_back(*cfb_entry_paths(*file, i));
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "a/b", "a/c", "a/c/d", "e"}));
  EXPECT_EQ(cfb_entry_paths(*file, 0), "");
  EXPECT_EQ(cfb_entry_paths(*file, 99), std::nullopt);
  // The directory sector's unused slots are entries no storage reaches.
  ASSERT_GT(file->entries.size(), 6u);
  EXPECT_EQ(cfb_entry_paths(*file, 6), std::nullopt);
  EXPECT_EQ(file->entries[4].parent, 3u);
  const CfbPathTotals totals = cfb_path_totals(*file);
  EXPECT_EQ(totals.max_depth, 3u);
  EXPECT_EQ(totals.path_bytes, 1u + 3 + 3 + 5 + 1);
}

// Storages nested 20,000 deep: the tree, the walk and the totals use
// explicit stacks, and the totals stay linear where listing every path
// would not be.
TEST(CfbEntries, DeepNestingNeedsNoRecursion) {
  constexpr std::uint32_t kDepth = 20'000;
  std::vector<testing::CfbSpecEntry> entries(kDepth + 1);
  for (std::uint32_t i = 1; i <= kDepth; ++i)
    entries[i] = {u"s", true, i - 1, {}};
  const auto img = make_compound_file(std::move(entries), {4, 12, 4096});
  const auto file = cfb_open(as_bytes(img.bytes), kNoLimit, kNoLimit);
  ASSERT_TRUE(file);
  EXPECT_EQ(cfb_walk_entries(*file).size(), kDepth);
  const CfbPathTotals totals = cfb_path_totals(*file);
  EXPECT_EQ(totals.max_depth, kDepth);
  EXPECT_EQ(totals.path_bytes,
            std::uint64_t{kDepth} * kDepth);  // "s", "s/s", ...: 2k - 1 bytes each
  EXPECT_EQ(cfb_entry_paths(*file, 3), "s/s/s");
}

}  // namespace
}  // namespace kestrova
