#include "text/rich_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(RichText, EmptyTextGivesOneEmptyLine) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const auto layout = layout_text(catalogue, "");
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->line_count, 1u);
  ASSERT_EQ(layout->lines.size(), 1u);
  EXPECT_EQ(layout->lines[0].start, 0u);
  EXPECT_EQ(layout->lines[0].end, 0u);
  EXPECT_EQ(layout->lines[0].stops, (std::vector<TextCaretStop>{{0, 0}}));
  EXPECT_TRUE(layout->outline.empty());
  EXPECT_TRUE(layout->fills.empty());
  EXPECT_GT(layout->first_ascent, 0);
  EXPECT_GT(layout->size.height, 0);
  EXPECT_EQ(layout->size.width, 0);
}

TEST(RichText, CharacterLimitIsCheckedBeforeAnyFont) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const FontCatalogue empty = font_catalogue_build(FontIndex{});
  const std::string at_limit(kMaxTextChars, 'a');
  const std::string over = at_limit + "a";
  EXPECT_EQ(layout_text(empty, over).error(), TextLayoutError::TooLong);
  EXPECT_EQ(layout_text(empty, at_limit).error(), TextLayoutError::NoFonts);
  EXPECT_EQ(layout_text(catalogue, "\xFF" + at_limit).error(), TextLayoutError::TooLong);
  const auto laid = layout_text(catalogue, at_limit);
  ASSERT_TRUE(laid);
  EXPECT_EQ(laid->lines.back().end, kMaxTextChars);
  EXPECT_EQ(text_layout_error_text(TextLayoutError::TooLong),
            "text is limited to 100000 characters per block");
  EXPECT_EQ(text_layout_error_text(TextLayoutError::NoFonts),
            "no fonts were found on this computer");
}

TEST(RichText, NoRunsUsesTheDefaultFamilyAtSize32) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  TextLayoutRequest request;
  request.text = "Hi";
  const auto plain = layout_rich_text(catalogue, request, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->run_families, std::vector<std::string>{"DejaVu Sans"});
  EXPECT_EQ(plain->first_family, "DejaVu Sans");
  StyleRun explicit_run;
  explicit_run.family = "DejaVu Sans";
  EXPECT_EQ(layout_text(catalogue, "Hi", explicit_run)->outline, plain->outline);
}

TEST(RichText, SizesAreClampedBeforeLayout) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const auto ascent_at = [&](float size) {
    StyleRun run;
    run.size = size;
    return layout_text(catalogue, "x", run)->first_ascent;
  };
  const float one = ascent_at(1);
  EXPECT_EQ(ascent_at(0), one);
  EXPECT_FLOAT_EQ(ascent_at(kNaN), 32 * one);
  EXPECT_FLOAT_EQ(ascent_at(5000), 2000 * one);
}

TEST(RichText, FaceSlotsStopAt64Keys) {
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  FontIndex index;
  std::vector<StyleRun> runs;
  for (int i = 0; i < 65; ++i) {
    FaceRecord face;
    face.families = {"Family " + std::to_string(100 + i)};
    face.source = {FaceSource::Kind::file, nullptr,
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    index.push_face(face);
    StyleRun run;
    run.family = face.families.front();
    run.chars = 1;
    runs.push_back(run);
  }
  const FontCatalogue catalogue = font_catalogue_build(std::move(index));
  TextLayoutRequest request;
  const std::string text(65, 'x');
  request.text = text;
  request.runs = runs;
  const auto layout = layout_rich_text(catalogue, request, false);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->run_families.size(), 65u);
  EXPECT_EQ(layout->run_families[63], "Family 163");
  EXPECT_EQ(layout->run_families[64], "Family 100");
}

TEST(RichText, NoFontsWhenNothingCanBeRead) {
  EXPECT_EQ(layout_text(font_catalogue_build(FontIndex{}), "abc").error(),
            TextLayoutError::NoFonts);
  FontIndex gone;
  FaceRecord face;
  face.families = {"Gone"};
  face.source = {FaceSource::Kind::file, nullptr, "/nonexistent/kestrova/font.ttf"};
  gone.push_face(face);
  EXPECT_EQ(layout_text(font_catalogue_build(std::move(gone)), "abc").error(),
            TextLayoutError::NoFonts);
}

TEST(RichText, MalformedUtf8IsReadAsReplacementCharacters) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const auto broken = layout_text(catalogue, "a\xFF\xC3z");
  const auto repaired = layout_text(catalogue, "a\uFFFD\uFFFDz");
  ASSERT_TRUE(broken);
  ASSERT_TRUE(repaired);
  EXPECT_EQ(broken->lines[0].end, 4u);
  EXPECT_EQ(broken->outline, repaired->outline);
  EXPECT_EQ(broken->lines[0].stops, repaired->lines[0].stops);
}

TEST(RichText, LayoutsOnSeveralThreadsShareOneCatalogue) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto_dejavu.fonts");
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "Shalom \u05E9\u05DC\u05D5\u05DD, marhaba \u0645\u0631\u062D\u0628\u0627. ";
  StyleRun run;
  run.family = "Noto Sans";
  std::vector<std::expected<RichTextLayout, TextLayoutError>> results(4);
  {
    std::vector<std::jthread> threads;
    for (auto& r : results)
      threads.emplace_back([&] { r = layout_text(catalogue, text, run, true, 300); });
  }
  const auto alone = layout_text(catalogue, text, run, true, 300);
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->fallback_families, std::vector<std::string>{"DejaVu Sans"});
  for (const auto& r : results) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outline, alone->outline);
    EXPECT_EQ(r->lines.size(), alone->lines.size());
  }
}

}  // namespace
}  // namespace kestrova
