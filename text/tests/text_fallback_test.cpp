#include "text/text_fallback.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

StyleRun family(std::string name, float size = 100) {
  StyleRun r;
  r.family = std::move(name);
  r.size = size;
  return r;
}

// The outlines of the glyphs of characters [from, to), in placement order.
std::vector<Path> glyph_outlines(const RichTextLayout& layout, std::uint32_t from,
                                 std::uint32_t to) {
  std::vector<Path> out;
  for (const GlyphPlacement& g : layout.glyphs) {
    if (g.char_index >= from && g.char_index < to) out.push_back(g.outline);
  }
  return out;
}

TEST(TextFallback, WhichCharactersNeedAGlyph) {
  struct Case {
    char32_t c;
    bool needs;
  };
  const Case cases[] = {
      {U'a', true},    {U'\u05D0', true}, {U'\uFFFD', true}, {0x1F600, true},  {U' ', false},
      {U'\t', false},  {0x00, false},     {0x7F, false},     {0x9F, false},    {0x85, false},
      {0xA0, false},   {0x3000, false},   {0x2028, false},   {0x00AD, false},  {0x034F, false},
      {0x061C, false}, {0x180E, false},   {0x200D, false},   {0x202E, false},  {0x2060, false},
      {0xFE0F, false}, {0xFEFF, false},   {0xE0001, false},  {0xE0FFF, false}, {0xE1000, true},
      {0x2010, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(char_needs_glyph(c.c), c.needs) << std::hex << unsigned(c.c);
}

TEST(TextFallback, ScriptsMissingFromTheRunFaceComeFromListedFamilies) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD";
  const std::string arabic = "\u0645\u0631\u062D\u0628\u0627";
  const std::string text = "Hi " + hebrew + " " + arabic;
  const auto layout = layout_text(catalogue, text, family("Noto Sans"), false, 0, {}, true);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->missing_chars, 0u);
  EXPECT_EQ(layout->fallback_families,
            (std::vector<std::string>{"Noto Sans Hebrew", "Noto Sans Arabic"}));
  EXPECT_EQ(layout->run_families, std::vector<std::string>{"Noto Sans"});
  // The joined Arabic is shaped as one range: its glyphs are those of the
  // word set in the Arabic face itself.
  const auto direct_hebrew =
      layout_text(catalogue, hebrew, family("Noto Sans Hebrew"), false, 0, {}, true);
  const auto direct_arabic =
      layout_text(catalogue, arabic, family("Noto Sans Arabic"), false, 0, {}, true);
  EXPECT_EQ(glyph_outlines(*layout, 3, 7), glyph_outlines(*direct_hebrew, 0, 4));
  EXPECT_EQ(glyph_outlines(*layout, 8, 13), glyph_outlines(*direct_arabic, 0, 5));
}

TEST(TextFallback, MissingClusterInARightToLeftSegmentIsReplacedInPlace) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  const std::string text = "\u05D0\u05D1\u2020\u05D2\u05D3";  // a dagger Noto Sans Hebrew lacks
  const auto layout = layout_text(catalogue, text, family("Noto Sans Hebrew"), false, 0, {}, true);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->fallback_families, std::vector<std::string>{"Noto Sans"});
  EXPECT_EQ(layout->missing_chars, 0u);
  std::vector<std::uint32_t> order;
  for (const GlyphPlacement& g : layout->glyphs)
    order.push_back(g.char_index);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{4, 3, 2, 1, 0}));
  const auto dagger = layout_text(catalogue, "\u2020", family("Noto Sans"), false, 0, {}, true);
  EXPECT_EQ(glyph_outlines(*layout, 2, 3), glyph_outlines(*dagger, 0, 1));
  const auto letters = layout_text(catalogue, "\u05D0\u05D1\u05D2\u05D3",
                                   family("Noto Sans Hebrew"), false, 0, {}, true);
  EXPECT_EQ(glyph_outlines(*layout, 0, 2), glyph_outlines(*letters, 0, 2));
}

TEST(TextFallback, UncoveredCharacterIsCountedAndItsAnswerCached) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  const std::string text = "a\u4E00b";  // no fixture face draws CJK
  const auto first = layout_text(catalogue, text, family("Noto Sans"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->missing_chars, 1u);
  EXPECT_TRUE(first->fallback_families.empty());
  const FontCatalogueStats before = font_catalogue_stats(catalogue);
  EXPECT_EQ(before.index_scans, 1u);
  const auto second = layout_text(catalogue, text, family("Noto Sans"));
  EXPECT_EQ(second->missing_chars, 1u);
  EXPECT_EQ(second->outline, first->outline);
  const FontCatalogueStats after = font_catalogue_stats(catalogue);
  EXPECT_EQ(after.index_scans, before.index_scans);
  EXPECT_EQ(after.coverage_reads, before.coverage_reads);
  EXPECT_EQ(after.fallback_hits, before.fallback_hits + 1);
  EXPECT_GT(after.coverage_hits, before.coverage_hits);
}

TEST(TextFallback, AtMostSixteenFallbackFaces) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "scripts.fonts");
  const char32_t found_by_search[] = {0x0531, 0x10D0, 0x1200, 0x0995, 0x0B95, 0x0A95,
                                      0x0A15, 0x0C95, 0x1780, 0x0E81, 0x0D15, 0x13A0,
                                      0x1820, 0x0C15, 0x0D9A, 0x2C80};
  std::string text = "a";
  for (char32_t c : found_by_search) {
    text += ' ';
    utf8_append(text, c);
  }
  text += " \u05D0";  // its face is listed, but would be the seventeenth
  const auto layout = layout_text(catalogue, text, family("Noto Sans"));
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->fallback_families.size(), kMaxFallbackFaces);
  EXPECT_EQ(layout->fallback_families.front(), "Noto Sans Armenian");
  EXPECT_EQ(layout->fallback_families.back(), "Noto Sans Coptic");
  EXPECT_EQ(layout->missing_chars, 1u);
}

}  // namespace
}  // namespace kestrova
