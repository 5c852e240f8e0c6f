#include "engine/commands/library_bitmaps.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "doc/bitmap_decode.hpp"
#include "doc/document.hpp"

namespace kestrova {
namespace {

std::vector<std::uint8_t> pixels_of(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7);
  return pixels;
}

TEST(BitmapFromPixels, BuildsARecordWithItsPixelsCached) {
  const auto pixels = pixels_of(3, 2);
  const std::optional<Bitmap> bitmap = bitmap_from_pixels(42, "Shot", 3, 2, pixels);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->id, 42u);
  EXPECT_EQ(bitmap->name, "Shot");
  EXPECT_EQ(bitmap->width, 3u);
  EXPECT_EQ(bitmap->height, 2u);
  EXPECT_TRUE(bitmap->smoothing);
  ASSERT_TRUE(bitmap->png);
  EXPECT_TRUE(bitmap->decoded.built());
  // The stored file must decode back to the same pixels.
  const std::optional<DecodedImage> back = decode_bitmap_bytes(*bitmap->png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, pixels);
}

TEST(BitmapFromPixels, RefusesBadSizes) {
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"too wide", 8193, 1, 8193 * 4},
      {"zero height", 1, 0, 0},
      {"one byte short", 2, 2, 15},
      {"one byte over", 2, 2, 17},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(bitmap_from_pixels(1, "x", c.width, c.height, std::vector<std::uint8_t>(c.bytes)))
        << c.what;
  }
}

TEST(ImportBitmapBytes, StoresAPngWithItsPixelsDecoded) {
  const auto pixels = pixels_of(4, 3);
  const auto png = encode_bitmap_file(4, 3, pixels);
  ASSERT_TRUE(png);
  const auto bitmap = import_bitmap_bytes(7, "Photo", *png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->id, 7u);
  EXPECT_EQ(bitmap->name, "Photo");
  EXPECT_EQ(bitmap->width, 4u);
  EXPECT_EQ(bitmap->height, 3u);
  EXPECT_TRUE(bitmap->smoothing);
  EXPECT_TRUE(bitmap->decoded.built());
  ASSERT_TRUE(bitmap->png);
  EXPECT_EQ(*bitmap->png, *png);
}

TEST(ImportBitmapBytes, PassesOnTheFileFailure) {
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  const auto bitmap = import_bitmap_bytes(7, "Notes", text);
  ASSERT_FALSE(bitmap);
  EXPECT_EQ(bitmap.error(), BitmapFileError::not_accepted);
}

}  // namespace
}  // namespace kestrova
