#include "text/text_shape.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "text/font_face.hpp"
#include "text/mapped_file.hpp"

namespace kestrova {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

// An OS/2 table of `bytes` bytes with the sub- and superscript fields set.
std::vector<std::uint8_t> os2_table(std::size_t bytes, std::int16_t sub_size,
                                    std::int16_t sub_offset, std::int16_t super_size,
                                    std::int16_t super_offset) {
  std::vector<std::uint8_t> t(bytes, 0);
  const auto put = [&](std::size_t at, std::int16_t v) {
    if (at + 1 >= t.size()) return;
    t[at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    t[at + 1] = static_cast<std::uint8_t>(v);
  };
  put(12, sub_size);
  put(16, sub_offset);
  put(20, super_size);
  put(24, super_offset);
  return t;
}

TEST(TextShape, RunMetricsFromFaceAndShift) {
  // A face of 1000 units: ascent 800, descent -200, gap 100.
  FaceMetrics face{800, -200, 100, -100.0f, 50.0f};
  FaceMetrics no_underline{800, -200, 100, std::nullopt, std::nullopt};
  const auto os2 = os2_table(78, 650, 0, 600, 400);
  const auto os2_low_super = os2_table(78, 650, 150, 600, 20);
  const auto os2_small = os2_table(77, 650, 150, 600, 400);  // too short to read
  const auto os2_tiny_super = os2_table(78, 650, 150, 300, 400);
  struct Case {
    std::string what;
    const FaceMetrics& face;
    const std::vector<std::uint8_t>& os2;
    float size;
    std::uint8_t shift;
    RunMetrics want;
  };
  const Case cases[] = {
      {"plain", face, os2, 10, 0, {-1, 0.5f, 8, 2, 11, 0, 10}},
      {"superscript from OS/2", face, os2, 40, 1, {-0.6f * 4, 0.6f * 2, 32, 8, 44, -16, 24}},
      {"subscript offset 0", face, os2, 40, 2, {-0.65f * 4, 0.65f * 2, 32, 8, 44, 6, 26}},
      {"any other shift acts as subscript",
       face,
       os2,
       40,
       7,
       {-0.65f * 4, 0.65f * 2, 32, 8, 44, 6, 26}},
      {"superscript offset 0.02 em",
       face,
       os2_low_super,
       40,
       1,
       {-0.6f * 4, 0.6f * 2, 32, 8, 44, -14, 24}},
      {"subscript without OS/2", face, os2_small, 40, 2, {-0.65f * 4, 0.65f * 2, 32, 8, 44, 6, 26}},
      {"no underline metrics, size 10", no_underline, os2, 10, 0, {-1, 1, 8, 2, 11, 0, 10}},
      {"no underline metrics, size 40", no_underline, os2, 40, 0, {-4, 2, 32, 8, 44, 0, 40}},
      {"size 1 shaped at 0.5",
       face,
       os2_tiny_super,
       1,
       1,
       {-0.3f * 0.1f, 0.3f * 0.05f, 0.8f, 0.2f, 1.1f, -0.4f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunMetrics m = run_metrics(c.face, 1000, c.os2, c.size, c.shift);
    EXPECT_FLOAT_EQ(m.underline_offset, c.want.underline_offset);
    EXPECT_FLOAT_EQ(m.underline_thickness, c.want.underline_thickness);
    EXPECT_FLOAT_EQ(m.ascent, c.want.ascent);
    EXPECT_FLOAT_EQ(m.descent, c.want.descent);
    EXPECT_FLOAT_EQ(m.line_height, c.want.line_height);
    EXPECT_FLOAT_EQ(m.baseline_shift, c.want.baseline_shift);
    EXPECT_FLOAT_EQ(m.shaping_size, c.want.shaping_size);
  }
  // A tiny font still gets a line of half its size.
  const RunMetrics flat = run_metrics(FaceMetrics{10, -10, 0, {}, {}}, 1000, os2, 100, 0);
  EXPECT_FLOAT_EQ(flat.line_height, 50);
}

TEST(TextShape, ClustersComeOutInLogicalOrder) {
  std::vector<ShapedGlyph> glyphs(4);
  const std::uint32_t chars[] = {7, 7, 6, 4};  // a right-to-left segment, visual order
  for (std::size_t i = 0; i < 4; ++i)
    glyphs[i].char_index = chars[i];
  const std::vector<ClusterRange> clusters = glyph_clusters(glyphs, 9);
  ASSERT_EQ(clusters.size(), 3u);
  const std::size_t want[][4] = {{3, 4, 4, 6}, {2, 3, 6, 7}, {0, 2, 7, 9}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clusters[i].glyph_start, want[i][0]);
    EXPECT_EQ(clusters[i].glyph_end, want[i][1]);
    EXPECT_EQ(clusters[i].char_start, want[i][2]);
    EXPECT_EQ(clusters[i].char_end, want[i][3]);
  }
  EXPECT_TRUE(glyph_clusters({}, 3).empty());
}

// The glyphs of a one-paragraph text shaped through itemisation in one face
// at its units per em (half of them past the 2000 size limit), so positions
// are font units times an exact power of two.
struct Shaped {
  std::vector<ShapedGlyph> glyphs;
  std::size_t segments = 0;
  float scale = 1;
};

Shaped shape_file(const std::string& file, std::string_view text, float letter_spacing = 0) {
  const std::optional<MappedFile> map = MappedFile::open(file, kMaxFontFileBytes);
  EXPECT_TRUE(map);
  if (!map) return {};
  const std::optional<FontFace> face = FontFace::open(map->bytes(), 0);
  StyleRun run;
  const float upem = static_cast<float>(face->upem());
  run.size = upem <= 2000 ? upem : upem / 2;
  run.letter_spacing = letter_spacing;
  LayoutWork w;
  w.text = text;
  w.runs = normalize_runs(std::span(&run, 1), static_cast<std::uint32_t>(utf8_count(text)));
  w.slots.resize(1);
  w.run_slot = {0};
  itemize_text(w);
  w.metrics.resize(1);
  w.segment_glyphs.resize(w.segments.size());
  EXPECT_TRUE(shape_face_runs(map->bytes(), 0, 0, w));
  Shaped out;
  out.scale = run.size / upem;
  out.segments = w.segments.size();
  for (const auto& seg : w.segment_glyphs)
    out.glyphs.insert(out.glyphs.end(), seg.begin(), seg.end());
  return out;
}

TEST(TextShape, GlyphsAndAdvancesMatchHbShape) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  struct Case {
    const char* font;
    std::string text;
  };
  const Case cases[] = {
      {kDejaVuSans, "Typography, AV and office."},
      {kNotoSans, "The quick brown fox ffi"},
      {kDejaVuSans, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
      {kNotoArabic, "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
      {kNotoArabic,
       "\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (!std::filesystem::exists(c.font)) GTEST_SKIP() << c.font << " is not installed";
    const std::vector<HbGlyph> want = hb_shape(c.font, c.text);
    const Shaped got = shape_file(c.font, c.text);
    EXPECT_EQ(got.segments, 1u);
    ASSERT_EQ(got.glyphs.size(), want.size());
    ASSERT_FALSE(want.empty());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got.glyphs[i].glyph, want[i].g) << i;
      EXPECT_EQ(got.glyphs[i].advance, static_cast<float>(want[i].ax) * got.scale) << i;
      EXPECT_EQ(got.glyphs[i].x_offset, static_cast<float>(want[i].dx) * got.scale) << i;
      EXPECT_EQ(got.glyphs[i].y_offset, static_cast<float>(want[i].dy) * got.scale) << i;
      EXPECT_EQ(got.glyphs[i].char_index, want[i].cl) << i;
    }
  }
}

TEST(TextShape, LetterSpacingFollowsEachClusterInShaperOrder) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  struct Case {
    const char* font;
    std::string text;
  };
  const Case cases[] = {
      {kNotoSans, "ffi"},  // one ligature: one added spacing
      {kNotoArabic, "\u0628\u0650\u0633\u0652\u0645"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (!std::filesystem::exists(c.font)) GTEST_SKIP() << c.font << " is not installed";
    const std::vector<HbGlyph> want = hb_shape(c.font, c.text);
    const Shaped got = shape_file(c.font, c.text, 5);
    ASSERT_EQ(got.glyphs.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      const bool ends_cluster = i + 1 == want.size() || want[i + 1].cl != want[i].cl;
      EXPECT_EQ(got.glyphs[i].advance,
                static_cast<float>(want[i].ax) * got.scale + (ends_cluster ? 5.0f : 0.0f));
    }
  }
  if (std::filesystem::exists(kNotoSans)) {
    EXPECT_EQ(shape_file(kNotoSans, "ffi").glyphs.size(), 1u);
  }
}

TEST(TextShape, OutlinesAreSharedPerGlyphAndSize) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const Shaped s = shape_file(kDejaVuSans, "ll l");
  ASSERT_EQ(s.glyphs.size(), 4u);
  ASSERT_TRUE(s.glyphs[0].outline);
  EXPECT_EQ(s.glyphs[0].outline, s.glyphs[1].outline);
  EXPECT_EQ(s.glyphs[0].outline, s.glyphs[3].outline);
  EXPECT_FALSE(s.glyphs[2].outline);  // a space draws nothing
  EXPECT_FALSE(s.glyphs[2].missing);
  // The outline is y-down around the pen: an l stands above the baseline.
  const Rect box = path_bounds(*s.glyphs[0].outline);
  EXPECT_LT(box.min_y, -500);
  EXPECT_LE(box.max_y, 0);
}

TEST(TextShape, SegmentOffCharacterBoundariesShapesNothing) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::optional<MappedFile> map = MappedFile::open(kDejaVuSans, kMaxFontFileBytes);
  const std::optional<FontFace> face = FontFace::open(map->bytes(), 0);
  FaceShaper shaper(*face);
  const std::string text = "\u05E9\u05DC";
  ShapeRequest r;
  r.paragraph_end = text.size();
  r.byte_end = text.size();
  r.size = 10;
  EXPECT_EQ(shape_segment(shaper, text, r).size(), 2u);
  r.byte_start = 1;
  EXPECT_TRUE(shape_segment(shaper, text, r).empty());
  r.byte_start = 0;
  r.byte_end = text.size() + 2;
  EXPECT_TRUE(shape_segment(shaper, text, r).empty());
}

}  // namespace
}  // namespace kestrova
