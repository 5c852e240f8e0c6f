#include "engine/services/recent_files.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using List = std::vector<RecentFile>;

std::string file(int i) {
  return "/docs/f" + std::to_string(i) + ".kestrova";
}

List pinned_and_unpinned(int pinned, int unpinned) {
  List list;
  for (int i = 0; i < pinned; ++i)
    list.push_back({"/pin/p" + std::to_string(i), true});
  for (int i = 0; i < unpinned; ++i)
    list.push_back({file(i), false});
  return list;
}

TEST(RecentFilesTest, KeepsTheTenNewestNewestFirst) {
  List list;
  for (int i = 0; i < 12; ++i)
    EXPECT_TRUE(remember_recent_file(list, file(i)));
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front().path, file(11));
  EXPECT_EQ(list.back().path, file(2));
}

TEST(RecentFilesTest, RememberReportsOnlyRealChanges) {
  struct Case {
    const char* name;
    List list;
    std::string path;
    bool changed;
    List expected;
  };
  const Case cases[] = {
      {"already first",
       {{"/a", false}, {"/b", false}},
       "/a",
       false,
       {{"/a", false}, {"/b", false}}},
      {"moves to the front",
       {{"/a", false}, {"/b", false}},
       "/b",
       true,
       {{"/b", false}, {"/a", false}}},
      {"pinned keeps its place",
       {{"/p", true}, {"/a", false}},
       "/p",
       false,
       {{"/p", true}, {"/a", false}}},
      {"goes after the pinned block",
       {{"/p", true}, {"/a", false}},
       "/b",
       true,
       {{"/p", true}, {"/b", false}, {"/a", false}}},
      {"empty path", {{"/a", false}}, "", false, {{"/a", false}}},
      {"over 4096 bytes", {{"/a", false}}, std::string(4097, 'x'), false, {{"/a", false}}},
      {"slashes and case name one file",
       {{"C:\\a\\x.kestrova", false}, {"/b", false}},
       "c:/A/X.kestrova",
       true,
       {{"c:/A/X.kestrova", false}, {"/b", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list = c.list;
    EXPECT_EQ(remember_recent_file(list, c.path), c.changed);
    EXPECT_EQ(list, c.expected);
  }
}

TEST(RecentFilesTest, FourThousandNinetySixBytesIsAPath) {
  List list;
  EXPECT_TRUE(remember_recent_file(list, std::string(4096, 'x')));
}

TEST(RecentFilesTest, Pinning) {
  struct Case {
    const char* name;
    List list;
    std::string path;
    bool pinned;
    std::optional<std::string> error;
    List expected;
  };
  const List ten = pinned_and_unpinned(10, 1);
  List unpinned_p3 = ten;
  unpinned_p3.erase(unpinned_p3.begin() + 3);
  unpinned_p3.insert(unpinned_p3.begin() + 9, {"/pin/p3", false});
  const Case cases[] = {
      {"an eleventh pin", ten, "/new", true, "at most 10 files can be pinned; unpin one first",
       ten},
      {"already pinned passes even when full", ten, "/pin/p0", true, std::nullopt, ten},
      {"unpinning puts it first among the unpinned", ten, "/pin/p3", false, std::nullopt,
       unpinned_p3},
      {"a new path becomes the last pinned",
       {{"/p", true}, {"/a", false}},
       "/new",
       true,
       std::nullopt,
       {{"/p", true}, {"/new", true}, {"/a", false}}},
      {"pinning a listed file moves it",
       {{"/p", true}, {"/a", false}, {"/b", false}},
       "/b",
       true,
       std::nullopt,
       {{"/p", true}, {"/b", true}, {"/a", false}}},
      {"empty path", {}, "", true, "that is not a file path", {}},
      {"over-long path", {}, std::string(4097, 'x'), false, "that is not a file path", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    List list = c.list;
    EXPECT_EQ(set_recent_pinned(list, c.path, c.pinned), c.error);
    EXPECT_EQ(list, c.expected);
  }
}

TEST(RecentFilesTest, UnpinningAddsAtMostTenUnpinned) {
  List list = pinned_and_unpinned(1, 10);
  ASSERT_FALSE(set_recent_pinned(list, "/extra", false));
  EXPECT_EQ(list.size(), 11u);
  EXPECT_EQ(list[1].path, "/extra");
  EXPECT_EQ(list.back().path, file(8));
}

TEST(RecentFilesTest, Clearing) {
  List list = pinned_and_unpinned(3, 4);
  EXPECT_EQ(clear_recent_files(list, false), 4u);
  EXPECT_EQ(list, pinned_and_unpinned(3, 0));
  EXPECT_EQ(clear_recent_files(list, true), 3u);
  EXPECT_TRUE(list.empty());
}

TEST(RecentFilesTest, NormalizeKeepsTenOfEachAndDropsRepeats) {
  List list;
  for (int i = 0; i < 12; ++i)
    list.push_back({file(i), false});
  for (int i = 0; i < 12; ++i)
    list.push_back({"/pin/p" + std::to_string(i), true});
  List out = normalize_recent_files(list);
  ASSERT_EQ(out.size(), 20u);
  EXPECT_EQ(out[0].path, "/pin/p0");
  EXPECT_EQ(out[9].path, "/pin/p9");
  EXPECT_EQ(out[10].path, file(0));
  EXPECT_EQ(out[19].path, file(9));

  const List repeats = {{"c:/a/B.kestrova", false},
                        {"", true},
                        {"C:\\A\\b.kestrova", true},
                        {std::string(4097, 'x'), false},
                        {"/other", false}};
  EXPECT_EQ(normalize_recent_files(repeats),
            (List{{"C:\\A\\b.kestrova", true}, {"/other", false}}));
}

TEST(RecentFilesTest, JsonRoundTripAndBadEntries) {
  const List list = {{"/p", true}, {"/a", false}};
  EXPECT_EQ(recent_files_from_json(recent_files_json(list)), list);
  const Json stored = Json::parse(
      R"([{"path":"/a","pinned":"yes"}, 3, {"pinned":true}, {"path":7}, {"path":"/b","pinned":true}])");
  EXPECT_EQ(recent_files_from_json(stored), (List{{"/b", true}, {"/a", false}}));
  EXPECT_TRUE(recent_files_from_json(Json("not a list")).empty());
}

}  // namespace
}  // namespace kestrova
