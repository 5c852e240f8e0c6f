#include "text/font_embedding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "fixtures.hpp"
#include "text/font_face.hpp"
#include "text/glyph_pen.hpp"
#include "text/mapped_file.hpp"

namespace kestrova {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontEmbedding, PermissionFromFsType) {
  struct Case {
    std::uint16_t fs_type;
    EmbedPermission permission;
  };
  const Case cases[] = {
      {0x0000, EmbedPermission::Allowed},       {0x0008, EmbedPermission::Allowed},
      {0x0002, EmbedPermission::NotAllowed},    {0x0004, EmbedPermission::Allowed},
      {0x0100, EmbedPermission::WholeFontOnly}, {0x0300, EmbedPermission::NotAllowed},
      {0x000A, EmbedPermission::Allowed},       {0x0102, EmbedPermission::NotAllowed},
      {0x0200, EmbedPermission::NotAllowed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(embed_permission(c.fs_type), c.permission) << c.fs_type;
}

TEST(FontEmbedding, PenMapsReaderPointsAroundItsOrigin) {
  Path path;
  GlyphPen pen{&path, {10, 20}};
  pen.move_to(5, 7);
  pen.line_to(6, 8);
  pen.quad_to(1, 2, 3, 4);
  pen.curve_to(1, 1, 2, 2, 3, 3);
  pen.close();
  const Path want{PathCmd::move_to({15, 13}), PathCmd::line_to({16, 12}),
                  PathCmd::quad_to({11, 18}, {13, 16}),
                  PathCmd::cubic_to({11, 19}, {12, 18}, {13, 17}), PathCmd::close()};
  EXPECT_EQ(path, want);
}

TEST(FontEmbedding, ListsEachCharacterOnceAtAThousandUnits) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  const auto e = font_embedding_data(catalogue, "dejavu sans", false, false, "AB\n\tBA");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->family, "DejaVu Sans");
  EXPECT_EQ(e->permission, EmbedPermission::Allowed);
  EXPECT_EQ(e->missing, 0u);
  ASSERT_EQ(e->glyphs.size(), 2u);
  EXPECT_EQ(e->glyphs[0].code_point, U'A');
  EXPECT_EQ(e->glyphs[1].code_point, U'B');
  const std::vector<HbGlyph> shaped = hb_shape(kDejaVuSans, "A");  // 2048 units per em
  EXPECT_FLOAT_EQ(e->glyphs[0].advance, static_cast<float>(shaped[0].ax) * 1000.0f / 2048.0f);
  const Rect box = path_bounds(e->glyphs[0].outline);
  EXPECT_NEAR(box.min_y, -1493 * 1000.0f / 2048.0f, 1e-3);  // DejaVu Sans caps stand 1493 units
  EXPECT_GE(box.max_y, -1e-3);
  EXPECT_GT(e->ascent, 0);
  EXPECT_GE(e->line_height, std::max(e->ascent, 500.0f));
}

TEST(FontEmbedding, BudgetsBoundTheWork) {
  if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  const std::optional<MappedFile> map = MappedFile::open(kDejaVuSans, kMaxFontFileBytes);
  ASSERT_TRUE(map);
  // 5000 different characters DejaVu Sans does not draw: only 4096 are read.
  std::string cjk;
  for (char32_t c = 0x4E00; c < 0x4E00 + 5000; ++c)
    utf8_append(cjk, c);
  const auto unread = collect_embedding_glyphs(map->bytes(), 0, "DejaVu Sans", cjk);
  ASSERT_TRUE(unread);
  EXPECT_EQ(unread->missing, kEmbedCharBudget);
  EXPECT_TRUE(unread->glyphs.empty());
  // 1100 it draws: 1024 are listed and the rest passed over.
  const std::optional<FontFace> face = FontFace::open(map->bytes(), 0);
  std::string drawn;
  std::size_t count = 0;
  for (char32_t c = 0x21; count < 1100; ++c) {
    if (face->glyph_for(c)) {
      utf8_append(drawn, c);
      ++count;
    }
  }
  const auto listed = collect_embedding_glyphs(map->bytes(), 0, "DejaVu Sans", drawn + "\u4E00");
  EXPECT_EQ(listed->glyphs.size(), kMaxEmbeddedGlyphs);
  EXPECT_EQ(listed->missing, 0u);
  // Controls cost nothing.
  const auto after_controls =
      collect_embedding_glyphs(map->bytes(), 0, "DejaVu Sans", std::string(5000, '\n') + "A");
  EXPECT_EQ(after_controls->glyphs.size(), 1u);
  EXPECT_FALSE(collect_embedding_glyphs(map->bytes(), 7, "DejaVu Sans", "A"));
}

TEST(FontEmbedding, BoldFallsBackToTheNearestFace) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "noto.fonts");
  const auto e = font_embedding_data(catalogue, "Noto Sans Hebrew", true, false, "\u05D0");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->glyphs.size(), 1u);
  EXPECT_FALSE(font_embedding_data(font_catalogue_build(FontIndex{}), "Arial", false, false, "A"));
}

}  // namespace
}  // namespace kestrova
