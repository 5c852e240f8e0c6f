#include "doc/bitmap_decode.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "doc/tests/media_test_files.hpp"

namespace kestrova {
namespace {

using namespace test_files;

TEST(BitmapDecode, RgbaAndGreyPngsBecomeRgbaPixels) {
  const ByteList rgba{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  const auto image = decode_bitmap_bytes(png_file(2, 2, 6, rgba));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->rgba, rgba);  // not premultiplied

  const auto grey = decode_bitmap_bytes(png_file(3, 1, 0, {0, 128, 255}));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->rgba, (ByteList{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
}

TEST(BitmapDecode, SidesOutsideOneTo8192AreRefused) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    bool decodes;
  };
  const Case cases[] = {
      {1, 1, true},
      {8192, 1, true},
      {1, 8192, true},
      {8193, 1, false},
      {9000, 10, false},
      {10, 9000, false},
      {0, 0, false},
      {0, 5, false},
      {5, 0, false},
      {1'000'000, 1, false},
      {0x7FFFFFFF, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    // Full bodies only where they stay small; the refusals come from the header.
    const std::uint64_t pixels = std::uint64_t{c.width} * c.height;
    const ByteList body = pixels <= 100'000 ? ByteList(pixels * 4, 7) : ByteList{};
    const auto image = decode_bitmap_bytes(png_file(c.width, c.height, 6, body));
    EXPECT_EQ(image.has_value(), c.decodes) << c.width << " x " << c.height;
    if (image) {
      EXPECT_EQ(image->rgba.size(), pixels * 4);
    }
  }
}

TEST(BitmapDecode, DamagedAndForeignBytesGiveNothing) {
  const ByteList good = png_file(2, 1, 6, ByteList(8, 200));
  ByteList bad_crc = good;
  bad_crc[29] ^= 0xFF;  // inside the IHDR checksum
  ByteList cut = good;
  cut.erase(cut.end() - 20, cut.end());                                   // into the IDAT chunk
  const ByteList short_body = png_file(4, 4, 6, ByteList(4 * 4 * 2, 1));  // two rows of four

  struct Case {
    const char* what;
    ByteList bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"signature only", {137, 80, 78, 71, 13, 10, 26, 10}},
      {"JPEG start", {255, 216, 255, 224, 0, 16}},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
      {"text", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"bad header checksum", bad_crc},
      {"cut short", cut},
      {"missing rows", short_body},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decode_bitmap_bytes(c.bytes)) << c.what;
  }
}

}  // namespace
}  // namespace kestrova
