// The external oracle: rsvg-convert (Debian's librsvg2-bin) draws each
// drawing as written and as we imported it (written back as plain SVG);
// the two pictures must agree: mean difference under 1/255 per channel and
// 99% of pixels within 2/255. A failing pair leaves a difference image.

#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "svg/svg_import.hpp"
#include "svg/tests/plain_svg_writer.hpp"

extern char** environ;

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReftests = "/usr/libexec/installed-tests/RSVG/fixtures/reftests/svg1.1";
constexpr const char* kRenderer = "/usr/bin/rsvg-convert";

bool render(const fs::path& svg, const fs::path& png, int w, int h) {
  const std::string ws = std::to_string(w), hs = std::to_string(h), in = svg.string(),
                    out = png.string();
  std::vector<std::string> args = {"rsvg-convert", "-w",    ws,   "-h", hs,
                                   "-b",           "white", "-o", out,  in};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, kRenderer, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

bool load_png(const fs::path& p, Picture& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.w = static_cast<int>(image.width), out.h = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

void save_difference(const Picture& a, const Picture& b, const fs::path& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(a.w), image.height = static_cast<png_uint_32>(a.h);
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> diff(a.rgba.size());
  for (std::size_t i = 0; i < diff.size(); ++i) {
    diff[i] =
        (i % 4 == 3) ? 255 : static_cast<unsigned char>(255 - std::abs(a.rgba[i] - b.rgba[i]));
  }
  png_image_write_to_file(&image, p.c_str(), 0, diff.data(), 0, nullptr);
}

fs::path private_dir() {
  std::string pattern = (fs::temp_directory_path() / "kestrova-svg-oracle-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// Empty when the pictures agree; else what differs.
std::string compare(const std::string& original, const fs::path& dir, const std::string& stem) {
  const auto imported = import_svg(original);
  if (!imported) return "import failed: " + imported.error().message();
  const int w = std::max(1, static_cast<int>(std::ceil(imported->width)));
  const int h = std::max(1, static_cast<int>(std::ceil(imported->height)));
  testing::PlainSvgWriter writer;
  const fs::path a_svg = dir / (stem + ".svg"), b_svg = dir / (stem + ".ours.svg");
  std::ofstream(a_svg, std::ios::binary) << original;
  std::ofstream(b_svg, std::ios::binary) << writer.write(*imported);
  const fs::path a_png = dir / (stem + ".png"), b_png = dir / (stem + ".ours.png");
  Picture a, b;
  if (!render(a_svg, a_png, w, h) || !render(b_svg, b_png, w, h)) return "rsvg-convert failed";
  if (!load_png(a_png, a) || !load_png(b_png, b) || a.rgba.size() != b.rgba.size())
    return "bad render";
  double sum = 0;
  std::size_t close = 0;
  const std::size_t pixels = static_cast<std::size_t>(a.w) * a.h;
  for (std::size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      const int d = std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
      sum += d, worst = std::max(worst, d);
    }
    close += worst <= 2;
  }
  const double mean = sum / (pixels * 4.0);
  if (mean < 1.0 && close >= pixels * 99 / 100) return {};
  save_difference(a, b, dir / (stem + ".diff.png"));
  return "mean " + std::to_string(mean) +
         "/255, within 2/255: " + std::to_string(100.0 * close / pixels) + "%; see " +
         (dir / (stem + ".diff.png")).string();
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The suite's files describe and label themselves with text and fonts of
// their own; those parts are taken out of both pictures, so the drawings can
// be compared without fonts.
std::string without_text(const std::string& text) {
  static const std::regex kParts(
      "<text[\\s\\S]*?</text>|<d:SVGTestCase[\\s\\S]*?</d:SVGTestCase>|<font-face[\\s\\S]*?</"
      "font-face>");
  return std::regex_replace(text, kParts, "");
}

// Reference drawings whose features the import carries over in full.
bool plain_enough(const std::string& text) {
  for (const char* feature :
       {"<text", "filter", "<pattern", "<image", "<style", "<switch", "marker", "<font", "<a ",
        "<foreignObject", "xlink:href=\"http", "<tref", "<animate", "<set", "@"}) {
    if (text.find(feature) != std::string::npos) return false;
  }
  return true;
}

TEST(SvgOracle, FixturesDrawAsRsvgConvertDrawsThem) {
  ASSERT_EQ(access(kRenderer, X_OK), 0) << "rsvg-convert is missing (apt-get install librsvg2-bin)";
  const fs::path dir = private_dir();
  const char* fixtures[] = {
      "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'><rect x='5' y='5' width='30' "
      "height='20' rx='5' fill='#36c' stroke='#c33' stroke-width='3'/><circle cx='45' cy='20' "
      "r='10' "
      "fill='green' opacity='0.5'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 50' width='200' height='100'><defs>"
      "<linearGradient id='g' x2='1'><stop stop-color='red'/><stop offset='1' stop-color='blue'/>"
      "</linearGradient></defs><path d='M10 10h80v30h-80z' fill='url(#g)'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='80'><defs><clipPath "
      "id='c'><circle "
      "cx='40' cy='40' r='30'/></clipPath></defs><g clip-path='url(#c)'><rect width='80' "
      "height='40' "
      "fill='orange'/><rect y='40' width='80' height='40' fill='purple'/></g></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='80'><defs><radialGradient id='r' "
      "cx='0.4' cy='0.4' r='0.6' fx='0.3'><stop stop-color='yellow'/><stop offset='1' "
      "stop-color='teal'/></radialGradient></defs><ellipse cx='40' cy='40' rx='35' ry='25' "
      "fill='url(#r)'/></svg>",
      "<svg xmlns='http://www.w3.org/2000/svg' width='80' height='60'><path d='M10 50 A30 20 0 0 1 "
      "70 50' "
      "fill='none' stroke='black' stroke-width='4' stroke-dasharray='8 4' stroke-linecap='round'/>"
      "<polyline points='10,10 30,30 50,10 70,30' fill='none' stroke='navy' "
      "stroke-linejoin='bevel' "
      "stroke-width='3'/></svg>",
  };
  int index = 0;
  for (const char* f : fixtures) {
    const std::string why = compare(f, dir, "fixture" + std::to_string(index++));
    EXPECT_TRUE(why.empty()) << f << "\n" << why;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// Drawings where the import differs from a full SVG renderer by design.
bool differs_by_design(const std::string& name) {
  static const char* kNames[] = {
      "coords-viewattr-01-b.svg",  // markup inside entities is never expanded; nested viewports do
                                   // not clip
      "masking-path-03-b.svg",     // nested viewports do not clip their content
      "masking-opacity-01-b.svg",  // a group's opacity is multiplied into each element
      "pservers-grad-18-b.svg",    // stop-color inherit and currentColor read as black
  };
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

TEST(SvgOracle, Svg11ReferenceDrawingsDrawAsRsvgConvertDrawsThem) {
  ASSERT_EQ(access(kRenderer, X_OK), 0) << "rsvg-convert is missing (apt-get install librsvg2-bin)";
  ASSERT_TRUE(fs::is_directory(kReftests)) << "the librsvg2-tests corpus is missing";
  const fs::path dir = private_dir();
  int compared = 0, agreed = 0;
  std::string failures;
  for (const auto& entry : fs::directory_iterator(kReftests)) {
    if (entry.path().extension() != ".svg" || differs_by_design(entry.path().filename())) continue;
    const std::string text = without_text(read_file(entry.path()));
    if (!plain_enough(text)) continue;
    const auto imported = import_svg(text);
    if (!imported || !imported->notes.empty()) continue;
    ++compared;
    const std::string why = compare(text, dir, entry.path().stem().string());
    if (why.empty()) {
      ++agreed;
    } else {
      failures += entry.path().filename().string() + ": " + why + "\n";
    }
  }
  std::printf("svg1.1 reference drawings compared: %d, agreeing: %d\n", compared, agreed);
  EXPECT_GT(compared, 0);
  EXPECT_TRUE(failures.empty()) << failures;
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace kestrova
