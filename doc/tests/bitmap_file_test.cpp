#include "doc/bitmap_file.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "doc/bitmap_decode.hpp"
#include "doc/tests/media_test_files.hpp"

namespace kestrova {
namespace {

using namespace test_files;

constexpr std::string_view kNotAccepted = "not a PNG or JPEG image";
constexpr std::string_view kDamaged = "a damaged or unsupported image";
constexpr std::string_view kWrongSize = "the image is empty or larger than 8192 px a side";

// A baseline JPEG of one flat colour: grey, RGB or CMYK by `channels`.
ByteList jpeg_file(std::uint32_t width, std::uint32_t height, int channels,
                   std::vector<std::uint8_t> pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = channels;
  info.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  ByteList row;
  for (std::uint32_t x = 0; x < width; ++x)
    row.insert(row.end(), pixel.begin(), pixel.end());
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  ByteList out(memory, memory + size);
  jpeg_destroy_compress(&info);
  std::free(memory);
  return out;
}

// The same file with the frame header declaring other sides.
ByteList with_declared_sides(ByteList jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
      jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[at + 6] = static_cast<std::uint8_t>(height);
      jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[at + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

std::string message_of(const ByteList& bytes) {
  const auto result = normalize_bitmap_file(bytes);
  if (result) return "accepted";
  return std::string(bitmap_file_error_message(result.error()));
}

TEST(BitmapFile, RefusalsCarryTheirMessages) {
  const ByteList good_png = png_file(2, 1, 6, ByteList(8, 200));
  ByteList png_bad_crc = good_png;
  png_bad_crc[29] ^= 0xFF;  // inside the header's checksum
  ByteList png_cut = good_png;
  png_cut.erase(png_cut.end() - 20, png_cut.end());
  const ByteList good_jpeg = jpeg_file(8, 8, 3, {10, 200, 30});
  ByteList jpeg_cut = good_jpeg;
  jpeg_cut.resize(jpeg_cut.size() / 2);

  struct Case {
    const char* what;
    ByteList bytes;
    std::string_view message;
  };
  const Case cases[] = {
      {"empty", {}, kNotAccepted},
      {"two JPEG bytes", {255, 216}, kNotAccepted},
      {"JPEG start alone", {255, 216, 255}, kDamaged},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, kNotAccepted},
      {"BMP", {'B', 'M', 60, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, kNotAccepted},
      {"WebP",
       {'R', 'I', 'F', 'F', 20, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '},
       kNotAccepted},
      {"PNG signature only", {137, 80, 78, 71, 13, 10, 26, 10}, kDamaged},
      {"PNG with a bad checksum", png_bad_crc, kDamaged},
      {"PNG cut short", png_cut, kDamaged},
      {"PNG missing rows", png_file(4, 4, 6, ByteList(4 * 4 * 2, 1)), kDamaged},
      {"PNG 0 x 0", png_file(0, 0, 6, {}), kWrongSize},
      {"PNG 0 x 5", png_file(0, 5, 6, {}), kWrongSize},
      // Declared sides alone; no body is needed to refuse them.
      {"PNG 9000 x 10", png_file(9'000, 10, 6, {}), kWrongSize},
      {"PNG 10 x 9000", png_file(10, 9'000, 6, {}), kWrongSize},
      {"PNG 2^31 - 1 a side", png_file(0x7FFFFFFF, 0x7FFFFFFF, 6, {}), kWrongSize},
      {"JPEG cut short", jpeg_cut, kDamaged},
      {"JPEG 8193 x 1", jpeg_file(8193, 1, 1, {90}), kWrongSize},
      {"JPEG 1 x 9000", jpeg_file(1, 9'000, 1, {90}), kWrongSize},
      {"JPEG declaring 65000 x 65000", with_declared_sides(good_jpeg, 65'000, 65'000), kWrongSize},
      {"JPEG declaring 0 x 8", with_declared_sides(good_jpeg, 0, 8), kWrongSize},
      {"JPEG declaring 8 x 0", with_declared_sides(good_jpeg, 8, 0), kWrongSize},
      {"CMYK JPEG", jpeg_file(4, 4, 4, {0, 0, 0, 0}), kDamaged},
      {"good PNG", good_png, "accepted"},
      {"good JPEG", good_jpeg, "accepted"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_of(c.bytes), c.message) << c.what;
  }
}

TEST(BitmapFile, ValidPngIsKeptByteForByte) {
  const ByteList png = png_file(3, 2, 6, ByteList(3 * 2 * 4, 77));
  const auto stored = normalize_bitmap_file(png);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, png);
}

TEST(BitmapFile, JpegBecomesRgbaPngOfTheSameSize) {
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    int channels;
    std::vector<std::uint8_t> pixel;
    std::vector<std::uint8_t> rgba;  // expected, within a small JPEG error
  };
  const Case cases[] = {
      {"colour", 16, 8, 3, {200, 100, 50}, {200, 100, 50, 255}},
      {"grey", 5, 3, 1, {128}, {128, 128, 128, 255}},
      {"widest", 8192, 2, 1, {30}, {30, 30, 30, 255}},
      {"tallest", 2, 8192, 3, {0, 0, 255}, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    const auto stored = normalize_bitmap_file(jpeg_file(c.width, c.height, c.channels, c.pixel));
    ASSERT_TRUE(stored) << c.what;
    EXPECT_TRUE(has_png_signature(*stored)) << c.what;
    ASSERT_GT(stored->size(), 25u);
    EXPECT_EQ((*stored)[25], 6) << c.what;  // the header's colour type: RGBA
    const auto image = decode_png_image(*stored);
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->width, c.width) << c.what;
    EXPECT_EQ(image->height, c.height) << c.what;
    ASSERT_EQ(image->rgba.size(), std::size_t{c.width} * c.height * 4) << c.what;
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        ASSERT_NEAR(image->rgba[i + k], c.rgba[k], 3) << c.what << " byte " << i + k;
      }
    }
  }
}

TEST(BitmapFile, DecodeTakesJpegAndPng) {
  const auto jpeg = decode_bitmap_bytes(jpeg_file(4, 2, 1, {255}));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 4u);
  EXPECT_EQ(jpeg->height, 2u);
  EXPECT_EQ(jpeg->rgba, ByteList(4 * 2 * 4, 255));

  EXPECT_FALSE(decode_bitmap_bytes(jpeg_file(8193, 1, 1, {0})));
  EXPECT_FALSE(decode_bitmap_bytes(ByteList{255, 216, 255}));
  EXPECT_EQ(decode_jpeg_image(jpeg_file(8193, 1, 1, {0})).error(), ImageDecodeFailure::wrong_size);
}

TEST(BitmapFile, EncodeRoundTripsExactPixels) {
  const ByteList rgba{255, 0,  0,  255, 0, 255, 0, 128, 0, 0, 255, 0,
                      10,  20, 30, 40,  1, 2,   3, 4,   5, 6, 7,   8};
  const auto png = encode_bitmap_file(3, 2, rgba);
  ASSERT_TRUE(png);
  const auto image = decode_bitmap_bytes(*png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba, rgba);  // straight alpha, nothing premultiplied
}

TEST(BitmapFile, EncodeRefusesMismatchedPixels) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t bytes;
  };
  const Case cases[] = {
      {0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {2, 2, 15}, {2, 2, 17}, {2, 2, 0}, {0x40000000, 1, 16},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(encode_bitmap_file(c.width, c.height, ByteList(c.bytes, 9)))
        << c.width << " x " << c.height << ", " << c.bytes << " bytes";
  }
}

}  // namespace
}  // namespace kestrova
