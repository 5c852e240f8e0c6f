#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include "libs/image_codecs/exif_block.hpp"
#include "libs/image_codecs/orient.hpp"
#include "libs/image_codecs/tests/fixtures.hpp"
#include "libs/image_codecs/xmp_packet.hpp"

namespace kestrova {
namespace {

TEST(OrientPixels, EightCodesOnThreeByTwo) {
  const std::vector<std::uint8_t> src = {'a', 'b', 'c', 'd', 'e', 'f'};
  const std::pair<std::uint16_t, std::string> cases[] = {
      {1, "abcdef"}, {2, "cbafed"}, {3, "fedcba"}, {4, "defabc"},
      {5, "adbecf"}, {6, "daebfc"}, {7, "fcebda"}, {8, "cfbead"}, {9, "abcdef"}};
  for (const auto& [code, want] : cases) {
    const std::uint32_t new_w = orientation_swaps_sides(code) ? 2 : 3;
    const auto out = orient_pixels(src, 1, code, 3, 2, new_w);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(out->begin(), out->end()), want) << code;
  }
}

TEST(OrientPixels, WholePixelsOfEverySizeAndSameResultOnAnyWorkerCount) {
  for (std::uint32_t size : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 10u, 12u, 16u, 20u}) {
    const std::uint32_t w = 130, h = 200;
    const auto src = testing::pattern(w, h, size);
    std::vector<std::uint8_t> one;
    {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      one = *orient_pixels(src, size, 6, w, h, h);
    }
    const auto many = *orient_pixels(src, size, 6, w, h, h);
    EXPECT_EQ(one, many) << size;
    // Code 6: destination (x, y) comes from source (y, h - 1 - x).
    for (std::uint32_t y : {0u, 64u, 129u}) {
      for (std::uint32_t x : {0u, 63u, 64u, 199u}) {
        const std::size_t d = (std::size_t{y} * h + x) * size;
        const std::size_t s = (std::size_t{h - 1 - x} * w + y) * size;
        ASSERT_TRUE(std::equal(&many[d], &many[d] + size, &src[s])) << size << " " << x << "," << y;
      }
    }
  }
}

std::vector<std::uint8_t> exif_block(bool big_endian, std::uint16_t type, std::uint32_t count,
                                     std::uint16_t value) {
  std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
  auto u16 = [&](std::uint16_t v) {
    if (big_endian) b.push_back(v >> 8), b.push_back(v & 0xFF);
    else b.push_back(v & 0xFF), b.push_back(v >> 8);
  };
  auto u32 = [&](std::uint32_t v) {
    if (big_endian) u16(v >> 16), u16(v & 0xFFFF);
    else u16(v & 0xFFFF), u16(v >> 16);
  };
  b.push_back(big_endian ? 'M' : 'I'), b.push_back(big_endian ? 'M' : 'I');
  u16(42), u32(8), u16(1);
  u16(274), u16(type), u32(count), u16(value), u16(0);
  u32(0);
  return b;
}

TEST(ExifOrientation, ReadAndReset) {
  const auto be6 = exif_block(true, 3, 1, 6);
  EXPECT_EQ(exif_orientation(be6), 6);
  const auto reset = exif_reset_orientation(be6);
  ASSERT_TRUE(reset);
  EXPECT_EQ(exif_orientation(*reset), 1);
  EXPECT_EQ((*reset)[6 + 8 + 2 + 8], 0x00);
  EXPECT_EQ((*reset)[6 + 8 + 2 + 9], 0x01);
  EXPECT_EQ(exif_orientation(exif_block(false, 4, 2, 6)), 1);  // count 2: unusable
  EXPECT_FALSE(exif_reset_orientation(exif_block(false, 4, 2, 6)));
  EXPECT_EQ(exif_orientation(exif_block(false, 3, 1, 9)), 1);
  EXPECT_EQ(exif_orientation(std::vector<std::uint8_t>{'M', 'M', 0, 43, 0, 16, 0, 0}), 1);
  const std::vector<std::uint8_t> cut(be6.begin(), be6.begin() + 20);
  EXPECT_EQ(exif_orientation(cut), 1);
}

TEST(XmpPacket, OrientationResolutionAndFinding) {
  EXPECT_EQ(*xmp_reset_orientation("<x tiff:Orientation=\"8\"/>"), "<x tiff:Orientation=\"1\"/>");
  EXPECT_EQ(*xmp_reset_orientation("<tiff:Orientation>10</tiff:Orientation>"),
            "<tiff:Orientation>1</tiff:Orientation>");
  EXPECT_FALSE(xmp_reset_orientation("<x tiff:Orientation=\"1\"/>"));
  EXPECT_FALSE(xmp_reset_orientation("<x tiff:Orientation= 6/>"));
  struct Case {
    std::string xmp;
    std::optional<std::pair<float, float>> dpi;
  };
  const Case cases[] = {
      {"<r tiff:XResolution=\"300\" tiff:YResolution='300' tiff:ResolutionUnit=\"3\"/>",
       std::pair{762.0f, 762.0f}},
      {"<r tiff:XResolution = \"100\" tiff:YResolution=\"100\" tiff:ResolutionUnit=\"3\"/>",
       std::pair{254.0f, 254.0f}},
      {"<r tiff:XResolution=\"72\" tiff:YResolution=\"72\"/>", std::pair{72.0f, 72.0f}},
      {"<r tiff:XResolution=\"72\" tiff:YResolution=\"72\" tiff:ResolutionUnit=\"1\"/>", std::nullopt},
      {"<r tiff:XResolution=\" 600 / 2 \" tiff:YResolution=\"3/0\"/>", std::nullopt},
      {"<tiff:XResolution>150</tiff:XResolution><tiff:YResolution>150/1</tiff:YResolution>",
       std::pair{150.0f, 150.0f}},
      {"<tiff:XResolution >150</tiff:XResolution><tiff:YResolution>150</tiff:YResolution>", std::nullopt},
      {"<r my:tiff:XResolution=\"1\" tiff:YResolution=\"2\"/>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(xmp_dpi(c.xmp), c.dpi) << c.xmp;
  EXPECT_EQ(*xmp_write_resolution("<r tiff:XResolution=\"1\" tiff:YResolution=\"1\"/>", 72.5f, 72.0f),
            "<r tiff:XResolution=\"72500/1000\" tiff:YResolution=\"72/1\"/>");
  EXPECT_FALSE(xmp_write_resolution("<r tiff:XResolution=\"3000000/10000\" tiff:YResolution=\"300\"/>",
                                    300, 300));
}

TEST(ExifResolution, RationalsAndUnits) {
  // IFD0: XResolution, YResolution (118/1 each), ResolutionUnit 3.
  std::vector<std::uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0};
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    const std::uint8_t e[12] = {std::uint8_t(tag), std::uint8_t(tag >> 8), std::uint8_t(type), 0, 1, 0, 0, 0,
                                std::uint8_t(value), std::uint8_t(value >> 8), 0, 0};
    b.insert(b.end(), e, e + 12);
  };
  entry(282, 5, 50);
  entry(283, 5, 58);
  entry(296, 3, 3);
  b.insert(b.end(), {0, 0, 0, 0, 118, 0, 0, 0, 1, 0, 0, 0, 118, 0, 0, 0, 1, 0, 0, 0});
  const auto dpi = exif_dpi(b);
  ASSERT_TRUE(dpi);
  EXPECT_FLOAT_EQ(dpi->first, static_cast<float>(118 * 2.54));
  // Writing 300 dpi rewrites the rationals in place and the unit to inches.
  const auto written = exif_prepare_for_write(b, std::pair{300.0f, 300.0f});
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size(), b.size());
  EXPECT_EQ(exif_dpi(*written), (std::pair{300.0f, 300.0f}));
}

}  // namespace
}  // namespace kestrova
