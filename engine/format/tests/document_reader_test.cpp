#include "engine/format/document_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "doc/publish_ops.hpp"
#include "engine/format/path_table.hpp"

namespace kestrova {
namespace {

std::string envelope(std::string_view body, std::string_view extra = "") {
  return R"({"format": "kestrova", "version": 3, "generator": "Kestrova 0.3.0")" +
         std::string(extra) + R"(, "document": )" + std::string(body) + "}";
}

// The error's text, or "ok"; the path table must be none either way.
std::string outcome(std::string_view bytes) {
  const auto r = read_document_json(bytes);
  EXPECT_EQ(path_table_state(), PathTableState::none) << bytes.substr(0, 80);
  if (r) return "ok";
  EXPECT_EQ(r.error().kind(), CommandError::Kind::Format);
  return r.error().payload();
}

TEST(DocumentReader, EmptyBodyOpensWithTheFileDefaults) {
  const auto r = read_document_json(envelope("{}"));
  ASSERT_TRUE(r) << r.error().payload();
  EXPECT_EQ(r->stage, Stage{});
  EXPECT_EQ(r->stage.width, 1280u);
  EXPECT_EQ(r->stage.fps, 24.0f);
  ASSERT_EQ(r->scenes.size(), 1u);  // added by the repair pass
  EXPECT_EQ(r->scenes[0]->name, "Scene 1");
  EXPECT_TRUE(r->library.empty());
  EXPECT_TRUE(r->bitmaps.empty());
  EXPECT_TRUE(r->sounds.empty());
  EXPECT_EQ(*r->swatches, default_swatches());
  EXPECT_TRUE(publish_profile_equal(*r->publish, default_publish_profile()));
  EXPECT_EQ(*r->aids, Aids{});
  EXPECT_TRUE(r->eases->empty());
  EXPECT_EQ(r->document_class, "");
  EXPECT_GE(r->next_id, 1u);
  EXPECT_EQ(path_table_state(), PathTableState::none);
}

TEST(DocumentReader, BodyFormsAndLegacyTimeline) {
  const auto array = read_document_json(
      envelope(R"([{"width": 640, "height": 480, "fps": 12, "background": [0, 0, 0, 1]}])"));
  ASSERT_TRUE(array) << array.error().payload();
  EXPECT_EQ(array->stage, (Stage{640, 480, 12, Rgba{0, 0, 0, 1}}));

  const auto legacy = read_document_json(envelope(
      R"({"scenes": [{"name": "A"}, {"name": "B"}], "timeline": {"layers": []}, "next_id": 40})"));
  ASSERT_TRUE(legacy) << legacy.error().payload();
  ASSERT_EQ(legacy->scenes.size(), 3u);
  EXPECT_EQ(legacy->scenes[0]->name, "Scene 1");
  EXPECT_EQ(legacy->scenes[1]->name, "A");
  EXPECT_EQ(legacy->scenes[2]->name, "B");
  EXPECT_EQ(legacy->next_id, 40u);

  const auto classed = read_document_json(envelope(R"({"document_class": "game.Main"})"));
  ASSERT_TRUE(classed);
  EXPECT_EQ(classed->document_class, "game.Main");
}

TEST(DocumentReader, EnvelopeRules) {
  // Versions 0 to 4 open; unknown keys of any kind are skipped; a repeated
  // envelope key takes the last value.
  for (std::string_view text :
       {R"({"format": "kestrova", "version": 0, "document": {}})",
        R"({"document": {}, "version": 4, "format": "kestrova"})",
        R"({"format": "x", "format": "kestrova", "version": 9, "version": 1, "document": {}})",
        R"({"format": "kestrova", "version": 3, "generator": {"a": [1]}, "document": {}})",
        R"({"format": "kestrova", "version": 3, "document": {"next_id": 1}, "document": {}})",
        " \n{\"format\": \"kestrova\", \"version\": 3, \"document\": {}}\t\r\n"}) {
    EXPECT_EQ(outcome(text), "ok") << text;
  }
}

TEST(DocumentReader, Refusals) {
  const std::string not_valid = "not a valid .kestrova file: ";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"", not_valid + "EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF{}", not_valid + "expected value at line 1 column 1"},
      {"[]", not_valid + "invalid type: sequence, expected an .kestrova envelope object at line 1 "
                         "column 0"},
      {R"({"version": 3, "document": {}})",
       not_valid + "missing field `format` at line 1 column 30"},
      {R"({"format": "kestrova", "document": {}})",
       not_valid + "missing field `version` at line 1 column 38"},
      {R"({"format": "kestrova-brushes", "version": 1, "document": {}})",
       "unexpected format 'kestrova-brushes'"},
      {R"({"format": "Kestrova", "version": 1, "document": {}})", "unexpected format 'Kestrova'"},
      {R"({"format": "kestrova", "version": 5, "document": {}})",
       "file version 5 is newer than this Kestrova (supports 4): open it with the Kestrova that "
       "saved it, or a newer one"},
      {R"({"format": "kestrova", "version": -1, "document": {}})",
       not_valid + "invalid value: integer `-1`, expected u32 at line 1 column 36"},
      {R"({"format": "kestrova", "version": 4.0, "document": {}})",
       not_valid + "invalid type: floating point `4.0`, expected u32 at line 1 column 37"},
      {R"({"format": "kestrova", "version": 4294967296})",
       not_valid + "invalid value: integer `4294967296`, expected u32 at line 1 column 44"},
      {R"({"format": "kestrova", "version": 3})", "the file has no document"},
      {envelope("null"), not_valid + "invalid type: null, expected struct DocumentFile at line 1 "
                                     "column 84"},
      {envelope(R"({"stage": {"width": 1, "height": 1, "fps": 1, "background": [0, 0, 0, 0]},
                    "stage": {}})"),
       not_valid + "duplicate field `stage` at line 2 column 27"},
      {envelope(R"({"document_class": null})"),
       not_valid + "invalid type: null, expected a string at line 1 column 103"},
      {envelope(
           "[{\"width\": 1, \"height\": 1, \"fps\": 1, \"background\": [0, 0, 0, 1]}, [], null, "
           "[], [], [], {}, \"\", {}, [], {}, [], {}, 1, 2]"),
       not_valid + "trailing characters at line 1 column 200"},
      {envelope("{}") + " x", not_valid + "trailing characters at line 1 column 85"},
      {envelope("{}", R"(, "paths": 5)"),
       not_valid + "invalid type: integer `5`, expected a sequence at line 1 column 78"},
      {envelope("{}", R"(, "paths": ["M0 0", 0])"),
       not_valid + "data did not match any variant of untagged enum Repr at line 1 column 87"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(k.text), k.message) << k.text;
  }
}

TEST(DocumentReader, PathTableIsNoneAfterEveryRead) {
  // A body that fails while the file's paths are installed.
  EXPECT_NE(outcome(envelope(R"({"stage": 5})", R"(, "paths": ["M0 0L1 1"])")), "ok");
  EXPECT_EQ(outcome(envelope("{}", R"(, "paths": ["M0 0L1 1", {"cmds": ["Close"]}])")), "ok");
  // A table left installed by someone else is dropped, not used.
  path_table_reset({Shared<Path>::make()});
  EXPECT_EQ(outcome(envelope("{}")), "ok");
}

TEST(DocumentReader, NestingBudget) {
  // The envelope and `paths` take two levels; the element's arrays the rest.
  const auto nested = [](std::size_t arrays) {
    return R"({"format": "kestrova", "version": 3, "paths": [)" + std::string(arrays, '[') +
           std::string(arrays, ']') + "]}";
  };
  const std::string within = outcome(nested(509));
  EXPECT_TRUE(within.find("untagged enum Repr") != std::string::npos) << within;
  const std::string beyond = outcome(nested(510));
  EXPECT_TRUE(beyond.find("recursion limit exceeded") != std::string::npos) << beyond;
}

}  // namespace
}  // namespace kestrova
