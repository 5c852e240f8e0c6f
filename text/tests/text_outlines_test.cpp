#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

namespace kestrova {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kAdvance = 616.5f;  // DejaVu Sans Mono at size 1024

StyleRun styled(std::uint64_t chars, std::uint32_t fill, bool underline = false) {
  StyleRun r;
  r.size = 1024;
  r.chars = chars;
  r.fill = fill;
  r.underline = underline;
  return r;
}

std::expected<RichTextLayout, TextLayoutError> lay(const FontCatalogue& catalogue,
                                                   std::string_view text,
                                                   const std::vector<StyleRun>& runs,
                                                   float box = 0) {
  TextLayoutRequest request;
  request.text = text;
  request.runs = runs;
  request.wrap = box > 0;
  request.box_width = box;
  return layout_rich_text(catalogue, request, false);
}

struct Box {
  float x0, y0, x1, y1;
  friend bool operator==(const Box&, const Box&) = default;
};

// The axis-aligned rectangles (MoveTo, three LineTo, Close) of a path whose
// top edge lies between the line's baseline and its bottom.
std::vector<Box> underline_boxes(const Path& path, const TextLine& line) {
  std::vector<Box> out;
  for (std::size_t i = 0; i + 4 < path.size(); ++i) {
    const PathCmd m = path[i];
    if (m.tag != PathTag::MoveTo || path[i + 1].tag != PathTag::LineTo ||
        path[i + 2].tag != PathTag::LineTo || path[i + 3].tag != PathTag::LineTo ||
        path[i + 4].tag != PathTag::Close || !(m.p[0].y > line.baseline) ||
        !(m.p[0].y < line.top + line.advance))
      continue;
    const Vec2 far = path[i + 2].p[0];
    if (path[i + 1].p[0].y != m.p[0].y || path[i + 3].p[0].x != m.p[0].x) continue;
    out.push_back({m.p[0].x, m.p[0].y, far.x, far.y});
  }
  return out;
}

TEST(TextOutlines, RunsOfOneFillShareItsOutline) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const auto layout =
      lay(catalogue, "oxoxo", {styled(1, 3), styled(1, 1), styled(1, 3), styled(2, 1)});
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->fills.size(), 2u);
  EXPECT_EQ(layout->fills[0].fill, 3u);
  EXPECT_EQ(layout->fills[1].fill, 1u);
  const auto o = lay(catalogue, "o", {styled(1, 0)});
  const auto x = lay(catalogue, "x", {styled(1, 0)});
  EXPECT_EQ(layout->fills[0].outline.size(), 2 * o->outline.size());
  EXPECT_EQ(layout->fills[1].outline.size(), 2 * x->outline.size() + o->outline.size());
  Path joined = layout->fills[0].outline;
  joined.append(layout->fills[1].outline);
  EXPECT_EQ(layout->outline, joined);
  // The second o of fill 3 is the first moved by two advances.
  const std::size_t n = o->outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PathCmd a = layout->fills[0].outline[i];
    const PathCmd b = layout->fills[0].outline[n + i];
    ASSERT_EQ(a.tag, b.tag);
    if (a.tag != PathTag::Close) {
      EXPECT_EQ(b.end().x - a.end().x, 2 * kAdvance);
    }
  }
}

TEST(TextOutlines, UnderlinesFollowRunsAndLines) {
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "mono.fonts");
  const float u = kAdvance;
  {
    SCOPED_TRACE("two adjacent underlined runs meet at the boundary");
    const auto layout = lay(catalogue, "oooo", {styled(2, 0, true), styled(2, 0, true)});
    const auto boxes = underline_boxes(layout->outline, layout->lines[0]);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x0, 0);
    EXPECT_EQ(boxes[0].x1, 2 * u);
    EXPECT_EQ(boxes[1].x0, 2 * u);
    EXPECT_EQ(boxes[1].x1, 4 * u);
    EXPECT_EQ(boxes[0].y0, boxes[1].y0);
    EXPECT_GT(boxes[0].y1, boxes[0].y0);
  }
  {
    SCOPED_TRACE("a wrapped run gets one per line, trailing spaces none");
    const auto layout = lay(catalogue, "oo  oo", {styled(6, 0, true)}, 3 * u);
    ASSERT_EQ(layout->lines.size(), 2u);
    for (const TextLine& line : layout->lines) {
      const auto boxes = underline_boxes(layout->outline, line);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].x0, 0);
      EXPECT_EQ(boxes[0].x1, 2 * u);
    }
  }
  {
    SCOPED_TRACE("a fill used only by an underlined space holds just its box");
    const auto layout = lay(catalogue, "o o", {styled(1, 0), styled(1, 5, true), styled(1, 0)});
    ASSERT_EQ(layout->fills.size(), 2u);
    EXPECT_EQ(layout->fills[1].fill, 5u);
    EXPECT_EQ(layout->fills[1].outline.size(), 5u);
    EXPECT_EQ(underline_boxes(layout->fills[1].outline, layout->lines[0]),
              (std::vector<Box>{underline_boxes(layout->outline, layout->lines[0])[0]}));
  }
}

TEST(TextOutlines, GlyphPlacementsCarryKernedPositions) {
  if (!hb_shape_installed()) GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
  KESTROVA_FIXTURE_CATALOGUE(catalogue, "dejavu.fonts");
  StyleRun run;
  run.size = 1024;
  run.fill = 2;
  const auto layout = layout_text(catalogue, "AV", run, false, 0, {}, true);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->glyphs.size(), 2u);
  const std::vector<HbGlyph> shaped = hb_shape(kDejaVuSans, "AV");
  const GlyphPlacement& a = layout->glyphs[0];
  const GlyphPlacement& v = layout->glyphs[1];
  EXPECT_EQ(v.x - a.x, static_cast<float>(shaped[0].ax) * 0.5f);
  EXPECT_EQ(a.advance, static_cast<float>(shaped[0].ax) * 0.5f);
  EXPECT_EQ(v.char_index, 1u);
  EXPECT_EQ(v.fill, 2u);
  EXPECT_EQ(v.baseline, layout->lines[0].baseline);
  for (const GlyphPlacement* g : {&a, &v}) {
    const Rect box = path_bounds(g->outline);
    EXPECT_GE(box.min_x, -10);
    EXPECT_LE(box.max_x, 1.2f * g->advance);
    EXPECT_LE(box.max_y, 1);  // capitals sit on the baseline
  }
  EXPECT_TRUE(layout_text(catalogue, "AV", run)->glyphs.empty());
}

}  // namespace
}  // namespace kestrova
