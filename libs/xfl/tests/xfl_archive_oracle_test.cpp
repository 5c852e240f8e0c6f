// The zip reader against Python's zipfile (which writes the archives and
// decodes code page 437 names) and `unzip -p` (which gives each entry's
// bytes), and against archives `gsf createzip` writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "libs/xfl/tests/fixtures.hpp"
#include "libs/xfl/xfl_archive.hpp"
#include "libs/xml/tests/tool_run.hpp"

#ifndef KESTROVA_XFL_TEST_DATA
#error "the test data folder is passed by CMake"
#endif

namespace kestrova {
namespace {

using testing::as_bytes;
using testing::run_tool;
using testing::TempDir;

bool have(std::initializer_list<const char*> tools) {
  return std::all_of(tools.begin(), tools.end(),
                     [](const char* t) { return testing::tool_available(t); });
}

// The entry as `unzip -p` gives it; unzip warns (status 1) about prepended
// bytes but still gives the data.
std::string unzip_entry(const std::filesystem::path& archive, const std::string& name) {
  const auto ran = run_tool({"unzip", "-p", archive.string(), name});
  return ran && ran->status <= 1 ? ran->out : "unzip failed";
}

void expect_entries_match(const std::filesystem::path& archive, const std::filesystem::path& oracle,
                          const std::vector<std::string>& names) {
  const std::string bytes = testing::read_file(archive);
  auto opened = xfl_open_archive(as_bytes(bytes));
  ASSERT_TRUE(opened) << archive << ": " << xfl_error_text(opened.error());
  EXPECT_EQ(opened->entries.size(), names.size()) << archive;
  for (const std::string& name : names) {
    const auto data = xfl_read_entry_data(*opened, name);
    ASSERT_TRUE(data && *data) << archive << " " << name;
    EXPECT_TRUE(testing::as_string(**data) == unzip_entry(oracle, name)) << archive << " " << name;
  }
}

TEST(XflArchiveOracle, PythonArchivesReadAsUnzipReadsThem) {
  if (!have({"python3", "unzip"})) GTEST_SKIP() << "python3 or unzip is not installed";
  TempDir dir;
  const auto made =
      run_tool({"python3", std::string(KESTROVA_XFL_TEST_DATA) + "/make_zip_fixtures.py",
                dir.path().string()});
  ASSERT_TRUE(made && made->status == 0);
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> listed;
  std::istringstream lines(testing::read_file(dir.file("names.txt")));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    listed[{line.substr(0, a), line.substr(a + 1, b - a - 1)}].push_back(line.substr(b + 1));
  }
  ASSERT_EQ(listed.size(), 6u);
  for (const auto& [archives, names] : listed) {
    SCOPED_TRACE(archives.first);
    expect_entries_match(dir.file(archives.first), dir.file(archives.second), names);
  }
}

// The names and lengths of the file entries as `unzip -l` lists them.
std::vector<std::pair<std::string, std::uint64_t>> unzip_listing(
    const std::filesystem::path& archive) {
  const auto ran = run_tool({"unzip", "-l", archive.string()});
  std::vector<std::pair<std::string, std::uint64_t>> files;
  if (!ran || ran->status > 1) return files;
  std::istringstream lines(ran->out);
  int rules = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("---------")) {
      ++rules;
      continue;
    }
    if (rules != 1) continue;
    std::istringstream fields(line);
    std::uint64_t length = 0;
    std::string date, time, name;
    fields >> length >> date >> time;
    std::getline(fields >> std::ws, name);
    if (!name.ends_with('/')) files.emplace_back(name, length);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Archives that Info-ZIP's zip writes from a document folder: Deflate,
// stored, with ZIP64 fields forced, from a pipe (a data descriptor), with
// a comment holding a false end record, and behind a stub with its offsets
// adjusted (`zip -A`) or left alone.
TEST(XflArchiveOracle, InfoZipArchivesListAndReadAsUnzip) {
  if (!have({"zip", "unzip", "sh"})) GTEST_SKIP() << "zip or unzip is not installed";
  TempDir dir;
  std::string media;
  for (std::uint32_t i = 0, x = 9; i < 70'000; ++i)
    media += static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
  std::string document = "<DOMDocument width=\"550\">\n";
  for (int i = 0; i < 2000; ++i)
    document += "  <DOMLayer name=\"L" + std::to_string(i) + "\"/>\n";
  dir.write("src/DOMDocument.xml", document + "</DOMDocument>\n");
  dir.write("src/PublishSettings.xml", "<flash_profiles/>");
  dir.write("src/LIBRARY/Symbol 1.xml", "<DOMSymbolItem name=\"Symbol 1\"/>");
  dir.write("src/LIBRARY/deep/er/Symbol 2.xml", "<DOMSymbolItem/>");
  dir.write("src/bin/M 1 1.dat", media);
  dir.write("src/empty.txt", "");
  dir.write("stub", std::string(3000, '#'));
  dir.write("comment", std::string("PK\x05\x06", 4) + std::string(18, '\x01') + " tail\n");
  const std::string script =
      "cd \"$1\" && zip -q -r deflate.zip src && zip -q -r -0 stored.zip src && "
      "zip -q -r -fz zip64.zip src && zip -q pipe.zip - < 'src/bin/M 1 1.dat' && "
      "cp deflate.zip comment.zip && zip -q -z comment.zip < comment && "
      "cat stub deflate.zip > stub.zip && cp stub.zip adjusted.zip && zip -q -A adjusted.zip";
  const auto made = run_tool({"sh", "-c", script, "sh", dir.path().string()});
  ASSERT_TRUE(made && made->status == 0) << (made ? made->out : "");
  // unzip, like zipfile, takes the false end record for the real one; the
  // archive holds what deflate.zip holds.
  const std::pair<const char*, const char*> archives[] = {
      {"deflate.zip", "deflate.zip"},   {"stored.zip", "stored.zip"},   {"zip64.zip", "zip64.zip"},
      {"pipe.zip", "pipe.zip"},         {"comment.zip", "deflate.zip"}, {"stub.zip", "stub.zip"},
      {"adjusted.zip", "adjusted.zip"},
  };
  for (const auto& [name, oracle] : archives) {
    SCOPED_TRACE(name);
    const auto listed = unzip_listing(dir.file(oracle));
    ASSERT_FALSE(listed.empty());
    const std::string bytes = testing::read_file(dir.file(name));
    const auto opened = xfl_open_archive(as_bytes(bytes));
    ASSERT_TRUE(opened) << xfl_error_text(opened.error());
    std::vector<std::pair<std::string, std::uint64_t>> ours;
    for (const auto& [entry_name, entry] : opened->entries)
      ours.emplace_back(entry_name, entry.size);
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, listed);
    std::vector<std::string> names;
    for (const auto& [entry_name, size] : listed)
      names.push_back(entry_name);
    expect_entries_match(dir.file(name), dir.file(oracle), names);
  }
}

TEST(XflArchiveOracle, GsfArchives) {
  if (!have({"gsf", "unzip"})) GTEST_SKIP() << "gsf or unzip is not installed";
  TempDir dir;
  dir.write("src/DOMDocument.xml", "<DOMDocument/>");
  dir.write("src/LIBRARY/Symbol 1.xml", std::string(50'000, 's'));
  dir.write("src/bin/M 1.dat", testing::raw_deflate(std::string(30'000, 'r')));
  const auto made = run_tool({"gsf", "createzip", dir.file("g.zip").string(),
                              dir.file("src/DOMDocument.xml").string(),
                              dir.file("src/LIBRARY").string(), dir.file("src/bin").string()});
  ASSERT_TRUE(made && made->status == 0);
  expect_entries_match(dir.file("g.zip"), dir.file("g.zip"),
                       {"DOMDocument.xml", "LIBRARY/Symbol 1.xml", "bin/M 1.dat"});
}

TEST(XflArchiveOracle, CodePage437NamesDecodeAsZipfileDecodes) {
  if (!have({"python3"})) GTEST_SKIP() << "python3 is not installed";
  std::vector<testing::ZipSpecEntry> entries;
  for (int row = 0x80; row < 0x100; row += 16) {
    testing::ZipSpecEntry e;
    e.name = "n";
    for (int b = row; b < row + 16; ++b)
      e.name += static_cast<char>(b);
    e.data = "x";
    entries.push_back(e);
  }
  testing::ZipSpec spec;
  spec.entries = entries;
  TempDir dir;
  const auto path = dir.write("cp437.zip", make_zip(spec));
  const auto listed = run_tool({"python3", "-c",
                                "import sys, zipfile\n"
                                "for n in sorted(zipfile.ZipFile(sys.argv[1]).namelist()):\n"
                                "  sys.stdout.buffer.write(n.encode() + b'\\n')\n",
                                path.string()});
  ASSERT_TRUE(listed && listed->status == 0);
  const std::string bytes = testing::read_file(path);
  const auto archive = xfl_open_archive(as_bytes(bytes));
  ASSERT_TRUE(archive);
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive->entries)
    names.push_back(name);
  std::sort(names.begin(), names.end());
  std::string ours;
  for (const std::string& n : names)
    ours += n + "\n";
  EXPECT_EQ(ours, listed->out);
}

}  // namespace
}  // namespace kestrova
