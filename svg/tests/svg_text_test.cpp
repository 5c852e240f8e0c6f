#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "doc/text_block.hpp"
#include "svg/svg_import.hpp"
#include "svg/svg_text.hpp"
#include "svg/tests/fixtures.hpp"
#include "text/font_catalogue.hpp"
#include "text/font_index.hpp"

namespace kestrova {
namespace {

using testing::notes_text;

// DejaVu only, so that no result depends on the machine's fonts.
const FontCatalogue& dejavu() {
  static const FontCatalogue catalogue = [] {
    FontIndex index;
    for (const char* f :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
      index.load_font_file(std::string("/usr/share/fonts/truetype/dejavu/") + f);
    }
    return font_catalogue_build(std::move(index));
  }();
  return catalogue;
}

struct Text {
  std::string text, font;
  float x = 0, y = 0;
  Rgba color;
  std::string name;
};

std::vector<Text> texts(const SvgImport& r) {
  std::vector<Text> out;
  for (const SvgImportRun& run : r.runs) {
    for (const ImportedElement& e : run.elements) {
      const auto* t = std::get_if<Shared<TextBlock>>(&e.kind);
      if (!t) continue;
      out.push_back(
          {(*t)->text, (*t)->font, e.transform.m[4], e.transform.m[5], (*t)->color, e.name});
    }
  }
  return out;
}

SvgImport import(std::string_view body) {
  auto r = import_svg("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'>" +
                          std::string(body) + "</svg>",
                      &dejavu());
  return r ? std::move(*r) : SvgImport{};
}

class SvgText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
      GTEST_FAIL() << "DejaVu fonts are missing (apt-get install fonts-dejavu-core)";
    }
  }
};

TEST_F(SvgText, WhiteSpaceChunksAndNames) {
  const struct {
    const char* body;
    std::vector<std::string> texts;
    const char* notes;
  } cases[] = {
      {"<text id='t'>  Hello\n   world  </text>", {"Hello world "}, ""},
      {"<text xml:space='preserve'> a\tb  </text>", {" a b  "}, ""},
      {"<text>a<tspan x='50'>b</tspan></text>", {"a", "b"}, ""},
      {"<text>a<tspan dy='5'>b</tspan></text>", {"a", "b"}, ""},
      {"<text x='1 2 3'>abc</text>", {"a", "b", "c"}, ""},
      {"<text rotate='0 0'>abc</text>", {"abc"}, ""},
      {"<text rotate='30'>ab</text>", {"a", "b"}, ""},
      {"<text>a<tspan fill='red'>bbb</tspan></text>",
       {"abbb"},
       "1 text with mixed styles (drawn in its main style)"},
      {"<text fill='none' stroke='red'>a</text>", {}, "1 outlined text without a fill (left out)"},
      {"<text fill='none'>a</text>", {}, ""},
      {"<text stroke='red'>a</text>", {"a"}, "1 strokes on text (left out)"},
      {"<text text-decoration='underline' writing-mode='tb-rl'>a</text>",
       {"a"},
       "1 underlined or struck-through text (lines left out), 1 vertical text (drawn horizontal)"},
      {"<text>a<textPath href='#none'>b</textPath></text>",
       {"ab"},
       "1 text on a path whose path is missing (drawn on a line)"},
      {"<path id='p' d='M0 50L300 50'/><text><textPath href='#p'>on</textPath>after</text>",
       {"on", "after"},
       "1 text after a text path (placed at the text's start)"},
      {"<text x='5 6 7'>ab<tspan>c</tspan></text>",
       {"a", "bc"},
       "1 per-character positions running into nested tspans (ignored there)"},
  };
  for (const auto& c : cases) {
    const SvgImport r = import(c.body);
    std::vector<std::string> got;
    for (const Text& t : texts(r))
      got.push_back(t.text);
    EXPECT_EQ(got, c.texts) << c.body;
    std::string notes = notes_text(r);
    EXPECT_EQ(notes, c.notes) << c.body;
  }
  const auto named = texts(import("<text id='t' x='1 2'>ab</text>"));
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].name, "t");
  EXPECT_EQ(named[1].name, "");
}

TEST_F(SvgText, AnchorsAndPen) {
  const auto start = texts(import("<text x='100' y='50'>Wide</text>"));
  const auto middle = texts(import("<text x='100' y='50' text-anchor='middle'>Wide</text>"));
  const auto end = texts(import("<text x='100' y='50' text-anchor='end'>Wide</text>"));
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(middle.size(), 1u);
  ASSERT_EQ(end.size(), 1u);
  const float w = 100 - end[0].x;
  EXPECT_GT(w, 10);
  EXPECT_FLOAT_EQ(start[0].x, 100);
  EXPECT_FLOAT_EQ(middle[0].x, 100 - w / 2);
  const auto pen = texts(import("<text x='100' y='50'>Wide<tspan dy='5'>x</tspan></text>"));
  ASSERT_EQ(pen.size(), 2u);
  EXPECT_FLOAT_EQ(pen[1].x, 100 + w);
  EXPECT_GT(pen[1].y, pen[0].y);
}

TEST_F(SvgText, FontsMissingAndFallback) {
  const SvgImport r = import(
      "<text font-family='Nonexistent Face'>a</text><text font-family='Nope, sans-serif'>b</text>");
  const auto t = texts(r);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].font, "DejaVu Sans");
  EXPECT_EQ(r.missing_fonts, std::set<std::string>{"Nonexistent Face"});
  EXPECT_EQ(r.fallback_family, t[0].font);
  EXPECT_EQ(svg_import_summary(r),
            "Imported. Fonts not on this computer, drawn in " + t[0].font + ": Nonexistent Face.");
}

TEST_F(SvgText, LongTextIsCut) {
  const SvgImport r = import("<text>" + std::string(100'001, 'a') + "</text>");
  const auto t = texts(r);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text.size(), 100'000u);
  EXPECT_EQ(notes_text(r), "1 text cut to 100,000 characters per block");
}

TEST(SvgGenericFonts, MapsCssNames) {
  EXPECT_EQ(generic_font_family("Serif"), "_serif");
  EXPECT_EQ(generic_font_family("monospace"), "_typewriter");
  EXPECT_EQ(generic_font_family("BlinkMacSystemFont"), "_sans");
  EXPECT_EQ(generic_font_family("Arial"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
