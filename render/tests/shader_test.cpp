#include "render/shader.hpp"

#include <gtest/gtest.h>

#include "doc/warp_mesh.hpp"
#include "render/warp.hpp"

namespace kestrova {
namespace {

const std::vector<GradientStop> kRedToBlue{{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};

TEST(RampIndex, SpreadModes) {
  struct Case {
    float t;
    Spread spread;
    std::uint32_t index;
  };
  const Case cases[] = {
      {1.0f, Spread::repeat, 0},
      {1.0f, Spread::pad, 255},
      {1.5f, Spread::reflect, 128},
      {0.5f, Spread::pad, 128},
      {-0.25f, Spread::repeat, 191},
      {2.0f, Spread::pad, 255},
      {std::numeric_limits<float>::quiet_NaN(), Spread::pad, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ramp_index(c.t, c.spread), c.index) << c.t;
}

TEST(GradientRamp, StopRules) {
  const ColorTransform none;
  const GradientRamp one =
      gradient_ramp(std::vector<GradientStop>{{0.3f, {0, 1, 0, 1}}}, none, false);
  EXPECT_EQ(one[0], (Premul{0, 1, 0, 1}));
  EXPECT_EQ(one[255], (Premul{0, 1, 0, 1}));
  // Equal offsets make a hard edge, the first listed first.
  const GradientRamp hard = gradient_ramp(
      std::vector<GradientStop>{
          {0.5f, {1, 0, 0, 1}}, {0.5f, {0, 0, 1, 1}}, {0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}},
      none, false);
  EXPECT_EQ(hard[127], (Premul{1, 0, 0, 1}));
  EXPECT_EQ(hard[128], (Premul{0, 0, 1, 1}));
  EXPECT_EQ(gradient_ramp({}, none, false)[40], Premul{});
}

TEST(PaintSampler, Fallbacks) {
  const ColorTransform none;
  struct Case {
    Paint paint;
    Affine transform;
    Premul expected;
  };
  const Case cases[] = {
      {LinearGradient{{5, 5}, {5, 5}, kRedToBlue}, {}, {0, 0, 1, 1}},
      {LinearGradient{{5, 5}, {5, 5}, {}}, {}, {0, 0, 0, 0}},
      {LinearGradient{{0, 0}, {5, 5}, kRedToBlue}, Affine::scale(0, 0), {1, 0, 0, 1}},
      {RadialGradient{{0, 0}, 0, 0, kRedToBlue, Spread::pad, false, {}}, {}, {0, 0, 1, 1}},
      {BitmapFill{1, false, {}},
       Affine::scale(0, 1),
       {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
  };
  for (const Case& c : cases) {
    const Shader s = paint_sampler_new(c.paint, c.transform, none, {});
    EXPECT_EQ(s.kind, ShaderKind::solid);
    EXPECT_EQ(s.color, c.expected);
  }
  RadialGradient focal{{0, 0}, 10, 0.99f, kRedToBlue, Spread::pad, false, {}};
  EXPECT_FLOAT_EQ(paint_sampler_new(focal, {}, none, {}).focal, 0.98f);
}

Shared<Pixels> two_by_two() {
  Pixels p;
  p.width = 2;
  p.height = 2;
  p.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  return Shared<Pixels>::make(std::move(p));
}

TEST(Sample, BitmapEdges) {
  const ColorTransform none;
  const Shared<Pixels> px = two_by_two();
  EXPECT_EQ(sample(*px, -0.1f, 0.5f, false, true, none), Premul{});
  EXPECT_EQ(sample(*px, 0.5f, 0.5f, false, true, none), (Premul{1, 0, 0, 1}));
  // Between texel centres the colours mix; beyond the last centre the edge texel holds.
  EXPECT_EQ(sample(*px, 1.0f, 0.5f, false, true, none), (Premul{0.5f, 0.5f, 0, 1}));
  EXPECT_EQ(sample(*px, 1.9f, 0.5f, false, true, none), (Premul{0, 1, 0, 1}));
  EXPECT_EQ(sample(*px, 2.5f, 0.5f, true, false, none), (Premul{1, 0, 0, 1}));
}

TEST(WarpedBitmap, UndeformedMeshMatchesThePlainFill) {
  const Shared<Pixels> px = two_by_two();
  WarpMesh mesh;
  mesh.grid = {0, 0, 2, 2, 2, 2};
  mesh.rest_vertices = warp_grid_vertices(mesh.grid);
  mesh.deformed_vertices = mesh.rest_vertices;
  const Affine t = Affine::scale(8, 8);
  const Shared<Pixels> warped =
      render_warped_bitmap(mesh, t, {}, false, *px, false, {0, 0, 16, 16});
  ASSERT_TRUE(warped);
  const Shader plain = paint_sampler_new(BitmapFill{1, false, {}}, t, {}, px);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      Shader s = plain;
      s.smooth = false;
      const Premul want = shader_at(s, x + 0.5f, y + 0.5f);
      const std::uint8_t* got = warped->rgba.data() + (y * 16 + x) * 4;
      EXPECT_EQ(got[0], static_cast<std::uint8_t>(want.r * 255)) << x << "," << y;
      EXPECT_EQ(got[3], 255);
    }
  EXPECT_FALSE(render_warped_bitmap(mesh, t, {}, false, *px, false, {0, 0, 8192, 8193}));
  EXPECT_FALSE(render_warped_bitmap(mesh, t, Affine::scale(0, 0), false, *px, false, {0, 0, 4, 4}));
}

}  // namespace
}  // namespace kestrova
