// The reader against libgsf: files that `gsf createole` writes, and files of
// the test writer (version 4, 4,096-byte sectors, a cutoff of 64), list the
// same paths as `gsf list` and give every stream as `gsf cat` does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "libs/cfb/compound_file.hpp"
#include "libs/cfb/tests/fixtures.hpp"
#include "libs/xml/tests/tool_run.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::as_bytes;
using testing::run_tool;
using testing::TempDir;

struct Listed {
  char kind;  // 'd' or 'f'
  std::uint64_t size;
  std::string path;
  auto operator<=>(const Listed&) const = default;
};

// `gsf list` lines: the kind, for files a date and time when the entry has
// one, the size, then the path to the end of the line.
std::vector<Listed> gsf_list(const fs::path& file) {
  const auto ran = run_tool({"gsf", "list", file.string()});
  std::vector<Listed> out;
  if (!ran) return out;
  std::istringstream lines(ran->out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 2 || (line[0] != 'd' && line[0] != 'f') || line[1] != ' ') continue;
    std::size_t pos = 1;
    for (;;) {
      const std::size_t start = line.find_first_not_of(' ', pos);
      if (start == std::string::npos) break;
      const std::size_t end = std::min(line.find(' ', start), line.size());
      pos = end;
      const std::string token = line.substr(start, end - start);
      if (token.find_first_not_of("0123456789") != std::string::npos) continue;
      Listed item{line[0], std::stoull(token), end < line.size() ? line.substr(end + 1) : ""};
      if (item.path != "*root*") out.push_back(item);
      break;
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string random_bytes(std::size_t n, std::uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// Opens `file` and checks every path, kind, size and stream against gsf.
void expect_same_as_gsf(const fs::path& path) {
  const std::string bytes = testing::read_file(path);
  const auto file = cfb_open(as_bytes(bytes), 1ull << 28, 1ull << 20);
  ASSERT_TRUE(file) << cfb_error_text(file.error());
  std::vector<Listed> ours;
  for (std::uint32_t index : cfb_walk_entries(*file)) {
    const CfbEntry& e = file->entries[index];
    if (e.kind != CfbEntryKind::Stream && e.kind != CfbEntryKind::Storage) continue;
    const bool stream = e.kind == CfbEntryKind::Stream;
    ours.push_back({stream ? 'f' : 'd', stream ? e.size : 0, *cfb_entry_paths(*file, index)});
    if (!stream) continue;
    const auto data = cfb_read_stream(*file, index, ~std::uint64_t{0});
    ASSERT_TRUE(data) << cfb_error_text(data.error());
    const auto cat = run_tool({"gsf", "cat", path.string(), ours.back().path});
    ASSERT_TRUE(cat && cat->status == 0) << ours.back().path;
    EXPECT_TRUE(std::string(data->begin(), data->end()) == cat->out)
        << ours.back().path << ": " << data->size() << " bytes against " << cat->out.size();
  }
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(ours, gsf_list(path));
}

TEST(CfbOracle, FilesMadeByGsf) {
  if (!testing::tool_available("gsf")) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  TempDir dir;
  dir.write("src/a.txt", "hello");
  dir.write("src/empty", "");
  dir.write("src/sub/big.bin", random_bytes(70'000, 1));
  dir.write("src/sub/edge4095", random_bytes(4095, 2));
  dir.write("src/sub/edge4096", random_bytes(4096, 3));
  dir.write("src/sub/deeper/small", random_bytes(100, 4));
  dir.write("src/spa ce/caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt", "\xC3\xA9");
  // More than 109 FAT sectors' worth, so the file needs a DIFAT chain.
  dir.write("src/huge.bin", random_bytes(8'000'000, 5));
  std::vector<std::string> argv = {"gsf", "createole", dir.file("out.cfb").string()};
  for (const char* item : {"a.txt", "empty", "sub", "spa ce", "huge.bin"})
    argv.push_back(dir.file("src").string() + "/" + item);
  const auto made = run_tool(argv);
  ASSERT_TRUE(made && made->status == 0);
  testing::CfbImage made_image;
  made_image.bytes = testing::read_file(dir.file("out.cfb"));
  ASSERT_GT(made_image.get_u32(72), 0u) << "no DIFAT sectors";
  expect_same_as_gsf(dir.file("out.cfb"));
}

TEST(CfbOracle, FilesOfTheTestWriter) {
  if (!testing::tool_available("gsf")) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  TempDir dir;
  const std::vector<testing::CfbSpecEntry> entries = {
      {},
      {u"Contents", false, 0, random_bytes(9000, 6)},
      {u"P 1", true, 0, {}},
      {u"S 1", false, 2, random_bytes(63, 7)},
      {u"S 2", false, 2, random_bytes(64, 8)},
      {u"\u00E9t\u00E9", true, 2, {}},
      {u"x", false, 5, random_bytes(5000, 9)}};
  for (const testing::CfbLayout layout :
       {testing::CfbLayout{4, 12, 4096}, testing::CfbLayout{3, 9, 64},
        testing::CfbLayout{3, 9, 4096}}) {
    const auto path = dir.write("mine.cfb", make_compound_file(entries, layout).bytes);
    SCOPED_TRACE(layout.major_version * 100 + layout.mini_cutoff);
    expect_same_as_gsf(path);
  }
}

}  // namespace
}  // namespace kestrova
