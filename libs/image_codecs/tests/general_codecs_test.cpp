#include <gtest/gtest.h>

#include <zlib.h>

#include "libs/gif/gif_writer.hpp"
#include "libs/image_codecs/general_codec.hpp"
#include "libs/image_codecs/image_convert.hpp"
#include "libs/image_codecs/tests/fixtures.hpp"

namespace kestrova {
namespace {

using testing::error_text;
using testing::make_image;
using testing::pattern;

TEST(GeneralCodecs, RoundTripsThroughOurWritersAndReaders) {
  const Image rgba = make_image(21, 13, ColorKind::Rgba, SampleType::U8, pattern(21, 13, 4));
  const Image rgb = make_image(21, 13, ColorKind::Rgb, SampleType::U8, pattern(21, 13, 3));
  const auto limits = testing::wide_limits();
  for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Qoi, ImageFormat::Ico, ImageFormat::Tga}) {
    for (const Image* image : {&rgba, &rgb}) {
      const auto file = encode_image(*image, f, EncodeOptions{});
      ASSERT_TRUE(file) << error_text(file);
      const auto back = decode_image(f, *file, limits);
      ASSERT_TRUE(back) << image_format_name(f) << ": " << error_text(back);
      const Image same = image_convert(*back, image->color_kind, SampleType::U8);
      EXPECT_EQ(same.samples, image->samples) << image_format_name(f);
    }
  }
  // HDR keeps RGB floats to RGBE precision.
  const Image hdr = make_image(4, 2, ColorKind::Rgb, SampleType::U8, pattern(4, 2, 3));
  const auto file = *encode_image(hdr, ImageFormat::Hdr, EncodeOptions{});
  const auto back = decode_image(ImageFormat::Hdr, file, limits);
  ASSERT_TRUE(back) << error_text(back);
  EXPECT_EQ(back->sample_type, SampleType::F32);
  EXPECT_EQ(image_convert(*back, ColorKind::Rgb, SampleType::U8).samples, hdr.samples);
}

TEST(GeneralCodecs, BmpFromStbWithRleAndPlausibility) {
  const auto limits = testing::wide_limits();
  // 100 bytes declaring 50000 x 50000 at 24 bits.
  std::vector<std::uint8_t> bmp(100, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40;
  const std::uint32_t side = 50000;
  for (int i = 0; i < 4; ++i) bmp[18 + i] = bmp[22 + i] = static_cast<std::uint8_t>(side >> (8 * i));
  bmp[26] = 1, bmp[28] = 24;
  EXPECT_EQ(error_text(decode_image(ImageFormat::Bmp, bmp, limits)),
            "limit exceeded: a 100 byte file cannot hold 7500000000 bytes of image data");
  // The same as RLE8 is allowed 256 MiB more (at 4 bytes a pixel): still too much.
  bmp[28] = 8, bmp[30] = 1;
  EXPECT_EQ(error_text(decode_image(ImageFormat::Bmp, bmp, limits)),
            "limit exceeded: a 100 byte file cannot hold 9731564544 bytes of image data");
  // A tiny RLE8 bitmap: two runs and an end marker.
  std::vector<std::uint8_t> rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0,
                                   3,   0,   0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                   0,   0,   0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                   10,  20,  30, 0, 40, 50, 60, 0, 2, 0, 1, 1, 0, 1};
  const auto image = decode_image(ImageFormat::Bmp, rle, limits);
  ASSERT_TRUE(image) << error_text(image);
  EXPECT_EQ(image->samples, (std::vector<std::uint8_t>{30, 20, 10, 255, 30, 20, 10, 255, 60, 50, 40, 255}));
}

std::vector<std::uint8_t> three_frame_gif(bool cut) {
  std::vector<std::uint8_t> out;
  auto writer = gif_writer_new(out, 8, 8, GifOptions{10, 1, true});
  for (int i = 0; i < 3; ++i) {
    const auto frame = gif_frame_from_rgba(8, 8, pattern(8, 8, 4, i + 1), 10);
    EXPECT_TRUE(gif_write_frame(*writer, *frame, 5));
  }
  EXPECT_TRUE(gif_writer_finish(*writer));
  if (cut) out.pop_back();
  return out;
}

TEST(GeneralCodecs, GifFirstFrameAndNote) {
  const auto limits = testing::wide_limits();
  const auto image = decode_image(ImageFormat::Gif, three_frame_gif(false), limits);
  ASSERT_TRUE(image) << error_text(image);
  EXPECT_EQ(image->color_kind, ColorKind::Rgba);
  ASSERT_EQ(image->notes.size(), 1u);
  EXPECT_EQ(image->notes[0].values[0], 1u);
  EXPECT_EQ(image->notes[0].values[1], 3u);
  const auto cut = decode_image(ImageFormat::Gif, three_frame_gif(true), limits);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->notes[0].values[0], 0u);
  // A 65535 x 65535 screen whose first frame is 1 x 1: refused.
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
  gif.resize(20000, 0);
  EXPECT_FALSE(gif_size_check(gif, 65535, 65535, 4));
  EXPECT_TRUE(gif_size_check(three_frame_gif(false), 100, 100, 4));
}

TEST(GeneralCodecs, IcoProfilePrescan) {
  // An icon whose PNG carries an iCCP inflating to 32 MiB.
  std::vector<std::uint8_t> big(32 << 20, 0);
  uLongf n = compressBound(big.size());
  std::vector<std::uint8_t> packed(n);
  compress2(packed.data(), &n, big.data(), big.size(), 9);
  packed.resize(n);
  const Image tiny = make_image(1, 1, ColorKind::Rgba, SampleType::U8, {1, 2, 3, 4});
  auto ico = *encode_image(tiny, ImageFormat::Ico, EncodeOptions{});
  std::vector<std::uint8_t> chunk = {0, 0, 0, 0, 'i', 'C', 'C', 'P', 'p', 0, 0};
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  const std::uint32_t len = static_cast<std::uint32_t>(chunk.size() - 8);
  for (int i = 0; i < 4; ++i) chunk[i] = static_cast<std::uint8_t>(len >> (24 - 8 * i));
  chunk.insert(chunk.end(), 4, 0);  // CRC is not looked at by the pre-scan
  ico.insert(ico.begin() + 22 + 33, chunk.begin(), chunk.end());
  EXPECT_EQ(error_text(decode_image(ImageFormat::Ico, ico, testing::wide_limits())),
            "limit exceeded: an icon's embedded colour profile inflates past 16707345 bytes");
}

}  // namespace
}  // namespace kestrova
