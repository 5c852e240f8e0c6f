// Every SVG of Debian's librsvg2-tests corpus (crash, bomb and error files
// included) goes through the whole import in bounded time, and the import
// reads nothing but fonts: xinclude and external references stay unread.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "svg/svg_import.hpp"
#include "text/font_catalogue.hpp"

namespace kestrova {
namespace {

constexpr const char* kCorpus = "/usr/libexec/installed-tests/RSVG/fixtures";

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Read system calls this process has made so far.
long read_calls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

TEST(SvgCorpus, EveryFileImportsOrFailsInBoundedTimeWithoutReading) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus))
      << "the corpus of Debian's librsvg2-tests package is missing (apt-get install "
         "librsvg2-tests)";
  // The program-wide font catalogue is built once, on first use; that
  // reading is the catalogue's, not the import's.
  (void)font_catalogue();
  const long calibration = [] {
    const long a = read_calls();
    return read_calls() - a;
  }();
  std::size_t files = 0, imported = 0;
  double slowest = 0;
  std::string slowest_file;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kCorpus)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".svg" && ext != ".svgz")) continue;
    const std::string bytes = read_file(entry.path());
    const long before = read_calls();
    const auto start = std::chrono::steady_clock::now();
    const auto result = import_svg(bytes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long reads = read_calls() - before;
    EXPECT_EQ(reads, calibration) << entry.path() << " read from outside its bytes";
    EXPECT_LT(seconds, 10.0) << entry.path();
    if (!result) {
      EXPECT_FALSE(result.error().message().empty()) << entry.path();
    }
    ++files;
    imported += result.has_value();
    if (seconds > slowest) slowest = seconds, slowest_file = entry.path().string();
  }
  EXPECT_GT(files, 800u);
  std::printf("%zu corpus files, %zu imported; slowest %.3f s: %s\n", files, imported, slowest,
              slowest_file.c_str());
}

}  // namespace
}  // namespace kestrova
