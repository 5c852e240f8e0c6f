#pragma once
// Catalogues built from the fixture indexes in tests/data (a list of font
// files, one a line), so no result depends on the fonts of the machine.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.hpp"
#include "text/font_catalogue.hpp"
#include "text/rich_text.hpp"

namespace kestrova {

inline std::string fixture_path(const std::string& name) {
  return std::string(KESTROVA_TEXT_TEST_DATA) + "/" + name;
}

// The font files a fixture index lists; empty when one of them is missing.
inline std::vector<std::string> fixture_font_files(const std::string& index_name) {
  std::ifstream in(fixture_path(index_name));
  std::vector<std::string> files;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    if (!std::filesystem::exists(line)) return {};
    files.push_back(line);
  }
  return files;
}

inline std::optional<FontCatalogue> fixture_catalogue(const std::string& index_name) {
  const std::vector<std::string> files = fixture_font_files(index_name);
  if (files.empty()) return std::nullopt;
  FontIndex index;
  for (const std::string& f : files)
    index.load_font_file(f);
  return font_catalogue_build(std::move(index));
}

}  // namespace kestrova

// Declares `var` as the fixture's catalogue, or skips the test when the
// fonts it lists are not installed (scripts/setup installs them).
#define KESTROVA_FIXTURE_CATALOGUE(var, index_name)                                      \
  auto var##_holder = ::kestrova::fixture_catalogue(index_name);                         \
  if (!var##_holder)                                                                     \
    GTEST_SKIP() << "fonts of " << (index_name) << " are not installed (scripts/setup)"; \
  const ::kestrova::FontCatalogue& var = *var##_holder

namespace kestrova {

// One glyph as hb-shape prints it: glyph id, cluster (a character index)
// and position in font units.
struct HbGlyph {
  unsigned g = 0;
  unsigned cl = 0;
  int dx = 0;
  int dy = 0;
  int ax = 0;
};

inline bool hb_shape_installed() {
  return std::system("command -v hb-shape >/dev/null 2>&1") == 0;
}

// hb-shape's output for `text` in the font file, at the font's own units.
// The text travels as code points, so no shell quoting touches it.
inline std::vector<HbGlyph> hb_shape(const std::string& font_file, std::string_view text) {
  std::string cmd =
      "hb-shape --output-format=json --no-glyph-names '" + font_file + "' --unicodes=";
  for (std::size_t pos = 0; pos < text.size();) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%sU+%04X", pos ? "," : "",
                  static_cast<unsigned>(utf8_decode(text, pos)));
    cmd += hex;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[4096];
  while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
    out += buf;
  std::vector<HbGlyph> glyphs;
  for (std::size_t at = out.find("{\"g\":"); at != std::string::npos;
       at = out.find("{\"g\":", at + 1)) {
    HbGlyph g;
    int ay = 0;
    if (std::sscanf(out.c_str() + at,
                    "{\"g\":%u,\"cl\":%u,\"dx\":%d,\"dy\":%d,\"ax\":%d,\"ay\":%d}", &g.g, &g.cl,
                    &g.dx, &g.dy, &g.ax, &ay) == 6)
      glyphs.push_back(g);
  }
  return glyphs;
}

// `text` laid out in one style run, without paragraph formats.
inline std::expected<RichTextLayout, TextLayoutError> layout_text(
    const FontCatalogue& catalogue, std::string_view text, const StyleRun& run = {},
    bool wrap = false, float box_width = 0, std::span<const ParagraphFormat> paragraphs = {},
    bool want_glyphs = false) {
  TextLayoutRequest request;
  request.text = text;
  request.runs = std::span<const StyleRun>(&run, 1);
  request.wrap = wrap;
  request.box_width = box_width;
  request.paragraphs = paragraphs;
  return layout_rich_text(catalogue, request, want_glyphs);
}

}  // namespace kestrova
