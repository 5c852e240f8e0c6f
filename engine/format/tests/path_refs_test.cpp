#include "engine/format/path_refs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/format/buffered_value.hpp"
#include "engine/format/path_table.hpp"
#include "engine/format/record_reader.hpp"
#include "engine/format/tests/read_fault.hpp"
#include "geom/path_text.hpp"

namespace kestrova {
namespace {

using reader_testing::fault;

Shared<Path> one_path() {
  return Shared<Path>::make(Path{PathCmd::move_to({1, 2}), PathCmd::line_to({3, 4})});
}

TEST(PathRefs, TableIndexGivesTheTablesOwnRecord) {
  const Shared<Path> path = one_path();
  PathTableReadScope table({path});
  const auto r = read_text("[0, 0]", [](Cursor& c) {
    std::vector<Shared<Path>> out;
    read_list(c, [&](Cursor& c2) { out.push_back(resolve_path_ref(c2)); });
    return out;
  });
  ASSERT_TRUE(r) << r.error().text();
  ASSERT_EQ(r->size(), 2u);
  EXPECT_TRUE((*r)[0].same(path));
  EXPECT_TRUE((*r)[1].same(path));
}

TEST(PathRefs, IndexFaultsDependOnTheTable) {
  {
    PathTableReadScope table({one_path()});
    EXPECT_EQ(fault("1", resolve_path_ref), "path reference 1 is out of range");
    EXPECT_EQ(fault("0", resolve_path_ref), "ok");
  }
  {
    PathTableReadScope empty({});
    EXPECT_EQ(fault("0", resolve_path_ref), "path reference 0 is out of range");
  }
  EXPECT_EQ(path_table_state(), PathTableState::none);
  EXPECT_EQ(fault("0", resolve_path_ref), "path reference outside a path table");
}

TEST(PathRefs, TextAndCommandListsGiveRecordsOfTheirOwn) {
  struct Case {
    std::string_view text;
    std::vector<PathTag> tags;
  };
  const Case cases[] = {
      {R"("M0 0L10 0Z")", {PathTag::MoveTo, PathTag::LineTo, PathTag::Close}},
      {R"({"cmds": ["Close"]})", {PathTag::Close}},
      {R"({"other": [1, {"x": 2}], "cmds": [{"MoveTo": {"x": 1, "y": 2}}, {"LineTo": [3, 4]},
          {"QuadTo": [[0, 0], {"x": 1, "y": 1}]}, {"CubicTo": [[0, 0], [1, 1], [2, 2]]},
          {"Close": null}]})",
       {PathTag::MoveTo, PathTag::LineTo, PathTag::QuadTo, PathTag::CubicTo, PathTag::Close}},
  };
  const Shared<Path> in_table = one_path();
  PathTableReadScope table({in_table});
  for (const Case& k : cases) {
    for (auto read : {resolve_path_ref, doc_read_path_entry}) {
      const auto r = read_text(k.text, read);
      ASSERT_TRUE(r) << k.text << ": " << r.error().text();
      EXPECT_FALSE(r->same(in_table));
      EXPECT_EQ(std::vector<PathTag>((*r)->tags().begin(), (*r)->tags().end()), k.tags) << k.text;
    }
  }
  const auto quad = read_text(R"({"cmds": [{"QuadTo": [[0, 0], [5, 6]]}]})", doc_read_repr);
  ASSERT_TRUE(quad);
  EXPECT_EQ((*quad)[0], PathCmd::quad_to({0, 0}, {5, 6}));
}

TEST(PathRefs, EveryOtherValueMatchesNoForm) {
  const std::string_view mismatch = kPathReprMismatch;
  for (std::string_view text :
       {"-1", "1.5", "4294967296", "true", "null", "[]", "[0]", "{}", R"({"cmds": 5})",
        R"({"cmds": [], "cmds": []})", R"({"cmds": ["Open"]})", R"({"cmds": ["MoveTo"]})",
        R"({"cmds": [{"MoveTo": [1]}]})", R"({"cmds": [{"QuadTo": [[0, 0]]}]})",
        R"({"cmds": [{"Close": 1}]})", R"("M0 0 L")", R"("Q")"}) {
    PathTableReadScope table({one_path()});
    EXPECT_EQ(fault(text, resolve_path_ref), mismatch) << text;
  }
}

TEST(PathRefs, SelfContainedPathsRefuseIndicesAndKeepTheParsersMessage) {
  PathTableReadScope table({one_path()});
  for (std::string_view text : {"0", "-1", "1.5", "true", "null", "[]", "{}"}) {
    EXPECT_EQ(fault(text, doc_read_repr), kPathReprMismatch) << text;
  }
  const auto parsed = path_from_svg_data("M0 0 L");
  ASSERT_FALSE(parsed);
  EXPECT_EQ(fault(R"("M0 0 L")", doc_read_repr), parsed.error());
  EXPECT_EQ(fault("null", doc_read_opt_repr), "ok");
}

TEST(PathRefs, CommandListLengthIsCapped) {
  std::string text = R"({"cmds": [)";
  for (std::size_t i = 0; i < kMaxLegacyPathCommands; ++i)
    text += R"("Close",)";
  const std::string at_limit = text.substr(0, text.size() - 1) + "]}";
  const std::string over = text + R"("Close"]})";
  const auto r = read_text(at_limit, doc_read_repr);
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->size(), kMaxLegacyPathCommands);
  EXPECT_EQ(fault(over, doc_read_repr), kPathTooLong);
  EXPECT_EQ(fault(over, resolve_path_ref), kPathReprMismatch);
}

TEST(PathRefs, BufferedCommandListNamesItsFault) {
  const auto cmds_of = [](std::string_view text) -> std::string {
    const auto r = read_text(text, [](Cursor& c) {
      const Content value = c.take_content();
      return doc_read_legacy_path(value).size();
    });
    return r ? std::to_string(*r) : r.error().message;
  };
  EXPECT_EQ(cmds_of(R"({"cmds": ["Close", {"LineTo": {"x": 1, "y": 1}}]})"), "2");
  EXPECT_EQ(cmds_of(R"({"cmd": []})"), "missing field `cmds`");
  EXPECT_EQ(cmds_of(R"({"cmds": [], "cmds": []})"), "duplicate field `cmds`");
}

}  // namespace
}  // namespace kestrova
