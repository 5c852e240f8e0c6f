#include "render/filters.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "render/filtered_layers.hpp"
#include "render/prepare_frame.hpp"
#include "render/tests/fixtures.hpp"

namespace kestrova {
namespace {

TEST(FilteredLayers, ReachAndMargin) {
  // A blur of 9 × 9 at quality 2 reaches 2 × 9 / 2 + 1 = 10 units.
  DisplayList list;
  DisplayGroup g;
  g.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{2, 9, 9}});
  list.groups.push_back(g);
  DisplayItem item = test::solid_item(test::rect_path(100, 100, 110, 110), {1, 0, 0, 1});
  item.group = 0;
  list.items.push_back(item);
  EXPECT_FLOAT_EQ(filter_reach(*g.filters, 2), 20);
  RenderParams p = test::params(1000, 1000);
  p.transform = Affine::scale(2, 2);
  const auto runs = filtered_runs(list);
  ASSERT_EQ(runs, (std::vector<FilteredRun>{{0, 1, 0}}));
  const auto job = plan_filtered_layer(list, runs[0], p, {0, 0, 1000, 1000});
  ASSERT_TRUE(job);
  // The item's box widened by 1 unit is (99, 99)-(111, 111), (198, 198)-(222, 222) on the output;
  // the margin m = 22.
  EXPECT_EQ(job->layer_box, (FillBox{176, 176, 244, 244}));
  EXPECT_EQ(job->params.width, 68u);
  EXPECT_EQ(job->params.transform.m[4], -176.0f);
}

TEST(FilteredLayers, ViewportExtension) {
  EXPECT_EQ(viewport_extension(1920, 1080), 1308);
  EXPECT_LE((1920.0 + 2 * 1308) * (1080.0 + 2 * 1308), 16777216.0);
  EXPECT_GT((1920.0 + 2 * 1309) * (1080.0 + 2 * 1309), 16777216.0);
  EXPECT_EQ(viewport_extension(4096, 4096), 0);
}

TEST(FilteredLayers, StrokeReach) {
  DisplayItem item = test::solid_item(test::rect_path(0, 0, 1, 1), {});
  item.stroke = test::make_stroke(10, {}, LineCap::butt, LineJoin::miter);
  item.stroke->style.miter_limit = 250;
  EXPECT_FLOAT_EQ(stroke_reach(item), 501);
  item.stroke = test::make_stroke(10, {}, LineCap::square, LineJoin::round);
  EXPECT_NEAR(stroke_reach(item), 1 + std::sqrt(2.0f) * 5, 1e-5f);
}

TEST(FilteredLayers, RunsSplitAndNestedGroupsRender) {
  DisplayList list;
  DisplayGroup outer;
  outer.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{1, 4, 4}});
  list.groups.push_back(outer);
  DisplayGroup inner = outer;
  inner.parent = 0;
  list.groups.push_back(inner);
  DisplayItem a = test::solid_item(test::rect_path(10, 10, 20, 20), {1, 0, 0, 1});
  a.group = 1;
  DisplayItem plain = test::solid_item(test::rect_path(0, 0, 2, 2), {0, 0, 1, 1});
  list.items = {a, plain, a};
  EXPECT_EQ(filtered_runs(list), (std::vector<FilteredRun>{{0, 1, 0}, {2, 3, 0}}));
  auto r = render_image(list, test::params(40, 40));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second.fills, 3u);
  // The blur spreads red beyond the square's edge.
  EXPECT_GT(r->first.at(9, 15).a, 0.0f);
  EXPECT_LT(r->first.at(9, 15).a, 1.0f);
}

TEST(FilteredLayers, DeepNestingIsCapped) {
  DisplayList list;
  for (std::uint32_t i = 0; i < 64; ++i) {
    DisplayGroup g;
    if (i > 0) g.parent = i - 1;
    g.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{1, 2, 2}});
    list.groups.push_back(g);
  }
  DisplayItem a = test::solid_item(test::rect_path(10, 10, 20, 20), {1, 0, 0, 1});
  a.group = 63;
  list.items.push_back(a);
  auto r = render_image(list, test::params(64, 64));
  ASSERT_TRUE(r);
  EXPECT_GT(r->first.at(15, 15).a, 0.5f);
}

TEST(PrepareDisplayList, GpuFlavourKeepsLayerJobs) {
  DisplayList list;
  DisplayGroup filtered;
  filtered.filters = Shared<std::vector<Filter>>::make(std::vector<Filter>{BlurFilter{1, 4, 4}});
  list.groups = {filtered, filtered};
  list.groups[0].opacity = std::numeric_limits<float>::quiet_NaN();
  list.groups[1].opacity = -0.5f;
  DisplayGroup plain;
  plain.opacity = 3;
  list.groups.push_back(plain);
  for (std::uint32_t g = 0; g < 3; ++g) {
    DisplayItem item = test::solid_item(test::rect_path(10, 10, 20, 20), {1, 0, 0, 1});
    item.group = g;
    list.items.push_back(item);
  }
  const PreparedFrame frame = prepare_display_list(list, test::params(64, 64));
  ASSERT_EQ(frame.layers.size(), 2u);
  ASSERT_EQ(frame.fills.size(), 3u);
  EXPECT_EQ(frame.fills[0].layer, 0u);
  EXPECT_EQ(frame.fills[1].layer, 1u);
  EXPECT_EQ(frame.fills[0].shader.color, Premul{});
  EXPECT_FALSE(frame.fills[2].layer);
  ASSERT_EQ(frame.groups.size(), 3u);
  EXPECT_EQ(frame.groups[0].opacity, 1.0f);
  EXPECT_EQ(frame.groups[1].opacity, 0.0f);
  EXPECT_EQ(frame.groups[2].opacity, 1.0f);
  EXPECT_EQ(frame.stats.fills, 3u);
}

std::vector<float> row_surface(std::vector<float> alphas) {
  std::vector<float> s;
  for (float a : alphas)
    s.insert(s.end(), {a, a, a, a});
  return s;
}

TEST(ApplyFilters, BlurFourAveragesFiveWithHalfEnds) {
  struct Case {
    float blur;
    std::vector<float> expected;  // alpha of the middle five of a lone 1 at index 4
  };
  const Case cases[] = {{4, {0.125f, 0.25f, 0.25f, 0.25f, 0.125f}},
                        {5, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}}};
  for (const Case& c : cases) {
    std::vector<float> s = row_surface({0, 0, 0, 0, 1, 0, 0, 0, 0});
    const Filter f = BlurFilter{1, c.blur, 0};
    apply_filters(s, 9, 9, 1, std::span(&f, 1), 1);
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(s[static_cast<std::size_t>((i + 2) * 4 + 3)],
                      c.expected[static_cast<std::size_t>(i)]);
  }
}

TEST(ApplyFilters, MismatchedSizeIsUntouched) {
  std::vector<float> s = row_surface({0, 1, 0});
  const std::vector<float> before = s;
  const Filter f = BlurFilter{1, 5, 5};
  apply_filters(s, 4, 3, 1, std::span(&f, 1), 1);
  apply_filters(s, 0, 0, 1, std::span(&f, 1), 1);
  EXPECT_EQ(s, before);
}

TEST(ResolveRasterFilter, ShadowOffsets) {
  DropShadowFilter d;
  d.angle = 45;
  d.distance = 4;
  struct Case {
    float scale;
    std::int64_t offset;
  };
  for (const Case c : {Case{1, 3}, Case{2, 6}, Case{-1, 3}}) {
    const auto r = std::get<RasterShadow>(resolve_raster_filter(d, c.scale));
    EXPECT_EQ(r.dx, c.offset);
    EXPECT_EQ(r.dy, c.offset);
  }
  d.hide_object = true;
  d.inner = true;
  EXPECT_TRUE(std::get<RasterShadow>(resolve_raster_filter(d, 1)).knockout);
}

TEST(AdjustColorMatrix, IdentityContrastAndGrey) {
  const ColorMatrix id = adjust_color_matrix(0, 0, 0, 0);
  const ColorMatrix expected_id{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  for (std::size_t i = 0; i < 20; ++i)
    EXPECT_NEAR(id[i], expected_id[i], 1e-6f);
  const ColorMatrix contrast = adjust_color_matrix(0, 100, 0, 0);
  EXPECT_FLOAT_EQ(contrast[0] * 0.55f + contrast[4], 1.0f);  // 0.05 from 0.5 becomes 0.5
  const ColorMatrix grey = adjust_color_matrix(0, 0, -100, 0);
  for (int row = 0; row < 3; ++row) {
    EXPECT_NEAR(grey[static_cast<std::size_t>(row * 5)], 0.3086f, 1e-6f);
    EXPECT_NEAR(grey[static_cast<std::size_t>(row * 5 + 1)], 0.6094f, 1e-6f);
    EXPECT_NEAR(grey[static_cast<std::size_t>(row * 5 + 2)], 0.082f, 1e-6f);
  }
  std::vector<float> clear(4, 0.0f);
  const Filter bright = AdjustColorFilter{100, 0, 0, 0};
  apply_filters(clear, 1, 1, 1, std::span(&bright, 1), 1);
  EXPECT_EQ(clear, std::vector<float>(4, 0.0f));
}

TEST(ApplyFilters, InnerGlowTintsOnlyInsideTheEdge) {
  std::vector<float> s(10 * 10 * 4, 0.0f);
  for (int y = 2; y < 8; ++y)
    for (int x = 2; x < 8; ++x)
      for (int c = 0; c < 4; ++c)
        s[static_cast<std::size_t>((y * 10 + x) * 4 + c)] = 1;
  const std::vector<float> before = s;
  GlowFilter g;
  g.inner = true;
  g.blur_x = g.blur_y = 2;
  g.color = {1, 0, 0, 1};
  const Filter f = g;
  apply_filters(s, 100, 10, 10, std::span(&f, 1), 1);
  EXPECT_EQ(s[0 * 4 + 3], before[3]);
  EXPECT_LT(s[static_cast<std::size_t>((2 * 10 + 5) * 4 + 1)], 1.0f);  // edge pixel turns red
  EXPECT_FLOAT_EQ(s[static_cast<std::size_t>((5 * 10 + 5) * 4 + 1)], 1.0f);
}

}  // namespace
}  // namespace kestrova
