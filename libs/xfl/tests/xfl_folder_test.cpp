#include "libs/xfl/xfl_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "libs/xfl/tests/fixtures.hpp"
#include "libs/xfl/xfl_archive.hpp"
#include "libs/xfl/xfl_document.hpp"
#include "libs/xml/tests/tool_run.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Stands in for the engine's file layer: a bounded read under one folder.
XflFileReader reader_under(fs::path root, std::vector<std::string>* asked = nullptr) {
  return [root = std::move(root), asked](std::string_view name, std::uint64_t max_bytes) {
    if (asked) asked->emplace_back(name);
    XflFileRead out;
    const fs::path path = root / fs::path(std::string(name));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return out;
    if (fs::file_size(path, ec) > max_bytes) {
      out.status = XflFileRead::Status::TooLarge;
      return out;
    }
    const std::string bytes = testing::read_file(path);
    out.status = XflFileRead::Status::Read;
    out.bytes.assign(bytes.begin(), bytes.end());
    return out;
  };
}

const char* kDocument =
    "<DOMDocument xmlns=\"http://ns.adobe.com/xfl/2008/\" width=\"550\" height=\"400\" "
    "frameRate=\"24\">"
    "<timelines><DOMTimeline name=\"Scene 1\"><layers>"
    "<DOMLayer name=\"a\" visible=\"false\"><frames><DOMFrame index=\"0\" duration=\"5\" "
    "tweenType=\"motion\"/>"
    "<DOMFrame index=\"5\" labelType=\"comment\"/></frames></DOMLayer>"
    "<DOMLayer name=\"b\" layerType=\"folder\"/></layers></DOMTimeline></timelines></DOMDocument>";
const char* kSymbol =
    "<DOMSymbolItem><timeline><DOMTimeline><layers><DOMLayer layerType=\"guide\"><frames>"
    "<DOMFrame index=\"0\"/></frames></DOMLayer></layers></DOMTimeline></timeline></DOMSymbolItem>";

TEST(XflFolder, UnpackedAndZippedDocumentsReadTheSame) {
  testing::TempDir dir;
  dir.write("doc/DOMDocument.xml", kDocument);
  dir.write("doc/LIBRARY/Symbol 1.xml", kSymbol);
  testing::ZipSpec spec;
  for (const auto& [name, text] :
       {std::pair{"DOMDocument.xml", kDocument}, std::pair{"LIBRARY/Symbol 1.xml", kSymbol}}) {
    testing::ZipSpecEntry e;
    e.name = name;
    e.data = text;
    e.method = 8;
    spec.entries.push_back(e);
  }
  const std::string zip = testing::make_zip(spec);
  auto archive = xfl_open_archive(testing::as_bytes(zip));
  ASSERT_TRUE(archive);
  XflFolder folder{reader_under(dir.file("doc"))};
  for (const auto& [name, symbol] :
       {std::pair{"DOMDocument.xml", false}, std::pair{"LIBRARY/Symbol 1.xml", true}}) {
    const auto zipped = xfl_read_entry_data(*archive, name);
    const auto unpacked = xfl_read_folder_file(folder, name);
    ASSERT_TRUE(zipped && *zipped && unpacked && *unpacked) << name;
    const auto a = xfl_read_timelines(*xfl_parse_xml(**zipped), symbol ? 0 : 1000, 5000);
    const auto b = xfl_read_timelines(*xfl_parse_xml(**unpacked), symbol ? 0 : 1000, 5000);
    EXPECT_EQ(a.timelines, b.timelines);
    EXPECT_EQ(a.symbol_layers, b.symbol_layers);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.frame_rate, b.frame_rate);
    EXPECT_EQ(symbol ? a.symbol_layers.has_value() : a.timelines.size() == 1, true);
  }
  EXPECT_EQ(folder.budget,
            kXflReadBudget - std::string(kDocument).size() - std::string(kSymbol).size());
}

TEST(XflFolder, NamesAndLimitsFollowTheArchiveRules) {
  testing::TempDir dir;
  dir.write("doc/a.xml", "<a/>");
  dir.write("secret.txt", "outside");
  std::vector<std::string> asked;
  XflFolder folder{reader_under(dir.file("doc"), &asked)};
  EXPECT_EQ(xfl_error_text(xfl_read_folder_file(folder, "../secret.txt").error()),
            "'../secret.txt' points outside the document");
  EXPECT_EQ(xfl_error_text(xfl_read_folder_file(folder, "/etc/passwd").error()),
            "'/etc/passwd' points outside the document");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(xfl_read_folder_file(folder, "missing.xml"), std::nullopt);
  EXPECT_TRUE(*xfl_read_folder_file(folder, ".\\a.xml"));
  EXPECT_EQ(asked.back(), "a.xml");
  folder.budget = 3;
  EXPECT_EQ(xfl_error_text(xfl_read_folder_file(folder, "a.xml").error()),
            "the archive asks for more than 1024 MB in all");
  EXPECT_EQ(folder.budget, 3u);

  XflFolder failing{[](std::string_view, std::uint64_t) {
    return XflFileRead{XflFileRead::Status::Failed, {}, "doc/a.xml is not a regular file"};
  }};
  EXPECT_EQ(xfl_error_text(xfl_read_folder_file(failing, "a.xml").error()),
            "doc/a.xml is not a regular file");
  XflFolder huge{[](std::string_view, std::uint64_t) {
    return XflFileRead{XflFileRead::Status::TooLarge, {}, {}};
  }};
  EXPECT_EQ(xfl_error_text(xfl_read_folder_file(huge, "bin/big.dat").error()),
            "'bin/big.dat' is too large to read");
}

}  // namespace
}  // namespace kestrova
