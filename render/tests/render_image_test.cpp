#include "render/render_image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc/bitmap_decode.hpp"
#include "render/tests/fixtures.hpp"

namespace kestrova {
namespace {

using test::params;

TEST(RenderImage, SizeLimit) {
  struct Case {
    std::uint32_t w, h;
    bool too_large;
  };
  for (const Case c : {Case{4096, 4096, false}, Case{4097, 4096, true}, Case{1, 16'777'217, true},
                       Case{0xFFFFFFFFu, 0xFFFFFFFFu, true}, Case{0, 5, false}}) {
    auto r = render_image(DisplayList{}, params(c.w, c.h));
    EXPECT_EQ(!r, c.too_large) << c.w << "x" << c.h;
    if (!r) {
      EXPECT_EQ(r.error().kind, RenderErrorKind::TooLarge);
    }
    EXPECT_EQ(!new_rgba_f32_image(c.w, c.h), c.too_large);
  }
  auto r = render_image(DisplayList{}, params(4097, 4096));
  EXPECT_EQ(render_error_text(r.error()),
            "image 4097\u00d74096 is too large (limit 16777216 pixels)");
}

TEST(RenderImage, ErrorTexts) {
  EXPECT_EQ(render_error_text({RenderErrorKind::Png, 0, 0, "bad"}), "PNG encoding failed: bad");
  EXPECT_EQ(render_error_text({RenderErrorKind::Io, 0, 0, "disk full"}), "I/O error: disk full");
}

TEST(RenderImage, ZeroSizeStillPreparesAndCountsCulled) {
  DisplayList list;
  list.items.push_back(test::solid_item(test::rect_path(1, 1, 5, 5), {1, 0, 0, 1}));
  auto r = render_image(list, params(0, 10));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->first.width, 0u);
  EXPECT_EQ(r->second, (RenderStats{1, 0, 1, 0, 0}));
}

TEST(RenderImage, Background) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::optional<Rgba> background;
    Premul expected;
  };
  const Case cases[] = {
      {Rgba{1, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}},
      {std::nullopt, {0, 0, 0, 0}},
      {Rgba{nan, inf, 1, 1}, {0, 0, 1, 1}},
      {Rgba{1.5f, 0.5f, 0, 2}, {1, 0.5f, 0, 1}},
  };
  for (const Case& c : cases) {
    RenderParams p = params(3, 40);
    p.background = c.background;
    const Pixmap pm = test::render(DisplayList{}, p);
    ASSERT_EQ(pm.width, 3u);
    EXPECT_EQ(pm.at(0, 0), c.expected);
    EXPECT_EQ(pm.at(2, 39), c.expected);
  }
}

TEST(RenderImage, StatsCountFillsPointsAndArea) {
  DisplayList list;
  list.items.push_back(test::solid_item(test::rect_path(1, 1, 5, 3), {1, 0, 0, 1}));
  list.items.push_back(test::solid_item(test::rect_path(100, 100, 105, 103), {1, 0, 0, 1}));
  list.items.push_back(test::solid_item(test::rect_path(2, 2, 4, 4), {1, 0, 0, 0}));
  auto r = render_image(list, params(10, 10));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->second, (RenderStats{3, 1, 2, 4, 8}));
}

TEST(Rgba8, Conversions) {
  Pixmap pm = *new_rgba_f32_image(3, 1);
  const float values[12] = {0.5f, 0.25f, 1.2f, -0.1f, 0.25f, 0.25f,
                            0,    0.5f,  0.3f, 0.3f,  0.3f,  0.0000005f};
  std::copy(values, values + 12, pm.pixels.data());
  const auto premul = to_premul_rgba8(pm);
  EXPECT_EQ((std::vector<std::uint8_t>(premul.begin(), premul.begin() + 4)),
            (std::vector<std::uint8_t>{128, 64, 255, 0}));
  const auto straight = premultiplied_to_rgba8(pm);
  EXPECT_EQ((std::vector<std::uint8_t>(straight.begin() + 4, straight.end())),
            (std::vector<std::uint8_t>{128, 128, 0, 128, 0, 0, 0, 0}));
  pm.pixels.data()[3] = std::numeric_limits<float>::quiet_NaN();
  const auto nan_alpha = premultiplied_to_rgba8(pm);
  EXPECT_EQ((std::vector<std::uint8_t>(nan_alpha.begin(), nan_alpha.begin() + 4)),
            (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(RenderToPng, RoundTripsThroughTheDecoder) {
  DisplayList list;
  list.items.push_back(test::solid_item(test::rect_path(0, 0, 2, 2), {0, 0, 1, 1}));
  Pixmap pm = test::render(list, params(4, 3));
  auto png = render_to_png(pm);
  ASSERT_TRUE(png);
  auto decoded = decode_png_image(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 4u);
  EXPECT_EQ(decoded->height, 3u);
  EXPECT_EQ(decoded->rgba, premultiplied_to_rgba8(pm));
}

TEST(RenderToPng, EmptyImageGivesTheCodecMessage) {
  auto png = render_to_png(Pixmap{});
  ASSERT_FALSE(png);
  EXPECT_FALSE(png.error().empty());
  EXPECT_FALSE(encode_png_rgba8(2, 2, std::vector<std::uint8_t>(15)));
}

}  // namespace
}  // namespace kestrova
