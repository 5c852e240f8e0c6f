#include "render/band_raster.hpp"

#include <gtest/gtest.h>

#include <random>

#include "render/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::params;
using test::rect_path;
using test::solid_item;

// A backdrop pixel under a 1×1 opaque group of one colour.
Premul blend_1x1(BlendMode mode, Rgba backdrop, Rgba group_color, float opacity = 1) {
  DisplayList list;
  list.items.push_back(solid_item(rect_path(0, 0, 1, 1), backdrop));
  DisplayGroup g;
  g.blend = mode;
  g.opacity = opacity;
  list.groups.push_back(g);
  DisplayItem top = solid_item(rect_path(0, 0, 1, 1), group_color);
  top.group = 0;
  list.items.push_back(top);
  return test::render(list, params(1, 1)).at(0, 0);
}

TEST(BandRaster, OneRowPerBlendMode) {
  // Backdrop (0.2, 0.4, 0.6) and group (0.5, 0.5, 0.5), both opaque: with
  // both alphas 1 the result is the blend function itself.
  struct Case {
    BlendMode mode;
    Premul expected;
  };
  const Case cases[] = {
      {BlendMode::normal, {0.5f, 0.5f, 0.5f, 1}},     {BlendMode::layer, {0.5f, 0.5f, 0.5f, 1}},
      {BlendMode::darken, {0.2f, 0.4f, 0.5f, 1}},     {BlendMode::multiply, {0.1f, 0.2f, 0.3f, 1}},
      {BlendMode::lighten, {0.5f, 0.5f, 0.6f, 1}},    {BlendMode::screen, {0.6f, 0.7f, 0.8f, 1}},
      {BlendMode::overlay, {0.2f, 0.4f, 0.6f, 1}},    {BlendMode::hardlight, {0.2f, 0.4f, 0.6f, 1}},
      {BlendMode::add, {0.7f, 0.9f, 1.0f, 1}},        {BlendMode::subtract, {0, 0, 0.1f, 1}},
      {BlendMode::difference, {0.3f, 0.1f, 0.1f, 1}}, {BlendMode::invert, {0.8f, 0.6f, 0.4f, 1}},
      {BlendMode::alpha, {0.2f, 0.4f, 0.6f, 1}},      {BlendMode::erase, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Premul p = blend_1x1(c.mode, {0.2f, 0.4f, 0.6f, 1}, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_NEAR(p.r, c.expected.r, 1e-6f) << static_cast<int>(c.mode);
    EXPECT_NEAR(p.g, c.expected.g, 1e-6f) << static_cast<int>(c.mode);
    EXPECT_NEAR(p.b, c.expected.b, 1e-6f) << static_cast<int>(c.mode);
    EXPECT_NEAR(p.a, c.expected.a, 1e-6f) << static_cast<int>(c.mode);
  }
}

TEST(BandRaster, GroupEdgeCases) {
  const Rgba back{0.2f, 0.4f, 0.6f, 1};
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    const Premul p = blend_1x1(static_cast<BlendMode>(mode), back, {0.9f, 0.1f, 0.3f, 1}, 0);
    EXPECT_EQ(p, (Premul{0.2f, 0.4f, 0.6f, 1})) << mode;
  }
  // multiply over nothing is the group's own colour.
  DisplayList list;
  list.groups.push_back({std::nullopt, 0, 0, {}, 1, BlendMode::multiply});
  DisplayItem item = solid_item(rect_path(0, 0, 1, 1), {0.5f, 0.25f, 1, 1});
  item.group = 0;
  list.items.push_back(item);
  EXPECT_EQ(test::render(list, params(1, 1)).at(0, 0), (Premul{0.5f, 0.25f, 1, 1}));
  // alpha at half opacity halves the backdrop.
  const Premul half = blend_1x1(BlendMode::alpha, back, {1, 1, 1, 0.5f});
  EXPECT_NEAR(half.a, 0.5f, 1e-6f);
  EXPECT_NEAR(half.r, 0.1f, 1e-6f);
}

TEST(BandRaster, TinyCoverageLeavesPixelsUntouched) {
  DisplayList list;
  list.items.push_back(solid_item(rect_path(0, 0, 0.00005f, 1), {1, 0, 0, 1}));
  RenderParams p = params(2, 1);
  p.background = Rgba{0.25f, 0.5f, 0.75f, 1};
  EXPECT_EQ(test::render(list, p).at(0, 0), (Premul{0.25f, 0.5f, 0.75f, 1}));
}

DisplayItem mask_art(Shared<Path> path, std::uint32_t slot, Rgba color = {1, 1, 1, 1}) {
  DisplayItem item = solid_item(std::move(path), color);
  item.mask_content = 1;
  item.mask_slot = slot;
  return item;
}

DisplayItem masked(Shared<Path> path, std::uint32_t mask) {
  DisplayItem item = solid_item(std::move(path), {1, 1, 1, 1});
  item.mask_state = 1;
  item.mask_index = mask;
  return item;
}

TEST(BandMask, ModesAndUnion) {
  struct Case {
    MaskMode mode;
    std::vector<DisplayItem> art;
    float expected;  // alpha of the masked white square at pixel (0, 0)
  };
  const Case cases[] = {
      // Edge-to-edge halves unite to 0.75, not 1.
      {MaskMode::coverage,
       {mask_art(rect_path(0, 0, 0.5f, 1), 0), mask_art(rect_path(0.5f, 0, 1, 1), 0)},
       0.75f},
      {MaskMode::coverage,
       {mask_art(rect_path(0, 0, 1, 1), 0), mask_art(rect_path(0, 0, 1, 1), 0)},
       1.0f},
      {MaskMode::luminance, {mask_art(rect_path(0, 0, 1, 1), 0, {1, 1, 1, 0.5f})}, 0.5f},
      {MaskMode::luminance, {mask_art(rect_path(0, 0, 1, 1), 0, {0, 0, 0, 1})}, 0.0f},
      {MaskMode::alpha, {mask_art(rect_path(0, 0, 1, 1), 0, {0.3f, 0, 0, 1})}, 1.0f},
      {MaskMode::coverage, {}, 0.0f},
  };
  for (const Case& c : cases) {
    DisplayList list;
    list.mask_slots.push_back({});
    list.mask_modes.push_back(c.mode);
    list.items = c.art;
    list.items.push_back(masked(rect_path(0, 0, 1, 1), 0));
    EXPECT_NEAR(test::render(list, params(1, 1)).at(0, 0).a, c.expected, 1e-6f);
  }
}

TEST(BandMask, NestedMaskIsTheProductAndBadIndicesHide) {
  DisplayList list;
  list.mask_slots = {{}, {1, 0}};
  list.items.push_back(mask_art(rect_path(0, 0, 1, 2), 0));
  list.items.push_back(mask_art(rect_path(0, 0, 2, 2), 1));
  list.items.push_back(masked(rect_path(0, 0, 2, 2), 1));
  list.items.push_back(masked(rect_path(0, 0, 2, 2), 7));
  const Pixmap pm = test::render(list, params(2, 2));
  EXPECT_FLOAT_EQ(pm.at(0, 0).a, 1.0f);
  EXPECT_FLOAT_EQ(pm.at(1, 0).a, 0.0f);
}

TEST(BandRaster, SameResultWithOneAndEightThreads) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> pos(-20, 300);
  std::uniform_real_distribution<float> unit(0, 1);
  DisplayList list;
  list.groups.push_back({std::nullopt, 0, 0, {}, 0.7f, BlendMode::screen});
  for (int i = 0; i < 400; ++i) {
    std::vector<Vec2> pts;
    for (int k = 0; k < 5; ++k)
      pts.push_back({pos(rng), pos(rng)});
    DisplayItem item =
        solid_item(test::polygon_path(pts), {unit(rng), unit(rng), unit(rng), unit(rng)});
    if (i % 3 == 0)
      item.stroke = test::make_stroke(3, {0, 0, 0, 1}, LineCap::round, LineJoin::round);
    if (i % 7 == 0) item.group = 0;
    if (i % 5 == 0)
      item.fill = LinearGradient{{0, 0}, {200, 100}, {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}};
    list.items.push_back(item);
  }
  const Pixmap one = test::render_with_threads(list, params(257, 301), 1);
  const Pixmap eight = test::render_with_threads(list, params(257, 301), 8);
  ASSERT_EQ(one.pixels.size(), eight.pixels.size());
  EXPECT_TRUE(std::equal(one.pixels.span().begin(), one.pixels.span().end(),
                         eight.pixels.span().begin(), [](float a, float b) {
                           return std::bit_cast<std::uint32_t>(a) ==
                                  std::bit_cast<std::uint32_t>(b);
                         }));
}

TEST(BandRaster, HostileInputDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DisplayList list;
  DisplayItem a = solid_item(rect_path(0, 0, nan, 4), {1, 0, 0, 1});
  DisplayItem b = solid_item(rect_path(0, 0, 4, 4), {nan, 0, 0, 1});
  b.transform.m[0] = nan;
  DisplayItem c = solid_item(rect_path(0, 0, 4, 4), {1, 0, 0, 1});
  c.stroke = test::make_stroke(nan, {0, 0, 0, 1});
  c.fill.reset();
  DisplayItem d = solid_item(rect_path(0, 0, 4, 4), {1, 0, 0, 1});
  d.group = 999;
  d.mask_state = 1;
  d.mask_index = 12345;
  list.items = {a, b, c, d};
  list.groups.push_back({5, 1, 77, {}, nan, static_cast<BlendMode>(200)});
  auto r = render_image(list, params(4, 4));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.at(2, 2).a, 0.0f);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(RenderImage, AMillionItemsRender) {
  // Most lie off the output: culling keeps a full list cheap.
  DisplayList list;
  const Shared<Path> tiny = rect_path(0, 0, 0.5f, 0.5f);
  list.items.resize(1'000'000, solid_item(tiny, {0, 0, 0, 0.5f}));
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const float x = static_cast<float>(i % 64) + (i < 4096 ? 0.0f : 1000.0f);
    list.items[i].transform = Affine::translate(x, static_cast<float>(i / 64 % 64));
  }
  auto r = render_image(list, params(64, 64));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second.items, 1'000'000u);
  EXPECT_EQ(r->second.fills, 4096u);
  EXPECT_EQ(r->second.culled, 1'000'000u - 4096u);
  EXPECT_FLOAT_EQ(r->first.at(5, 9).a, 0.125f);
}

}  // namespace
}  // namespace kestrova
