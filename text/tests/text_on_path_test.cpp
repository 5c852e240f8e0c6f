#include "text/text_on_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geom/shape_paths.hpp"

namespace kestrova {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A glyph whose outline is a 2-by-4 box standing on the baseline at its origin.
GlyphPlacement glyph(float x, float advance, float baseline = 0, std::uint32_t fill = 0,
                     std::uint32_t c = 0) {
  GlyphPlacement g;
  g.outline = Path{PathCmd::move_to({0, 0}), PathCmd::line_to({2, 0}), PathCmd::line_to({2, -4}),
                   PathCmd::line_to({0, -4}), PathCmd::close()};
  g.x = x;
  g.advance = advance;
  g.baseline = baseline;
  g.fill = fill;
  g.char_index = c;
  return g;
}

Path line_guide(float length) {
  return Path{PathCmd::move_to({0, 0}), PathCmd::line_to({length, 0})};
}

// A closed square guide of side 25 (length 100), clockwise on a y-down stage.
Path square_guide() {
  return Path{PathCmd::move_to({0, 0}), PathCmd::line_to({25, 0}), PathCmd::line_to({25, 25}),
              PathCmd::line_to({0, 25}), PathCmd::close()};
}

TEST(TextOnPath, StraightGuideKeepsGlyphsInPlace) {
  const std::vector<GlyphPlacement> glyphs = {glyph(0, 10, 0, 0, 0), glyph(10, 8, 0, 1, 1),
                                              glyph(18, 10, 0, 0, 2)};
  const auto placed = place_glyphs_on_path(glyphs, line_guide(100), {});
  ASSERT_TRUE(placed);
  EXPECT_NEAR(placed->length, 100, 1e-3);
  EXPECT_EQ(placed->skipped, 0u);
  ASSERT_EQ(placed->glyphs.size(), 3u);
  const float middles[] = {5, 14, 23};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(placed->glyphs[i].position.x, middles[i], 1e-3);
    EXPECT_NEAR(placed->glyphs[i].position.y, 0, 1e-4);
    EXPECT_NEAR(placed->glyphs[i].angle, 0, 1e-5);
    EXPECT_EQ(placed->glyphs[i].char_index, i);
  }
  ASSERT_EQ(placed->fills.size(), 2u);
  EXPECT_EQ(placed->fills[0].fill, 0u);
  EXPECT_EQ(placed->fills[0].outline.size(), 10u);
  // The first glyph's box moved by its pen position, nothing else.
  const Path& first = placed->fills[0].outline;
  EXPECT_NEAR(first[1].p[0].x, 2, 1e-3);
  EXPECT_NEAR(first[2].p[0].y, -4, 1e-3);
  EXPECT_NEAR(first[5].p[0].x, 18, 1e-3);
  EXPECT_EQ(placed->outline.size(), 15u);
}

TEST(TextOnPath, StartOffsetsAndAlignment) {
  struct Case {
    std::string what;
    Path guide;
    PathTextOptions options;
    float x;                       // pen position of a zero-advance glyph
    std::optional<Vec2> position;  // none: skipped
  };
  const Case cases[] = {
      {"offset 120 on a closed guide of 100 starts at 20",
       square_guide(),
       {120, 0, false},
       0,
       Vec2{20, 0}},
      {"offset -30 starts at 70", square_guide(), {-30, 0, false}, 0, Vec2{5, 25}},
      {"past the end of a closed guide: round again",
       square_guide(),
       {0, 0, false},
       130,
       Vec2{25, 5}},
      {"past the end of an open guide: dropped", line_guide(100), {0, 0, false}, 101, std::nullopt},
      {"before the start of an open guide: dropped",
       line_guide(100),
       {-5, 0, false},
       3,
       std::nullopt},
      {"a non-finite offset counts as 0", line_guide(100), {NAN, 0, false}, 10, Vec2{10, 0}},
      {"a huge offset is held to a million",
       line_guide(100),
       {-1e9f, 0, false},
       1'000'010,
       Vec2{10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<GlyphPlacement> glyphs = {glyph(c.x, 0)};
    const auto placed = place_glyphs_on_path(glyphs, c.guide, c.options);
    ASSERT_TRUE(placed);
    if (!c.position) {
      EXPECT_EQ(placed->skipped, 1u);
      EXPECT_TRUE(placed->glyphs.empty());
      continue;
    }
    ASSERT_EQ(placed->glyphs.size(), 1u);
    EXPECT_NEAR(placed->glyphs[0].position.x, c.position->x, 1e-2);
    EXPECT_NEAR(placed->glyphs[0].position.y, c.position->y, 1e-2);
  }
}

TEST(TextOnPath, RightAlignmentMovesTheLineBack) {
  // A 60-unit line of six glyphs.
  std::vector<GlyphPlacement> glyphs;
  for (int i = 0; i < 6; ++i)
    glyphs.push_back(glyph(10.0f * static_cast<float>(i), 10));
  const auto at_start = place_glyphs_on_path(glyphs, line_guide(100), {0, 2, false});
  EXPECT_EQ(at_start->skipped, 6u);
  const auto at_end = place_glyphs_on_path(glyphs, line_guide(100), {100, 2, false});
  ASSERT_EQ(at_end->glyphs.size(), 6u);
  EXPECT_NEAR(at_end->glyphs.back().position.x, 95, 1e-3);
  EXPECT_NEAR(at_end->glyphs.front().position.x, 45, 1e-3);
  const auto centred = place_glyphs_on_path(glyphs, line_guide(100), {50, 1, false});
  EXPECT_NEAR(centred->glyphs.front().position.x, 25, 1e-3);
}

TEST(TextOnPath, FlipRunsFromTheEndTurnedHalfAround) {
  const std::vector<GlyphPlacement> glyphs = {glyph(0, 10)};
  const auto placed = place_glyphs_on_path(glyphs, line_guide(100), {0, 0, true});
  ASSERT_EQ(placed->glyphs.size(), 1u);
  EXPECT_NEAR(placed->glyphs[0].position.x, 95, 1e-3);
  EXPECT_NEAR(std::fabs(placed->glyphs[0].angle), kPi, 1e-5);
  // The box hangs below the guide now, upside down.
  const Rect box = path_bounds(placed->outline);
  EXPECT_NEAR(box.min_y, 0, 1e-3);
  EXPECT_NEAR(box.max_y, 4, 1e-3);
}

TEST(TextOnPath, LaterLinesFollowParallelCurves) {
  const Path circle = ellipse_path(0, 0, 100, 100);  // clockwise on screen
  const std::vector<GlyphPlacement> glyphs = {glyph(0, 10, 30), glyph(0, 10, 50)};
  const auto placed = place_glyphs_on_path(glyphs, circle, {0, 0, false});
  ASSERT_TRUE(placed);
  ASSERT_EQ(placed->glyphs.size(), 2u);
  const auto radius = [](Vec2 p) { return std::hypot(p.x, p.y); };
  EXPECT_NEAR(radius(placed->glyphs[0].position), 100, 0.1);
  EXPECT_NEAR(radius(placed->glyphs[1].position), 80, 0.1);  // inside the circle

  // A second line below a straight guide.
  const auto straight = place_glyphs_on_path(glyphs, line_guide(100), {10, 0, false});
  EXPECT_NEAR(straight->glyphs[1].position.x, 15, 1e-2);
  EXPECT_NEAR(straight->glyphs[1].position.y, 20, 1e-2);
}

TEST(TextOnPath, LinesPast64AreSkipped) {
  std::vector<GlyphPlacement> glyphs;
  for (int i = 0; i < 66; ++i)
    glyphs.push_back(glyph(0, 1, static_cast<float>(i)));
  const auto placed = place_glyphs_on_path(glyphs, line_guide(100), {});
  EXPECT_EQ(placed->glyphs.size(), 64u);
  EXPECT_EQ(placed->skipped, 2u);
}

TEST(TextOnPath, UnusableGuidesGiveNone) {
  const std::vector<GlyphPlacement> glyphs = {glyph(0, 10)};
  const Path guides[] = {
      Path{PathCmd::move_to({1, 1})},
      Path{PathCmd::move_to({1, 1}), PathCmd::line_to({1, 1}), PathCmd::line_to({1, 1})},
      Path{PathCmd::move_to({0, 0}), PathCmd::line_to({NAN, 1})},
      Path{},
  };
  for (const Path& g : guides) {
    EXPECT_FALSE(place_glyphs_on_path(glyphs, g, {}));
    EXPECT_FALSE(text_along_path(glyphs, g, {}));
  }
}

TEST(TextOnPath, AlongPathMovesEverythingToTheOrigin) {
  const Path guide{PathCmd::move_to({50, 40}), PathCmd::line_to({150, 40})};
  const std::vector<GlyphPlacement> glyphs = {glyph(0, 10)};
  const auto text = text_along_path(glyphs, guide, {});
  ASSERT_TRUE(text);
  EXPECT_NEAR(text->origin.x, 50, 1e-3);
  EXPECT_NEAR(text->origin.y, 36, 1e-3);  // the box top stands 4 above the guide
  EXPECT_NEAR(text->size.width, 100, 1e-3);
  EXPECT_NEAR(text->size.height, 4, 1e-3);
  EXPECT_NEAR(text->guide[0].p[0].y, 4, 1e-3);
  EXPECT_EQ(text->fills.size(), 1u);
  EXPECT_EQ(text->outline, text->fills[0].outline);

  const auto none_placed = text_along_path(glyphs, guide, {500, 0, false});
  ASSERT_TRUE(none_placed);
  EXPECT_EQ(none_placed->skipped, 1u);
  EXPECT_TRUE(none_placed->outline.empty());
  EXPECT_NEAR(none_placed->origin.x, 50, 1e-3);
  EXPECT_NEAR(none_placed->origin.y, 40, 1e-3);
  EXPECT_NEAR(none_placed->size.width, 100, 1e-3);
  EXPECT_EQ(none_placed->size.height, 0);
}

TEST(TextOnPath, OptionsPackIntoSixtyFourBits) {
  const PathTextOptions o{-12.5f, 2, true};
  const std::uint64_t bits = o.bits();
  EXPECT_EQ(bits & 0xFFFFFFFFu, std::bit_cast<std::uint32_t>(-12.5f));
  EXPECT_EQ((bits >> 32) & 0xFF, 2u);
  EXPECT_EQ(bits >> 40, 1u);
  const PathTextOptions back = PathTextOptions::from_bits(bits);
  EXPECT_EQ(back.offset, -12.5f);
  EXPECT_EQ(back.align, 2);
  EXPECT_TRUE(back.flip);
}

}  // namespace
}  // namespace kestrova
